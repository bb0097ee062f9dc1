// The courtyard of a base: flower beds inside its edges (clear of the
// spawn pads and of the pool behind the wonder), the shrines and the
// terrace, hedges along the lines from a free corner to the front wall's
// ends, supplies heaped inside each end of that wall and ruined wall
// pieces along it.
#pragma once

#include <vector>

#include "client/battle/basekit/frame.h"
#include "sim/map/map.h"
#include "sim/vec2.h"

namespace client::battle::basekit {

// All of it, appended in order: beds, shrines and terrace, wall lines,
// wall ends, wall debris.
void courtyard(const Frame& frame, const sim::map::Base& base, std::vector<Piece>& out);

// Each part on its own.
void beds(const Frame& frame, const sim::map::Base& base, std::vector<Piece>& out);
void wall_lines(const Frame& frame, const sim::map::Base& base, std::vector<Piece>& out);
void wall_ends(const Frame& frame, const sim::map::Base& base, std::vector<Piece>& out);
void wall_debris(const Frame& frame, const sim::map::Base& base, std::vector<Piece>& out);

// The mean of the courtyard's corners ((0, 0) without corners).
sim::Vec2 middle(const sim::map::Base& base);
// Whether `p` lies at least `margin` inside every courtyard edge, on the
// side of the middle.
bool inside(const sim::map::Base& base, sim::Vec2 p, float margin);
// Whether `p` is open yard: no tower within 3.6 m, no shop centre within
// 5.2 m, no spawn pad within 8.8 m, and the gate farther than 7.5 m.
bool yard(const sim::map::Base& base, sim::Vec2 p);

}  // namespace client::battle::basekit
