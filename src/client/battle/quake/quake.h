#pragma once

// Disaster shocks: each one restarts a short camera shake that fades with
// the camera's distance from the centre zone. The amplitude rule and the
// scatter hashes are pure, so the tests pin them down.
//
//   float a = quake::strength(now - start, distance, radius);  // 0 … 0.45 m

#include <cstdint>
#include <optional>

#include "client/battle/camera/camera.h"
#include "client/battle/land/land.h"
#include "client/config/game.h"
#include "client/kit/terrain/material.h"
#include "client/net/resources.h"
#include "client/view/rotation.h"
#include "engine/engine.h"
#include "engine/time.h"
#include "render/clock.h"

namespace client::battle::quake {

// The latest shock's engine time (none before the first) and how many were
// heard.
struct Shocks {
    std::optional<float> start;
    std::uint32_t count = 0;
};

// How long a shock shakes the camera, in seconds.
inline constexpr float shake_seconds = 1.9f;

// The nearest integer to x (halves away from zero), saturating at the 32-bit
// range (NaN gives 0), as its unsigned bits.
std::uint32_t ri(float x);
// ((rotl(n, 13) × 0x27d4eb2f) mod 2³²) mod 10000 over 10000: 0 … 0.9999.
float unit_hash(std::uint32_t n);
// The shock's scatter of rocks: H((ri(97a) × 0x9e3779b1) ^ (ri(97b) × 0x85ebca77) ^ stream).
float hash01(float a, float b, std::uint32_t stream);

// The shake's amplitude `elapsed` seconds into a shock for a camera looking
// `distance` metres from a centre zone of `radius`: rising over 0.12 s,
// decaying to 0 at 1.9 s, full within the radius and none from 3 radii.
float strength(float elapsed, float distance, float radius);

// The shock centre in view coordinates (the map centre turned to the seat)
// and the centre zone's radius.
engine::Vec3 centre(const config::Game& game, const view::ViewRotation& rotation);
float radius(const config::Game& game);

// The ground-shake record of a shock at world (x, z) with the zone's
// radius, starting at `start` on the shaders' clock.
kit::terrain::Tremor tremor(float x, float z, float radius, float start);

// Reads the frame's match events up to and including the first disaster
// shock, leaving the rest for the next frame, so that shocks arriving
// together restart the shake in consecutive frames. A shock restarts the
// shake, heaves every terrain material's ground from the centre zone (timed
// on the shaders' clock, the engine's without one) and, over a `Land`,
// throws 18 rocks.
void hear(engine::MessageReader<net::GameEvent> events, engine::Res<engine::Time> time, engine::ResMut<Shocks> shocks,
          engine::OptRes<config::Game> game, engine::OptRes<view::ViewRotation> rotation,
          engine::OptRes<::render::ShaderClock> clock, engine::OptRes<land::Land> land,
          engine::OptResMut<engine::Assets<kit::terrain::TerrainMaterial>> terrains, engine::Commands commands);

// Moves the single battle camera by the current shock's shake, unless it
// looks at the hero avatar. Runs after the camera steering, which rewrites
// the transform every frame, so the offset lasts one frame.
void shake(engine::Res<Shocks> shocks, engine::OptRes<config::Game> game, engine::OptRes<view::ViewRotation> rotation,
           engine::Res<engine::Time> time, engine::Query<const camera::RtsCamera, engine::Transform> cameras);

}  // namespace client::battle::quake
