/*
 * Works out the veil's opacity at one point purely from position, clock and settings, with no
 * state between calls. The clock is scaled by the speed first, so bands and sparks keep in step;
 * their sum with the footing is then faded at both edges, scaled by strength and clamped.
 */
#include "client/veil/shade.h"

#include <algorithm>
#include <cmath>

namespace client::veil::shade {

namespace {

using kit::terrain::shade::hash;

constexpr float TAU = 6.2831853f;

// e0 may lie above e1, which turns the ramp round as bands needs; equal edges would divide by
// zero.
float smooth_unit(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

float fract(float x) { return x - std::floor(x); }

}  // namespace

float bands(V2 uv, float time) {
    const float angle = uv.x * TAU;
    float glow = 0;
    for (int i = 0; i < 4; ++i) {
        const float l = static_cast<float>(i);
        float drift = time * (0.7f + 0.31f * l);
        // Odd bands drift the opposite way to even ones.
        if (std::fmod(l, 2.0f) > 0.5f) drift = -drift;
        const float crest =
            0.3f + 0.14f * l + 0.16f / (1.0f + 0.6f * l) * std::sin(angle * (3.0f + 2.7f * l) + drift + l * 1.7f);
        const float sharp = 22.0f + 8.0f * l;
        const float opacity = 0.9f / (1.0f + 0.7f * l);
        glow += std::exp(-std::fabs(uv.y - crest) * sharp) * opacity;
        // A faint fill below the crest, reaching its full 0.05 share 0.25 further down.
        glow += smooth_unit(crest, crest - 0.25f, uv.y) * 0.05f * opacity;
    }
    return glow;
}

float sparks(V2 uv, float time) {
    // Subtracting time moves the pattern towards higher v, one row per 1/0.35, about 2.9, units of
    // scaled time.
    const V2 grid{uv.x * 64.0f, uv.y * 3.0f - time * 0.35f};
    const V2 cell{std::floor(grid.x), std::floor(grid.y)};
    const V2 local{fract(grid.x), fract(grid.y)};
    const float seed = hash(cell);
    const V2 spot{hash({cell.x + 7.1f, cell.y + 1.3f}) * 0.6f + 0.2f, hash({cell.x + 3.7f, cell.y + 9.2f}) * 0.6f + 0.2f};
    const float dx = local.x - spot.x, dy = local.y - spot.y;
    const float near = dx * dx + dy * dy;
    const float phase = hash({cell.x + 11.3f, cell.y + 5.9f}) * TAU;
    // Clamping before the cube keeps a spark dark through the sine's negative half.
    const float blink = std::pow(std::max(std::sin(time * (2.2f + 3.0f * seed) + phase), 0.0f), 3.0f);
    const float lit = seed >= 0.72f ? blink : 0.0f;
    return lit * (std::exp(-220.0f * near) * 1.6f + std::exp(-35.0f * near) * 0.35f);
}

float footing(float v, float base) { return std::pow(1.0f - smooth_unit(0, 0.65f, v), 1.6f) * base; }

// Zero at v = 0 and v = 1, full from 0.015 to 0.7.
float edges(float v) { return smooth_unit(0, 0.015f, v) * (1.0f - smooth_unit(0.7f, 1.0f, v)); }

float alpha(const VeilSettings& s, V2 uv, float seconds) {
    const float time = seconds * s.speed;
    const float sum = bands(uv, time) + sparks(uv, time) * s.sparkle + footing(uv.y, s.base);
    return std::clamp(sum * edges(uv.y) * s.strength, 0.0f, 1.0f);
}

}  // namespace client::veil::shade
