/*
 * Softens silhouettes on the CPU by blending a pixel toward the mean of its surroundings where
 * depth jumps. soften_pixel gets the blend share from edge_weight, and both take their distance
 * from reach_of, so the depth test and the blur grow together with the picture's height.
 */
#include "client/post/edges.h"

#include <algorithm>
#include <cmath>

namespace client::post::edges {

namespace {

float saturate(float v) { return std::clamp(v, 0.0f, 1.0f); }
float smoothstep(float e0, float e1, float x) {
    const float t = saturate((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

// The reach in whole pixels and in pixels as a float.
float reach_of(const SoftEdges& s, const Picture& p) {
    // At the default 0.0011 a height of 1080 gives 1.188 pixels; 720 would give 0.792 and is
    // raised to 1, so that the neighbours are never the pixel itself.
    return std::max(s.settings[2] * static_cast<float>(p.height), 1.0f);
}

}  // namespace

float forward_depth(float reversed) { return 1.0f - reversed; }

float edge_weight(const SoftEdges& s, const Picture& p, float u, float v) {
    if (p.width == 0 || p.height == 0) return 0;
    const float reach = reach_of(s, p);
    const auto step = static_cast<long>(std::lround(reach));
    const long px = static_cast<long>(std::floor(u * static_cast<float>(p.width)));
    const long py = static_cast<long>(std::floor(v * static_cast<float>(p.height)));
    auto depth = [&](long x, long y) {
        const long cx = std::clamp(x, 0L, static_cast<long>(p.width) - 1);
        const long cy = std::clamp(y, 0L, static_cast<long>(p.height) - 1);
        return std::max(p.depth(static_cast<std::size_t>(cx), static_cast<std::size_t>(cy)), 0.000001f);
    };
    const float here = depth(px, py);
    float jump = 0;
    const long offsets[4][2] = {{step, 0}, {-step, 0}, {0, step}, {0, -step}};
    // The largest relative jump of the four counts. A depth of 0.02 beside 0.01 gives 1, and seen
    // from the other side 0.5.
    for (const auto& o : offsets) jump = std::max(jump, std::abs(1 - here / depth(px + o[0], py + o[1])));
    // Fades in from the threshold to three times it: at 0.004, a jump of 0.008 gets half the
    // strength.
    return smoothstep(s.settings[1], 3 * s.settings[1], jump) * s.settings[0];
}

Rgba soften_pixel(const SoftEdges& s, const Picture& p, float u, float v) {
    const Rgba colour = p.colour(u, v);
    const float edge = edge_weight(s, p, u, v);
    // An empty picture has weight 0 and leaves here, before the divisions by its size.
    if (edge <= 0.001f) return colour;
    const float reach = reach_of(s, p);
    const float tx = 1.0f / static_cast<float>(p.width), ty = 1.0f / static_cast<float>(p.height);
    float sum[3] = {0, 0, 0};
    for (int i = -1; i <= 1; ++i)
        for (int j = -1; j <= 1; ++j) {
            const Rgba c = p.colour(u + static_cast<float>(i) * tx * reach * 0.75f, v + static_cast<float>(j) * ty * reach * 0.75f);
            for (std::size_t k = 0; k < 3; ++k) sum[k] += c[k];
        }
    Rgba out = colour;
    // The mean is over nine samples, the centre included; alpha stays the pixel's own.
    for (std::size_t k = 0; k < 3; ++k) out[k] = colour[k] + (sum[k] / 9 - colour[k]) * edge;
    return out;
}

}  // namespace client::post::edges
