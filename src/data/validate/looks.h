// Checks of the power and hero looks.
//
//   validate::append(out, validate::looks::check(data));
#pragma once

#include <vector>

#include "data/model/game_data.h"
#include "data/validate/issue.h"

namespace data::validate::looks {

// Every power look in key order (a known power, two colours), then every
// hero look (a known hero, one body class per level, a colour).
std::vector<Issue> check(const model::GameData& data);

}  // namespace data::validate::looks
