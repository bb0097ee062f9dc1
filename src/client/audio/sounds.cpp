/*
 * Builds the sound catalog at start-up and answers lookups in it. startup calls build_catalog,
 * which composes the names from the built-in list and the game data, probes the disk for each
 * through Prober and stores handles for the files it finds. Later, pick maps a name and a counter
 * to one of those handles, trying a fallback name when the first has no files. Missing files are
 * not errors: the name, loop or bed is simply left out.
 */
#include "client/audio/sounds.h"

#include <chrono>
#include <set>
#include <system_error>

#include "client/audio/catalog/catalog.h"
#include "client/audio/ears.h"
#include "logging/logging.h"

namespace client::audio {

namespace {

constexpr std::string_view log_target = "client::audio";

// An error while reading the file system counts as absent, because the error_code overload does
// not throw.
bool exists(const std::filesystem::path& root, const std::string& relative) {
    std::error_code ec;
    return std::filesystem::is_regular_file(root / relative, ec);
}

// Names become file names: only plain ones are looked up. Power and
// faction keys come from the data folder and its override files.
bool plain(std::string_view name) {
    // Dots and slashes fail the test below, so a name cannot lead out of the audio folder. The
    // loop uses unsigned char because isalnum is undefined for negative values, and the 0x80 check
    // refuses non-ASCII bytes whatever the locale says.
    if (name.empty()) return false;
    for (unsigned char c : name)
        if (!(std::isalnum(c) || c == '_' || c == '-') || c >= 0x80) return false;
    return true;
}

// Works only within build_catalog: it holds references to the caller's root, server and unfinished
// catalog, and probe writes straight into the latter.
struct Prober {
    const std::filesystem::path& root;
    engine::AssetServer& server;
    Sounds& out;
    // Names already reported, so a bad name that is probed twice is logged once.
    std::set<std::string, std::less<>> warned;

    void probe(const std::string& name) {
        if (!plain(name)) {
            if (warned.insert(name).second)
                logging::warn(log_target, "sound name " + name + " is not a plain file name; not looked up");
            return;
        }
        std::vector<SoundHandle> found;
        // All eight indices are tried and a gap does not end the search. With only _0 and _2 on
        // disk the list has two entries, and _2 sits at position 1.
        for (int i = 0; i < 8; ++i) {
            const std::string path = "audio/" + name + "_" + std::to_string(i) + ".mp3";
            if (exists(root, path)) found.push_back(server.load<::audio::Sound>(path));
        }
        // The unnumbered file counts only when there is no numbered one.
        if (found.empty()) {
            const std::string path = "audio/" + name + ".mp3";
            if (exists(root, path)) found.push_back(server.load<::audio::Sound>(path));
        }
        // Storing no empty list is what allows pick to index into a list without checking its
        // size.
        if (found.empty()) return;
        out.sounds.insert_or_assign(name, std::move(found));
    }

