/*
 * Limits a plate's rim and corner notch to suit its logical size, then turns the distance from the
 * cut outline into a fragment's coverage; coverage needs the Frame that frame computed.
 */
#include "client/theme/chisel/shape.h"

#include <algorithm>
#include <cmath>

namespace client::theme::chisel {

Frame frame(const ChiselStyle& style, Vec2 physical_size) {
    Frame f;
    f.scale = std::max(style.detail[0], 1.0f);
    f.size = physical_size / f.scale;
    f.half = f.size * 0.5f;
    f.aa = 0.7f / f.scale;
    // A 400 x 20 node at scale 2 is 200 x 10 logical, so reach is 5, rim at most 2 and notch at
    // most 4.
    f.reach = std::max(std::min(f.half.x, f.half.y), 1.0f);
    f.rim = std::min(style.shape[0], 0.4f * f.reach);
    f.notch = std::min(style.shape[1], 0.8f * f.reach);
    return f;
}

float notched(Vec2 q, Vec2 half, float notch) {
    const Vec2 a{std::fabs(q.x), std::fabs(q.y)};
    const float boxed = std::max(a.x - half.x, a.y - half.y);
    const float bite = notch - patterns::length(a - half);
    return std::max(boxed, bite);
}

float coverage(const Frame& f, Vec2 uv) {
    const Vec2 q = (uv - 0.5f) * f.size;
    const float d = notched(q, f.half, f.notch);
    if (d > f.aa) return 0;
    return 1.0f - patterns::smoothstep(-f.aa, f.aa, d);
}

}  // namespace client::theme::chisel
