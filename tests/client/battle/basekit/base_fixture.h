// A plain base for the base kit's tests: a 60 m by 50 m courtyard whose
// front wall (y = 70) holds the gate straight ahead of the wonder, with no
// pads, shops or towers until a test adds them.
#pragma once

#include <cmath>
#include <vector>

#include "client/battle/basekit/frame.h"
#include "sim/map/geometry.h"
#include "sim/map/map.h"

namespace basekit_test {

inline sim::map::Base plain_base() {
    sim::map::Base b;
    b.courtyard = {{30, 20}, {90, 20}, {90, 70}, {30, 70}};
    b.wall = {sim::Vec2{30, 70}, sim::Vec2{90, 70}};
    b.gate = {60, 70};
    b.wonder = {60, 40};
    b.forecourt_centre = {60, 76};
    b.forecourt_radius_m = 5;
    return b;
}

inline const client::battle::basekit::Frame& plain_frame() {
    // Centred on the origin, unturned: view points are match points exactly
    // (z = -y), so a test can read a piece's match point back unrounded.
    static const client::battle::basekit::Frame f{client::view::ViewRotation{{0, 0}, 0}};
    return f;
}

// A point exactly `r` from `from` as the kit measures it (the float length
// of the difference): nearly straight along +y, the last bits found by
// walking x a float at a time, which moves the length by less than one of
// its own steps.
inline sim::Vec2 at_distance(sim::Vec2 from, float r) {
    namespace geo = sim::map::geometry;
    sim::Vec2 p{from.x, from.y + r};
    while (p.y - from.y >= r) p.y = std::nextafter(p.y, -INFINITY);
    for (int i = 0; i < 1000000 && geo::length(p - from) < r; ++i) p.x = std::nextafter(p.x, INFINITY);
    return p;
}

inline std::vector<std::string> names(const std::vector<client::battle::basekit::Piece>& pieces) {
    std::vector<std::string> out;
    for (const auto& p : pieces) out.push_back(p.model);
    return out;
}

}  // namespace basekit_test
