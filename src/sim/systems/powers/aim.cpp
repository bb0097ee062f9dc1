/*
 * Tests a unit against an aim, by id when a unit is set, else by distance to the point.
 */
#include "sim/systems/powers/aim.h"

#include "sim/map/geometry.h"

namespace sim::systems::powers {

bool Aim::covers(const world::World& world, const state::Unit& target, float radius_m) const {
    if (unit) return target.id == *unit;
    return map::geometry::length(target.position - point) <= radius_m + world.unit_radius(target.kind);
}

}  // namespace sim::systems::powers