    std::optional<SoundHandle> loop(const std::string& path) {
        if (!exists(root, path)) return std::nullopt;
        return server.load<::audio::Sound>(path);
    }
};

}  // namespace

std::optional<SoundHandle> pick(const Sounds& sounds, std::string_view name, std::uint64_t counter) {
    if (sounds.sounds.empty()) return std::nullopt;
    auto it = sounds.sounds.find(name);
    if (it == sounds.sounds.end()) {
        // Only one step of fallback is taken; if that name has no files either, the result is
        // empty.
        const auto other = catalog::fallback(name);
        if (!other) return std::nullopt;
        it = sounds.sounds.find(*other);
        if (it == sounds.sounds.end()) return std::nullopt;
    }
    // Seeding with the asked name, not the fallback, lets two names that share a fallback's files
    // differ in their choice of variant.
    const std::uint64_t seed = sounds.seed ^ catalog::name_seed(name);
    const auto& list = it->second;
    return list[catalog::variant(counter, static_cast<std::uint32_t>(list.size()), seed)];
}

std::string voice_name(std::string_view set, std::string_view line) {
    return "voice_" + std::string(set) + "_" + std::string(line);
}

std::uint64_t wall_clock_seed() {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    if (since.count() < 0) return 0;
    // Seconds and the remainder are converted apart so that the product is unsigned and wraps
    // instead of overflowing a signed count. 1.5 s after the epoch gives 1 * 1000000000 +
    // 500000000.
    const auto secs = std::chrono::duration_cast<std::chrono::seconds>(since);
    const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(since - secs);
    return static_cast<std::uint64_t>(secs.count()) * 1000000000ull + static_cast<std::uint64_t>(nanos.count());
}

Sounds build_catalog(const std::filesystem::path& root, engine::AssetServer& server, const data::model::GameData& data,
                     std::uint64_t seed) {
    Sounds s;
    // Filled before any probing, because the power names probed below are read from this map.
    for (const auto& [key, power] : data.powers) s.powers.emplace(key, "power_" + key);

    Prober p{root, server, s, {}};
    for (std::string_view name : catalog::builtin_names()) p.probe(std::string(name));
    for (const auto& [key, name] : s.powers) p.probe(name);
    std::vector<std::string> sets;
    for (const auto& [key, faction] : data.factions) sets.push_back(key);
    // The set that speak uses for golem voices in place of their faction's.
    sets.emplace_back("stone");
    // These five are all the lines speak can ask for, so a new line there needs its word here. Set
    // "stone" and line "move" probe "voice_stone_move".
    for (const std::string& set : sets)
        for (std::string_view line : {"select", "move", "attack", "annoyed", "repair"}) p.probe(voice_name(set, line));

    s.score = music::score(root, server);
    s.din = p.loop("audio/din.wav");
    s.march = p.loop("audio/march.wav");
    s.travel = p.loop("audio/travel_crystal.wav");
    s.xp = p.loop("audio/xp_grind.wav");
    // The shimmer file is tried only when the grind loop is absent.
    if (!s.xp) s.xp = p.loop("audio/xp_shimmer.wav");
    static constexpr std::array<std::pair<ambience::Bed, std::string_view>, ambience::bed_count> beds{{
        {ambience::Bed::Forest, "amb_forest"},
        {ambience::Bed::Water, "amb_water"},
        {ambience::Bed::Fire, "amb_fire"},
        {ambience::Bed::Crystal, "amb_crystal"},
        {ambience::Bed::Night, "amb_night"},
        {ambience::Bed::Wind, "amb_wind"},
    }};
    // A bed without a file gets no entry, so readers of the map must expect missing keys.
    for (const auto& [bed, name] : beds)
        if (auto h = p.loop("audio/" + std::string(name) + ".wav")) s.beds.emplace(bed, std::move(*h));
    s.seed = seed;

    std::size_t files = 0;
    for (const auto& [name, list] : s.sounds) files += list.size();
    const std::size_t loops = (s.din ? 1 : 0) + (s.march ? 1 : 0) + (s.travel ? 1 : 0) + (s.xp ? 1 : 0);
    logging::info(log_target, "sound catalog: " + std::to_string(s.sounds.size()) + " names, " + std::to_string(files) +
                                  " files, " + std::to_string(loops) + " loops, " + std::to_string(s.beds.size()) +
                                  " beds");
    return s;
}

void startup(engine::Commands cmd, engine::OptRes<art::ArtRoot> root, engine::OptResMut<engine::AssetServer> server,
             engine::OptRes<config::Game> game) {
    // If any of these is missing, the Sounds already in the world stays as it was. The listener is
    // spawned either way.
    if (root && server && game && game->world)
        cmd.insert_resource(build_catalog(root->path, server.get(), game->world->data(), wall_clock_seed()));
    spawn_listener(cmd);
}

}  // namespace client::audio
