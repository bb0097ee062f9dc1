#pragma once

// The rocks that shocks and slams throw up: asset-pack rocks, tinted warm,
// flying as debris. Where they start and how they fly come from the scatter
// hashes of the shock or slam, so every client throws the same rocks.
//
//   for (const Rock& r : quake::shock_rocks(shocks.count, centre, radius, land)) quake::throw_rock(commands, r);

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "client/battle/land/land.h"
#include "engine/engine.h"

namespace client::battle::quake {

struct Rock {
    std::string_view model;  // "Rock_02", "Rock_03" or "Rock_05"
    engine::Vec3 at;
    engine::Vec3 velocity;
    engine::Vec3 spin;
    float scale = 1;
    bool operator==(const Rock&) const = default;
};

// The model of rock i: Rock_02, Rock_03, Rock_05 in turn.
std::string_view rock_model(std::size_t i);

// The 18 rocks of the `count`-th shock (count already raised for it) at
// `centre` (world x, z) with the zone's `radius`, standing on `land`.
std::array<Rock, 18> shock_rocks(std::uint32_t count, engine::Vec3 centre, float radius, const land::Land& land);

// The rocks of a slam of `power` at world (x, z): the nearest whole number
// to 3 × power of them.
std::vector<Rock> slam_rocks(float x, float z, float power, const land::Land& land);

// Spawns one rock: the kit prop, its tint, its transform and its debris,
// removed on leaving the match.
void throw_rock(engine::Commands& commands, const Rock& rock);

}  // namespace client::battle::quake
