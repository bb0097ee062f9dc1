// One computer player's turn: whether the bot thinks in this tick, and if
// so its orders, tagged with its seat, and its next brain. A think never
// touches the state: its orders go through the same checks and refusals as
// a human player's.
#pragma once

#include <vector>

#include "sim/bot/brain.h"
#include "sim/command.h"
#include "sim/state.h"
#include "sim/world.h"

namespace sim::bot {

struct Thought {
    Brain brain;
    std::vector<command::Commanded> orders;

    bool operator==(const Thought&) const = default;
};

// With the state before the tick's orders are applied.
Thought think(const world::World& world, const state::State& state, Brain brain);

}  // namespace sim::bot
