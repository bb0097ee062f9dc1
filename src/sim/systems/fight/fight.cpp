#include "sim/systems/fight/fight.h"

#include <algorithm>
#include <variant>
#include <vector>

#include "core/num.h"
#include "sim/rules/combat.h"
#include "sim/forest.h"
#include "sim/map/geometry.h"
#include "sim/rules/modifiers.h"
#include "sim/systems/camps/camps.h"
#include "sim/systems/fight/splash.h"
#include "sim/systems/melee/rule.h"
#include "sim/systems/toss.h"
#include "sim/systems/movement/wander.h"

namespace sim::systems::fight {

namespace {

using data::model::unit::AttackMode;
using data::model::unit::ModelClass;
using data::model::world::ShotKind;
using state::Order;
using state::Stance;
using state::Target;
using state::Unit;

// Actions last at least one tick, so that nothing is fired, wound up or
// reloaded in no time at all.
std::uint64_t action_ticks(const world::World& world, float seconds) {
    return std::max<std::uint64_t>(1, world.ticks(seconds));
}

ShotKind shot_kind(const data::model::unit::UnitDef& def) {
    if (def.shot) return *def.shot;
    switch (def.model) {
        case ModelClass::Mage:
        case ModelClass::Priest:
        case ModelClass::MountedMage:
            return ShotKind::Magic;
        case ModelClass::Siege:
            return ShotKind::Stone;
        default:
            return ShotKind::Arrow;
    }
}

// No target this tick: wander, walk back to the post, or let the order lead.
Unit without_target(const Context& ctx, Unit a) {
    a.target.reset();
    a.engaged = false;
    a.goal.reset();
    if (const auto stroll = movement::wander::walk_to(ctx.world, ctx.state, a)) {
        if (stroll->away) a.goal = stroll->point;
        return a;
    }
    const bool homebound = a.owner.is_neutral() ||
                           (a.stance == Stance::Defensive && std::holds_alternative<Order::Idle>(a.order.value));
    if (homebound && a.post && map::geometry::length(*a.post - a.position) > 1.0f) a.goal = a.post;
    return a;
}

// Where an attacker out of reach walks: its slot round the target, else a
// free spot on the ring, else a place to wait.
Vec2 approach_point(const Context& ctx, const melee::Assignment& assignment, const Unit& a, const Target& t,
                    const fight::targets::Profile& p) {
    if (const auto it = assignment.find(a.id); it != assignment.end() && it->second.target == t) {
        if (const auto* spot = std::get_if<melee::Slot::Spot>(&it->second.slot.value)) {
            if (spot->approach && map::geometry::length(*spot->approach - a.position) > 0.4f) return *spot->approach;
            return spot->spot;
        }
        return std::get<melee::Slot::Wait>(it->second.slot.value).at;
    }
    if (const auto spot = ctx.crowds.open_spot(a, t)) return *spot;
    return melee::waiting_spot(ctx.world, a, p);
}

}  // namespace

Acted act(const Context& ctx, const melee::Assignment& assignment, const state::Unit& unit) {
    const world::World& world = ctx.world;
    const state::State& state = ctx.state;
    const std::uint64_t now = state.tick;
    Acted out{unit, std::nullopt, std::nullopt};
    Unit& a = out.unit;

    // A blow being wound up holds the unit until it falls.
    bool due = false;
    if (a.swing) {
        if (a.swing->strikes > now) {
            a.target = a.swing->target;
            a.goal.reset();
            a.engaged = true;
            return out;
        }
        a.swing.reset();
        due = true;
    }

    const Choice choice = pick_target(ctx, assignment, unit);
    a.order = choice.order;
    std::optional<Target> t = choice.target;
    // The tick's shared profile.
    const fight::targets::Profile* p = nullptr;
    if (t) {
        if (const auto& shared = ctx.crowds.profile(*t)) p = &*shared;
    }

    // The wild do not follow a target out of their circle.
    if (t && unit.owner.is_neutral() && p) {
        const camps::Leash leash = camps::leash(world, unit);
        if (map::geometry::length(p->position - leash.centre) > leash.radius) t.reset();
    }
    if (!t || !p) {
        a = without_target(ctx, std::move(a));
        return out;
    }

    const float slack = unit.engaged && unit.target == t ? 0.5f : 0.0f;
    const auto weapon = usable_within(world, state, unit, *p, slack);
    if (!weapon) {
        a.target = t;
        a.engaged = false;
        a.goal = approach_point(ctx, assignment, unit, *t, *p);
        return out;
    }

    const data::model::unit::Attack& x = *weapon->attack;
    const bool windup = weapon->mode == AttackMode::Melee && x.windup_share > 0.0f;
    const bool ready = now >= unit.ready_at;
    const bool falls = windup ? due : ready;
    const bool swings = windup && !due && ready;
    // A wound-up attack reloads from the start of its swing; a unit that
    // comes in with a swing in hand did so already.
    const bool reloads = windup ? (!unit.swing && ready) : ready;

    const auto* def = world.unit_def(unit.kind);
    // The blow's damage. It is read only when the blow falls, and working
    // it out reads the counters and every modifier of the unit: most ticks
    // of a fight are spent waiting for the next blow.
    const auto blow_amount = [&] {
        float amount = 0;
        if (def) {
            const rules::combat::Matchup m{rules::combat::side(world.data(), *def), rules::combat::Side{p->classes, p->role, p->faction}};
            amount = rules::combat::strike(world.data().counters, x, p->armor, m);
        }
        amount = amount * rules::modifiers::attack_multiplier(world, state, unit);
        if (std::holds_alternative<Target::Structure>(t->value))
            amount = amount * rules::modifiers::building_damage_multiplier(world, state, unit);
        return amount;
    };
    const float amount = falls ? blow_amount() : 0.0f;

    std::optional<state::SlowHit> slow;
    if (falls) {
        if (const auto ambush = forest::ambush(world, state, unit, p->owner)) {
            if (ambush->until) a.ambush_until = std::max(a.ambush_until, *ambush->until);
            slow = ambush->slow;
        }
        if (weapon->mode == AttackMode::Melee) {
            out.strike = rules::Strike{slow, *t, amount, unit.owner};
        } else {
            const float speed = world.data().rules.combat.projectile_speed_mps;
            const float flight_s = map::geometry::length(unit.position - p->position) / speed;
            state::Shot shot;
            shot.slow = slow;
            shot.target = *t;
            shot.at = unit.position;
            shot.fired_at = now;
            shot.arrives = core::num::tick_add(now, action_ticks(world, flight_s));
            shot.damage = amount;
            shot.owner = unit.owner;
            shot.kind = def ? shot_kind(*def) : ShotKind::Arrow;
            out.shot = shot;
        }
    }

    const float reload_s = x.reload_s * rules::modifiers::reload_factor(world, state, unit);
    if (reloads) a.ready_at = core::num::tick_add(now, action_ticks(world, reload_s));
    if (swings) a.swing = state::Swing{*t, now, core::num::tick_add(now, action_ticks(world, reload_s * x.windup_share))};

    if (falls) {
        if (const auto* struck = std::get_if<Target::Unit>(&t->value)) {
            const auto it = state.units.find(struck->id);
            if (it != state.units.end()) {
                const float heal =
                    core::num::fmin(amount, it->second.hp) * rules::modifiers::lifesteal(world, state, unit);
                if (heal > 0.0f) a.hp = core::num::fmin(a.hp + heal, rules::modifiers::max_hp(world, state, unit));
            }
        }
        a.revealed_until = forest::revealed_after_attack(world, state, unit);
    }

    a.target = t;
    a.goal.reset();
    a.engaged = true;
    return out;
}

Outcome advance(const world::World& world, state::State state) {
    const spatial::SpatialIndex index = spatial::SpatialIndex::build(state.units);
    const melee::Bodies bodies = melee::Bodies::build(world, index);
    melee::Crowds crowds(world, state, bodies);
    const melee::Assignment assignment = crowds.assign();
    const Context ctx{world, state, index, crowds};

    Outcome out;
    // Every unit acts on the state as it entered the stage, so the acted
    // units wait here, in the map's order, until all have acted; then each
    // takes its place in the map's own nodes.
    std::vector<Unit> units;
    units.reserve(state.units.size());
    std::vector<std::pair<state::UnitId, state::Toss>> throws;
    for (const auto& [id, unit] : state.units) {
        if (rules::modifiers::stunned(state, unit)) {
            Unit held = unit;
            held.swing.reset();
            held.goal.reset();
            held.engaged = false;
            units.push_back(std::move(held));
            continue;
        }
        Acted acted = act(ctx, assignment, unit);
        if (acted.strike) {
            const rules::Strike& blow = *acted.strike;
            if (auto spikes = spiked(world, state, unit, blow)) out.strikes.push_back(*spikes);
            std::vector<rules::Strike> hits = splashed(world, state, index, unit, blow);
            hits.push_back(blow);
            out.strikes.insert(out.strikes.end(), hits.begin(), hits.end());
            if (auto slammed = slam(world, state, unit, hits)) {
                out.events.push_back(event::Event{slammed->event});
                throws.insert(throws.end(), slammed->throws.begin(), slammed->throws.end());
            }
        }
        if (acted.shot) out.shots.push_back(std::move(*acted.shot));
        units.push_back(std::move(acted.unit));
    }

    auto next = units.begin();
    for (auto& [id, unit] : state.units) unit = std::move(*next++);
    out.state = toss::thrown(std::move(state), throws);
    return out;
}

}  // namespace sim::systems::fight
