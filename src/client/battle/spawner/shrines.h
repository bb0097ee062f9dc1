// The small ruined shrine round every spawn pad of a base: a glowing column
// with its light shaft, tilted blocks and a fallen column, decals, bones
// and fireflies, an arc of rocks and one of plants behind the pad (away
// from the gate) and up to two braziers. Keys come from the seat and the
// pad's number, so every client builds the same shrines.
#pragma once

#include <vector>

#include "client/battle/basekit/frame.h"
#include "sim/map/map.h"
#include "sim/vec2.h"

namespace client::battle::spawner {

struct Site {
    // Whether an optional shrine piece has room at `point`: inside the
    // courtyard or less than 1.2 m from its outline, and more than 2.2 m
    // from the front wall.
    static bool room(const sim::map::Base& base, sim::Vec2 point);
};

// Appends the shrines of every pad of the base, pad by pad.
void shrines(const basekit::Frame& frame, const sim::map::Base& base, std::vector<basekit::Piece>& out);

}  // namespace client::battle::spawner
