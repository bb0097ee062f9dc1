/*
 * Computes products, quarter turns, containment and distances for plane points. The polyline
 * distance is built on the segment distance, which clamps a projection to the segment's ends.
 */
#include "sim/map/geometry.h"

#include <cmath>
#include <limits>

namespace sim::map::geometry {

float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
float cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
Vec2 rotate_quarters(Vec2 p, Vec2 c, unsigned quarters) {
    for (unsigned i = 0; i < (quarters & 3u); ++i) {
        // Both coordinates are computed before `p` is replaced, since each needs the old point:
        // (3, 1) about (1, 1) becomes (1, 3).
        const float x = c.x - (p.y - c.y);
        const float y = (p.x - c.x) + c.y;
        p = {x, y};
    }
    return p;
}

bool point_in_polygon(Vec2 p, std::span<const Vec2> poly) {
    bool inside = false;
    const std::size_t n = poly.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2 a = poly[i];
        const Vec2 b = poly[(i + 1) % n];
        // An end exactly at p.y counts as not above, so a vertex shared by a rising pair of edges
        // is crossed once. Horizontal edges never pass, which keeps the divisor below from being
        // zero.
        if ((a.y > p.y) != (b.y > p.y)) {
            const float xi = (p.y - a.y) * (b.x - a.x) / (b.y - a.y) + a.x;
            if (xi > p.x) inside = !inside;
        }
    }
    return inside;
}

float distance_to_segment(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 d = b - a;
    const float len2 = dot(d, d);
    // Without this, a zero-length segment would divide 0 by 0.
    if (len2 == 0.0f) return length(p - a);
    float t = dot(p - a, d) / len2;
    // clamp that keeps NaN as NaN, like the formula's own arithmetic would
    if (t < 0.0f) t = 0.0f;
    if (t > 1.0f) t = 1.0f;
    return length(p - (a + d * t));
}

float distance_to_polyline(Vec2 p, std::span<const Vec2> pts) {
    if (pts.empty()) return std::numeric_limits<float>::infinity();
    if (pts.size() == 1) return length(p - pts[0]);
    float best = std::numeric_limits<float>::infinity();
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
        const float d = distance_to_segment(p, pts[i], pts[i + 1]);
        if (d < best) best = d;  // NaN never compares less: skipped
    }
    return best;
}

}  // namespace sim::map::geometry
