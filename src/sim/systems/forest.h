// The per-tick upkeep of hiding in the woods. Once every tick, after the
// units have moved, every unit of a faction with the forest trait learns
// whether it stands in the woods, which parties have detected it there, the
// ambush window it keeps when it steps out, and the health a hidden,
// undetected unit regains. The fog observers, the server's frames and the
// next tick's fighting read what this leaves in the state.
//
// Every unit is judged against the state as the system found it and the
// results are written at the end, so the outcome does not depend on the
// order in which units are settled.
//
//   state = systems::forest::advance(world, std::move(state));
#pragma once

#include "data/model/progression/faction.h"
#include "sim/spatial.h"
#include "sim/state.h"
#include "sim/world.h"

namespace sim::systems::forest {

// What settling one unit reads: the world, the state as it was when the
// system started, and a neighbour index built from that state's units.
struct Context {
    const world::World& world;
    const state::State& state;
    const spatial::SpatialIndex& index;
};

// The state with every forest-faction unit settled. Units of other factions
// are never touched; without any forest-faction unit the state comes back
// unchanged and no neighbour index is built.
state::State advance(const world::World& world, state::State state);

// The unit's record after this tick's woods upkeep, for a unit whose
// faction has the trait `trait`:
// - `in_woods`: its cell lies on the grid and is woods;
// - `detected_by`: in the woods, the bit of every other party with a unit
//   within the trait's `detect_radius_m` (rim included) and of every live
//   reveal covering it (a seat's own reveals excepted); 0 outside;
// - `ambush_until`: pushed out to the ambush window when it has just left
//   the woods and its cards give one, never moved back;
// - `hp`: a hidden, undetected unit with a `hidden_regen` card bonus heals
//   that share of its maximum health per second, never beyond the maximum
//   (a unit already above it is not cut).
state::Unit settle(const Context& context, const state::Unit& unit, const data::model::progression::Forest& trait);

}  // namespace sim::systems::forest
