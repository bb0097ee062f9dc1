// The damage of one attack against one target: damage by type through the
// target's armour, the attack's bonuses against the target's class tags, and
// the game data's counter tables between roles and between factions.
//
// Pure functions of their arguments. Every product keeps the grouping written
// below, because damage must come out bit for bit the same on every machine;
// regrouping a product of floats changes its rounding.
//
//   const rules::combat::Matchup m{rules::combat::side(data, *attacker_def), target_profile};
//   float dealt = rules::combat::strike(data.counters, attack, armor, m) * rules::modifiers::attack_multiplier(...);
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "data/model/counters.h"
#include "data/model/game_data.h"
#include "data/model/unit.h"

namespace sim::rules::combat {

using data::model::counters::Counters;
using data::model::unit::Armor;
using data::model::unit::Attack;
using data::model::unit::ClassTag;

// One combatant as the counter rules see it.
struct Side {
    std::vector<ClassTag> classes;
    std::optional<std::string> role;     // counter role, if any
    std::optional<std::string> faction;  // faction key, if any

    bool operator==(const Side&) const = default;
};

// The two sides of one hit.
struct Matchup {
    Side attacker;
    Side target;

    bool operator==(const Matchup&) const = default;
};

// The attacking side of a unit definition: its class tags, its counter role
// and its faction key.
Side side(const data::model::GameData& data, const data::model::unit::UnitDef& def);

// Damage of one projectile or blow before counters: the armoured types each
// reduced by their armour percentage, divine added unreduced, times the
// attack's bonuses against `target_classes`.
float damage(const Attack& attack, const Armor& armor, const std::vector<ClassTag>& target_classes);
// `damage` times the number of projectiles (a count of 0 counts as 1).
float volley(const Attack& attack, const Armor& armor, const std::vector<ClassTag>& target_classes);
// The combined factor of the attack's class bonuses and both counter tables.
float counter(const Counters& counters, const Attack& attack, const Matchup& matchup);
// The full damage of one attack, before the attacker's own multipliers.
float strike(const Counters& counters, const Attack& attack, const Armor& target_armor, const Matchup& matchup);

}  // namespace sim::rules::combat
