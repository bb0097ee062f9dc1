/*
 * Binds the search to the world's data: a unit's measures and melee flag come from its kind, its
 * passage rights from its walker.
 */
#include "sim/systems/melee/search.h"

#include <algorithm>
#include <span>

#include "core/num.h"

namespace sim::systems::melee {

// A body of 0.5 with reach 0.5 against a target of radius 1 gives a ring of 2.0 and an outer ring
// of 3.3.
Rings rings_of(const world::World& world, const state::Unit& attacker, float target_radius) {
    const world::KindFacts& kind = world.facts(world.kind_no(attacker.kind));
    return Rings::of(kind.radius_m, kind.reach_m, target_radius);
}

bool melee_reach(const world::World& world, const state::Unit& unit) { return world.facts(world.kind_no(unit.kind)).melee; }

movement::Ground ground_for(const world::World& world, const state::State& state, const movement::Passage& passage,
                            const state::Unit& unit) {
    const movement::Walker walker = movement::Walker::of(world, state, unit);
    return movement::Ground(world.map().grid, passage.access(walker), walker.seat_byte(),
                            std::span<const map::grid::Cell>{});
}

}  // namespace sim::systems::melee
