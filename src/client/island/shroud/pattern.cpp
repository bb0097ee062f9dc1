/*
 * Computes surface patterns from plain numbers, without any state. hash2 is the one source of
 * variation: noise2 blends it, fbm sums noise2, and rune picks its strokes by it, so a change to
 * hash2 alters all three.
 */
#include "client/island/shroud/pattern.h"

#include <algorithm>
#include <cmath>

namespace client::island::shroud {

float fract(float x) { return x - std::floor(x); }

float smoothstep(float e0, float e1, float x) {
    // The edges must differ, as their difference is the divisor.
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

float hash2(V2 p) {
    const V2 q{fract(p.x * 127.1f), fract(p.y * 311.7f)};
    return fract(std::sin(q.x * 12.9898f + q.y * 78.233f + q.x * 43.1f) * 43758.5453f);
}

float noise2(V2 p) {
    const V2 cell{std::floor(p.x), std::floor(p.y)};
    const V2 s{fract(p.x), fract(p.y)};
    const V2 e{s.x * s.x * (3.0f - 2.0f * s.x), s.y * s.y * (3.0f - 2.0f * s.y)};
    const float a = hash2(cell);
    const float b = hash2({cell.x + 1.0f, cell.y});
    const float c = hash2({cell.x, cell.y + 1.0f});
    const float d = hash2({cell.x + 1.0f, cell.y + 1.0f});
    const auto mix = [](float u, float v, float t) { return u + (v - u) * t; };
    return mix(mix(a, b, e.x), mix(c, d, e.x), e.y);
}

float fbm(V2 p) {
    float total = 0.0f, amplitude = 0.5f;
    V2 point = p;
    for (int i = 0; i < 4; ++i) {
        total += noise2(point) * amplitude;
        // The factor is not quite 2 and the point is shifted, so the octaves' lattices do not line
        // up.
        point = {point.x * 2.03f + 1.7f, point.y * 2.03f + 9.2f};
        amplitude *= 0.5f;
    }
    return total;
}

Hex hex_edge(V2 p) {
    const V2 r{1.0f, 1.7320508f};
    const V2 h{r.x * 0.5f, r.y * 0.5f};
    // Hexagon centres form two rectangular grids, half a cell apart; `a` and `b` are the offsets
    // from the nearest centre of each, and the shorter wins. For p = (0.2, 0) that is b = (0.2,
    // 0), so the id is (0, 0) and the edge 0.5 - 0.2 = 0.3.
    const V2 a{(p.x - r.x * std::floor(p.x / r.x)) - h.x, (p.y - r.y * std::floor(p.y / r.y)) - h.y};
    const V2 ph{p.x - h.x, p.y - h.y};
    const V2 b{(ph.x - r.x * std::floor(ph.x / r.x)) - h.x, (ph.y - r.y * std::floor(ph.y / r.y)) - h.y};
    const V2 local = (a.x * a.x + a.y * a.y) < (b.x * b.x + b.y * b.y) ? a : b;
    const V2 id{p.x - local.x, p.y - local.y};
    const V2 q{std::fabs(local.x), std::fabs(local.y)};
    const float n = std::sqrt(1.0f + 1.7320508f * 1.7320508f);
    const float edge = 0.5f - std::max(q.x * (1.0f / n) + q.y * (1.7320508f / n), q.x);
    return {edge, id};
}

float rune(V2 cell, V2 at) {
    // The seed fixes the cell's strokes: 0.5 puts the crossbar at 0.2 + 0.6 * 0.65 = 0.59 and has
    // both the diagonal and the ring. The upright is in every rune.
    const float seed = hash2(cell);
    float sum = 0.0f;
    if (std::fabs(at.x - 0.5f) <= 0.07f && std::fabs(at.y - 0.5f) <= 0.36f) sum += 1.0f;
    if (std::fabs(at.y - (0.2f + 0.6f * fract(7.3f * seed))) <= 0.06f && std::fabs(at.x - 0.5f) <= 0.3f) sum += 1.0f;
    const float k = seed > 0.5f ? -1.0f : 1.0f;
    if (std::fabs((at.x - 0.5f) - (at.y - 0.5f) * k) <= 0.07f && std::fabs(at.y - 0.5f) <= 0.3f &&
        fract(3.1f * seed) >= 0.35f)
        sum += 1.0f;
    const float ring = std::hypot(at.x - 0.5f, at.y - 0.5f);
    if (std::fabs(ring - 0.22f) <= 0.05f && fract(5.7f * seed) >= 0.7f) sum += 1.0f;
    return std::clamp(sum, 0.0f, 1.0f);
}

Dissolve dissolve(float d, float grain) {
    // Runs past both ends of the grain's range: d = 0 gives -0.05, which discards no grain from 0
    // up, and d = 1 gives 1.1, which discards all up to 1.
    const float threshold = 1.15f * d - 0.05f;
    Dissolve out;
    out.discarded = grain < threshold;
    // Full at the threshold and gone 0.04 above it: at d = 0.5 the threshold is 0.525, so a grain
    // of 0.545 burns at 0.5.
    out.burn = d < 0.001f ? 0.0f : 1.0f - smoothstep(0.0f, 0.04f, grain - threshold);
    return out;
}

float face_strength(float glow_w, bool front) { return glow_w * (front ? 1.0f : 0.45f); }

}  // namespace client::island::shroud
