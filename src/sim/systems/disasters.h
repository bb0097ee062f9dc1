// The recurring disaster at the centre of the map. Each one is announced a
// few seconds ahead and then falls as a series of shocks; a shock hurts every
// seat's unit in the centre zone by a share of its maximum hit points and,
// when the rules say so, hurls it away. The clock lives in the state's
// `disaster` record, so a disaster due while the battle has not begun waits
// for it and then falls at once.
//
// The shock damage is not dealt here: it joins the tick's strikes after the
// command strikes and before the fight strikes, and reaches the units in the
// damage stage of the same tick.
//
//   // after the camp respawn, before the centre experience; battle only
//   systems::disasters::Shaken shaken = systems::disasters::advance(world, std::move(state));
//   state = std::move(shaken.state);
//   // shaken.events: the disaster's event group, after the boss arrival
//   strikes.insert(strikes.end(), shaken.strikes.begin(), shaken.strikes.end());  // after command strikes
#pragma once

#include <vector>

#include "sim/event.h"
#include "sim/rules/strike.h"
#include "sim/state.h"
#include "sim/world.h"

namespace sim::systems::disasters {

struct Shaken {
    // The clock moved on, the generator drawn for the throws and the thrown
    // units in the air.
    state::State state;
    // `DisasterWarning` then `DisasterStruck`, each at most once.
    std::vector<event::Event> events;
    // One per struck unit, ascending id, booked to the neutral side.
    std::vector<rules::Strike> strikes;
};

// One tick of the disaster at the state's tick, in the battle phase only:
// outside it the state comes back untouched, with no events and no strikes.
// In the battle the throws of a shock (none when no shock fell) always go
// through `toss::thrown`. The generator is drawn twice per seat's unit in the
// zone when a shock with a positive `toss_m` falls, and never otherwise.
// Rules with no shocks per disaster bring no disaster at all.
Shaken advance(const world::World& world, state::State state);

}  // namespace sim::systems::disasters
