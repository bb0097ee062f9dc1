// A short plain-text overview of a loaded data set for designers: the
// headline rules, every level's carousel units with their key stats, every
// hero with its cards, and how many values came from the reference table,
// the design files and the override files.
//
//   auto loaded = data::load::load(dir, overrides);
//   std::cout << data::report::summary(loaded->data, loaded->sources) << '\n';
#pragma once

#include <string>

#include "data/model/game_data.h"
#include "data/source.h"

namespace data::report {

// Four blocks joined by line feeds, without a final line feed.
std::string summary(const model::GameData& data, const source::SourceMap& sources);

// "    {name} ({faction}): HP {hp}, {attacks}, housing {housing}".
std::string unit_line(const model::GameData& data, const model::unit::UnitDef& unit);

}  // namespace data::report
