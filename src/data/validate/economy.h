// Checks of the two upgrade shops.
//
//   validate::append(out, validate::economy::check(data));
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "data/model/game_data.h"
#include "data/validate/issue.h"

namespace data::validate::economy {

// The armory lines in key order, then the workshop lines. The armory
// upgrades units only; the workshop towers and the gate.
std::vector<Issue> check(const model::GameData& data);

// One line at `path` ("upgrades.armory.weapons"): rising costs, one level
// (1 to `max_level`, never falling) and one research time per tier, some
// effects, a target the shop may upgrade, and a positive step per effect.
std::vector<Issue> line_issues(const std::string& path, const model::world::UpgradeLine& line,
                               std::span<const model::world::UpgradeTarget> allowed, std::uint32_t max_level);

}  // namespace data::validate::economy
