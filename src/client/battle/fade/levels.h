#pragma once
// The small rules behind sight fading: how far a fade has come, which veil
// level that shows, and which trees stand beside the player's own units in
// the woods.

#include <cstdint>
#include <vector>

#include "client/battle/scene/scene.h"
#include "client/config/game.h"
#include "client/view/rotation.h"

namespace client::battle::fade {

// A fade amount rises to full in 0.25 s and falls back in 0.35 s.
inline constexpr float rise_per_second = 4.0f;
inline constexpr float fall_seconds = 0.35f;
// Trees beside an own unit standing in the woods fade within this distance.
inline constexpr float walker_reach_m = 4.5f;

// The veil level an amount shows: 0 solid, then a level per quarter.
std::uint8_t veil_level(float amount);

// The amount after `seconds` of rising or falling, within [0, 1].
float eased(float amount, bool rising, float seconds);

// A ground position in view coordinates (x, z).
struct Ground {
    float x = 0, z = 0;
    bool operator==(const Ground&) const = default;
};

// A ground rectangle [min_x, max_x] x [min_z, max_z].
struct Footprint {
    float min_x = 0, max_x = 0, min_z = 0, max_z = 0;
};

// Whether some walker stands within the reach of the rectangle; inside it
// counts as no distance at all.
bool near_walker(const Footprint& ground, const std::vector<Ground>& walkers);

// The ground positions of the local seat's units that stand on woods.
std::vector<Ground> woods_walkers(const scene::Scene& scene, std::uint8_t local_seat, const config::Game& game,
                                  const view::ViewRotation& rotation);

}  // namespace client::battle::fade
