// Fighting: what each unit attacks this tick, and the blows and shots of
// one tick.
//
// Every unit judges the state as the fight found it, so the outcome does not
// depend on the order the units are taken in; that order only decides the
// order of the strikes, and so who lands a killing blow.
//
//   fight::Outcome out = fight::advance(world, std::move(state));
//   // out.strikes go to damage::hit, out.shots into flight
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "data/model/unit.h"
#include "sim/event.h"
#include "sim/ids.h"
#include "sim/rules/strike.h"
#include "sim/spatial.h"
#include "sim/state.h"
#include "sim/state/field.h"
#include "sim/state/kinds.h"
#include "sim/systems/fight/targets.h"
#include "sim/systems/melee/crowds.h"
#include "sim/systems/melee/slot.h"
#include "sim/world.h"

namespace sim::systems::fight {

// What every unit's decision of one tick reads: the world, the state as the
// fight found it and a neighbour index of its units, and the melee crowds
// built on the same three, which share the targets' profiles and the
// melee-room searches of the tick between units.
struct Context {
    const world::World& world;
    const state::State& state;
    const spatial::SpatialIndex& index;
    melee::Crowds& crowds;
};

// ---------------------------------------------------------------------------
// Target choice. All pure: they read the context and change nothing.

// What a unit does this tick: its order (its own, unless the choice ends or
// replaces it) and what it attacks.
struct Choice {
    state::Order order;
    std::optional<state::Target> target;
    bool operator==(const Choice&) const = default;
};

// The unit's order and target for this tick, from its order, stance, last
// target, what it can see and whether melee room is left at the target.
Choice pick_target(const Context& ctx, const melee::Assignment& assignment, const state::Unit& unit);

// The nearest enemy unit the unit may go for within `radius` (not `except`,
// not hidden from it, not a camp guard it cannot draw out), ties to the
// smaller id; failing that, for a seat's unit, the enemy structure with the
// nearest edge.
std::optional<state::Target> acquire_except(const Context& ctx, const state::Unit& unit, float radius,
                                            const std::optional<state::Target>& except);

// An attack of the unit's kind that hits the profiled target from where it
// stands, with `slack` metres of extra reach: the first in mode order
// (melee before ranged) whose range takes in the gap between the bodies.
// Only melee from where the woods forbid shooting.
struct Weapon {
    data::model::unit::AttackMode mode = data::model::unit::AttackMode::Melee;
    const data::model::unit::Attack* attack = nullptr;  // owned by the world's game data
    bool operator==(const Weapon&) const = default;
};
std::optional<Weapon> usable_within(const world::World& world, const state::State& state, const state::Unit& unit,
                                    const fight::targets::Profile& target, float slack);

// Among the eight nearest enemy units within `radius` (not `except`), the
// first that still has melee room for the unit.
std::optional<state::Target> reachable_near(const Context& ctx, const state::Unit& unit, float radius,
                                            const std::optional<state::Target>& except);

// Whether a melee unit that is not yet engaged finds no room at the target.
bool crowded(const Context& ctx, const melee::Assignment& assignment, const state::Unit& unit,
             const state::Target& target);
// Whether the target can be attacked and has melee room for the unit.
bool has_room(const Context& ctx, const state::Unit& unit, const state::Target& target);

// ---------------------------------------------------------------------------
// Fighting.

// One unit as it leaves the fight, with the blow it lands now or the shot it
// fires.
struct Acted {
    state::Unit unit;
    std::optional<rules::Strike> strike;
    std::optional<state::Shot> shot;
    bool operator==(const Acted&) const = default;
};

// One unit's fight this tick: finish or hold a wind-up, choose a target,
// walk toward it or, within reach, strike, wind up or fire as the reload
// allows.
Acted act(const Context& ctx, const melee::Assignment& assignment, const state::Unit& unit);

struct Outcome {
    state::State state;
    // Per unit in id order: the gate's spikes, the splash, then the blow.
    std::vector<rules::Strike> strikes;
    std::vector<state::Shot> shots;
    // Only slams.
    std::vector<event::Event> events;
};

// The fight of one tick for every unit. Stunned and tossed units drop what
// they were doing; units thrown by a slam take off after everyone acted.
Outcome advance(const world::World& world, state::State state);

}  // namespace sim::systems::fight
