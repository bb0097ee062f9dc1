// The terrace under each base's wonder and the pool behind it: the land
// already shapes both; this dresses them with a ring and a flight of
// steps, two rings of flower beds, rocks and plants along the pool's
// wobbled rim, columns at the water's edge and rocks round the spring's
// source. Every choice comes from the map and `basekit::hash`, so every
// client dresses the terraces alike.
#pragma once

#include <utility>
#include <vector>

#include "client/battle/basekit/frame.h"
#include "sim/map/map.h"
#include "sim/vec2.h"

namespace client::battle::terrace {

// One base's terrace and pool, in match coordinates.
struct Site {
    sim::Vec2 wonder;
    sim::Vec2 toward_gate;  // unit, or zero when the gate lies on the wonder
    sim::Vec2 across;       // toward_gate turned a quarter counter-clockwise
    sim::Vec2 pool;         // the pool's centre, 11 m behind the wonder
    sim::Vec2 axis;         // the pool's cross axis (equal to across)

    static Site of(const sim::map::Base& base);
    // The distance from the pool centre to its wobbled edge in the unit
    // direction `v` (the largest value for a zero direction).
    static float edge(const Site& site, sim::Vec2 v);
    // The spring's fall line: the source 2 m outside the pool's edge and the
    // mouth 0.8 m inside it, on the direction turned 135 degrees from the
    // gate's.
    static std::pair<sim::Vec2, sim::Vec2> fall(const Site& site);
    // Whether (x, y) lies strictly nearer the pool centre than its edge
    // widened by `margin`.
    static bool in_pool(const Site& site, float x, float y, float margin);
};

// `v` turned counter-clockwise by `degrees` (match coordinates), through the
// single-precision sine and cosine: 180 degrees is not exactly a half turn.
sim::Vec2 rot(sim::Vec2 v, float degrees);

// Appends the base's terrace and pool pieces to `out`.
void dress(const basekit::Frame& frame, const sim::map::Base& base, std::vector<basekit::Piece>& out);

}  // namespace client::battle::terrace
