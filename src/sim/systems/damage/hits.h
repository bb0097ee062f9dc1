// The damage stage of a tick. The attacking rules only describe their hits
// (strikes and shots); here every hit of the tick reaches the units and
// structures, in one fixed order, on one working copy of both maps:
//
//   1. the tick's strikes (commands, disaster, fighting, secondary abilities,
//      then the fall strikes of units landing now),
//   2. one strike per burn still burning on a unit,
//   3. every projectile that arrives by now, shots of this tick included.
//
// Only the units that live through all of it receive the after-effects of
// their hits: slows, burns and rage. Fallen structures then go through the
// fallen-structure rule. Who died and what fell is handed back, in order, for
// the death stage to report and pay for.
//
//   const auto lead = fight::targets::leader(state);
//   systems::damage::hits::Struck struck = systems::damage::hits::resolve(world, std::move(state), std::move(strikes), shots);
//   systems::damage::deaths::Settled settled = systems::damage::deaths::settle(world, std::move(struck.state), struck.killed, struck.razed, lead);
#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "sim/ids.h"
#include "sim/rules/strike.h"
#include "sim/state.h"
#include "sim/world.h"

namespace sim::systems::damage::hits {

// The ledger's lists: each unit as it died with the side that killed it, and
// each structure as it fell with the side that destroyed it, in order.
using Killed = std::vector<std::pair<state::Unit, ids::Owner>>;
using Razed = std::vector<std::pair<state::Structure, ids::Owner>>;

// One strike per `Burn` buff still burning at the state's tick (units in id
// order, buffs in list order): a tick's worth of its damage per second,
// booked to the burn's owner.
std::vector<rules::Strike> burn_strikes(const world::World& world, const state::State& state);

struct Flight {
    // The state with the projectiles still in flight and the projectile
    // counter moved past the shots.
    state::State state;
    // Projectiles that arrive by the state's tick, in list order: those that
    // were in flight, then this tick's shots.
    std::vector<state::Projectile> arrived;
};

// Turns the tick's shots into projectiles (numbered from the state's
// projectile counter, in shot order) and parts everything in the air into
// what arrives now and what flies on.
Flight launch(state::State state, std::span<const state::Shot> shots);

struct Struck {
    state::State state;
    Killed killed;
    Razed razed;
};

// The whole damage stage at the state's tick. `strikes` are the tick's
// direct hits from commands, disaster, fighting and secondary abilities in
// that order; the fall strikes of landing units are added here. `shots` are
// the fighting's shots, then the towers'.
Struck resolve(const world::World& world, state::State state, std::vector<rules::Strike> strikes,
               std::span<const state::Shot> shots);

}  // namespace sim::systems::damage::hits
