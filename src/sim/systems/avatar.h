// The passing of time for the seats' hero avatars on the floating islands.
// A walk is decided and timed when it is ordered (the island orders put the
// avatar into its walking state with its arrival tick); here, once per tick,
// walks whose arrival tick has come end at their destination, and avatars
// held after a level-up go free at the centre of their level.
//
// The tick runs `advance` after the orders and the level rules and before
// production, so a walk of no length ordered in a tick ends in that tick and
// production already sees the avatar where it arrived.
#pragma once

#include <vector>

#include "sim/event.h"
#include "sim/state.h"

namespace sim::systems::avatar {

struct Advanced {
    state::State state;
    // One AvatarArrived per seat whose walk ended, in player order.
    std::vector<event::Event> events;
};

// Ends the walks and holds that are over at the state's tick. Only
// `players` changes: a finished walk stands at its destination and reports
// the arrival; a finished hold stands at the centre of its level, silently.
Advanced advance(state::State state);

}  // namespace sim::systems::avatar
