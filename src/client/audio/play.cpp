/*
 * Turns a cue into a spawned one-shot player and, for the loud names, pushes back the time until
 * which the music is held down. found_chime feeds the same path from the lobby view and remembers
 * the last found instant, so that one match chimes once.
 */
#include "client/audio/play.h"

#include <algorithm>
#include <array>
#include <utility>

#include "audio/components.h"
#include "logging/logging.h"

namespace client::audio {

std::optional<float> duck_hold(std::string_view name) {
    static constexpr std::array<std::pair<std::string_view, float>, 9> holds{{
        {"conquest", 4.0f},
        {"alert_horn", 2.0f},
        {"alert_bell", 2.5f},
        {"victory", 9.0f},
        {"defeat", 5.5f},
        {"level_up", 3.0f},
        {"boss", 2.5f},
        {"boss_slain", 3.5f},
        {"quake", 1.0f},
    }};
    for (const auto& [n, hold] : holds)
        if (n == name) return hold;
    return std::nullopt;
}

void play_at(engine::Commands& cmd, const Sounds& sounds, const net::ProfileStore& profile, const FlatCue& cue,
             music::Duck& duck, float now) {
    auto handle = pick(sounds, cue.name, cue.counter);
    // Leaving here also skips the duck, so the music is never lowered for a sound that does not
    // play.
    if (!handle) return;
    logging::trace("client::audio", "sound " + std::string(cue.name) + " flat");
    const float volume = cue.volume * profile.profile.volume * profile.profile.effects_volume * flat_factor;
    cmd.spawn(::audio::AudioPlayer{std::move(*handle)}, ::audio::PlaybackSettings::despawn().with_volume(volume));
    // The later end wins, so a short stinger cannot cut a long one. Victory at 10 s holds until 19
    // s; a quake at 12 s would end at 13 s and changes nothing.
    if (auto hold = duck_hold(cue.name)) duck.until = std::max(duck.until, now + *hold);
}

void found_chime(engine::Commands cmd, engine::Res<Sounds> sounds, engine::Res<net::ProfileStore> profile,
                 engine::OptRes<net::LobbyView> lobby, engine::ResMut<music::Duck> duck, engine::Res<engine::Time> time,
                 engine::Local<FoundMemory> memory) {
    std::optional<engine::Duration> found;
    if (lobby && lobby->found) found = lobby->found->at;
    if (!found) {
        // With the memory cleared, the next found instant chimes even if it equals the earlier
        // one.
        memory->last.reset();
        return;
    }
    if (memory->last != found) {
        music::Duck d = duck.read();
        play_at(cmd, *sounds, *profile, {"level_up", 0, 1.0f}, d, static_cast<float>(time->elapsed_secs()));
        duck.set_if_changed(d);
    }
    memory->last = found;
}

}  // namespace client::audio
