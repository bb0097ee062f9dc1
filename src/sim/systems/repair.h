// Units of a faction with the repair trait mend their own seat's damaged
// buildings. `check` judges a repair order before the command rules accept
// it; `advance` carries out the standing orders once per tick: a unit too
// far from its building is sent toward it (movement, which runs next, does
// the walking), and the units close enough put hit points into it, at most
// the faction's number of repairers per building and none while the
// building has only just been hit.
//
// A repair order ends by itself once the building is whole, has fallen or
// changed hands, or the unit can no longer repair; the unit then goes idle.
//
//   if (auto why = repair::check(world, state, seat, units, building)) reject(*why);
//   state = repair::advance(world, std::move(state));
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>

#include "data/model/progression/faction.h"
#include "sim/ids.h"
#include "sim/state.h"
#include "sim/vec2.h"
#include "sim/world.h"

namespace sim::systems::repair {

using Trait = data::model::progression::Repair;

// None when the seat may send these units to repair the structure, else the
// reason the order is refused. An empty unit list is never refused for its
// units.
std::optional<std::string> check(const world::World& world, const state::State& state, std::uint8_t seat,
                                 std::span<const ids::UnitId> units, ids::StructureId structure);

// The state after this tick's repair work; changes only units' `order`,
// `goal` and `repairing` and structures' `hp`.
state::State advance(const world::World& world, state::State state);

// The repair trait of the unit's faction; none for a kind missing from the
// data, a neutral kind, or a faction without the trait.
const Trait* skill(const world::World& world, const state::Unit& unit);

struct Health {
    bool damaged = false;  // hit points below the maximum
    float max_hp = 0;
};

// Whether the structure is below its maximum hit points, and that maximum.
Health damaged(const world::World& world, const state::State& state, const state::Structure& structure);

// What a unit with a repair order does this tick.
struct Decision {
    enum class Kind : std::uint8_t {
        // The order cannot go on: the unit goes idle.
        Drop,
        // Too far away: the unit heads for `to`, the building's centre.
        Walk,
        // Close enough to work on the building.
        Reach,
    };
    Kind kind = Kind::Drop;
    ids::StructureId structure;
    Vec2 to;

    bool operator==(const Decision&) const = default;
};

// The unit's decision; none when its order is not a repair order.
std::optional<Decision> decide(const world::World& world, const state::State& state, const state::Unit& unit);

// What the tick's work leaves for `next_unit` to write into the units.
struct Context {
    // Buildings worked on this tick that are no longer damaged after it.
    std::set<ids::StructureId> whole;
    // Units that put hit points into a building this tick.
    std::set<ids::UnitId> repairers;
};

// The unit after this tick's decision. A unit without a decision only has
// `repairing` cleared.
state::Unit next_unit(state::Unit unit, const std::optional<Decision>& decision, const Context& context);

}  // namespace sim::systems::repair
