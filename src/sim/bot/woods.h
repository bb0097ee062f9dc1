// Grid tests and the cover search behind the bots' woods tactics: woodsmen
// hide in deep woods near their base while the wardens hold the centre, and
// slip into the deep woods nearest an enemy cluster before the army attacks.
#pragma once

#include <cstdint>
#include <optional>

#include "sim/bot/view.h"
#include "sim/command.h"
#include "sim/map/grid.h"
#include "sim/state.h"
#include "sim/vec2.h"
#include "sim/world.h"

namespace sim::bot::woods {

// The 3 x 3 block centred on the cell lies wholly on the grid and is all
// woods.
bool deep(const map::grid::Grid& grid, std::int32_t column, std::int32_t row);

// The point's cell is on the grid and is woods.
bool in_woods(const view::View& view, Vec2 point);

// The unit's kind is known and its faction has the forest trait.
bool woodsman(const view::View& view, const state::Unit& unit);

// The centre of the deep woods cell nearest to `point` whose centre lies
// within `radius_m` of it; the first met in row-then-column order on equal
// distance. None when the point is off the grid.
std::optional<Vec2> cover(const world::World& world, Vec2 point, float radius_m);

// At most one Move: the listed units not yet in the woods and not already
// on their way to the cover near `point`, sent to that cover.
std::optional<command::Command> hide(const view::View& view, const view::Units& units, Vec2 point);

}  // namespace sim::bot::woods
