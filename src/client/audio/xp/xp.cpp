/*
 * Turns the local player's experience state into sound. start resets the shared Sparkle and spawns
 * the loop at volume 0; after that shimmer takes a Reading each time it runs, may play the chime,
 * eases Sparkle's level toward the reading's target and sets the loop's volume and speed. Without
 * a scene or a loaded world the reading is empty, so the loop fades out and the last known
 * fullness stays.
 */
#include "client/audio/xp/xp.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "client/states/app_state.h"

namespace client::audio::xp {

Reading read(const client::battle::scene::Scene& scene, const data::model::GameData& data) {
    Reading out;
    if (!scene.frame) return out;
    const sim::state::PlayerState& me = scene.frame->own;
    // The highest level has no successor: adding 1 would wrap to 0 and look up the wrong entry.
    if (me.level == std::numeric_limits<std::uint32_t>::max()) return out;
    const auto next = data.levels.find(me.level + 1);
    if (next == data.levels.end()) return out;
    const bool full = me.xp >= static_cast<float>(next->second.xp_required);
    out.full = full;
    // Experience flows only while the army holds the centre, so a positive
    // rate is that hold.
    const float rate = me.xp_rate;
    if (scene.frame->phase.is_battle() && !full && rate > 0) {
        // The floor keeps the division below defined when the rules set the pool to 0.
        const float pool = std::fmax(data.rules.centre_xp.pool_per_second, 0.01f);
        // A third of the pool per second already gives the full target of 1. With a pool of 9, a
        // rate of 1.5 gives 0.5 and a target of 0.8.
        out.target = 0.6f + 0.39999998f * std::clamp(3.0f * rate / pool, 0.0f, 1.0f);
    }
    return out;
}

float wobble(double elapsed_s) {
    const float t = static_cast<float>(elapsed_s);
    // The two sines together keep the speed between 0.955 and 1.045.
    return 1.0f + 0.03f * std::sin(0.19477874f * t) + 0.015f * std::sin(0.5215044f * t);
}

void start(engine::Commands cmd, engine::Res<Sounds> sounds, engine::ResMut<Sparkle> sparkle) {
    sparkle.get() = Sparkle{0, Full::Undecided};
    if (!sounds->xp) return;
    cmd.spawn(::audio::AudioPlayer{*sounds->xp}, ::audio::PlaybackSettings::looping().with_volume(0.0f), Shimmer{},
              engine::DespawnOnExit<states::AppState>{states::AppState::InGame});
}

void shimmer(engine::Commands cmd, engine::Res<Sounds> sounds, engine::Res<net::ProfileStore> profile,
             engine::OptRes<client::battle::scene::Scene> scene, engine::OptRes<config::Game> game,
             engine::Res<engine::Time> time, engine::ResMut<Sparkle> sparkle, engine::ResMut<music::Duck> duck,
             engine::Query<::audio::Sink, engine::With<Shimmer>> loops) {
    Reading r;
    if (scene && game && game->world) r = read(*scene, game->world->data());
    const float gains = profile->profile.volume * profile->profile.effects_volume;
    const double elapsed = time->elapsed_secs();

    Sparkle& s = sparkle.get();
    const bool manual = game && game->world && game->world->data().rules.match.manual_level_up;
    // Only a step from a known No to Yes chimes, so a crystal already full when first seen stays
    // quiet. This must run before s.full is updated below.
    if (r.full == true && manual && s.full == Full::No) {
        if (auto handle = pick(*sounds, "xp_full", 0)) {
            cmd.spawn(::audio::AudioPlayer{std::move(*handle)},
                      ::audio::PlaybackSettings::despawn().with_volume(gains * chime_gain),
                      engine::DespawnOnExit<states::AppState>{states::AppState::InGame});
            // Taking the later end means the chime never cuts short a longer duck already running.
            const float until = std::max(duck.read().until, static_cast<float>(elapsed) + chime_duck_s);
            if (until != duck.read().until) duck->until = until;
        }
    }
    if (r.full) s.full = *r.full ? Full::Yes : Full::No;
    // The decay depends on the frame's length, so the fade takes the same time at any frame rate.
    // Rising for 0.4 s gives k of about 0.37, which covers 63% of the gap.
    const float k = std::exp(-static_cast<float>(time->delta_secs()) / (r.target > s.level ? rise_tau_s : fall_tau_s));
    s.level = (1 - k) * r.target + k * s.level;

    const float volume = gains * shimmer_gain * s.level;
    const float speed = wobble(elapsed);
    for (auto [sink] : loops) {
        if (sink.read().volume() != volume) sink->set_volume(volume);
        if (std::fabs(sink.read().speed() - speed) > 0.002f) sink->set_speed(speed);
    }
}

}  // namespace client::audio::xp
