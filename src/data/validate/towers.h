// Checks of the tower crowns a player can buy.
#pragma once

#include <vector>

#include "data/validate/issue.h"

namespace data::model {
struct GameData;
}

namespace data::validate::towers {

// Every crown in name order: a level a player can reach, a shot that can
// fire, and sane values for its optional chain, slow and heavy parts.
std::vector<Issue> check(const model::GameData& data);

}  // namespace data::validate::towers
