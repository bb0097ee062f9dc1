// Units that a power or a necromancer brings onto the battlefield for a seat
// for a limited time: summoned allies, the raised dead of a `raise_dead`
// power and the fallen that the tick's necromancy raises. All of them are
// placed by `raise`, so a raised unit looks the same whatever raised it.
//
//   // necromancy: one unit on the fallen unit's spot; its id is the
//   // state's next_id before the call
//   state = powers::raise(world, std::move(state), seat, at, 0.0f, kind, 1, until);
//   // a summon: `count` units on a 1.5 m ring round the aim point
//   state = powers::raise(world, std::move(state), seat, aim, 1.5f, kind, count, until);
#pragma once

#include <cstdint>
#include <string>

#include "data/model/progression/power.h"
#include "sim/state.h"
#include "sim/vec2.h"
#include "sim/world.h"

namespace sim::systems::powers {

// Adds `count` units of `kind` owned by `seat`, unit i (from 0) at
// centre + (cos t, sin t) * ring_m with t = i * 2pi / count, so that unit 0
// stands east of the centre and the rest follow counter-clockwise. They take
// consecutive ids from `next_id`, start idle at full hit points and carry a
// single `Lifetime` buff ending at `until`, when they leave the field.
//
// An unknown kind or a count of 0 returns the state unchanged. Never more
// units are made than ids remain before `next_id` would wrap, so an id is
// never handed out twice. Emits no event.
state::State raise(const world::World& world, state::State state, std::uint8_t seat, Vec2 centre, float ring_m,
                   const std::string& kind, std::uint32_t count, std::uint64_t until);

// A `raise_dead` power cast by `seat` at `aim`: marks the nearest unused
// corpses within the effect's radius that fell within its window (count
// plus the per-level extra of the seat's hero) and raises one unit of the
// effect's kind on each, nearest first, living for the effect's duration
// with the per-level and `raised_duration` card additions. Equal distances
// keep corpse-list order. The chosen corpses are marked even when the kind
// is unknown to the data. A neutral caster raises nothing; its caller skips
// the effect.
state::State raise_dead(const world::World& world, state::State state, std::uint8_t seat, Vec2 aim,
                        const data::model::progression::RaiseDead& effect);

}  // namespace sim::systems::powers
