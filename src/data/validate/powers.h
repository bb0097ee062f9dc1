// Checks of the powers: who uses them, their cooldown, icon and effects.
//
//   validate::append(out, validate::powers::check(data));
//
// The per-effect test and the usage search are progression::effect and
// progression::power_used (progression.h).
#pragma once

#include <vector>

#include "data/model/game_data.h"
#include "data/validate/issue.h"

namespace data::validate::powers {

// Every power in key order: unused powers not marked as examples, examples
// in use, the cooldown, a blank icon, an empty effect list, then every
// effect in list order.
std::vector<Issue> check(const model::GameData& data);

}  // namespace data::validate::powers
