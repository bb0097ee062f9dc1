// The neutral camps' cycle within a tick: camps whose time has come raise a
// new group of guards, and camps whose last guard fell in this tick pay the
// seat that struck the last blow and start waiting to come back.
//
//   state = systems::camps::upkeep::respawn(world, std::move(state));            // before the fighting
//   ...
//   auto cleared = systems::camps::upkeep::clear(world, std::move(state), tick_events);  // after the deaths
#pragma once

#include <span>
#include <vector>

#include "sim/event.h"
#include "sim/state.h"
#include "sim/world.h"

namespace sim::systems::camps::upkeep {

// In the battle phase only: every camp without guards whose respawn tick
// has come, in camp order, gets a pack and kind (`camps::choose`, drawing
// from the state's generator only when the rules have packs) and its guards
// (`camps::raise`, ids from the state's next id). A camp whose kind list is
// empty stays empty for good. A camp beyond the map's camp sites has nowhere
// to stand and is never due. Emits no events.
state::State respawn(const world::World& world, state::State state);

struct Cleared {
    state::State state;
    std::vector<event::Event> events;
};

// In any phase: each camp's guard list keeps its living guards; a camp whose
// guards are all gone is cleared, pays its kind's `clear_gold` to the seat
// named by `camps::last_killer` over `tick_events` (if that seat is still in
// the match) with one `CampCleared`, in camp order, and comes back
// `respawn_s` from now. A camp cleared without a seat's blow pays nobody.
Cleared clear(const world::World& world, state::State state, std::span<const event::Event> tick_events);

}  // namespace sim::systems::camps::upkeep
