// The six cursor images, painted pixel by pixel from a few polygons and
// circles: the gold arrow, three crosshair rings (attack-move, a power
// aimed at the ground, a rally point) and the lightning bolt of a power
// aimed at a unit, gold while ready and grey while it cools. Pure.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace client::hud::cursor {

enum class Look : std::uint8_t { arrow = 0, red_ring, cyan_ring, gold_ring, gold_bolt, grey_bolt };
inline constexpr std::size_t look_count = 6;
inline constexpr std::uint32_t side = 32;

struct Point {
    float x = 0, y = 0;
};

// Even-odd: a ray toward +x crossing the closed polygon's edges.
bool inside(Point p, std::span<const Point, 7> polygon);
// From p to the nearest point of the segment a..b.
float segment_distance(Point p, Point a, Point b);

// The pixel that points, from the image's top-left corner.
struct HotSpot {
    int x = 0, y = 0;
    bool operator==(const HotSpot&) const = default;
};
HotSpot hot_spot(Look look);

// 32 x 32 sRGB RGBA, rows from the top.
std::vector<std::uint8_t> paint(Look look);

}  // namespace client::hud::cursor
