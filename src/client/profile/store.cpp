// Finding, reading and saving the profile file.
#include <system_error>

#include "client/profile/profile.h"
#include "data/file.h"
#include "logging/logging.h"

namespace client::profile {

namespace {

constexpr std::string_view target = "client::profile";
constexpr std::string_view product = "Varnholt";
// A profile is well under a kilobyte; a larger file is not one.
constexpr std::uintmax_t max_profile_bytes = 1u << 20;

std::optional<std::string> non_empty(const Env& env, std::string_view name) {
    auto v = env(name);
    if (!v || v->empty()) return std::nullopt;
    return v;
}

void could_not_save(const std::filesystem::path& dir, const std::string& why) {
    logging::warn(target, "could not save the profile: " + why, {{"dir", dir.string()}});
}

}  // namespace

std::optional<std::filesystem::path> default_dir(const Env& env) {
    // Linux adaptation of the per-user application-data folder (APPDATA):
    // XDG_CONFIG_HOME counts only when absolute, as the XDG rules say.
    if (auto appdata = non_empty(env, "APPDATA")) return std::filesystem::path(*appdata) / product;
    if (auto xdg = non_empty(env, "XDG_CONFIG_HOME")) {
        const std::filesystem::path p(*xdg);
        if (p.is_absolute()) return p / product;
    }
    if (auto home = non_empty(env, "HOME")) return std::filesystem::path(*home) / ".config" / product;
    return std::nullopt;
}

Profile load(const std::optional<std::filesystem::path>& dir) {
    if (!dir) return Profile{};
    const std::filesystem::path file = *dir / file_name;
    // Missing, unreadable, not text: the defaults without a word.
    auto text = data::file::read_text(file, max_profile_bytes);
    if (!text) return Profile{};
    auto read = from_json(*text);
    if (!read) {
        logging::warn(target, "ignoring an unreadable profile: " + read.error(), {{"path", file.string()}});
        return Profile{};
    }
    return std::move(*read);
}

void save(const std::optional<std::filesystem::path>& dir, const Profile& p) {
    if (!dir) return;
    std::error_code ec;
    std::filesystem::create_directories(*dir, ec);
    if (ec) return could_not_save(*dir, ec.message());
    const std::filesystem::path file = *dir / file_name;

    // A file that does not parse (a typo made by hand) still holds the
    // player id: keep a copy before the first save replaces it.
    // One too large or not UTF-8 cannot be read back to copy it, so it is
    // moved aside whole instead.
    std::filesystem::path bad = file;
    bad += ".bad";
    if (auto old = data::file::read_text(file, max_profile_bytes); old && !from_json(*old)) {
        auto kept = data::file::write_whole(bad, [&](std::ostream& out) { out << *old; });
        if (!kept) return could_not_save(*dir, "cannot keep the unreadable profile as " + bad.string() + ": " + kept.error());
    } else if (!old && std::filesystem::is_regular_file(std::filesystem::symlink_status(file, ec))) {
        std::filesystem::rename(file, bad, ec);
        if (ec) return could_not_save(*dir, "cannot keep the unreadable profile as " + bad.string() + ": " + ec.message());
    }

    const std::string body = to_json(p);
    // Written beside the file and renamed over it once on disk, so that a
    // crash or a full disk leaves the old profile or the whole new one.
    auto written = data::file::write_whole(file, [&](std::ostream& out) { out << body; });
    if (!written) return could_not_save(*dir, written.error());
}

}  // namespace client::profile
