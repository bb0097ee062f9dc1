#include "sim/systems/melee/search.h"

#include <algorithm>
#include <span>

#include "core/num.h"

namespace sim::systems::melee {


Rings rings_of(const world::World& world, const state::Unit& attacker, float target_radius) {
    const auto* def = world.unit_def(attacker.kind);
    const float reach = def && all_melee(*def) ? reach_of(*def) : 0.0f;
    return Rings::of(world.unit_radius(attacker.kind), reach, target_radius);
}

bool melee_reach(const world::World& world, const state::Unit& unit) {
    const auto* def = world.unit_def(unit.kind);
    return def && all_melee(*def);
}

movement::Ground ground_for(const world::World& world, const state::State& state, const movement::Passage& passage,
                            const state::Unit& unit) {
    const movement::Walker walker = movement::Walker::of(world, state, unit);
    return movement::Ground(world.map().grid, passage.access(walker), walker.seat_byte(),
                            std::span<const map::grid::Cell>{});
}

}  // namespace sim::systems::melee
