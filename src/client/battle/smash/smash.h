#pragma once

// Slams: a unit hitting the ground fires a ring of dust, a cloud for the
// big ones, and a short camera rumble that grows with the unit's size and
// adds up over the thuds of the last half second, capped.
//
//   float a = smash::thud(now - t.time, distance, t.power);

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "client/battle/camera/camera.h"
#include "client/battle/land/land.h"
#include "client/battle/particles/pools.h"
#include "client/battle/scene/scene.h"
#include "client/config/game.h"
#include "client/net/resources.h"
#include "client/view/rotation.h"
#include "engine/engine.h"
#include "engine/time.h"

namespace client::battle::smash {

// One slam: where (view coordinates, y 0.2), when (engine seconds), how hard
// (0.6 … 2.4).
struct Thud {
    std::array<float, 3> position{};
    float time = 0.0f;
    float power = 1.0f;
    bool operator==(const Thud&) const = default;
};

// The thuds younger than half a second, oldest first.
struct Thuds {
    std::vector<Thud> list;
};

inline constexpr float thud_seconds = 0.5f;
inline constexpr float rumble_cap = 0.2f;

// The slam's scatter: H((ri(97a) × 0x9e3779b1) ^ (ri(97b) × 0xc2b2ae3d) ^ stream).
float scatter(float a, float b, std::uint32_t stream);
// The slam power of a unit kind: its scale over 1.2, clamped to 0.6 … 2.4;
// 1 for a kind the game data does not hold.
float power(const config::Game& game, std::string_view kind);
// The ring radius of the kind's slam: 0.7 × its melee splash radius, 0.84 m
// without one.
float ring_radius(const config::Game& game, std::string_view kind);
// One thud's rumble `elapsed` seconds after it, `distance` metres from it.
float thud(float elapsed, float distance, float power);
// The rumble of all thuds at `now` for a camera focused at (x, z), capped.
float total(const Thuds& thuds, float now, float x, float z);

// Drops old thuds, then fires the bursts of every new slam, throws its
// rocks over a `Land` and records its thud. Runs after the unit
// synchronisation.
void smash(engine::MessageReader<net::GameEvent> events, engine::Res<engine::Time> time, engine::ResMut<Thuds> thuds,
           engine::OptRes<config::Game> game, engine::OptRes<view::ViewRotation> rotation,
           engine::OptRes<scene::Scene> scene, engine::ResMut<particles::Tracker> tracker,
           particles::Emitters emitters, engine::OptRes<land::Land> land, engine::Commands commands);

// Moves the single battle camera by the thuds' rumble, unless it looks at
// the hero avatar. Runs after the camera steering.
void rumble(engine::Res<Thuds> thuds, engine::Res<engine::Time> time,
            engine::Query<const camera::RtsCamera, engine::Transform> cameras);

}  // namespace client::battle::smash
