/*
 * Works out what a melee blow does beyond its own damage and hands back strikes, an event and
 * throws for the caller to apply. Splash is measured from the struck target's centre, and its
 * strikes plus the blow form the list a slam is built from, so the splash comes first. Spikes
 * depend on the struck structure, not on the attacker's attack.
 */
#include "sim/systems/fight/splash.h"

#include <algorithm>
#include <set>
#include <variant>

#include "core/num.h"
#include "sim/rules/combat.h"
#include "sim/map/geometry.h"
#include "sim/rules/heroes.h"
#include "sim/rules/modifiers.h"
#include "sim/systems/fight/targets.h"
#include "sim/systems/toss.h"

namespace sim::systems::fight {

namespace {

using data::model::unit::AttackMode;

// The melee attack of a kind for these rules: its first attack when that is
// the melee one. A kind that only shoots has none, even if its shot splashes.
const data::model::unit::Attack* melee_attack(const data::model::unit::UnitDef& def) {
    const auto& attacks = def.stats.attacks;
    // Attacks are keyed by mode and melee sorts before ranged, so the first entry settles whether
    // the kind has one.
    if (attacks.empty() || attacks.begin()->first != AttackMode::Melee) return nullptr;
    return &attacks.begin()->second;
}

const data::model::unit::Attack* melee_of(const world::World& world, const state::Unit& unit) {
    const auto* def = world.unit_def(unit.kind);
    return def ? melee_attack(*def) : nullptr;
}

}  // namespace

std::vector<rules::Strike> splashed(const world::World& world, const state::State& state, const spatial::SpatialIndex& index,
                             const state::Unit& attacker, const rules::Strike& strike) {
    std::vector<rules::Strike> out;
    const auto* def = world.unit_def(attacker.kind);
    const auto* melee = def ? melee_attack(*def) : nullptr;
    if (!melee || !melee->splash) return out;
    const auto target = fight::targets::profile(world, state, strike.target);
    if (!target) return out;

    const auto& data = world.data();
    const rules::combat::Side side = rules::combat::side(data, *def);
    // The share applies after armour and counters: if a neighbour would take a strike of 20, a
    // multiplier of 1.5 and a share of 0.4 give a factor of 0.6, so it takes 12.
    const float factor = rules::modifiers::attack_multiplier(world, state, attacker) * melee->splash->share;
    const float radius = melee->splash->radius_m;
    const auto* struck_unit = std::get_if<state::Target::Unit>(&strike.target.value);

    for (const state::UnitId id : index.near(target->position, radius)) {
        // The struck unit takes the blow itself, which the caller adds; without this skip it would
        // be hurt twice.
        if (struck_unit && struck_unit->id == id) continue;
        const auto other = fight::targets::profile(world, state, state::Target::unit(id));
        if (!other || other->owner == attacker.owner) continue;
        // Reach counts to the neighbour's edge: with a splash radius of 2, a body of radius 0.5
        // standing 2.4 away has its edge at 1.9 and passes.
        const float edge = map::geometry::length(other->position - target->position) - other->radius;
        if (!(edge <= radius)) continue;
        const rules::combat::Matchup m{side, rules::combat::Side{other->classes, other->role, other->faction}};
        const float amount = rules::combat::strike(data.counters, *melee, other->armor, m) * factor;
        out.push_back(rules::Strike{std::nullopt, state::Target::unit(id), amount, attacker.owner});
    }
    return out;
}

std::optional<Slammed> slam(const world::World& world, const state::State& state, const state::Unit& attacker,
                            std::span<const rules::Strike> hits) {
    const auto* melee = melee_of(world, attacker);
    if (!melee || !(melee->windup_share > 0.0f) || hits.empty()) return std::nullopt;
    // The last hit must be the blow, since its target marks where the slam lands.
    const auto struck = fight::targets::profile(world, state, hits.back().target);
    if (!struck) return std::nullopt;

    Slammed out;
    out.event = event::Event::Slam{attacker.owner, attacker.id, struck->position};
    const float d = melee->splash ? melee->splash->toss_m_per_share : 0.0f;
    // Without a toss the slam is still reported, just with no throws.
    if (!(d > 0.0f)) return out;

    // A unit hit more than once by the slam is thrown once, by all of it.
    std::set<state::UnitId> done;
    for (const rules::Strike& h : hits) {
        const auto* u = std::get_if<state::Target::Unit>(&h.target.value);
        if (!u || !done.insert(u->id).second) continue;
        const auto it = state.units.find(u->id);
        if (it == state.units.end()) continue;
        float total = 0.0f;
        for (const rules::Strike& other : hits)
            if (other.target == h.target) total += other.amount;
        // The floor of 1 keeps a zero or tiny maximum from blowing up the division. Damage is not
        // capped at the hit points left: hits of 30 against a maximum of 120 with a toss of 8 give
        // 30 / 120 * 8 = 2 metres.
        const float full = core::num::fmax(rules::modifiers::max_hp(world, state, it->second), 1.0f);
        const float distance = total / full * d;
        if (auto t = toss::toss(world, state.tick, it->second, toss::Push{attacker.position, distance, attacker.owner}))
            out.throws.emplace_back(u->id, *t);
    }
    return out;
}

std::optional<rules::Strike> spiked(const world::World& world, const state::State& state, const state::Unit& attacker,
                             const rules::Strike& strike) {
    const auto* s = std::get_if<state::Target::Structure>(&strike.target.value);
    if (!s) return std::nullopt;
    const auto it = state.structures.find(s->id);
    if (it == state.structures.end()) return std::nullopt;
    const state::Structure& gate = it->second;
    if (gate.kind != state::StructureKind::Gate || !gate.standing) return std::nullopt;
    const float x = rules::heroes::fortified(world.data(), state, gate.seat, rules::heroes::Pick::Spikes);
    if (!(x > 0.0f)) return std::nullopt;
    // The bonus is the damage as it stands: no armour, counter or attack multiplier is applied
    // here.
    return rules::Strike{std::nullopt, state::Target::unit(attacker.id), x, ids::Owner::of_seat(gate.seat)};
}

}  // namespace sim::systems::fight
