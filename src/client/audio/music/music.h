// The music's state: the score (track records by name), the director's
// memory and the duck that stingers hold the music under.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "audio/sound.h"
#include "client/audio/mood/mood.h"
#include "engine/assets.h"
#include "engine/entity.h"
#include "sim/state/kinds.h"

namespace client::audio::music {

struct Track {
    engine::Handle<::audio::Sound> handle;
    float length_s = 0;
    float bar_s = 0;
    bool looped = true;
};

using Score = std::map<std::string, Track, std::less<>>;

// Where the index lies under the art folder.
inline constexpr std::string_view index_path = "audio/music/tracks.json";

// The score of the art folder `root`: the two Ogg fallbacks ("legacy_menu",
// "legacy_battle") when their files exist, then every playable track of the
// index, each loaded streamed through `assets` (decoded while it plays,
// never whole). A missing index is a warning, an unreadable one an error;
// either leaves the fallbacks alone.
Score score(const std::filesystem::path& root, engine::AssetServer& assets);

// The fade of one music sink entity (one per started track).
struct Music {
    float level = 0;   // 0 to 1
    float target = 1;  // 1 while the track is wanted, 0 once let go
    float rate = 1;    // level units per second
    bool operator==(const Music&) const = default;
};

// The music is ducked while the clock is before `until`; `level` is the
// smoothed duck factor the music mix applies.
struct Duck {
    float until = 0;
    float level = 1;
    bool operator==(const Duck&) const = default;
};

// The track the director considers its own.
struct Playing {
    engine::Entity sink;
    std::string_view name;
    std::uint64_t index = 0;
    float repeats = 1;
};

struct Director {
    std::optional<mood::Mood> current;
    std::optional<mood::Mood> pending;
    float pending_at = 0;
    float changed_at = 0;
    float start_at = 0;
    std::optional<Playing> playing;
    std::map<mood::Mood, std::uint64_t> rotation;
    bool decided = false;
    float decided_at = 0;
    std::map<sim::state::StructureId, std::uint16_t> hits;
    float intensity = 0;
    float fight_until = 0;
    float siege_until = 0;
    float boss_until = 0;
    float floor_until = 0;
};

}  // namespace client::audio::music
