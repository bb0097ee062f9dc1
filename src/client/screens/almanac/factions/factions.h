// A faction's almanac page: whether it is playable, its traits in plain
// words, its damage against and from other factions, its heroes and the
// units it brings to the carousel, level by level. The trait lines are
// shared with the unit pages.
//
//   for (const auto& [title, text] : factions::trait_lines(data, "orcs")) show(title, text);
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "client/screens/almanac/blocks/blocks.h"

namespace client::screens::almanac::factions {

// A trait's title and its rich text.
using Trait = std::pair<std::string, std::string>;

std::vector<Trait> traits_of(const data::model::GameData& data, const data::model::progression::Faction& faction);
// Empty for a key the data lacks.
std::vector<Trait> trait_lines(const data::model::GameData& data, std::string_view key);

// Builds nothing for a key the data lacks.
void entry(engine::Commands& commands, engine::Entity parent, blocks::Ink& ink, const std::string& key);

}  // namespace client::screens::almanac::factions
