// Checks of unit kinds and of the base structures (corridor tower, gate,
// wonder, spawn pillar). The attack rules serve both.
#pragma once

#include <string>
#include <vector>

#include "data/validate/issue.h"

namespace data::model {
struct GameData;
}
namespace data::model::unit {
struct Attack;
struct Stats;
struct UnitDef;
}  // namespace data::model::unit
namespace data::model::world {
struct Structure;
}

namespace data::validate::units {

// Every unit kind in name order, then the four structures, then whether the
// tower can shoot at all.
std::vector<Issue> check(const model::GameData& data);

// The stats of a unit kind under `prefix` ("units.archer.stats").
std::vector<Issue> stats(const std::string& prefix, const model::unit::Stats& stats);

// One attack under `prefix`; a ranged attack needs a reach above 0 and no
// wind-up.
std::vector<Issue> attack(const std::string& prefix, const model::unit::Attack& attack, bool ranged);

// The unit's secondary ability under `prefix`: its power must exist and its
// aim must suit what the power targets.
std::vector<Issue> secondary(const model::GameData& data, const model::unit::UnitDef& unit, const std::string& prefix);

// The structure stored under `key` in the structures section.
std::vector<Issue> structure_issues(const std::string& key, const model::world::Structure& structure);

}  // namespace data::validate::units
