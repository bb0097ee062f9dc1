/*
 * Combines base values from the game data with hero cards, shop upgrades, blessings, timed buffs,
 * faction traits and escalation into the effective stats of units and structures. Small helpers
 * fetch one source each and yield a neutral value when it does not apply; the public functions
 * then add or multiply the parts. Nothing is written back, and timed effects end simply because
 * state.tick passes their limit. The parentheses in the formulas are part of the result, since
 * regrouping floats changes the rounding. Speed can also be worked out in two stages, with
 * speed_terms gathering the parts and an overload of speed applying the unit's current condition.
 */
#include "sim/rules/modifiers.h"

#include <limits>
#include <variant>

#include "core/num.h"
#include "sim/rules/heroes.h"

namespace sim::rules::modifiers {

namespace {

namespace pm = data::model::progression;
using data::model::GameData;
using data::model::unit::UnitDef;
using state::StructureKind;

// The empty seat is tested first, so the dereference is reached only with a value. Callers must
// handle null, which covers both no seat and a seat outside the player list.
const state::PlayerState* seat_player(const state::State& state, std::optional<std::uint8_t> seat) {
    if (!seat || *seat >= state.players.size()) return nullptr;
    return &state.players[*seat];
}

const state::PlayerState* seat_player(const state::State& state, const state::Unit& unit) {
    return seat_player(state, unit.owner.seat);
}

// The member pointer selects which blessing to read. The stored value is an exclusive end tick:
// with 500 the blessing holds at tick 499 and is gone at 500, and with 0 it never holds.
bool blessed(const state::State& state, const state::PlayerState* player, std::uint64_t state::Blessings::*kind) {
    return player && state.tick < player->blessings.*kind;
}

float unit_upgrades(const world::World& world, const state::State& state, const state::Unit& unit,
                    UpgradeStat stat) {
    const state::PlayerState* player = seat_player(state, unit);
    return player ? upgrades_bonus(world.data(), player->upgrades, UpgradeTarget::Units, stat) : 0.0f;
}

// Stacks in effect: the unit's rage while it lasts, else none.
std::uint32_t live_rage(const state::State& state, const state::Unit& unit) {
    // The stack count may still be non-zero after it has run out, so read it through here rather
    // than from unit.rage.
    return state.tick < unit.rage_until ? unit.rage : 0;
}

// An unknown kind, passed as null, counts as not ranged.
bool ranged(const UnitDef* def) { return def && def->stats.has_ranged_attack(); }

float hero_bonus(const world::World& world, const state::State& state, const state::Unit& unit, CardStat stat) {
    return rules::heroes::bonus(world.data(), state, unit, stat);
}

// Armour is a percentage, so the ceiling of 99 lets at least 1 percent of a hit through and the
// floor of 0 keeps negative armour from increasing damage. For example 120 becomes 99 and -5
// becomes 0.
float clamp_armor(float v) { return core::num::fmin(core::num::fmax(v, 0.0f), 99.0f); }

bool defends(StructureKind kind) { return kind != StructureKind::Wonder && kind != StructureKind::Pillar; }

// Must name the same kinds as stronghold_share in heroes.cpp, which sets the hit points gained
// when a card is chosen.
bool gate_like(StructureKind kind) { return kind == StructureKind::Gate || kind == StructureKind::GateTower; }

// The shop line target of a structure kind; the wonder and pillars have none.
std::optional<UpgradeTarget> upgrade_target(StructureKind kind) {
    switch (kind) {
        case StructureKind::Tower: return UpgradeTarget::Towers;
        case StructureKind::Gate:
        case StructureKind::GateTower: return UpgradeTarget::Gate;
        case StructureKind::Wonder:
        case StructureKind::Pillar: return std::nullopt;
    }
    return std::nullopt;
}

float structure_upgrades(const world::World& world, const state::State& state, const state::Structure& s,
                         UpgradeStat stat) {
    const state::PlayerState* player = seat_player(state, s.seat);
    const auto target = upgrade_target(s.kind);
    // Either a missing player or a kind without a shop target gives 0, so callers can add the
    // result unconditionally.
    return player && target ? upgrades_bonus(world.data(), player->upgrades, *target, stat) : 0.0f;
}

// Takes the running sum and returns it extended, so that two shops form one sequence of additions
// instead of two subtotals that could round differently.
float line_sum(const std::string& shop, const std::map<std::string, data::model::world::UpgradeLine>& lines,
               const std::map<std::string, std::uint32_t>& upgrades, UpgradeTarget target, UpgradeStat stat,
               float sum) {
    for (const auto& [key, line] : lines) {
        if (line.target != target) continue;
        // Owned tiers are keyed by shop and line together: line `x` of the armory is stored as
        // `armory.x`. The prefix keeps equal line keys in the two shops apart.
        const auto it = upgrades.find(shop + "." + key);
        const std::uint32_t tiers = it == upgrades.end() ? 0 : it->second;
        // Effects of the same stat within a line are added before the tiers multiply them: 3 tiers
        // of 0.05 add 0.15.
        float per_tier = 0.0f;
        for (const auto& e : line.effects)
            if (e.stat == stat) per_tier += e.per_tier;
        sum += static_cast<float>(tiers) * per_tier;
    }
    return sum;
}

}  // namespace

std::uint32_t escalation_steps(const world::World& world, const state::State& state) {
    const auto& rules = world.data().rules.escalation;
    const std::uint64_t start = world.ticks(rules.start_s);
    // The ticks are unsigned, so without this return the subtraction below would wrap to a huge
    // step count before escalation starts.
    if (state.tick < start) return 0;
    std::uint64_t step = world.ticks(rules.step_s);
    // A step length of zero ticks would divide by zero below; it is treated as one step per tick.
    if (step == 0) step = 1;
    // Only whole steps count. With start 6000 and step 600, tick 6000 gives 0, tick 7199 gives 1
    // and tick 7200 gives 2.
    const std::uint64_t steps = (state.tick - start) / step;
    constexpr std::uint64_t most = std::numeric_limits<std::uint32_t>::max();
    // Clamped before narrowing, because a plain cast would drop the high bits.
    return static_cast<std::uint32_t>(steps < most ? steps : most);
}

float spawn_factor(const world::World& world, const state::State& state) {
    const auto& rules = world.data().rules.escalation;
    const float steps = static_cast<float>(escalation_steps(world, state));
    // The cap limits the bonus, not the whole factor. With 0.1 per step and a cap of 0.5, 3 steps
    // give 1.3 and 8 steps give 1.5.
    return 1.0f + core::num::fmin(steps * rules.spawn_bonus, rules.spawn_bonus_cap);
}

float upgrades_bonus(const GameData& data, const std::map<std::string, std::uint32_t>& upgrades,
                     UpgradeTarget target, UpgradeStat stat) {
    float sum = 0.0f;
    // The armory is summed before the workshop; swapping them could change the last bits of the
    // result.
    sum = line_sum("armory", data.upgrades.armory, upgrades, target, stat, sum);
    sum = line_sum("workshop", data.upgrades.workshop, upgrades, target, stat, sum);
    return sum;
}

std::uint32_t morale_tiers(const world::World& world, const state::State& state, const state::Unit& unit) {
    // The card total is rounded to whole tiers and added to the one tier each unit starts with:
    // 1.5 rounds to 2 and gives 3 tiers. A negative total counts as 0, so the result is at least
    // 1.
    const float rounded = core::num::round_half_away(hero_bonus(world, state, unit, CardStat::MoraleStats));
    const std::uint32_t extra = core::num::sat_cast<std::uint32_t>(core::num::fmax(0.0f, rounded));
    // Saturate rather than wrap to 0 tiers.
    return extra == std::numeric_limits<std::uint32_t>::max() ? extra : extra + 1;
}

namespace {

// The morale boost the unit would have in morale.
float morale_boost(const world::World& world, const state::State& state, const state::Unit& unit, CardStat stat) {
    // Does not look at unit.in_morale. speed_terms relies on that to store the boost ahead of
    // time; for the boost in force now, use morale_bonus.
    const UnitDef* def = world.unit_def(unit.kind);
    const pm::Faction* faction = def ? world.data().faction_of(*def) : nullptr;
    if (!faction || !faction->morale) return 0.0f;
    return faction->morale->boost(def->model, morale_tiers(world, state, unit), stat);
}

}  // namespace

float morale_bonus(const world::World& world, const state::State& state, const state::Unit& unit, CardStat stat) {
    if (!unit.in_morale) return 0.0f;
    return morale_boost(world, state, unit, stat);
}

float boosted(const world::World& world, const state::State& state, const state::Unit& unit, CardStat stat) {
    return hero_bonus(world, state, unit, stat) + morale_bonus(world, state, unit, stat);
}

// Card and upgrade shares add before scaling the base: base 200 with 0.10 and 0.05 gives 230, not
// a compounded 231. An unknown kind falls back to a base of 1.
float max_hp(const world::World& world, const state::State& state, const state::Unit& unit) {
    const float base = world.base_hp(unit.kind).value_or(1.0f);
    return base * ((hero_bonus(world, state, unit, CardStat::Hp) + 1.0f) +
                   unit_upgrades(world, state, unit, UpgradeStat::Hp));
}

float attack_multiplier(const world::World& world, const state::State& state, const state::Unit& unit) {
    const auto& boss = world.data().rules.boss;
    const state::PlayerState* player = seat_player(state, unit);
    // This term carries the 1 of the additive sum below, so it must stay 1 without the blessing;
    // otherwise an unmodified unit would deal no damage.
    const float fire = blessed(state, player, &state::Blessings::fire) ? 1.0f + boss.fire_attack : 1.0f;
    const float ambush = state.tick < unit.ambush_until ? hero_bonus(world, state, unit, CardStat::Ambush) : 0.0f;
    // Attack buffs multiply each other, so they start from 1, and expired ones are skipped even if
    // still in the list.
    float buffs = 1.0f;
    for (const state::Buff& b : unit.buffs)
        if (const auto* f = std::get_if<state::BuffEffect::AttackFactor>(&b.effect.value); f && b.active(state.tick))
            buffs *= f->factor;
    const UnitDef* def = world.unit_def(unit.kind);
    const pm::Flavour flavour = world.flavour(unit.kind);
    float kind = flavour.attack;
    if (ranged(def)) kind *= flavour.ranged_damage;
    const float shop = player ? 1.0f + unit_upgrades(world, state, unit, UpgradeStat::Attack) : 1.0f;
    // Fire, cards, morale and ambush add; buffs, faction traits and the shop multiply that sum.
    // With fire 1.2, cards and morale 0.1, ambush 0.5, buffs 1.5, kind 1 and shop 1.1, the result
    // is 1.8 * 1.5 * 1.1 = 2.97.
    return ((fire + boosted(world, state, unit, CardStat::Attack)) + ambush) * (buffs * kind) * shop;
}

float building_damage_multiplier(const world::World& world, const state::State& state, const state::Unit& unit) {
    const auto& data = world.data();
    const float steps = static_cast<float>(escalation_steps(world, state));
    // The shadow blessing's value is the factor itself: 0 would cancel all
    // damage to buildings.
    const float shadow = blessed(state, seat_player(state, unit), &state::Blessings::shadow)
                             ? data.rules.boss.shadow_building_damage
                             : 1.0f;
    // Escalation and cards add before the blessing multiplies. With 4 steps of 0.25, a boost of
    // 0.5 and a shadow factor of 2, the result is (0.5 + 2) * 2 = 5.
    return (boosted(world, state, unit, CardStat::BuildingDamage) +
            (steps * data.rules.escalation.building_damage_bonus + 1.0f)) *
           shadow;
}

Armor armor(const world::World& world, const state::State& state, const state::Unit& unit) {
    const auto& boss = world.data().rules.boss;
    const state::PlayerState* player = seat_player(state, unit);
    Armor base;
    if (const UnitDef* def = world.unit_def(unit.kind)) {
        const pm::Flavour flavour = world.flavour(unit.kind);
        base.hack = def->stats.armor.hack + flavour.hack_armor;
        base.pierce = def->stats.armor.pierce + flavour.pierce_armor;
        base.crush = def->stats.armor.crush + flavour.crush_armor;
    }
    // Armour buffs are points and add up from 0, unlike the attack and speed factors, which
    // multiply from 1.
    float buffs = 0.0f;
    for (const state::Buff& b : unit.buffs)
        if (const auto* p = std::get_if<state::BuffEffect::ArmorPoints>(&b.effect.value); p && b.active(state.tick))
            buffs += p->points;
    const float frost = blessed(state, player, &state::Blessings::frost) ? boss.frost_armor_points : 0.0f;
    const float shadow = blessed(state, player, &state::Blessings::shadow) ? boss.shadow_armor_points : 0.0f;
    const float common = (buffs + unit_upgrades(world, state, unit, UpgradeStat::Armor)) + (frost + shadow);
    // The woods bonus goes into pierce armour only.
    const float woods = unit.in_woods ? hero_bonus(world, state, unit, CardStat::WoodsPierceArmor) : 0.0f;
    Armor out;
    // Clamping comes last, on the full sum, so points beyond 99 still offset penalties: 60 base,
    // 50 from buffs and -15 from cards make 95, where clamping midway would give 84.
    out.hack = clamp_armor(common + (base.hack + boosted(world, state, unit, CardStat::HackArmor)));
    out.pierce = clamp_armor(common + ((base.pierce + boosted(world, state, unit, CardStat::PierceArmor)) + woods));
    // Crush armour takes no card or morale bonus, only the base and the common points.
    out.crush = clamp_armor(base.crush + common);
    return out;
}

float speed(const world::World& world, const state::State& state, const state::Unit& unit) {
    // The overload below tests this as well; testing here first avoids gathering terms for a unit
    // that cannot move.
    if (stunned(state, unit)) return 0.0f;
    return speed(speed_terms(world, state, unit), state, unit);
}

// Gathers the parts that do not depend on the unit's buffs, stun, or whether it is in morale or in
// woods; speed reads those from the unit. The storm term is fixed for the tick of `state`, so kept
// terms go stale when that blessing starts or ends, or when the seat's cards change.
SpeedTerms speed_terms(const world::World& world, const state::State& state, const state::Unit& unit) {
    SpeedTerms t;
    const UnitDef* def = world.unit_def(unit.kind);
    t.base = def ? def->stats.speed_mps * world.flavour(unit.kind).speed : 0.0f;
    t.hero = hero_bonus(world, state, unit, CardStat::Speed);
    // The boost is stored even while the unit is out of morale; speed decides whether to count it.
    t.morale = morale_boost(world, state, unit, CardStat::Speed);
    t.storm = blessed(state, seat_player(state, unit), &state::Blessings::storm)
                  ? 1.0f + world.data().rules.boss.storm_speed
                  : 1.0f;
    t.woods = woods_share(world, state, unit);
    return t;
}

float speed(const SpeedTerms& terms, const state::State& state, const state::Unit& unit) {
    // The terms know nothing of stuns, so a caller holding stored terms depends on this check.
    if (stunned(state, unit)) return 0.0f;
    float buffs = 1.0f;
    for (const state::Buff& b : unit.buffs)
        if (const auto* f = std::get_if<state::BuffEffect::SpeedFactor>(&b.effect.value); f && b.active(state.tick))
            buffs *= f->factor;
    // The grouping of the sums and products is the rule's: ((card bonus +
    // morale boost) + storm) * (base * buffs), then the woods pace.
    const float boosted = terms.hero + (unit.in_morale ? terms.morale : 0.0f);
    const float pace = unit.in_woods ? terms.woods.value_or(1.0f) : 1.0f;
    // With hero 0.1, morale 0.2, storm 1, base 4 and a buff of 0.5, the speed is 1.3 * 2 = 2.6; a
    // woods pace of 0.5 halves it to 1.3.
    return ((boosted + terms.storm) * (terms.base * buffs)) * pace;
}

std::optional<float> woods_share(const world::World& world, const state::State& state, const state::Unit& unit) {
    const pm::Forest* forest = world.forest(unit.kind);
    if (!forest) return std::nullopt;
    // A large enough penalty would make the share negative and the speed with it, so it stops at
    // 0. No value, returned above, means the woods do not affect this kind, which differs from a
    // share of 0.
    return core::num::fmax(0.0f, forest->speed + hero_bonus(world, state, unit, CardStat::WoodsSpeed));
}

float woods_pace(const world::World& world, const state::State& state, const state::Unit& unit) {
    if (!unit.in_woods) return 1.0f;
    return woods_share(world, state, unit).value_or(1.0f);
}

float woods_sight(const world::World& world, const state::State& state, const state::Unit& unit) {
    return unit.in_woods ? hero_bonus(world, state, unit, CardStat::WoodsSight) : 0.0f;
}

float reload_factor(const world::World& world, const state::State& state, const state::Unit& unit) {
    const auto& boss = world.data().rules.boss;
    const float storm =
        blessed(state, seat_player(state, unit), &state::Blessings::storm) ? 1.0f + boss.storm_attack_rate : 1.0f;
    const pm::Faction* faction = world.faction(unit.kind);
    const float rage = faction && faction->rage
                           ? static_cast<float>(live_rage(state, unit)) * faction->rage->attack_rate_per_stack
                           : 0.0f;
    // The attack-rate shares add up and are then inverted, so a higher rate gives a smaller
    // factor. A storm term of 1.25 and 5 stacks of 0.05 make 1.5, hence a factor of about 0.67.
    return 1.0f / (storm + rage);
}

float range_bonus(const world::World& world, const state::State& state, const state::Unit& unit) {
    // The faction's extra metres go to ranged kinds only, while the card and morale range below
    // applies to any unit.
    const float flavour = ranged(world.unit_def(unit.kind)) ? world.flavour(unit.kind).ranged_range_m : 0.0f;
    return boosted(world, state, unit, CardStat::Range) + flavour;
}

std::uint32_t rage_cap(const world::World& world, const state::State& state, const state::Unit& unit) {
    const pm::Faction* faction = world.faction(unit.kind);
    if (!faction || !faction->rage) return 0;
    const float extra = core::num::round_half_away(hero_bonus(world, state, unit, CardStat::RageStacks));
    // The floor at 0 comes before the conversion to unsigned. With max_stacks 10, a card total of
    // 2.5 rounds to 3 and gives 13; a total of -12 gives 0.
    return core::num::sat_cast<std::uint32_t>(
        core::num::fmax(0.0f, static_cast<float>(faction->rage->max_stacks) + extra));
}

float lifesteal(const world::World& world, const state::State& state, const state::Unit& unit) {
    float buffs = 0.0f;
    for (const state::Buff& b : unit.buffs)
        if (const auto* l = std::get_if<state::BuffEffect::Lifesteal>(&b.effect.value); l && b.active(state.tick))
            buffs = core::num::fmax(buffs, l->share);
    float rage = 0.0f;
    const pm::Faction* faction = world.faction(unit.kind);
    if (faction && faction->rage) {
        // The cap is the divisor below, so a cap of 0 must skip the rage part.
        if (const std::uint32_t cap = rage_cap(world, state, unit); cap > 0) {
            const std::uint32_t live = live_rage(state, unit);
            // Stacks above the cap count as full, which keeps the fraction at 1 or less. With a
            // cap of 10, 4 live stacks and a card bonus of 0.2, rage adds 0.08.
            const std::uint32_t stacks = live < cap ? live : cap;
            rage = hero_bonus(world, state, unit, CardStat::RageLifesteal) *
                   (static_cast<float>(stacks) / static_cast<float>(cap));
        }
    }
    return buffs + rage;
}

bool stunned(const state::State& state, const state::Unit& unit) {
    // A tossed unit counts as stunned until the tick at which it stands, with no stun buff needed.
    if (unit.toss && state.tick < unit.toss->stands) return true;
    for (const state::Buff& b : unit.buffs)
        if (std::holds_alternative<state::BuffEffect::Stun>(b.effect.value) && b.active(state.tick)) return true;
    return false;
}

bool undying(const state::State& state, const state::Unit& unit) {
    for (const state::Buff& b : unit.buffs)
        if (std::holds_alternative<state::BuffEffect::Undying>(b.effect.value) && b.active(state.tick)) return true;
    return false;
}

float fortified_hp(const world::World& world, const state::State& state, const state::Structure& structure) {
    const auto pick = gate_like(structure.kind) ? rules::heroes::Pick::GateHp : rules::heroes::Pick::StructureHp;
    return rules::heroes::fortified(world.data(), state, structure.seat, pick);
}

float structure_max_hp(const world::World& world, const state::State& state, const state::Structure& structure) {
    const float base = structure_def(world.data(), structure.kind).stats.hp;
    const float shop = structure_upgrades(world, state, structure, UpgradeStat::Hp);
    const float fort = fortified_hp(world, state, structure);
    // The hero's tower_hp cards strengthen towers only; seat_bonus is 0
    // without a player or a known hero.
    const float cards = structure.kind == StructureKind::Tower
                            ? rules::heroes::seat_bonus(world.data(), state, structure.seat, CardStat::TowerHp)
                            : 0.0f;
    // All shares add before scaling the base: 1000 with shop 0.1, stronghold 0.2 and tower cards
    // 0.05 gives 1350. reinforce adds to current hit points on the same base, so a change here
    // needs its match there.
    return (((shop + 1.0f) + fort) + cards) * base;
}

Armor structure_armor(const world::World& world, const state::State& state, const state::Structure& structure) {
    const auto& data = world.data();
    const Armor& base = structure_def(data, structure.kind).stats.armor;
    // The wonder loses armour at its own rate per escalation step; all other kinds share the
    // defence rate.
    const float loss = structure.kind == StructureKind::Wonder ? data.rules.escalation.wonder_armor_loss
                                                               : data.rules.escalation.defence_armor_loss;
    const float steps = static_cast<float>(escalation_steps(world, state));
    const float shop = structure_upgrades(world, state, structure, UpgradeStat::Armor);
    // One change in points applies to all three damage types. With 5 from the stronghold, 10 from
    // the shop and a loss of 2 over 4 steps, each type gains 7; later steps can turn it negative,
    // down to the clamp at 0.
    const float d =
        rules::heroes::fortified(data, state, structure.seat, rules::heroes::Pick::BuildingArmor) + (shop - loss * steps);
    return Armor{clamp_armor(base.hack + d), clamp_armor(base.pierce + d), clamp_armor(base.crush + d)};
}

float structure_attack_multiplier(const world::World& world, const state::State& state,
                                  const state::Structure& structure) {
    // The wonder and pillars return a neutral 1 here, so the seat's tower damage bonuses do not
    // reach them.
    if (!defends(structure.kind)) return 1.0f;
    const auto& data = world.data();
    const float fort = rules::heroes::fortified(data, state, structure.seat, rules::heroes::Pick::TowerDamage);
    const float cards = rules::heroes::seat_bonus(data, state, structure.seat, CardStat::TowerDamage);
    const float shop = structure_upgrades(world, state, structure, UpgradeStat::Attack);
    // Every source adds to the same 1, unlike the unit multiplier, where the shop is a separate
    // factor.
    return ((fort + 1.0f) + cards) + shop;
}

// The result is extra metres to add, so a kind that does not defend gets 0 rather than 1.
float tower_fortified(const world::World& world, const state::State& state, const state::Structure& structure) {
    if (!defends(structure.kind)) return 0.0f;
    return rules::heroes::fortified(world.data(), state, structure.seat, rules::heroes::Pick::TowerSight);
}

bool at_full_health(const world::World& world, const state::State& state,
                    const std::map<state::StructureId, state::Structure>& structures, state::StructureId id) {
    const auto it = structures.find(id);
    if (it == structures.end()) return false;
    // Hit points above the maximum also count as full. The maximum is worked out afresh, so a
    // structure can stop being at full health when its maximum rises without its hit points
    // following.
    return !(it->second.hp < structure_max_hp(world, state, it->second));
}

}  // namespace sim::rules::modifiers
