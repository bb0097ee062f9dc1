// The boss that comes to the map's centre at scheduled times, and what its
// death brings: gold and blessings for the seat that slew it, and the next
// boss's schedule. The boss count picks the era, and so the kind of boss
// and the blessings it gives.
//
//   auto [state, events] = boss::spawn(world, std::move(state));
//   ... the tick's fighting and deaths ...
//   auto settled = boss::settle(world, std::move(state), tick_events);
#pragma once

#include <span>
#include <vector>

#include "sim/event.h"
#include "sim/state.h"
#include "sim/world.h"

namespace sim::systems::boss {

struct Result {
    state::State state;
    std::vector<event::Event> events;
};

// In the battle, when no boss is on the field and its scheduled tick has
// come: puts a neutral boss of the current era's kind at the map's centre
// (tied there, at full hit points, with the state's next id), clears the
// schedule and reports `BossAppeared` with the boss count. Without an era,
// or with an era whose kind the data does not know, nothing happens and the
// schedule is tried again next tick.
Result spawn(const world::World& world, state::State state);

// Once the boss is gone from the units: the seat credited with its death in
// `tick_events` (the first `UnitDied` of the boss whose killer is a seat)
// gets the boss gold and the era's blessings, if it is still in the match,
// and `BossSlain` is reported. Whoever killed it, the next boss is scheduled
// `respawn_s` from now and the boss count grows by one.
Result settle(const world::World& world, state::State state, std::span<const event::Event> tick_events);

}  // namespace sim::systems::boss
