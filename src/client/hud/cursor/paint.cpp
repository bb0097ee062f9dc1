/*
 * Rasterises each look on the CPU into a 32 x 32 RGBA buffer: `paint` picks a shape and colour,
 * then `polygon` or `ring` tests pixel centres and writes hits through `put`. Buffers start
 * zeroed, so pixels no test claims stay fully transparent. `hot_spot` is a separate switch whose
 * points are the arrow's tip, the bolt's lower tip and the ring's centre, so a moved shape needs
 * its hot spot moved too.
 */
#include "client/hud/cursor/paint.h"

#include <algorithm>
#include <cmath>

#include "core/num.h"

namespace client::hud::cursor {

namespace {

struct Rgb {
    float r = 0, g = 0, b = 0;
};

// Corners in pixels with y running down; the edge from the last corner back to the first is
// implied.
constexpr std::array<Point, 7> arrow_shape{{{1, 1}, {1, 24}, {7, 18.5f}, {11.5f, 28}, {15.5f, 26}, {11, 16.5f}, {19, 16.5f}}};
constexpr std::array<Point, 7> bolt_shape{{{19, 1}, {7, 17}, {15, 17}, {10, 31}, {25, 12}, {17, 12}, {23, 1}}};
constexpr Rgb outline{0.08f, 0.06f, 0.03f};

std::uint8_t byte(float v) {
    return static_cast<std::uint8_t>(std::clamp(core::num::sat_cast<int>(std::round(v * 255.0f)), 0, 255));
}

// x and y must be below `side`, as nothing is checked here: x 3, y 2 lands at byte (2 * 32 + 3) *
// 4 = 268.
void put(std::vector<std::uint8_t>& px, std::uint32_t x, std::uint32_t y, Rgb c, std::uint8_t a) {
    const std::size_t at = (static_cast<std::size_t>(y) * side + x) * 4;
    px[at] = byte(c.r);
    px[at + 1] = byte(c.g);
    px[at + 2] = byte(c.b);
    px[at + 3] = a;
}

template <class Fill>
std::vector<std::uint8_t> polygon(std::span<const Point, 7> shape, Fill fill) {
    std::vector<std::uint8_t> px(side * side * 4, 0);
    for (std::uint32_t y = 0; y < side; ++y)
        for (std::uint32_t x = 0; x < side; ++x) {
            const Point p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
            float d = INFINITY;
            for (std::size_t i = 0; i < shape.size(); ++i)
                d = std::min(d, segment_distance(p, shape[i], shape[(i + 1) % shape.size()]));
            // The outline straddles the edge: opaque on the inner 1.4 pixels, slightly see-through
            // on the outer 1.4.
            if (inside(p, shape)) put(px, x, y, d < 1.4f ? outline : fill(p.y), 255);
            else if (d < 1.4f) put(px, x, y, outline, 217);
        }
    return px;
}

std::vector<std::uint8_t> ring(Rgb colour) {
    std::vector<std::uint8_t> px(side * side * 4, 0);
    for (std::uint32_t y = 0; y < side; ++y)
        for (std::uint32_t x = 0; x < side; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - 16, dy = static_cast<float>(y) + 0.5f - 16;
            const float ax = std::fabs(dx), ay = std::fabs(dy), r = std::hypot(dx, dy);
            // The centre lies between pixels 15 and 16, so offsets run 0.5, 1.5 and so on: a bar
            // under 1.3 is two pixels wide, and the 2.4 of `edge` adds one on either side.
            const bool solid = (ax < 1.3f && ay > 4 && ay < 15) || (ay < 1.3f && ax > 4 && ax < 15) ||
                               (r >= 9 && r <= 12) || r < 1.8f;
            const bool edge = (r >= 7.8f && r <= 13.2f) || (ax < 2.4f && ay > 3 && ay < 16) ||
                              (ay < 2.4f && ax > 3 && ax < 16);
            if (solid) put(px, x, y, colour, 255);
            else if (edge) put(px, x, y, outline, 204);
        }
    return px;
}

std::vector<std::uint8_t> bolt(Rgb base) {
    return polygon(bolt_shape, [base](float y) {
        const float k = 1.0f - y / 128.0f;
        return Rgb{base.r * k, base.g * k, base.b * k};
    });
}

}  // namespace

bool inside(Point p, std::span<const Point, 7> polygon) {
    bool in = false;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Point a = polygon[i], b = polygon[(i + 1) % polygon.size()];
        // Counting only edges with exactly one end below p skips horizontal ones, so the division
        // never meets zero, and counts a corner shared by two edges once.
        if ((a.y > p.y) != (b.y > p.y)) {
            const float x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
            if (p.x < x) in = !in;
        }
    }
    return in;
}

float segment_distance(Point p, Point a, Point b) {
    const float ex = b.x - a.x, ey = b.y - a.y;
    // The clamp keeps the nearest point on the segment; the small floor makes a segment of no
    // length measure to a.
    const float t = std::clamp(((p.x - a.x) * ex + (p.y - a.y) * ey) / std::max(ex * ex + ey * ey, 0.000001f), 0.0f, 1.0f);
    return std::hypot(p.x - (a.x + t * ex), p.y - (a.y + t * ey));
}

HotSpot hot_spot(Look look) {
    switch (look) {
        case Look::arrow: return {1, 1};
        case Look::gold_bolt:
        case Look::grey_bolt: return {10, 31};
        default: return {16, 16};
    }
}

std::vector<std::uint8_t> paint(Look look) {
    switch (look) {
        case Look::arrow:
            return polygon(arrow_shape, [](float y) {
                const float t = std::min(y / 28.0f, 1.0f);
                return Rgb{1 - 0.28f * t, 0.9f - 0.35f * t, 0.6f - 0.35f * t};
            });
        case Look::red_ring: return ring({0.95f, 0.25f, 0.2f});
        case Look::cyan_ring: return ring({0.3f, 0.95f, 0.9f});
        case Look::gold_ring: return ring({1.0f, 0.82f, 0.3f});
        case Look::gold_bolt: return bolt({1.0f, 0.9f, 0.25f});
        case Look::grey_bolt: return bolt({0.6f, 0.62f, 0.64f});
    }
    return std::vector<std::uint8_t>(side * side * 4, 0);
}

}  // namespace client::hud::cursor
