// Unit production: while a seat's hero avatar stands on a unit pedestal of
// the floating islands, its base raises that pedestal's kind in waves at
// its working spawn pads. Income fills a budget in thousandths of a housing
// point, capped at one wave's worth; a wave comes every wave interval and
// makes as many units as the budget, the population cap and the wave size
// allow, spread evenly over the working pads.
//
// The tick runs `advance` after the avatar rules, so production sees the
// avatar where this tick put it, and before the fighting, so new units can
// fight in the tick they appear.
//
//   auto produced = production::spawn::advance(world, std::move(state));
//   state = std::move(produced.state);
#pragma once

#include <cstdint>
#include <vector>

#include "sim/event.h"
#include "sim/state.h"
#include "sim/world.h"

namespace sim::systems::production::spawn {

// One seat's production in one tick: its updated player state and the
// units it made, in the order made (empty when none).
struct Outcome {
    state::PlayerState player;
    std::vector<state::Unit> units;

    bool operator==(const Outcome&) const = default;
};

struct Advanced {
    state::State state;
    // One UnitSpawned per new unit: seat order, then wave order.
    std::vector<event::Event> events;
};

// The production of every seat, in player order. Nothing happens outside
// the battle phase. New units take consecutive ids from the state's next
// id; no id is handed out past the largest u32 - 1, so the counter never
// wraps onto ids in use.
Advanced advance(const world::World& world, state::State state);

// One seat's production. `state` is the state as production found it
// (every seat sees the same one), `player` the seat's player state, and
// `first_id` the id of this seat's first new unit; `escalation` is the
// late-match factor on income. A seat that is not producing (strolling,
// walking or held, off a pedestal, on a pedestal above its level or holding
// no unit kind, or out of the match) comes back exactly as it was.
Outcome spawn_for(const world::World& world, const state::State& state, state::PlayerState player,
                  std::uint32_t first_id, float escalation);

}  // namespace sim::systems::production::spawn
