// Settling the deaths of a tick once its hits are dealt: every dead unit is
// priced as a bounty and reported, every fallen structure reported, the
// killers' seats are paid, and the fallen leave corpses for raisings to use.
//
// The reports of one tick are also what the boss and outcome rules read, so
// they come in the order of death: all units first, then all structures.
//
//   const auto lead = fight::targets::leader(state_before_damage);
//   systems::damage::deaths::Settled settled = systems::damage::deaths::settle(world, std::move(state), struck.killed, struck.razed, lead);
//   state = systems::damage::deaths::bury(world, std::move(settled.state), struck.killed);
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/event.h"
#include "sim/systems/damage/hits.h"
#include "sim/state.h"
#include "sim/world.h"

namespace sim::systems::damage::deaths {

struct Settled {
    state::State state;
    // `UnitDied` for each dead unit in order of death, then
    // `StructureDestroyed` for each fallen structure in order.
    std::vector<event::Event> events;
};

// Reports the tick's dead and pays the bounties. Every death is priced,
// whoever killed it (`leader` is the leading seat before the damage); the
// gold goes only to a seat still in the match whose own strike killed the
// unit.
Settled settle(const world::World& world, state::State state, const systems::damage::hits::Killed& killed,
               const systems::damage::hits::Razed& razed, std::optional<std::uint8_t> leader);

// Whether a dead unit of this kind leaves a body: a kind the data knows that
// is neither a boss, a creature of legend nor a summoned one.
bool leaves_corpse(const world::World& world, const std::string& kind);

// Keeps the corpses that are unused and at most 30 seconds old at the
// state's tick, then adds one for each of this tick's dead that leaves a
// body, in order of death, where it fell.
state::State bury(const world::World& world, state::State state, const systems::damage::hits::Killed& killed);

}  // namespace sim::systems::damage::deaths
