// The data checker: every value of a loaded game data set that loads without
// error but makes no sense for play, as a list of findings in a fixed order.
// It never changes the data, never stops at the first finding and never
// fails; the list is empty for clean data.
//
//   for (const auto& issue : data::validate::validate(data))
//       std::cout << data::validate::to_string(issue) << '\n';
#pragma once

#include <vector>

#include "data/validate/issue.h"

namespace data::model {
struct GameData;
}

namespace data::validate {

// Every finding, group by group: rules and map, units and structures,
// progression (levels, level membership, heroes, powers), economy, camps,
// tower crowns, faction traits, counters, looks.
std::vector<Issue> validate(const model::GameData& data);

// Levels numbered 1 to n without gaps, level 1 free, XP needs rising and ages
// never going back, then the carousel of every level.
std::vector<Issue> levels(const model::GameData& data);

// Every unit that players can get stands on the carousel of exactly one
// level; neutral and summoned units on none.
std::vector<Issue> level_membership(const model::GameData& data);

}  // namespace data::validate
