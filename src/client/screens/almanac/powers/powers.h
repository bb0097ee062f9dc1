// A power's almanac page: who grants it and when, its cooldown and aim,
// what it does, how far it reaches, and a link to the granting hero.
//
//   powers::entry(commands, area, ink, "fire_rain");
#pragma once

#include <optional>
#include <string>

#include "client/screens/almanac/blocks/blocks.h"

namespace client::screens::almanac::powers {

// The title block's first line: the first gift, the card, or no hero.
std::string source_line(const data::model::GameData& data, const std::optional<book::Source>& source);
// "cast on a point", "cast on an enemy unit", "cast on one of your units".
std::string_view aim(data::model::progression::PowerTarget target);

// Builds nothing for a key the data lacks.
void entry(engine::Commands& commands, engine::Entity parent, blocks::Ink& ink, const std::string& key);

}  // namespace client::screens::almanac::powers
