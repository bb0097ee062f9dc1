/*
 * Applies the effects of a power to the state, one after another, and hands its damage back as
 * strikes instead of dealing it. `unleash` runs the list through `apply`, which picks the routine
 * for each effect; timed buffs go through `touch_units`, direct damage through `gather`. Heals,
 * buffs, throws and recalls change the state at once, so a later effect sees them. It does not see
 * the damage of an earlier effect: a heal listed after area damage still starts from the hit
 * points before that damage.
 */
#include "sim/systems/effects.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <optional>
#include <utility>
#include <variant>

#include "core/num.h"
#include "sim/map/geometry.h"
#include "sim/rules/modifiers.h"
#include "sim/rules/heroes.h"
#include "sim/systems/powers/raise.h"
#include "sim/systems/toss.h"

namespace sim::systems::effects {

namespace {

namespace pg = data::model::progression;
using data::model::unit::Armor;
using data::model::unit::DamageMap;
using state::BuffEffect;

constexpr float two_pi = 2.0f * std::numbers::pi_v<float>;
// Recall spots stand this far apart, ring from ring and along a ring.
constexpr float recall_spacing_m = 1.3f;
// Rings 0 to 23, so the outermost lies 23 * 1.3 = 29.9 m from the aim point.
constexpr std::uint32_t recall_rings = 24;

bool own(ids::Owner caster, ids::Owner owner) { return owner == caster; }

// There are two sides only: whatever is not the caster's own counts as an enemy, other seats and
// neutral units alike.
bool matches(pg::Affects affects, ids::Owner caster, ids::Owner owner) {
    return (affects == pg::Affects::Own) == own(caster, owner);
}

// Structures always belong to a seat; to a neutral caster every one is an
// enemy.
bool matches(pg::Affects affects, ids::Owner caster, const state::Structure& structure) {
    // The seat is tested for presence first, since a neutral caster has none to compare.
    const bool mine = caster.seat.has_value() && *caster.seat == structure.seat;
    return (affects == pg::Affects::Own) == mine;
}

// Armour values are percentages taken off their own kind of damage, and divine damage passes in
// full. Armour of 40 hack and 20 pierce against 50 hack, 10 pierce and 5 divine leaves 30 + 8 + 5
// = 43.
float reduced(const Armor& armor, const DamageMap& damage) {
    return (1.0f - armor.hack / 100.0f) * damage.hack + (1.0f - armor.pierce / 100.0f) * damage.pierce +
           (1.0f - armor.crush / 100.0f) * damage.crush + damage.divine;
}

std::uint64_t ends(const world::World& world, const state::State& state, float seconds) {
    return core::num::tick_add(state.tick, world.ticks(seconds));
}

// One strike per unit that `affects` and the aim pick out, then, for a point
// aim only, one per standing structure whose footprint reaches the radius.
std::vector<rules::Strike> gather(const world::World& world, const state::State& state, ids::Owner caster,
                                  const powers::Aim& aim, float radius_m, pg::Affects affects,
                                  const DamageMap& damage) {
    std::vector<rules::Strike> strikes;
    for (const auto& [id, unit] : state.units) {
        if (!matches(affects, caster, unit.owner) || !aim.covers(world, unit, radius_m)) continue;
        strikes.push_back(rules::Strike{std::nullopt, state::Target::unit(id),
                                        reduced(rules::modifiers::armor(world, state, unit), damage), caster});
    }
    if (aim.unit) return strikes;
    for (const auto& [id, structure] : state.structures) {
        if (!structure.standing || !matches(affects, caster, structure)) continue;
        // Measured to the edge of the structure, not its centre: with a radius of 6 m and a
        // structure radius of 2 m, a centre 8 m away is still struck.
        const float reach = radius_m + rules::structure_def(world.data(), structure.kind).radius_m;
        // Written as "not within reach" so that a NaN distance skips the structure.
        if (!(map::geometry::length(structure.position - aim.point) <= reach)) continue;
        strikes.push_back(rules::Strike{std::nullopt, state::Target::structure(id),
                                        reduced(rules::modifiers::structure_armor(world, state, structure), damage),
                                        caster});
    }
    return strikes;
}

state::State heal(const world::World& world, state::State state, ids::Owner caster, const powers::Aim& aim,
                  const pg::Heal& effect) {
    // A delayed heal leaves the hit points alone here and only hangs a timed `Heal` buff on the
    // units, which ends after `after_s`.
    if (effect.after_s > 0.0f) {
        const state::Buff mend{BuffEffect{BuffEffect::Heal{effect.fraction_of_max_hp}}, ends(world, state, effect.after_s)};
        return touch_units(world, std::move(state), caster, aim, effect.radius_m, effect.affects, mend);
    }
    // Maxima are read from the state as the effect found it.
    std::vector<std::pair<state::UnitId, float>> healed;
    for (const auto& [id, unit] : state.units) {
        if (!matches(effect.affects, caster, unit.owner) || !aim.covers(world, unit, effect.radius_m)) continue;
        const float full = rules::modifiers::max_hp(world, state, unit);
        // Capped at the maximum: a unit at 80 of 100 healed by a fraction of 0.3 ends at 100, not
        // 110.
        healed.emplace_back(id, core::num::fmin(unit.hp + effect.fraction_of_max_hp * full, full));
    }
    for (const auto& [id, hp] : healed) state.units.at(id).hp = hp;
    return state;
}

// Heals at once but returns its damage for later, so what is shared out is reckoned from the
// victims' hit points at the moment of casting. The state comes in by reference because both the
// changed units and the strikes must get back to the caller.
std::vector<rules::Strike> drain(const world::World& world, state::State& state, ids::Owner caster,
                                 const powers::Aim& aim, const pg::Drain& effect) {
    std::vector<rules::Strike> strikes =
        gather(world, state, caster, aim, effect.radius_m, pg::Affects::Enemies, DamageMap{0, 0, 0, effect.damage});
    // For a point aim `gather` also returns structures. They give no life to drain, and the
    // `std::get` below would throw on such a target.
    std::erase_if(strikes, [](const rules::Strike& s) {
        return !std::holds_alternative<state::Target::Unit>(s.target.value);
    });

    float total = 0.0f;
    for (const rules::Strike& s : strikes) {
        const auto it = state.units.find(std::get<state::Target::Unit>(s.target.value).id);
        if (it == state.units.end()) continue;
        // A victim yields no more than it can lose, and one under an undying buff keeps its last
        // hit point. A strike of 50 draws 30 from a unit with 30 hit points, 29 from an undying
        // one with 30, and 50 from one with 200, in total 109.
        const float floor = rules::modifiers::undying(state, it->second) ? 1.0f : 0.0f;
        total += core::num::fmax(0.0f, core::num::fmin(s.amount, it->second.hp - floor));
    }

    std::vector<state::UnitId> recipients;
    for (const auto& [id, unit] : state.units)
        if (own(caster, unit.owner) && aim.covers(world, unit, effect.radius_m)) recipients.push_back(id);
    // The floor of 1 avoids a division by zero when none of the caster's units is in the area; the
    // drained total then goes to nobody.
    const float share = total / static_cast<float>(std::max<std::size_t>(recipients.size(), 1));
    std::vector<float> healed;
    for (state::UnitId id : recipients) {
        const state::Unit& unit = state.units.at(id);
        // What a unit cannot take because of its maximum is lost, not passed on to the others. All
        // new values are worked out before the first is written, so each maximum is read from the
        // same state.
        healed.push_back(core::num::fmin(unit.hp + share, rules::modifiers::max_hp(world, state, unit)));
    }
    for (std::size_t i = 0; i < recipients.size(); ++i) state.units.at(recipients[i]).hp = healed[i];
    return strikes;
}

// Fills rage straight to the unit's cap and restarts its full duration, whatever stacks it had.
// Units whose kind has no faction, or a faction without rage, are passed over.
state::State enrage(const world::World& world, state::State state, ids::Owner caster, const powers::Aim& aim,
                    const pg::Enrage& effect) {
    struct Raged {
        state::UnitId id;
        std::uint32_t stacks;
        std::uint64_t until;
    };
    // Gathered first and written afterwards, since `rage_cap` reads the whole state and should see
    // it as the effect found it.
    std::vector<Raged> raged;
    for (const auto& [id, unit] : state.units) {
        if (!own(caster, unit.owner) || !aim.covers(world, unit, effect.radius_m)) continue;
        const pg::Faction* faction = world.faction(unit.kind);
        if (faction == nullptr || !faction->rage) continue;
        raged.push_back({id, rules::modifiers::rage_cap(world, state, unit), ends(world, state, faction->rage->duration_s)});
    }
    for (const Raged& r : raged) {
        state::Unit& unit = state.units.at(r.id);
        unit.rage = r.stacks;
        unit.rage_until = r.until;
    }
    return state;
}

// Strikes enemies and hurls the units among them away from the aim point, the further the larger
// the share of their maximum hit points the hit is worth. The strikes come back to the caller,
// while the throws are entered in the state here.
std::vector<rules::Strike> launch(const world::World& world, state::State& state, ids::Owner caster,
                                  const powers::Aim& aim, const pg::Launch& effect) {
    std::vector<rules::Strike> strikes =
        gather(world, state, caster, aim, effect.radius_m, pg::Affects::Enemies, effect.damage);
    std::vector<std::pair<state::UnitId, state::Toss>> throws;
    for (const auto& [id, unit] : state.units) {
        if (own(caster, unit.owner) || !aim.covers(world, unit, effect.radius_m)) continue;
        const float amount = reduced(rules::modifiers::armor(world, state, unit), effect.damage);
        // The maximum is taken as at least 1 so that the division stays finite. A hit of 40 on a
        // unit with a maximum of 200 is a share of 0.2, and at 50 metres per share that throws it
        // 10 m.
        const float share = amount / core::num::fmax(rules::modifiers::max_hp(world, state, unit), 1.0f);
        const float distance = share * effect.metres_per_share;
        // `toss` may give no flight; the unit is then struck but stays on the ground.
        if (auto flight = toss::toss(world, state.tick, unit, toss::Push{aim.point, distance, caster}))
            throws.emplace_back(id, *flight);
    }
    // Done after the loop, because the state is moved away here while the loop still reads its
    // units.
    state = toss::thrown(std::move(state), throws);
    return strikes;
}

// Spots round the aim point, ring by ring, until there are enough for every
// candidate or the rings run out. Only walkable ground is used; a point
// that is not finite never becomes a unit's position.
std::vector<Vec2> recall_spots(const world::World& world, Vec2 centre, std::size_t wanted) {
    const map::grid::Grid& grid = world.map().grid;
    std::vector<Vec2> spots;
    // The count is tested between rings, not within one, so a finished ring may leave more spots
    // than wanted; `recall` ignores the surplus.
    for (std::uint32_t m = 0; m < recall_rings && spots.size() < wanted; ++m) {
        const float ring = static_cast<float>(m);
        const float radius = recall_spacing_m * ring;
        // As many spots as fit on the ring at the wanted spacing: 6 on ring 1, 12 on ring 2, 18 on
        // ring 3. Ring 0 works out at 0 and is raised to 1, which is the centre itself.
        const std::uint32_t n = std::max<std::uint32_t>(
            core::num::sat_cast<std::uint32_t>(std::floor(two_pi * recall_spacing_m * ring / recall_spacing_m)), 1);
        for (std::uint32_t k = 0; k < n; ++k) {
            const float angle = static_cast<float>(k) * two_pi / static_cast<float>(n);
            const Vec2 spot = m == 0 ? centre : centre + Vec2{std::cos(angle), std::sin(angle)} * radius;
            if (!std::isfinite(spot.x) || !std::isfinite(spot.y)) continue;
            if (grid.terrain(spot).walkable()) spots.push_back(spot);
        }
    }
    return spots;
}

// Brings the caster's idle units to the aim point from anywhere on the map. Units with an order, a
// target, a toss under way or a hero rule that keeps them from obeying stay where they are.
state::State recall(const world::World& world, state::State state, ids::Owner caster, const powers::Aim& aim) {
    std::vector<state::UnitId> candidates;
    for (const auto& [id, unit] : state.units) {
        if (!own(caster, unit.owner) || !std::holds_alternative<state::Order::Idle>(unit.order.value) ||
            unit.target || unit.toss || !rules::heroes::obeys(world.data(), state, unit))
            continue;
        candidates.push_back(id);
    }
    const std::vector<Vec2> spots = recall_spots(world, aim.point, candidates.size());
    // Stops at the shorter list. Candidates are in ascending id order, so when walkable spots run
    // short the units with the highest ids are left behind.
    for (std::size_t i = 0; i < candidates.size() && i < spots.size(); ++i) {
        state::Unit& unit = state.units.at(candidates[i]);
        unit.position = spots[i];
        // The post moves along with the position, and both goals are cleared, so nothing in the
        // unit's record still refers to the place it was taken from.
        unit.post = spots[i];
        unit.goal.reset();
        unit.march_goal.reset();
        unit.engaged = false;
    }
    return state;
}

// Applies one effect; damage comes back as strikes appended to `strikes`.
state::State apply(const world::World& world, state::State state, ids::Owner caster, const powers::Aim& aim,
                   const pg::Effect& effect, std::vector<rules::Strike>& strikes) {
    // Moves the captured state out, so each call must assign the result back to `state`. The buff
    // is built first because `ends` still needs the state's tick.
    const auto buff = [&](float radius_m, pg::Affects affects, BuffEffect what, float seconds) {
        const state::Buff b{std::move(what), ends(world, state, seconds)};
        return touch_units(world, std::move(state), caster, aim, radius_m, affects, b);
    };
    const auto append = [&](std::vector<rules::Strike> more) {
        strikes.insert(strikes.end(), more.begin(), more.end());
    };

    // Tries the effect types one by one; an effect that matches none of them leaves state and
    // strikes as they were.
    if (const auto* e = std::get_if<pg::AreaDamage>(&effect)) {
        append(gather(world, state, caster, aim, e->radius_m, e->affects, e->damage));
    } else if (const auto* e = std::get_if<pg::Heal>(&effect)) {
        state = heal(world, std::move(state), caster, aim, *e);
    } else if (const auto* e = std::get_if<pg::AttackBuff>(&effect)) {
        state = buff(e->radius_m, e->affects, BuffEffect{BuffEffect::AttackFactor{e->multiplier}}, e->duration_s);
    } else if (const auto* e = std::get_if<pg::ArmorBuff>(&effect)) {
        state = buff(e->radius_m, e->affects, BuffEffect{BuffEffect::ArmorPoints{e->armor_points}}, e->duration_s);
    } else if (const auto* e = std::get_if<pg::Speed>(&effect)) {
        state = buff(e->radius_m, e->affects, BuffEffect{BuffEffect::SpeedFactor{e->multiplier}}, e->duration_s);
    } else if (const auto* e = std::get_if<pg::Reveal>(&effect)) {
        // A reveal is booked to a seat, so a neutral caster gets none. The same test guards
        // summoning and raising the dead.
        if (caster.seat)
            state.reveals.push_back(state::Reveal{aim.point, ends(world, state, e->duration_s), e->radius_m, *caster.seat});
    } else if (const auto* e = std::get_if<pg::Burn>(&effect)) {
        // The damage given is the total over the whole duration: 60 over 4 s burns at 15 per
        // second. Durations under 0.1 s are reckoned as 0.1 s here, which keeps the rate finite
        // for a duration of zero.
        const float dps = e->damage / core::num::fmax(e->duration_s, 0.1f);
        state = buff(e->radius_m, pg::Affects::Enemies, BuffEffect{BuffEffect::Burn{caster, dps}}, e->duration_s);
    } else if (const auto* e = std::get_if<pg::Stun>(&effect)) {
        state = buff(e->radius_m, pg::Affects::Enemies, BuffEffect{BuffEffect::Stun{}}, e->duration_s);
    } else if (const auto* e = std::get_if<pg::Summon>(&effect)) {
        if (caster.seat) {
            // Worked out before the call, as the state is moved into `raise`.
            const std::uint64_t until = ends(world, state, e->duration_s);
            state = powers::raise(world, std::move(state), *caster.seat, aim.point, 1.5f, e->unit, e->count, until);
        }
    } else if (const auto* e = std::get_if<pg::Undying>(&effect)) {
        state = buff(e->radius_m, pg::Affects::Own, BuffEffect{BuffEffect::Undying{}}, e->duration_s);
    } else if (const auto* e = std::get_if<pg::Drain>(&effect)) {
        // `drain` changes the state in place and returns only strikes, as does `launch` below,
        // which is why neither is assigned to `state`.
        append(drain(world, state, caster, aim, *e));
    } else if (const auto* e = std::get_if<pg::Lifesteal>(&effect)) {
        state = buff(e->radius_m, pg::Affects::Own, BuffEffect{BuffEffect::Lifesteal{e->fraction}}, e->duration_s);
    } else if (const auto* e = std::get_if<pg::Enrage>(&effect)) {
        state = enrage(world, std::move(state), caster, aim, *e);
    } else if (const auto* e = std::get_if<pg::Launch>(&effect)) {
        append(launch(world, state, caster, aim, *e));
    } else if (const auto* e = std::get_if<pg::RaiseDead>(&effect)) {
        if (caster.seat) state = powers::raise_dead(world, std::move(state), *caster.seat, aim.point, *e);
    } else if (std::holds_alternative<pg::Recall>(effect)) {
        state = recall(world, std::move(state), caster, aim);
    }
    return state;
}

}  // namespace

// Effects run in the order the power lists them, and their strikes are appended in that same
// order. The caller has to deal the strikes; nothing here lowers hit points.
Unleashed unleash(const world::World& world, state::State state, ids::Owner caster, const pg::Power& power,
                  const powers::Aim& aim) {
    std::vector<rules::Strike> strikes;
    for (const pg::Effect& effect : power.effects) state = apply(world, std::move(state), caster, aim, effect, strikes);
    return Unleashed{std::move(state), std::move(strikes)};
}

// Adds the buff without looking for an equal one, so a unit touched twice carries it twice. This
// differs from the slows and burns of the damage stage, which replace an identical buff.
state::State touch_units(const world::World& world, state::State state, ids::Owner caster, const powers::Aim& aim,
                         float radius_m, pg::Affects affects, const state::Buff& buff) {
    for (auto& [id, unit] : state.units)
        if (matches(affects, caster, unit.owner) && aim.covers(world, unit, radius_m)) unit.buffs.push_back(buff);
    return state;
}

// The end tick itself counts as faded: a lifetime until 500 has run out at tick 500 but not at
// 499. A unit without a `Lifetime` buff never fades.
bool faded(const state::Unit& unit, std::uint64_t tick) {
    return std::any_of(unit.buffs.begin(), unit.buffs.end(), [tick](const state::Buff& buff) {
        return std::holds_alternative<BuffEffect::Lifetime>(buff.effect.value) && buff.until <= tick;
    });
}

}  // namespace sim::systems::effects
