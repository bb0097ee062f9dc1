// A unit kind's almanac page: what it is (title and chips), its numbers,
// how it fares against other kinds by the counter tables and its attack
// bonuses, and its faction's traits with a link to the faction. Also the
// small texts the other pages share: multipliers, word lists and roles.
//
//   units::entry(commands, area, ink, "orc_grunt");
//   units::factor(1.5f);                  // "1.5"
//   units::joined({"a", "b", "c"});       // "a, b and c"
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "client/screens/almanac/blocks/blocks.h"

namespace client::screens::almanac::units {

// Two decimals, then trailing zeros and the point dropped: 1.5, 2, 0.75.
std::string factor(float value);
// "", "a", "a and b", "a, b and c".
std::string joined(const std::vector<std::string>& words);
// A counter role key as plural words: "spear" is "spear infantry".
std::string spoken(std::string_view role);
// "Light infantry", ..., "Worker".
std::string_view model_name(data::model::unit::ModelClass model);
// "infantry", "ranged soldiers", ..., "walls".
std::string_view tag_words(data::model::unit::ClassTag tag);

// The lines of the strengths and weaknesses section, in order.
std::vector<std::string> matchups(const data::model::GameData& data, const data::model::unit::UnitDef& def);

// Builds nothing for a key the data does not define.
void entry(engine::Commands& commands, engine::Entity parent, blocks::Ink& ink, const std::string& key);

}  // namespace client::screens::almanac::units
