// The spring lines: one short line per base, across the rim of the pool
// behind its wonder, from 2 m outside the pool's wobbled edge (the source,
// up on the land) to 0.8 m inside it (the mouth), in view coordinates.
// The springs' ribbons run along them; the ambience hears water there.
#pragma once

#include <vector>

#include "client/config/game.h"
#include "client/view/rotation.h"

namespace client::battle::spring {

// Source (x0, z0) and mouth (x1, z1), metres on the view's ground plane.
struct Line {
    float x0 = 0, z0 = 0, x1 = 0, z1 = 0;
    bool operator==(const Line&) const = default;
};

// One line per base of the built map, in base order (none without a map).
std::vector<Line> lines(const config::Game& game, const view::ViewRotation& view);

}  // namespace client::battle::spring
