/*
 * Gathers what the client needs before its app runs, from the command line, the environment and
 * the disk. Parsing comes first because the later steps read its result. Bad arguments or
 * unloadable game data end the start-up with a StartupExit; the remaining steps return no error
 * from here.
 */
#include "client/startup.h"

#include <cstdio>
#include <system_error>

#include "client/load_game.h"

namespace client {

namespace {

// With an error code the call does not throw; a path that cannot be examined counts as absent.
bool present(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::exists(p, ec);
}

}  // namespace

std::optional<std::filesystem::path> executable_path() {
    std::error_code ec;
    auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    // Where the link cannot be read there is no path, and the data folder is then looked for only
    // as given.
    if (ec || p.empty()) return std::nullopt;
    return p;
}

std::filesystem::path resolve_data_dir(const std::filesystem::path& given,
                                       const std::optional<std::filesystem::path>& executable) {
    // The path as given wins over the one beside the program. With "data" and /opt/game/client, a
    // missing "data" leads to /opt/game/data; if that is missing too, the path is returned as
    // typed.
    if (present(given) || given.is_absolute()) return given;
    if (executable && executable->has_parent_path()) {
        auto beside = executable->parent_path() / given;
        if (present(beside)) return beside;
    }
    return given;
}

core::Result<Startup, StartupExit> start(const std::vector<std::string>& arguments, const Env& env,
                                         const std::optional<std::filesystem::path>& executable) {
    auto parsed = Args().parse(arguments, env);
    if (!parsed) return core::unexpected(std::move(parsed).error());
    Startup s;
    s.command_line = std::move(*parsed);
    s.data_dir = resolve_data_dir(s.command_line.data, executable);
    auto game = load_game(s.data_dir, s.command_line.overrides);
    if (!game) return core::unexpected(StartupExit{exit_failed, "", "error: " + game.error() + "\n"});
    s.game = std::move(*game);
    s.profile_dir = s.command_line.profile ? s.command_line.profile : profile::default_dir(env);
    s.profile = profile::load(s.profile_dir);
    s.launch = config::from_command_line(s.command_line);
    s.look.preset = s.command_line.look.value_or(1);
    // The command line beats the profile, so the profile must be loaded before this line.
    s.look.quality = s.command_line.quality.value_or(s.profile.quality);
    // A tune that cannot be read is logged and the game runs untuned.
    if (s.command_line.look_tune)
        if (auto tune = render::tune_from(*s.command_line.look_tune)) render::set_tune(s.tuning, std::move(tune));
    s.art = art::resolve_root(s.command_line.assets, executable);
    return s;
}

std::string describe(const Startup& s) {
    // Sixteen hex digits and the closing zero; small values are padded, so 255 ends in "00ff".
    char fingerprint[17];
    std::snprintf(fingerprint, sizeof fingerprint, "%016llx", static_cast<unsigned long long>(s.game.fingerprint));
    std::string out;
    out += "data: " + s.data_dir.string() + "\n";
    out += "fingerprint: " + std::string(fingerprint) + "\n";
    out += "profile: " + (s.profile_dir ? s.profile_dir->string() : std::string("none")) + "\n";
    out += std::string("local: ") + (s.launch.local ? "true" : "false") + "\n";
    return out;
}

}  // namespace client
