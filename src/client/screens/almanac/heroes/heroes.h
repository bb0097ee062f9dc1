// A hero's almanac page: its card as the player meets it, its first gift,
// how heroes grow, its faction, and for levels II to IV the light and dark
// cards with their ability, the buffs for the army and the stronghold.
//
//   heroes::entry(commands, area, ink, portraits, "aldra");
#pragma once

#include <string>

#include "client/screens/almanac/blocks/blocks.h"
#include "client/screens/almanac/entry/portraits.h"

namespace client::screens::almanac::heroes {

inline constexpr std::string_view story =
    "Every hero starts as a nobody with one humble ability. At levels II, III and IV a tale, a legend and a myth "
    "unfold: choose the light or the dark card. Each card brings a new ability, two lasting buffs for your army and "
    "a stronghold upgrade.";

// "Archaic age", ..., "Mythic age".
std::string_view age_name(data::model::progression::Age age);

// The cards of the level, light before dark, data order within a path.
std::vector<const data::model::progression::Card*> cards_at(const data::model::progression::Hero& hero,
                                                            std::uint32_t level);

// Builds nothing for a key the data lacks.
void entry(engine::Commands& commands, engine::Entity parent, blocks::Ink& ink, entry::Portraits& portraits,
           const std::string& key);

}  // namespace client::screens::almanac::heroes
