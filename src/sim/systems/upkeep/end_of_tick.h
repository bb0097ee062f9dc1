// The last tidying of a tick, after the outcome rules and before the units
// move: delayed heals are paid, units whose lifetime has run out leave the
// field, expired buffs and reveals are dropped, and standing structures
// regenerate.
//
//   auto tidied = systems::upkeep::end_of_tick::advance(world, std::move(state));
//   state = std::move(tidied.state);   // tidied.events: the faded units' deaths
#pragma once

#include <cstdint>
#include <vector>

#include "sim/event.h"
#include "sim/state.h"
#include "sim/world.h"

namespace sim::systems::upkeep::end_of_tick {

struct Tidied {
    state::State state;
    std::vector<event::Event> events;
};

// The end-of-tick upkeep at the state's tick (now). Every unit's due
// delayed heals are totted up against the entry state first; then, in
// ascending id order, faded units are taken off the field with one
// `UnitDied` each (no killer, no bounty, no corpse), and every other unit
// keeps only its buffs that last past now and takes its healed hit points.
// Reveals keep only those lasting past now, in order, and each structure
// gets one tick of regeneration. The only events are the faded units'
// deaths, in ascending id order.
Tidied advance(const world::World& world, state::State state);

}  // namespace sim::systems::upkeep::end_of_tick
