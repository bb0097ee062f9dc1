// The computer player's tower crowns.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/model/game_data.h"
#include "sim/command.h"
#include "sim/state.h"
#include "sim/vec2.h"

namespace sim::bot::view {
class View;
}  // namespace sim::bot::view

namespace sim::bot::crowns {

enum class Preference { Chain, Reach, Bane };

// A CrownTower order, or none; `upgrade_chosen` tells whether the upgrade
// choice of the same think bought something.
std::optional<command::Command> crown(const view::View& view, bool upgrade_chosen);

std::optional<std::pair<std::string, const data::model::world::Crown*>> best(
    const std::map<std::string, data::model::world::Crown>& crowns, Preference preference);

std::size_t rank(const std::vector<Vec2>& sites, const state::Structure& tower);

}  // namespace sim::bot::crowns
