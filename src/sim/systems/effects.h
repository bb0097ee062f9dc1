// What a power does when it is cast: buffs, heals, reveals, summons, raised
// dead, rage, throws and recalls change the state at once; damage comes back
// as strikes, which the caller hands to the damage rules with the tick's
// other hits. Serves hero powers cast by a seat and the secondary abilities
// of units, whose caster may be neutral. Emits no events.
//
//   auto [next, strikes] = effects::unleash(world, std::move(state), ids::Owner::of_seat(seat), power, aim);
//   if (effects::faded(unit, state.tick)) ...   // a summoned unit's time is up
#pragma once

#include <cstdint>
#include <vector>

#include "data/model/progression/power.h"
#include "sim/ids.h"
#include "sim/rules/strike.h"
#include "sim/state.h"
#include "sim/systems/powers/aim.h"
#include "sim/world.h"

namespace sim::systems::effects {

struct Unleashed {
    state::State state;
    // In the order the effects made them.
    std::vector<rules::Strike> strikes;
};

// The effects of `power` cast by `caster` at `aim`, one after the other in
// the power's order, each seeing the state the previous one left (but not
// its strikes, which land only when the caller applies them). A unit is
// "own" to the caster when its owner equals the caster exactly; every other
// unit is an enemy, so a neutral caster's enemies are every seat's units.
// Data that is missing (an unknown summoned kind, a unit without a faction)
// makes that effect skip that unit; a neutral caster skips reveals, summons
// and raising the dead. Never fails.
Unleashed unleash(const world::World& world, state::State state, ids::Owner caster,
                  const data::model::progression::Power& power, const powers::Aim& aim);

// Appends `buff` to every unit related to `caster` as `affects` says that
// `aim` covers with `radius_m`. Buffs are never merged or replaced: two casts
// stack as two entries.
state::State touch_units(const world::World& world, state::State state, ids::Owner caster, const powers::Aim& aim,
                         float radius_m, data::model::progression::Affects affects, const state::Buff& buff);

// Whether the unit's limited life is over at `tick`: it carries a
// `Lifetime` buff whose end tick is at or before `tick`.
bool faded(const state::Unit& unit, std::uint64_t tick);

}  // namespace sim::systems::effects
