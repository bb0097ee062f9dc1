// The game data's words for a hero, as the hero cards and the hero select
// show them; looked up by the exact key, never by a near match.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "data/model/game_data.h"

namespace client::screens::lobby {

// The hero's name; the key itself for a hero the data lacks.
std::string hero_name(const data::model::GameData& data, std::string_view hero);
// "{title}, {faction name}" (the faction's key when the data has no such
// faction); empty for a hero the data lacks.
std::string hero_title(const data::model::GameData& data, std::string_view hero);
// The hero's starting power; none for a hero the data lacks or a starter
// that is not among the powers.
const data::model::progression::Power* starter_power(const data::model::GameData& data, std::string_view hero);

// The starting power as the hero select shows it: its key, its name and its
// description in plain words (the icon tokens dropped).
struct HeroPower {
    std::string key;
    std::string name;
    std::string description;
    friend bool operator==(const HeroPower&, const HeroPower&) = default;
};
std::optional<HeroPower> hero_power(const data::model::GameData& data, std::string_view hero);

}  // namespace client::screens::lobby
