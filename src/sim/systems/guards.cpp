/*
 * Places a ring of neutral units about the map's centre, giving each a place, a post and full hit
 * points before it enters the state.
 */
#include "sim/systems/guards.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <utility>

#include "sim/rules/modifiers.h"

namespace sim::systems::guards {

Spawned spawn(const world::World& world, state::State state) {
    const auto& rules = world.data().rules.opening_guards;
    // Tested before anything is written, so an unknown kind leaves even `next_id` alone.
    if (world.unit_def(rules.unit) == nullptr) return {std::move(state), {}};

    const float radius = world.data().map.layout.guard_ring_radius_m;
    const Vec2 centre = world.map().centre;
    const float turn = 2.0f * std::numbers::pi_v<float>;
    // With 4 guards the step is a quarter turn, so guard 1 stands on the +y side.
    const float places = static_cast<float>(std::max<std::uint32_t>(rules.count, 1));
    for (std::uint32_t i = 0; i < rules.count; ++i) {
        const float a = static_cast<float>(i) * turn / places;
        state::Unit guard;
        guard.id = ids::UnitId{state.next_id + i};
        guard.kind = rules.unit;
        guard.owner = ids::Owner::neutral();
        guard.position = centre + Vec2{std::cos(a), std::sin(a)} * radius;
        guard.post = guard.position;
        // A neutral unit has no seat bonuses, so this is the kind's base hit
        // points with its faction flavour.
        guard.hp = rules::modifiers::max_hp(world, state, guard);
        state.units.insert_or_assign(guard.id, std::move(guard));
    }
    // Moved on once, after the loop, since the ids count from the old value: 10 with 3 guards
    // gives 10 to 12 and leaves 13.
    state.next_id += rules.count;
    return {std::move(state), {event::Event{event::Event::GuardsSpawned{rules.count}}}};
}

}  // namespace sim::systems::guards
