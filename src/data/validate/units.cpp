/*
 * Tests unit kinds and base structures and returns the findings in a fixed order. For each unit,
 * check tests its own fields, then hands its numbers to stats and its second ability to secondary;
 * the structures go through structure_issues. Both stats and structure_issues end in attack, so
 * units and buildings share one set of attack rules. Each helper receives the path prefix of its
 * caller and returns its own list, which the caller appends, so the order of the calls is the
 * order of the report.
 */
#include "data/validate/units.h"

#include <algorithm>
#include <cmath>

#include "core/numtext.h"
#include "data/model/game_data.h"

namespace data::validate::units {

namespace {

using model::unit::AttackMode;

// NaN would fail the comparison alone, but positive infinity would pass it, hence the test for
// finite values.
bool finite_at_least_0(float v) { return std::isfinite(v) && v >= 0.0f; }

// Debugging form of a record: Armor { hack: 10.0, pierce: 120.0, crush: 0.0 }.
std::string fields(std::string_view type, std::initializer_list<std::pair<std::string_view, float>> values) {
    std::string out(type);
    out += " {";
    const char* sep = " ";
    for (const auto& [name, v] : values) {
        out += sep;
        out += name;
        out += ": ";
        core::numtext::append_debug_f32(out, v);
        sep = ", ";
    }
    out += " }";
    return out;
}

// Armour is a percentage taken off; 100 would make a target immune.
std::optional<Issue> armor(const model::unit::Armor& a, std::string path) {
    auto ok = [](float v) { return std::isfinite(v) && v >= 0.0f && v <= 99.0f; };
    return require(ok(a.hack) && ok(a.pierce) && ok(a.crush), std::move(path),
                   "each armor value must be between 0 and 99 percent, is " +
                       fields("Armor", {{"hack", a.hack}, {"pierce", a.pierce}, {"crush", a.crush}}));
}

// Gives one finding for the whole cost instead of one per resource. The sum alone is not enough:
// 60 food and -10 gold add up to 50, yet fail because gold is negative. A cost of 50 food and
// nothing else passes; all zeros fail.
std::optional<Issue> cost(const model::unit::Cost& c, std::string path) {
    const bool each = finite_at_least_0(c.food) && finite_at_least_0(c.wood) && finite_at_least_0(c.gold) &&
                      finite_at_least_0(c.favor);
    const float sum = c.food + c.wood + c.gold + c.favor;
    return require(each && sum > 0.0f, std::move(path),
                   "costs must not be negative and must add up to more than 0, is " +
                       fields("Cost", {{"food", c.food}, {"wood", c.wood}, {"gold", c.gold}, {"favor", c.favor}}));
}

// A power aimed at a point suits every aim. Otherwise a Target aim pairs with enemy-unit powers,
// and all other aims pair with own-unit powers, so a new aim value would fall into the own-unit
// group unless it gets a case here.
bool aim_suits(model::unit::SecondaryAim aim, model::progression::PowerTarget target) {
    using model::progression::PowerTarget;
    using model::unit::SecondaryAim;
    if (target == PowerTarget::Point) return true;
    if (aim == SecondaryAim::Target) return target == PowerTarget::EnemyUnit;
    return target == PowerTarget::OwnUnit;
}

}  // namespace

// The ranged flag comes from the caller, as the attack record is not asked for its kind. It
// decides two rules: whether a range of 0 is allowed and whether a wind-up is.
std::vector<Issue> attack(const std::string& prefix, const model::unit::Attack& a, bool ranged) {
    std::vector<Issue> out;
    push(out, positive(a.reload_s, prefix + ".reload_s"));
    push(out, ranged ? positive(a.range_m, prefix + ".range_m") : non_negative(a.range_m, prefix + ".range_m"));
    // Equal values pass. With a range of 30, a minimum of 5 or 30 is accepted and 31 is not; a
    // melee attack with range 0 can only have a minimum of 0.
    push(out, require(finite_at_least_0(a.min_range_m) && a.min_range_m <= a.range_m, prefix + ".min_range_m",
                      "must be between 0 and the range"));
    push(out, require(a.projectiles >= 1, prefix + ".projectiles", "must be at least 1"));
    push(out, at_most_spawned(a.projectiles, prefix + ".projectiles"));
    {
        const auto& d = a.damage;
        // Each kind of damage may be 0 as long as another is not. The separate test per value
        // keeps a negative one from hiding behind a larger positive one in the sum.
        const bool each = finite_at_least_0(d.hack) && finite_at_least_0(d.pierce) && finite_at_least_0(d.crush) &&
                          finite_at_least_0(d.divine);
        const float sum = d.hack + d.pierce + d.crush + d.divine;
        push(out, require(each && sum > 0.0f, prefix + ".damage", "needs some damage and no negative values"));
    }
    // An attack without bonuses passes, since all_of is true for an empty list. However many
    // multipliers are bad, they give one finding.
    push(out, require(std::all_of(a.bonuses.begin(), a.bonuses.end(),
                                  [](const auto& b) { return std::isfinite(b.multiplier) && b.multiplier > 0.0f; }),
                      prefix + ".bonuses", "multipliers must be above 0"));
    if (a.splash) {
        const auto& s = *a.splash;
        // The share needs no test for finite values, because its two bounds already shut out NaN
        // and infinity.
        const bool ok = std::isfinite(s.radius_m) && s.radius_m > 0.0f && s.share > 0.0f && s.share <= 1.0f &&
                        finite_at_least_0(s.toss_m_per_share);
        push(out, require(ok, prefix + ".splash",
                          "needs a radius above 0, a share above 0 and at most 1, and a toss of at least 0"));
    }
    {
        constexpr float max_windup = 0.9f;
        const float w = a.windup_share;
        // A wind-up of 0 means none and passes for both kinds of attack. A share of 0.3 passes for
        // melee and fails for ranged, and 0.95 fails for both.
        const bool ok = std::isfinite(w) && w >= 0.0f && w <= max_windup && (w == 0.0f || !ranged);
        push(out, require(ok, prefix + ".windup_share",
                          "must be between 0 and " + num(max_windup) + ", and only on melee attacks"));
    }
    return out;
}

// Tests the body values first, then every attack in the map. An empty map gives a single finding,
// and the loop below then adds nothing.
std::vector<Issue> stats(const std::string& prefix, const model::unit::Stats& s) {
    std::vector<Issue> out;
    push(out, positive(s.hp, prefix + ".hp"));
    push(out, armor(s.armor, prefix + ".armor"));
    push(out, positive(s.speed_mps, prefix + ".speed_mps"));
    push(out, positive(s.los_m, prefix + ".los_m"));
    push(out, positive(s.housing, prefix + ".housing"));
    push(out, positive(s.radius_m, prefix + ".radius_m"));
    push(out, cost(s.cost, prefix + ".cost"));
    push(out, require(!s.attacks.empty(), prefix + ".attacks", "needs at least one attack"));
    for (const auto& [mode, a] : s.attacks) {
        // The map key picks both the path and the rule set; any mode other than Ranged is tested
        // as melee.
        const bool ranged = mode == AttackMode::Ranged;
        append(out, attack(prefix + (ranged ? ".attacks.ranged" : ".attacks.melee"), a, ranged));
    }
    return out;
}

// A unit without a secondary ability gives an empty list, so the caller can append the result
// without asking first.
std::vector<Issue> secondary(const model::GameData& data, const model::unit::UnitDef& unit,
                             const std::string& prefix) {
    std::vector<Issue> out;
    if (!unit.secondary) return out;
    const auto& sec = *unit.secondary;
    const auto power = data.powers.find(sec.power);
    if (power == data.powers.end()) {
        out.push_back(Issue{prefix + ".power", "unknown power " + sec.power});
        // The aim test below reads the power that was found, so an unknown name has to end the
        // work here; the mana value is then not reported either.
        return out;
    }
    push(out, positive(sec.mana_s, prefix + ".mana_s"));
    push(out, require(aim_suits(sec.aim, power->second.target), prefix + ".aim",
                      "a target aim needs a ground or enemy-unit power; caster and wounded aims need a ground or "
                      "own-unit power"));
    return out;
}

// The key serves only to build the path. The caller passes the matching structure itself, so the
// two must be kept in step.
std::vector<Issue> structure_issues(const std::string& key, const model::world::Structure& s) {
    const std::string prefix = "structures." + key;
    std::vector<Issue> out;
    push(out, positive(s.stats.hp, prefix + ".stats.hp"));
    push(out, armor(s.stats.armor, prefix + ".stats.armor"));
    push(out, positive(s.stats.los_m, prefix + ".stats.los_m"));
    push(out, positive(s.radius_m, prefix + ".radius_m"));
    push(out, require(std::find(s.classes.begin(), s.classes.end(), model::unit::ClassTag::Building) !=
                          s.classes.end(),
                      prefix + ".classes", "must include building"));
    // Rebuild time and attack are both optional, and a structure that lacks them passes here. The
    // demand that the tower has an attack is made in check.
    if (s.rebuild_cooldown_s) push(out, positive(*s.rebuild_cooldown_s, prefix + ".rebuild_cooldown_s"));
    // A building's shots always fly, whatever reach they have.
    if (s.stats.attack) append(out, attack(prefix + ".stats.attack", *s.stats.attack, true));
    return out;
}

std::vector<Issue> check(const model::GameData& data) {
    std::vector<Issue> out;
    for (const auto& [name, unit] : data.units) {
        const std::string prefix = "units." + name;
        push(out, require(data.factions.contains(unit.faction), prefix + ".faction", "unknown faction " + unit.faction));
        push(out, positive(unit.scale, prefix + ".scale"));
        if (unit.island_scale) push(out, positive(*unit.island_scale, prefix + ".island_scale"));
        // Reads as an implication: raised requires summoned. Only raised without summoned fails;
        // the other three combinations pass.
        push(out, require(!unit.raised || unit.summoned, prefix + ".raised",
                          "only a summoned unit can be raised from the dead"));
        append(out, stats(prefix + ".stats", unit.stats));
        append(out, secondary(data, unit, prefix + ".secondary"));
    }
    const auto& st = data.structures;
    append(out, structure_issues("tower", st.tower));
    append(out, structure_issues("gate", st.gate));
    append(out, structure_issues("wonder", st.wonder));
    append(out, structure_issues("pillar", st.pillar));
    // Kept apart from structure_issues because the gate, wonder and pillar may go without an
    // attack.
    push(out, require(st.tower.stats.attack.has_value(), "structures.tower.stats.attack", "the tower needs an attack"));
    return out;
}

}  // namespace data::validate::units
