// The melee rule, stated plainly: round each target, the nearest attacker
// first takes a free spot on the melee ring it can walk to, straight or by
// a detour over the outer ring; whoever finds none waits at a free place on
// the outer ring, and an attacker for which no point of the ring can be
// stood on walks straight at the target.
//
// This is the readable statement of the rule, and the measure the shared
// crowds (`crowds.h`), which the fight uses, are tested against: every
// slot and answer of theirs is the one given here. It gathers every body
// and claim for each question, so it is far slower round a crowd.
//
//   const melee::Assignment slots = melee::assign(world, state, bodies);
//   if (auto spot = melee::open_spot(world, state, bodies, unit, target, profile)) ...
#pragma once

#include <map>
#include <optional>
#include <span>
#include <vector>

#include "sim/state.h"
#include "sim/systems/fight/targets.h"
#include "sim/systems/melee/bodies.h"
#include "sim/systems/melee/slot.h"
#include "sim/vec2.h"
#include "sim/world.h"

namespace sim::systems::melee {

// Targets in the order they are placed: units before structures, then by
// id.
struct TargetOrder {
    bool operator()(const state::Target& a, const state::Target& b) const;
};
using AttackGroups = std::map<state::Target, std::vector<const state::Unit*>, TargetOrder>;

// Every target with the melee attackers that want a slot at it: those not
// already engaged, in id order.
AttackGroups attack_groups(const world::World& world, const state::State& state);

// The attackers of one target in the order they are placed: nearest first,
// then by id.
std::vector<const state::Unit*> nearest_first(std::span<const state::Unit* const> attackers, Vec2 centre);

// The attackers' ids, ascending.
std::vector<state::UnitId> ids_of(std::span<const state::Unit* const> attackers);

// The slots of every melee attacker that is not already engaged, grouped by
// target. `bodies` is the fight's view of the units of `state`.
Assignment assign(const world::World& world, const state::State& state, const Bodies& bodies);

// A spot on the melee ring free for this attacker right now, reckoning with
// the places other attackers of the target are walking to. The target's
// centre when the attacker does not fight in melee or no ring point is
// passable; none when the ring is merely full.
std::optional<Vec2> open_spot(const world::World& world, const state::State& state, const Bodies& bodies,
                              const state::Unit& attacker, const state::Target& target,
                              const fight::targets::Profile& profile);

// Where the attacker waits for a spot: the nearest point of the outer ring,
// or where it stands when it is already outside that ring.
Vec2 waiting_spot(const world::World& world, const state::Unit& attacker, const fight::targets::Profile& profile);

}  // namespace sim::systems::melee
