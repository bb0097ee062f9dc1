/*
 * Charges units that have a secondary ability and casts for those that are ready. `advance` fills
 * the timers and notes the ready ids, then threads one `Running` value through `cast`, so each
 * cast works on the state its predecessors left. `cast` checks the unit again, picks an aim with
 * one of three helpers according to the ability, and hands the power to `effects::unleash`. An aim
 * holds a position and, unless the power targets a point, the id of a unit.
 */
#include "sim/systems/secondaries.h"

#include <optional>
#include <utility>
#include <variant>

#include "core/num.h"
#include "sim/map/geometry.h"
#include "sim/rules/modifiers.h"
#include "sim/systems/effects.h"
#include "sim/systems/powers/powers.h"
#include "sim/systems/fight/targets.h"

namespace sim::systems::secondaries {

namespace {

using data::model::progression::PowerTarget;
using data::model::unit::SecondaryAim;
using data::model::unit::UnitDef;

// A healer looks for the wounded of its side this far round itself.
constexpr float wounded_search_m = 8.0f;
// Below this share of its maximum hit points a unit counts as wounded.
constexpr float wounded_share = 0.75f;
// Slack past weapon reach within which a unit's own target can be aimed at.
constexpr float reach_slack_m = 1.0f;

// The longest range over all attack modes counts, whichever mode is in use. A range of 6 and a
// radius of 0.5 give 6 + 0.5 + 1 = 7.5; a kind without attacks still reaches 1.5.
float reach(const UnitDef& def) {
    const auto& attacks = def.stats.attacks;
    float longest = attacks.empty() ? 0.0f : attacks.begin()->second.range_m;
    for (const auto& [mode, attack] : attacks) longest = core::num::fmax(longest, attack.range_m);
    return longest + def.stats.radius_m + reach_slack_m;
}

// The caster's current target, when it can still be hit and lies within
// reach.
std::optional<powers::Aim> at_target(const world::World& world, const state::State& state, const state::Unit& caster,
                                     const UnitDef& def, PowerTarget kind) {
    if (!caster.target || kind == PowerTarget::OwnUnit) return std::nullopt;
    const auto profile = fight::targets::profile(world, state, *caster.target);
    // The target may no longer have a profile, or may belong to the caster's own side; neither can
    // be aimed at.
    if (!profile || profile->owner == caster.owner) return std::nullopt;
    // Measured to the target's edge: with a reach of 7.5, a target of radius 2 whose centre is 9 m
    // away counts as 7 and is within reach. Written as a negated `<=` so that a NaN distance is
    // refused too.
    if (!(map::geometry::length(caster.position - profile->position) - profile->radius <= reach(def))) return std::nullopt;
    if (kind == PowerTarget::Point) return powers::Aim{std::nullopt, profile->position};
    // A power on a point accepts whatever kind of target has a profile, but from here on the
    // target itself must be a unit.
    const auto* unit = std::get_if<state::Target::Unit>(&caster.target->value);
    if (unit == nullptr) return std::nullopt;
    return powers::Aim{unit->id, profile->position};
}

// Aims at the caster only while it is engaged or has a target, so a charged unit at peace holds
// its cast. A power meant for an enemy unit finds no aim here.
std::optional<powers::Aim> at_self(const state::Unit& caster, PowerTarget kind) {
    if (!caster.engaged && !caster.target) return std::nullopt;
    if (kind == PowerTarget::Point) return powers::Aim{std::nullopt, caster.position};
    if (kind == PowerTarget::OwnUnit) return powers::Aim{caster.id, caster.position};
    return std::nullopt;
}

// The most wounded unit of the caster's side near it, the caster included;
// equal shares go to the smaller id.
std::optional<powers::Aim> at_wounded(const world::World& world, const state::State& state,
                                      const state::Unit& caster, PowerTarget kind) {
    if (kind == PowerTarget::EnemyUnit) return std::nullopt;
    const state::Unit* best = nullptr;
    float best_share = 0.0f;
    for (const auto& [id, unit] : state.units) {
        if (unit.owner != caster.owner) continue;
        if (!(map::geometry::length(unit.position - caster.position) <= wounded_search_m)) continue;
        // The lower bound of 1 keeps a maximum of zero from being a divisor. With a maximum of
        // 100, 74 hit points count as wounded and 75 do not.
        const float share = unit.hp / core::num::fmax(rules::modifiers::max_hp(world, state, unit), 1.0f);
        if (!(share < wounded_share)) continue;
        // The strict comparison keeps the unit found first when shares are equal, so the tie rule
        // rests on the units being visited in ascending id.
        if (best == nullptr || share < best_share) {
            best = &unit;
            best_share = share;
        }
    }
    if (best == nullptr) return std::nullopt;
    if (kind == PowerTarget::Point) return powers::Aim{std::nullopt, best->position};
    return powers::Aim{best->id, best->position};
}

}  // namespace

const data::model::unit::Secondary* secondary(const world::World& world, const state::Unit& unit) {
    const UnitDef* def = world.unit_def(unit.kind);
    if (def == nullptr || !def->secondary) return nullptr;
    // `cast` looks the power up with `at` and dereferences the unit's definition without a test;
    // both rely on the checks made here.
    if (!world.data().powers.contains(def->secondary->power)) return nullptr;
    return &*def->secondary;
}

Running cast(const world::World& world, Running running, ids::UnitId id) {
    const auto it = running.state.units.find(id);
    if (it == running.state.units.end()) return running;
    const state::Unit& caster = it->second;
    const data::model::unit::Secondary* ability = secondary(world, caster);
    // Stun only holds back the cast; the timer in `advance` goes on charging.
    if (ability == nullptr || rules::modifiers::stunned(running.state, caster)) return running;
    const auto& power = world.data().powers.at(ability->power);
    const UnitDef& def = *world.unit_def(caster.kind);

    std::optional<powers::Aim> aim;
    switch (ability->aim) {
        case SecondaryAim::Target: aim = at_target(world, running.state, caster, def, power.target); break;
        case SecondaryAim::Caster: aim = at_self(caster, power.target); break;
        case SecondaryAim::Wounded: aim = at_wounded(world, running.state, caster, power.target); break;
    }
    // Both an aim and a full charge are needed, and without either the state returns as it came.
    // The test also stands here because `cast` can be called for a unit that is not charged.
    if (!aim || !(caster.secondary_timer >= ability->mana_s)) return running;

    // Copied out because `caster` refers into the state that the next line moves away. `power` and
    // `ability` belong to the world's data and stay usable afterwards.
    const ids::Owner owner = caster.owner;
    auto [next, strikes] = effects::unleash(world, std::move(running.state), owner, power, *aim);
    running.state = std::move(next);
    running.strikes.insert(running.strikes.end(), strikes.begin(), strikes.end());
    running.events.emplace_back(event::Event::UnitCast{owner, id, ability->power, aim->point, aim->unit});
    // Looked up afresh in the state that came back, which need not hold the caster any more. The
    // charge is spent only now, after the effects have run.
    if (const auto self = running.state.units.find(id); self != running.state.units.end())
        self->second.secondary_timer = 0.0f;
    return running;
}

// Charging is finished for all units before anything is cast, so no cast can change who is on the
// ready list.
Running advance(const world::World& world, state::State state) {
    // Who casts is fixed before the first cast.
    std::vector<ids::UnitId> ready;
    for (auto& [id, unit] : state.units) {
        const auto* ability = secondary(world, unit);
        if (!ability) {
            unit.secondary_timer = 0;
            continue;
        }
        // Capped at one full charge: a unit that waits long for an aim does not save up a second
        // cast. With `mana_s` at 10 and ticks of 0.05 s, charging takes about 200 ticks.
        unit.secondary_timer = core::num::fmin(unit.secondary_timer + world.dt(), ability->mana_s);
        if (unit.secondary_timer >= ability->mana_s) ready.push_back(id);
    }
    Running running{std::move(state), {}, {}};
    // A listed unit may have been removed or stunned by an earlier cast, which is why `cast` tests
    // all its conditions again.
    for (const ids::UnitId id : ready) running = cast(world, std::move(running), id);
    return running;
}

}  // namespace sim::systems::secondaries
