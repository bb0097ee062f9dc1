// The sound catalog: every effect file of the audio folder that the game
// knows by name, with its numbered variants, the four battle loops, the
// ambience beds, the music score and the run's seed. Built once at start-up
// by probing a fixed list of names (nothing is listed from the folder);
// `pick` is its only lookup.
//
//   if (auto h = client::audio::pick(sounds, "click", 0)) cmd.spawn(::audio::AudioPlayer{*h}, ...);
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "audio/sound.h"
#include "client/art/root.h"
#include "client/audio/ambience/soundscape.h"
#include "client/audio/music/music.h"
#include "client/config/game.h"
#include "data/model/game_data.h"
#include "engine/engine.h"

namespace client::audio {

using SoundHandle = engine::Handle<::audio::Sound>;

struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

struct Sounds {
    std::optional<SoundHandle> din, march, travel, xp;
    // Sound name -> its variants in index order; never an empty list.
    std::unordered_map<std::string, std::vector<SoundHandle>, NameHash, std::equal_to<>> sounds;
    music::Score score;
    // Power key -> "power_<key>", for every power, whether or not it has files.
    std::map<std::string, std::string, std::less<>> powers;
    std::map<ambience::Bed, SoundHandle> beds;
    std::uint64_t seed = 0;
};

// One handle for a name and a running counter: the name's own variants,
// else those of its fallback, chosen with the seed of the asked name.
std::optional<SoundHandle> pick(const Sounds& sounds, std::string_view name, std::uint64_t counter);

// "voice_{set}_{line}".
std::string voice_name(std::string_view set, std::string_view line);

// Nanoseconds since the Unix epoch, wrapping; 0 before it.
std::uint64_t wall_clock_seed();

// The catalog of the files under `root` (loaded through `server`, by paths
// relative to it) for the names of `data`.
Sounds build_catalog(const std::filesystem::path& root, engine::AssetServer& server, const data::model::GameData& data,
                     std::uint64_t seed);

// The start-up system: builds the catalog with the wall clock's seed and
// inserts it, then spawns the listener.
void startup(engine::Commands cmd, engine::OptRes<art::ArtRoot> root, engine::OptResMut<engine::AssetServer> server,
             engine::OptRes<config::Game> game);

}  // namespace client::audio
