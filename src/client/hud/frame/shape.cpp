/*
 * Computes the frame's outline in logical pixels: measure converts the physical size once, and
 * coverage calls distance with that result for each point.
 */
#include "client/hud/frame/shape.h"

#include <algorithm>
#include <cmath>

namespace client::hud::frame {

namespace patterns = theme::patterns;

Measure measure(const FrameStyle& style, Vec2 physical_size) {
    Measure m;
    m.scale = std::max(style.detail[0], 1.0f);  // NaN-free: the scale comes from the window
    m.size = physical_size / m.scale;
    m.half = m.size * 0.5f;
    m.aa = 0.75f / m.scale;
    // A physical 120 x 20 node at scale 2 is 60 x 10 logical, so a look radius of 7 drops to 5.
    m.radius = std::min({style.shape[2], m.half.x, m.half.y});
    m.slant = style.surface[3];
    return m;
}

float distance(const Measure& m, Vec2 p) {
    const Vec2 q{std::fabs(p.x) - m.half.x + m.radius, std::fabs(p.y) - m.half.y + m.radius};
    float d = patterns::length({std::max(q.x, 0.0f), std::max(q.y, 0.0f)}) + std::min(std::max(q.x, q.y), 0.0f) -
              m.radius;
    if (m.slant > 0) {
        // The side's normal: its line runs from the top corner to a point slant further in at the
        // bottom.
        const Vec2 side = patterns::normalize({2 * m.half.y, m.slant});
        d = std::max(d, patterns::dot(Vec2{std::fabs(p.x), p.y} - Vec2{m.half.x, -m.half.y}, side));
    }
    return d;
}

float coverage(const Measure& m, Vec2 uv) {
    const Vec2 p = (uv - 0.5f) * m.size;
    const float d = distance(m, p);
    if (d > m.aa) return 0;
    return 1 - patterns::smoothstep(-m.aa, m.aa, d);
}

}  // namespace client::hud::frame
