// The player-facing texts of the game data's powers, written in one place
// so that a power reads the same wherever it is shown. Rich text: a word in
// braces ("{area}") is an icon token the rich-text layer draws as that
// atlas icon; everything else is literal. Pure: no state, no log, no
// failure.
//
//   const std::string line = describe::power_text(data.powers.at("fire_rain"));
#pragma once

#include <string>

#include "data/model/progression/power.h"

namespace client::hud::describe {

// The sentence of one effect.
std::string power_effect(const data::model::progression::Effect& effect);

// The whole description: the effects' sentences joined by one space; for a
// single-target power, the areas of radius 0 read as the one unit aimed at.
std::string power_text(const data::model::progression::Power& power);

}  // namespace client::hud::describe
