/*
 * Works out the colour, foam and opacity of one water point from its position, the time, its depth
 * and its distance to the shore. Integer hashing gives each lattice point a fixed value, noise()
 * blends these, and surface() layers drifting samples of that noise into bands, foam and lip.
 * contact() is computed separately from the neighbouring depths, and final_alpha() joins the two
 * results. Nothing is stored between calls.
 */
#include "client/battle/water/shade.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace client::battle::water::shade {

namespace {

float mix(float a, float b, float t) { return a + (b - a) * t; }
float fract(float v) { return v - std::floor(v); }
V2 add(V2 a, V2 b) { return {a.x + b.x, a.y + b.y}; }
V2 scaled(V2 a, float k) { return {a.x * k, a.y * k}; }

}  // namespace

// The edges must differ, as their distance is the divisor.
float smoothstep(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

std::uint32_t scramble_bits(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}

// Dropping 8 bits leaves 24, which a float holds exactly, so the result stays below 1.
float bits_to_unit(std::uint32_t x) { return static_cast<float>(x >> 8) / 16777216.0f; }

std::uint32_t float_bits(float f) { return f == 0.0f ? 0u : std::bit_cast<std::uint32_t>(f); }

// y is scrambled before x joins it, so swapping the coordinates gives another hash.
std::uint32_t hash_bits2(V2 p) { return scramble_bits(float_bits(p.x) ^ scramble_bits(float_bits(p.y) + 0x9e3779b9u)); }

float hash(V2 cell) { return bits_to_unit(hash_bits2(cell)); }

float noise(V2 p) {
    const V2 cell{std::floor(p.x), std::floor(p.y)};
    const V2 f{fract(p.x), fract(p.y)};
    const V2 e{f.x * f.x * (3 - 2 * f.x), f.y * f.y * (3 - 2 * f.y)};
    const float a = hash(cell), b = hash(add(cell, {1, 0}));
    const float c = hash(add(cell, {0, 1})), d = hash(add(cell, {1, 1}));
    return mix(mix(a, b, e.x), mix(c, d, e.x), e.y);
}

float contact(const Look& look, V2 texel, float depth, const Around& around) {
    const V2 across{std::max(std::fabs(around.east - depth), std::fabs(depth - around.west)),
                    std::max(std::fabs(around.north - depth), std::fabs(depth - around.south))};
    // area[0] / texel.x is texels per metre, which turns a change per texel into one per metre:
    // 0.1 m per texel at 5 texels per metre is 0.5.
    const float rise = std::sqrt(across.x * across.x + across.y * across.y) * look.area[0] / texel.x;
    // Depth over slope estimates the metres to the waterline; the floor of 0.02 avoids dividing by
    // zero over a flat bed.
    const float reach = depth / std::max(rise, 0.02f);
    return smoothstep(0.2f * look.contact_m, 1.2f * look.contact_m, reach);
}

Surface surface(const Look& look, V2 world, float t, float depth, float shore) {
    Surface s;
    const float wobble = 0.6f * noise(add(scaled(world, 1.3f), {0.21f * t, 0.13f * t})) +
                         0.4f * noise(add(scaled(world, 3.1f), {-0.17f * t, -0.29f * t}));
    // Shifts the shore distance by up to 0.25 m either way, so the colour edge does not trace the
    // shoreline exactly.
    const float reach = shore + (noise(scaled(world, 0.7f)) - 0.5f) * 0.5f;
    const float inward = smoothstep(0, look.shore_fade, reach);
    s.deepness = std::clamp(0.75f * inward + 0.45f * smoothstep(0.2f, 1.0f, depth), 0.0f, 1.0f);
    for (int i = 0; i < 3; ++i) s.colour[i] = mix(look.shallow[i], look.deep[i], s.deepness);

    const float warp = 1.4f * noise(scaled(world, 0.35f)) + 0.5f * noise(add(scaled(world, 0.9f), {3.7f, 1.1f}));
    const float rings = shore * look.strokes[2] + warp - 0.12f * t;
    const float band =
        0.7f * noise({rings, 0.6f * warp}) + 0.3f * noise(add({2.3f * rings, 1.7f * warp}, {4.1f, 7.3f})) - 0.5f;
    const float calm = 1 - smoothstep(0.8f * look.shore_fade, 2.5f * look.shore_fade, shore);
    for (float& c : s.colour) c *= 1 + band * look.strokes[0] * (0.35f + 0.65f * calm);

    const float edge = look.foam_width * (0.5f + wobble);
    // Foam and lip are measured from the end of the contact width, since nearer the ground the
    // fade would hide them.
    const float washed = std::max(shore - look.contact_m, 0.0f);
    // Foam is zero at both ends of its strip, whereas the lip below is strongest at its inner end.
    s.foam = (1 - smoothstep(0.25f * edge, edge, washed)) * smoothstep(0, 0.12f * edge, washed) *
             smoothstep(0.35f, 0.6f, noise(add(scaled(world, 2.2f), {0.1f * t, 0})));

    const float lap = 0.5f + 0.5f * std::sin(1.1f * t + 6.28f * noise(scaled(world, 0.45f)));
    const float lip_width = look.foam_width * (0.55f + 0.45f * wobble + 0.3f * lap);
    s.lip = (1 - smoothstep(0.35f * lip_width, lip_width, washed)) *
            (0.6f + 0.4f * noise(add(scaled(world, 3.6f), {0.25f * t, -0.18f * t})));

    s.rim = std::max(s.foam, s.lip);
    for (int i = 0; i < 3; ++i) s.colour[i] = mix(s.colour[i], look.foam[i], s.rim * look.foam[3]);
    s.alpha = std::max(mix(look.shallow[3], look.deep[3], s.deepness) * smoothstep(0, 0.08f, depth),
                       0.9f * s.lip * look.foam[3]);
    s.reflectance = 0.25f + 0.75f * s.deepness;
    return s;
}

float final_alpha(const Look& look, const Surface& s, float melt) {
    // The fade multiplies last, so foam vanishes at the ground too.
    return std::max(s.alpha, s.rim * look.foam[3]) * melt;
}

}  // namespace client::battle::water::shade
