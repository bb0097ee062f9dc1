// The experience shimmer: a looping sparkle whose loudness follows how fast
// the local player's experience crystal fills while the army holds the
// centre, silent once the crystal is full; with manual level-ups a chime
// says the crystal has just become full.
#pragma once

#include <optional>

#include "audio/components.h"
#include "client/audio/music/music.h"
#include "client/audio/sounds.h"
#include "client/audio/xp/sparkle.h"
#include "client/battle/scene/scene.h"
#include "client/config/game.h"
#include "client/net/resources.h"
#include "engine/engine.h"

namespace client::audio::xp {

// Marks the shimmer loop.
struct Shimmer {};

inline constexpr float shimmer_gain = 0.12f;
inline constexpr float chime_gain = 0.5f;
inline constexpr float chime_duck_s = 1.2f;
inline constexpr float rise_tau_s = 0.4f;
inline constexpr float fall_tau_s = 0.9f;

// The shimmer's target level and whether the crystal is full; no fullness
// while it cannot be known (no frame yet, or no next level).
struct Reading {
    float target = 0;
    std::optional<bool> full;
};
Reading read(const client::battle::scene::Scene& scene, const data::model::GameData& data);

// The loop's speed at an elapsed time: a slow wobble about 1.
float wobble(double elapsed_s);

// On entering a battle: the level at 0, fullness undecided, and the silent
// loop when there is one.
void start(engine::Commands cmd, engine::Res<Sounds> sounds, engine::ResMut<Sparkle> sparkle);

void shimmer(engine::Commands cmd, engine::Res<Sounds> sounds, engine::Res<net::ProfileStore> profile,
             engine::OptRes<client::battle::scene::Scene> scene, engine::OptRes<config::Game> game,
             engine::Res<engine::Time> time, engine::ResMut<Sparkle> sparkle, engine::ResMut<music::Duck> duck,
             engine::Query<::audio::Sink, engine::With<Shimmer>> loops);

}  // namespace client::audio::xp
