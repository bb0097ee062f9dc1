// Hiding in the woods. Units of a faction with the forest trait that stand on
// woods ground cannot be seen or targeted by other parties, unless they
// attacked a moment ago or a party has detected them; from hiding they may
// ambush. These are the small pure rules that the fight rules, the fog
// observers and the woods system share; the woods system keeps each unit's
// `in_woods` and `detected_by` up to date once per tick, and nothing here
// writes them.
//
//   if (forest::veiled(state, target, unit.owner)) ...  // cannot be aimed at
//   if (!forest::can_shoot(world, unit)) ...           // melee only
//   unit.revealed_until = forest::revealed_after_attack(world, state, unit);
#pragma once

#include <cstdint>
#include <optional>

#include "data/model/progression/faction.h"
#include "sim/ids.h"
#include "sim/state.h"
#include "sim/world.h"

namespace sim::forest {

using data::model::progression::Forest;
using sim::ids::Owner;

// What striking from hiding gives: the end of the attacker's ambush window,
// and the slow laid on the victim. Either may be missing.
struct Ambush {
    std::optional<std::uint64_t> until;
    std::optional<state::SlowHit> slow;

    bool operator==(const Ambush&) const = default;
};

// The bit a party sets in a hidden unit's `detected_by`: bit s for seat s,
// bit 7 for the neutral side. A seat number from 7 up has no bit of its own
// (7 is the neutral side's), so it never counts as having detected anyone.
std::uint8_t party_bit(const Owner& party);

// Whether the unit is hidden from the viewer: they are different parties
// (two neutral units never hide from each other), the unit is in the woods,
// its reveal after an attack is over, and the viewer's party has not
// detected it.
bool hidden(const state::State& state, const state::Unit& unit, const Owner& viewer);

// Whether the target cannot be seen by the viewer. Structures never hide; an
// id that is not in the state is not veiled either (there is nothing to see).
bool veiled(const state::State& state, const state::Target& target, const Owner& viewer);

// Whether the unit may use a ranged attack: a forest unit deep in the woods,
// with no walkable ground within its trait's edge band, fights only in
// melee. A unit whose kind or faction is unknown may shoot.
bool can_shoot(const world::World& world, const state::Unit& unit);

// Seconds the unit stays visible after it attacks: the trait's reveal plus
// the unit's `reveal_after_attack` card bonus, never below 0.
float reveal_s(const world::World& world, const state::State& state, const state::Unit& unit, const Forest& forest);

// The unit's `revealed_until` after it attacks now: pushed out to now plus
// the reveal for a forest unit, never moved back; unchanged for any other
// unit, since it never hides.
std::uint64_t revealed_after_attack(const world::World& world, const state::State& state, const state::Unit& unit);

// The end of the ambush window the unit opens now: only for a forest unit
// whose cards give it an `ambush` bonus above 0.
std::optional<std::uint64_t> ambush_after(const world::World& world, const state::State& state,
                                          const state::Unit& unit);

// What the attacker's strike on a victim of the given party carries. None
// unless the attacker is a forest unit hidden from that party; otherwise an
// Ambush, possibly with neither part.
std::optional<Ambush> ambush(const world::World& world, const state::State& state, const state::Unit& attacker,
                             const Owner& victim);

}  // namespace sim::forest
