// Flat one-shots: interface and match-event sounds that play at the same
// level wherever the listener is, scaled by the profile's gains, with the
// music held down under the loud stingers. And the chime when the lobby
// finds a match.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "client/audio/music/music.h"
#include "client/audio/sounds.h"
#include "client/net/lobby_view.h"
#include "client/net/resources.h"
#include "engine/engine.h"

namespace client::audio {

struct FlatCue {
    std::string_view name;
    std::uint64_t counter = 0;
    float volume = 1.0f;  // linear, before the profile's gains
};

// The fixed factor of flat one-shots on top of the profile's gains.
inline constexpr float flat_factor = 0.55f;

// How long the music stays ducked after a stinger; none for other names.
std::optional<float> duck_hold(std::string_view name);

// Plays one flat one-shot (nothing when the catalog has no sound for it)
// and extends the duck for the stingers; `now` is the engine clock's
// elapsed seconds.
void play_at(engine::Commands& cmd, const Sounds& sounds, const net::ProfileStore& profile, const FlatCue& cue,
             music::Duck& duck, float now);

// What found_chime keeps: the found instant it last saw.
struct FoundMemory {
    std::optional<engine::Duration> last;
};

// "level_up" once per distinct found instant of the lobby view.
void found_chime(engine::Commands cmd, engine::Res<Sounds> sounds, engine::Res<net::ProfileStore> profile,
                 engine::OptRes<net::LobbyView> lobby, engine::ResMut<music::Duck> duck, engine::Res<engine::Time> time,
                 engine::Local<FoundMemory> memory);

}  // namespace client::audio
