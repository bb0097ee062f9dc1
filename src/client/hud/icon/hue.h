// The paints a power's icon and a player's icon are drawn in wherever they
// appear beside each other: the hero select, the results, the almanac and
// the power bar. A power takes the hue of its one colour (fx::colour_of);
// a seat without a hero or power takes the plain player paint.
//
//   auto handle = icons.material(starter, icon::hue_paint(game, starter), materials);
#pragma once

#include <string_view>

#include "client/config/game.h"
#include "client/hud/icon/paint.h"

namespace client::hud::icon {

// Paint::painted of the colour the power or look of that name shows in;
// white (hue 0) without loaded data.
Paint hue_paint(const config::Game& game, std::string_view name);

// Cream over warm brown, no back, no glow: the "profile" icon of a seat.
Paint player_paint();

}  // namespace client::hud::icon
