// One tick of a match: the players' commands, then every rule system once in
// a fixed order, all of the tick's damage in one pass, the deaths, and the
// rule systems that move and watch units last. The only place where the rule
// systems are put in order.
//
// Pure apart from the flow-field cache: the same world, state and commands
// give the same next state and events on every machine.
#pragma once

#include <span>
#include <utility>
#include <vector>

#include "sim/command.h"
#include "sim/event.h"
#include "sim/pathing/pathing.h"
#include "sim/state.h"
#include "sim/world.h"

namespace sim::step {

struct Stepped {
    state::State state;  // `tick` one higher
    // Seventeen groups in a fixed order: commands, purchases, crowns, phase,
    // levels, avatar, production, boss arrival, disaster, fighting, secondary
    // abilities, deaths, necromancy, boss settlement, cleared camps,
    // eliminations, end-of-tick upkeep.
    std::vector<event::Event> events;
};

Stepped step(const world::World& world, pathing::Pathing& pathing, state::State state,
             std::span<const command::Commanded> commands);

}  // namespace sim::step
