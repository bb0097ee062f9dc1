// The computer player's economy: one upgrade purchase and one power cast at
// most per think.
#pragma once

#include <optional>

#include "sim/command.h"
#include "sim/vec2.h"

namespace sim::bot::view {
class View;
}  // namespace sim::bot::view

namespace sim::bot::spend {

std::optional<command::Command> upgrade(const view::View& view);

std::optional<command::Command> power(const view::View& view);

// Centre of the densest cluster of the seat's own units: wounded ones, or
// engaged ones; none below the bots' cluster threshold.
std::optional<Vec2> own_cluster(const view::View& view, float radius_m, bool wounded);

}  // namespace sim::bot::spend
