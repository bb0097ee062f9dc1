// Checks of the scalar settings: match rules, map, matchmaking and bots.
#pragma once

#include <vector>

#include "data/validate/issue.h"

namespace data::model {
struct GameData;
}

namespace data::validate::rules {

// Rates and durations that must be positive or not negative, counts that
// must not be zero, fractions within [0, 1], map measures that must fit
// inside each other, map points inside the square map, and the units the
// rules name. One finding at most per rule, in a fixed rule order.
std::vector<Issue> check(const model::GameData& data);

}  // namespace data::validate::rules
