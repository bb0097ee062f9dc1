// The atlas icon of a unit kind's class, one rule for every panel and page
// that shows a kind: the selection panel, the results and the almanac.
#pragma once

#include <string>
#include <string_view>

#include "client/config/game.h"

namespace client::hud::icon {

// "hero" for heroes, else by the kind's model: "archer", "mage", "cavalry",
// "siege" or "infantry" (also for a kind the data lacks).
std::string_view class_icon(const config::Game& game, const std::string& kind);

}  // namespace client::hud::icon
