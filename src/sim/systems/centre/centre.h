// How strongly a seat holds the map's centre. The centre's experience pool
// is shared among the seats by these strengths, so a seat earns more the
// more of its army, by value and by health, stands near the centre point.
//
//   float s = centre::strength(world, state, seat);
#pragma once

#include <cstdint>

#include "sim/state.h"
#include "sim/world.h"

namespace sim::systems::centre {

// Sum, over the seat's units in ascending id order that stand within the
// centre zone (distance / zone radius at most 1) and whose kind the data
// knows, of weight(distance share) * value * health share. The value is
// food + wood + gold + favor * favor_weight of the kind's cost; the health
// share is hp over the kind's hit points with faction flavour, hero-card hp
// bonus and unit hp upgrades, clamped to [0, 1]. 0 without units.
float strength(const world::World& world, const state::State& state, std::uint8_t seat);

}  // namespace sim::systems::centre
