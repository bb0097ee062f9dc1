// Secondary abilities: powers that some unit kinds cast by themselves,
// without orders, once they have charged enough mana and find something to
// aim at. They go through the same effects as hero powers.
//
// The tick charges every unit with an ability after the fight rules, then
// casts for the ready ones in ascending id, each cast seeing what the
// earlier ones left; the strikes join the tick's strikes.
//
//   for (state::UnitId id : ready) running = secondaries::cast(world, std::move(running), id);
#pragma once

#include <vector>

#include "data/model/unit.h"
#include "sim/event.h"
#include "sim/ids.h"
#include "sim/rules/strike.h"
#include "sim/state.h"
#include "sim/world.h"

namespace sim::systems::secondaries {

// The unit's ability: its kind's `secondary` when the kind is in the game
// data, has one, and names a power the data has; else null. The pointer is
// into the world's data.
const data::model::unit::Secondary* secondary(const world::World& world, const state::Unit& unit);

// What the tick has gathered so far.
struct Running {
    state::State state;
    std::vector<rules::Strike> strikes;
    std::vector<event::Event> events;
};

// Unit `id` casts its ability when it is on the field, not stunned, fully
// charged and finds an aim; the cast's strikes and its `UnitCast` event are
// appended and the unit's charge drops to 0. Otherwise nothing changes, and a
// charged unit that found no aim keeps its charge for the next tick.
Running cast(const world::World& world, Running running, ids::UnitId id);

}  // namespace sim::systems::secondaries
