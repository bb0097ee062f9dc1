// Checks of the counter roles and the counter tables.
//
//   validate::append(out, validate::counters::check(data));
#pragma once

#include <vector>

#include "data/model/game_data.h"
#include "data/validate/issue.h"

namespace data::validate::counters {

// Role names of counters.role_of in body class order, units without any
// role, then counters.roles and counters.factions attacker by attacker:
// known keys and positive multipliers. The known roles are "building", the
// roles of counters.role_of and every unit's own role.
std::vector<Issue> check(const model::GameData& data);

}  // namespace data::validate::counters
