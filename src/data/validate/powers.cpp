/*
 * Checks the powers and their effects. powers::check runs power_issues per power, which asks
 * power_used whether a hero or unit refers to it and sends each effect through
 * progression::effect. That function joins three independent tests: placement for the target,
 * duration, and the values of the effect's kind. The helpers visit the Effect variant and pick
 * fields at compile time, so a new effect kind has to be considered in each of them; left out of
 * duration or kind_issue it can compile but goes unchecked there.
 */
#include "data/validate/powers.h"

#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "data/validate/progression.h"

namespace data::validate {

namespace mp = model::progression;

namespace {

// True when F is one of Ts; the fold over || gives false for an empty list.
template <class F, class... Ts>
constexpr bool is_one_of = (std::is_same_v<F, Ts> || ...);

// The effect's circle; none for a summon, which appears beside the caster.
std::optional<float> radius(const mp::Effect& e) {
    return std::visit(
        [](const auto& f) -> std::optional<float> {
            using F = std::decay_t<decltype(f)>;
            // Kinds other than Summon need a radius_m field, or this visitor does not compile.
            if constexpr (std::is_same_v<F, mp::Summon>) return std::nullopt;
            else return f.radius_m;
        },
        e);
}

// Whether a power aimed at one unit can carry the effect: enemy-unit powers
// strike the foe, own-unit powers strengthen a friend, and effects that need
// ground (reveal, summon, drain, raise_dead, recall) suit neither.
bool suits(mp::PowerTarget target, const mp::Effect& e) {
    // placement_issue handles Point first, so a target other than EnemyUnit is treated as an own
    // unit here.
    const bool at_enemy = target == mp::PowerTarget::EnemyUnit;
    return std::visit(
        [at_enemy](const auto& f) {
            using F = std::decay_t<decltype(f)>;
            // These kinds can go either way, so their affects field has to match: a heal with
            // Affects::Enemies does not suit an own-unit power.
            if constexpr (is_one_of<F, mp::AreaDamage, mp::Heal, mp::AttackBuff, mp::ArmorBuff, mp::Speed>)
                return f.affects == (at_enemy ? mp::Affects::Enemies : mp::Affects::Own);
            else if constexpr (is_one_of<F, mp::Burn, mp::Stun, mp::Launch>)
                return at_enemy;
            else if constexpr (is_one_of<F, mp::Undying, mp::Lifesteal, mp::Enrage>)
                return !at_enemy;
            else
                return false;
        },
        e);
}

// The lasting effects; heals, bursts and one-off pushes have no duration.
std::optional<float> duration(const mp::Effect& e) {
    return std::visit(
        [](const auto& f) -> std::optional<float> {
            using F = std::decay_t<decltype(f)>;
            if constexpr (is_one_of<F, mp::AttackBuff, mp::ArmorBuff, mp::Speed, mp::Reveal, mp::Burn, mp::Stun,
                                    mp::Summon, mp::Undying, mp::Lifesteal, mp::RaiseDead>)
                return f.duration_s;
            else
                return std::nullopt;
        },
        e);
}

// Some damage, and none of it negative or NaN.
bool some_damage(const model::unit::DamageMap& d) {
    // NaN fails these comparisons. They are needed beside the sum because 10 hack and -1 crush
    // would still add up to more than 0.
    const bool none_negative = d.hack >= 0.0f && d.pierce >= 0.0f && d.crush >= 0.0f && d.divine >= 0.0f;
    return none_negative && d.hack + d.pierce + d.crush + d.divine > 0.0f;
}

bool fraction(float v) { return v > 0.0f && v <= 1.0f; }

// The pointer refers into data and is null for an unknown name.
const model::unit::UnitDef* find_unit(const model::GameData& data, const std::string& name) {
    const auto it = data.units.find(name);
    return it == data.units.end() ? nullptr : &it->second;
}

// The first failing value test of the effect's kind.
std::optional<Issue> kind_issue(const model::GameData& data, const mp::Effect& e, const std::string& path) {
    const auto fail = [&path](std::string message) { return std::optional<Issue>{Issue{path, std::move(message)}}; };
    const std::string damage_message = "needs some damage and no negative values";
    // if constexpr keeps only the branch of the visited kind, since the kinds have different
    // fields. Kinds without a branch, such as Stun, give no finding.
    return std::visit(
        [&](const auto& f) -> std::optional<Issue> {
            using F = std::decay_t<decltype(f)>;
            if constexpr (std::is_same_v<F, mp::AreaDamage>) {
                if (!some_damage(f.damage)) return fail(damage_message);
            } else if constexpr (std::is_same_v<F, mp::Heal>) {
                if (!fraction(f.fraction_of_max_hp))
                    return fail("heal fraction must be above 0 and at most 1, is " + num(f.fraction_of_max_hp));
                if (!(std::isfinite(f.after_s) && f.after_s >= 0.0f))
                    return fail("heal delay must be 0 or more seconds, is " + num(f.after_s));
            } else if constexpr (is_one_of<F, mp::AttackBuff, mp::Speed>) {
                return positive(f.multiplier, path);
            } else if constexpr (std::is_same_v<F, mp::ArmorBuff>) {
                // Negative points weaken the touched units, which is allowed.
                if (!(std::isfinite(f.armor_points) && f.armor_points != 0.0f))
                    return fail("armor points must not be 0");
            } else if constexpr (is_one_of<F, mp::Burn, mp::Drain>) {
                // Damage is a single number in these kinds, not the map that AreaDamage and Launch
                // hold.
                return positive(f.damage, path);
            } else if constexpr (std::is_same_v<F, mp::Summon>) {
                const model::unit::UnitDef* unit = find_unit(data, f.unit);
                // The null test stands before the flag, and past this step the unit is known to
                // exist, which the raised test below relies on.
                if (f.count == 0 || unit == nullptr || !unit->summoned)
                    return fail(f.unit + " must be a summoned unit and the count above 0");
                // The inner message begins with "must be at most", so the prefix makes it a full
                // sentence.
                if (auto issue = at_most_spawned(f.count, path)) return fail("the count " + issue->message);
                // Raised units follow the corpse rules, not their summoner.
                if (unit->raised)
                    return fail(f.unit + " is raised from bodies; summon a unit that answers its caller");
            } else if constexpr (std::is_same_v<F, mp::Lifesteal>) {
                if (!fraction(f.fraction))
                    return fail("lifesteal must be above 0 and at most 1, is " + num(f.fraction));
            } else if constexpr (std::is_same_v<F, mp::Launch>) {
                if (!some_damage(f.damage)) return fail(damage_message);
                return positive(f.metres_per_share, path);
            } else if constexpr (std::is_same_v<F, mp::RaiseDead>) {
                const model::unit::UnitDef* unit = find_unit(data, f.unit);
                if (f.count == 0 || unit == nullptr || !unit->raised)
                    return fail(f.unit + " must be a raised unit and the count above 0");
                if (auto issue = at_most_spawned(f.count, path)) return fail("the count " + issue->message);
                // Returned only on failure, unlike the plain returns above, so that the level
                // bonuses are still tested.
                if (auto issue = positive(f.window_s, path)) return issue;
                // The negated form also catches NaN; bonuses of 0 pass.
                if (!(f.count_per_level >= 0.0f && f.duration_per_level_s >= 0.0f))
                    return fail("level bonuses cannot be negative");
            }
            return std::nullopt;
        },
        e);
}

// The radius rule turns with the target: area damage on enemies with radius 3 passes at a point
// and fails on a single enemy, while radius 0 does the reverse.
std::optional<Issue> placement_issue(mp::PowerTarget target, const mp::Effect& e, const std::string& path) {
    const std::optional<float> r = radius(e);
    // At a point no kind is refused, but its circle needs a size. A summon has no circle and
    // passes.
    if (target == mp::PowerTarget::Point) {
        if (!r) return std::nullopt;
        return positive(*r, path);
    }
    // Returns at once, so an unsuitable effect is not also blamed for its radius.
    if (!suits(target, e)) {
        const bool at_enemy = target == mp::PowerTarget::EnemyUnit;
        return Issue{path, std::string("an ") + (at_enemy ? "enemy_unit" : "own_unit") +
                               " power can only carry effects on " + (at_enemy ? "enemies" : "your own units") +
                               "; reveal, summon and drain need a point"};
    }
    // Every suiting kind has a radius; +0 and -0 both mean none.
    return require(r && *r == 0.0f, path, "a single-target power touches only its target, leave radius_m out");
}

std::vector<Issue> power_issues(const model::GameData& data, const std::string& key, const mp::Power& power) {
    std::vector<Issue> out;
    const std::string path = "powers." + key;
    const bool used = progression::power_used(data, key);
    // Used and example exclude each other: an unused power without the mark fails here, a used one
    // with it fails in the next test, so at most one of the two fires.
    push(out, require(used || power.example, path,
                      "is not used by any hero; mark it example = true to keep it for future cards"));
    push(out, require(!power.example || !used, path + ".example", "is used by a hero, so it is no longer an example"));
    push(out, positive(power.cooldown_s, path + ".cooldown_s"));
    push(out, require(!power.icon || !progression::blank(*power.icon), path + ".icon",
                      "an icon, when given, needs a name"));
    push(out, require(!power.effects.empty(), path + ".effects", "needs at least one effect"));
    for (std::size_t i = 0; i < power.effects.size(); ++i)
        append(out, progression::effect(data, power.target, power.effects[i], path + ".effects." + std::to_string(i)));
    return out;
}

}  // namespace

bool progression::power_used(const model::GameData& data, std::string_view power) {
    for (const auto& [key, hero] : data.heroes) {
        if (hero.starter == power) return true;
        for (const mp::Card& card : hero.cards)
            if (card.power == power) return true;
    }
    // A reference from a unit's secondary counts as use just like a hero's starter or card.
    for (const auto& [key, unit] : data.units)
        if (unit.secondary && unit.secondary->power == power) return true;
    return false;
}

// Up to three findings share one path: a burn at a point with radius, duration and damage all 0
// gives one from each test.
std::vector<Issue> progression::effect(const model::GameData& data, mp::PowerTarget target, const mp::Effect& e,
                                       const std::string& path) {
    std::vector<Issue> out;
    push(out, placement_issue(target, e, path));
    // Kinds without a duration skip this; a duration of 0 fails.
    if (const std::optional<float> d = duration(e)) push(out, positive(*d, path));
    push(out, kind_issue(data, e, path));
    return out;
}

std::vector<Issue> powers::check(const model::GameData& data) {
    std::vector<Issue> out;
    for (const auto& [key, power] : data.powers) append(out, power_issues(data, key, power));
    return out;
}

}  // namespace data::validate
