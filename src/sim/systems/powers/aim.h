// Where a power or a unit's secondary ability is aimed: at one unit or at a
// point on the ground. Shared by the seats' casts, the units' abilities and
// the effects both carry out.
//
//   const powers::Aim aim{std::nullopt, c.at};
//   if (aim.covers(world, unit, effect.radius_m)) ...
#pragma once

#include <optional>

#include "sim/ids.h"
#include "sim/state.h"
#include "sim/vec2.h"
#include "sim/world.h"

namespace sim::systems::powers {

// Where a power is aimed. A cast on a unit sets `unit` and puts the unit's
// position in `point`; a cast on the ground leaves `unit` empty. Only
// `unit` tells the two apart.
struct Aim {
    std::optional<ids::UnitId> unit;
    Vec2 point;

    // A unit aim covers exactly its unit, whatever the radius. A point aim
    // covers a unit whose centre lies within `radius_m` plus the unit's body
    // radius of the point (bounds included), so a radius of 0 still reaches
    // a body over the point.
    bool covers(const world::World& world, const state::Unit& unit, float radius_m) const;

    bool operator==(const Aim&) const = default;
};

}  // namespace sim::systems::powers
