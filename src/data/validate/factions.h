// Checks of the faction flavours and traits.
//
//   validate::append(out, validate::factions::check(data));
#pragma once

#include <string>
#include <vector>

#include "data/model/game_data.h"
#include "data/validate/issue.h"

namespace data::validate::factions {

// Every faction in key order, each at "factions.<key>".
std::vector<Issue> check(const model::GameData& data);

// One faction: the flavour (factors positive, offsets finite), then the rage,
// necromancy, repair, morale and forest traits it carries.
std::vector<Issue> traits(const model::GameData& data, const model::progression::Faction& faction,
                          const std::string& path);

// One trait at its own path ("factions.<key>.rage" and so on).
std::vector<Issue> rage(const model::progression::Rage& rage, const std::string& path);
std::vector<Issue> necromancy(const model::GameData& data, const model::progression::Necromancy& necromancy,
                              const std::string& path);
std::vector<Issue> repair(const model::progression::Repair& repair, const std::string& path);
std::vector<Issue> morale(const model::progression::Morale& morale, const std::string& path);
std::vector<Issue> forest(const model::progression::Forest& forest, const std::string& path);

}  // namespace data::validate::factions
