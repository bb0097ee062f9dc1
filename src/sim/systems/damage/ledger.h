// Every hit of a tick reaches units and structures through `hit`, one strike
// at a time, on a working copy of both maps (the ledger). The ledger also
// books who died and what fell, in order, with the side whose strike did it,
// so that the tick can report deaths and pay bounties afterwards.
//
// `hit` only subtracts: the amount of a strike is worked out by whoever made
// it. Because each hit sees what the hits before it left, the order of the
// strikes decides who lands the killing blow.
//
//   damage::Ledger ledger{state.units, state.structures};
//   for (const rules::Strike& s : strikes) ledger = damage::hit(std::move(ledger), s, state.tick);
//   const auto lead = fight::targets::leader(state);
//   for (const auto& [dead, killer] : ledger.killed) gold = damage::bounty(world, dead, lead);
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "sim/ids.h"
#include "sim/rules/strike.h"
#include "sim/state.h"
#include "sim/world.h"

namespace sim::systems::damage {

struct Ledger {
    // The living units; a unit leaves this map when it dies.
    std::map<state::UnitId, state::Unit> units;
    // Every structure, standing or not; a destroyed one stays, no longer
    // standing.
    std::map<state::StructureId, state::Structure> structures;
    // In the order of death: the unit as it died (hit points 0) and the side
    // whose strike killed it.
    std::vector<std::pair<state::Unit, ids::Owner>> killed;
    // In the order of destruction: the structure as destroyed and the side
    // whose strike destroyed it.
    std::vector<std::pair<state::Structure, ids::Owner>> razed;

    bool operator==(const Ledger&) const = default;
};

// The ledger after one strike at tick `now`. A strike against a unit that is
// missing (or already killed this tick) or a structure that is missing or
// not standing changes nothing. A unit under an undying buff is not brought
// below 1 hit point by a hit.
Ledger hit(Ledger ledger, const rules::Strike& strike, std::uint64_t now);

// The gold a dead unit is worth to its killer: its kind's cost value times
// the bounty fraction, raised by the leader bonus when the unit belongs to
// the leading seat. 0 for a kind missing from the game data.
float bounty(const world::World& world, const state::Unit& dead, std::optional<std::uint8_t> leader);

}  // namespace sim::systems::damage
