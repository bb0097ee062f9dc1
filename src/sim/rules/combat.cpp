/*
 * Works out damage from an attack, the target's armour and its classes, and the counter factors
 * between two sides. The public functions multiply the same few private factors. Their grouping is
 * deliberate to keep: float products can differ in the last bit when regrouped.
 */
#include "sim/rules/combat.h"

#include <algorithm>

namespace sim::rules::combat {

namespace {

// Written as 1 + (armour / -100) rather than 1 - armour / 100 so that the
// order of operations is the one every build must reproduce.
float reduction(float armour) { return 1.0f + (armour / -100.0f); }

// Divine damage ignores armour. For the rest, 20 hack against 25 hack armour keeps 0.75 and gives
// 15; negative armour raises damage.
float raw(const Attack& a, const Armor& r) {
    const auto& d = a.damage;
    return d.divine +
           (d.crush * reduction(r.crush) + (d.hack * reduction(r.hack) + d.pierce * reduction(r.pierce)));
}

// Matching bonuses multiply: 2 and 1.5 together give 3, and no match leaves 1.
float bonus(const Attack& a, const std::vector<ClassTag>& target) {
    float product = 1.0f;
    for (const auto& b : a.bonuses)
        if (std::find(target.begin(), target.end(), b.vs) != target.end()) product *= b.multiplier;
    return product;
}

// An attack listing 0 projectiles still strikes once.
float count(const Attack& a) { return static_cast<float>(a.projectiles == 0 ? 1u : a.projectiles); }

const std::string* name(const std::optional<std::string>& n) { return n ? &*n : nullptr; }

float roles(const Counters& c, const Matchup& m) {
    return c.between_roles(name(m.attacker.role), name(m.target.role));
}

float factions(const Counters& c, const Matchup& m) {
    return c.between_factions(name(m.attacker.faction), name(m.target.faction));
}

}  // namespace

// Role and faction stay empty when the lookup gives null, and name later passes that on as null.
Side side(const data::model::GameData& data, const data::model::unit::UnitDef& def) {
    Side s;
    s.classes = def.stats.classes;
    if (const std::string* role = data.counters.role(def)) s.role = *role;
    if (const std::string* faction = data.faction_key(def)) s.faction = *faction;
    return s;
}

float damage(const Attack& attack, const Armor& armor, const std::vector<ClassTag>& target_classes) {
    return raw(attack, armor) * bonus(attack, target_classes);
}

float volley(const Attack& attack, const Armor& armor, const std::vector<ClassTag>& target_classes) {
    return count(attack) * (raw(attack, armor) * bonus(attack, target_classes));
}

float counter(const Counters& counters, const Attack& attack, const Matchup& matchup) {
    return (roles(counters, matchup) * bonus(attack, matchup.target.classes)) * factions(counters, matchup);
}

// Combines the factors of counter with those of volley.
float strike(const Counters& counters, const Attack& attack, const Armor& target_armor, const Matchup& matchup) {
    const float b = bonus(attack, matchup.target.classes);
    return ((factions(counters, matchup) * (roles(counters, matchup) * b)) * raw(attack, target_armor)) *
           count(attack);
}

}  // namespace sim::rules::combat
