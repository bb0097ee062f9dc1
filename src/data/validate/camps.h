// Checks of the neutral camps: the camp rules, the kind lists of the rules
// and of each pack, the barbarian dens and the bots' camp settings.
//
//   validate::append(out, validate::camps::check(data));
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/model/game_data.h"
#include "data/validate/issue.h"

namespace data::validate::camps {

std::vector<Issue> check(const model::GameData& data);

// One list of camp kinds at `path`: not empty, starting at 0 s in rising
// order, and per kind enough units for the largest den plus its extras, all
// of them (and the leader) neutral units.
std::vector<Issue> line(const model::GameData& data, std::span<const model::rules::CampKind> kinds,
                        const std::string& path, std::uint32_t largest_den);

// "<name> must be a neutral unit" at `path` unless the name is a unit marked
// neutral.
std::optional<Issue> neutral(const model::GameData& data, std::string_view name, std::string path);

}  // namespace data::validate::camps
