/*
 * Works out the weathered look of one surface point from its position, normal and parameters
 * alone, with no stored state. `weather` gets the strength of ash and cracks from `marks`, which
 * thresholds `noise3` and `crack_lines`; both take their randomness from hashed lattice corners or
 * cells. Changing a hash step or constant therefore moves the whole pattern.
 */
#include "client/battle/wear/shade.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "client/battle/shading.h"

namespace client::battle::wear {

namespace {

using battle::mix;
using battle::smoothstep;

Vec3 mix(Vec3 a, Vec3 b, float t) { return {mix(a.x, b.x, t), mix(a.y, b.y, t), mix(a.z, b.z, t)}; }

Vec3 floor3(Vec3 v) { return {std::floor(v.x), std::floor(v.y), std::floor(v.z)}; }

float fade(float f) { return f * f * (3.0f - 2.0f * f); }

Vec3 normalised(Vec3 v) {
    const float l = std::sqrt(engine::dot(v, v));
    return l > 0.0f ? v * (1.0f / l) : v;
}

}  // namespace

Settings settings(std::uint64_t level) {
    constexpr float by_level[] = {0.0f, 0.55f, 0.9f};
    Settings s;
    s.wear = by_level[std::min<std::uint64_t>(level, 2)];
    return s;
}

// Each step can be undone (a xor with its own shifted value, a product with an odd number), so two
// different inputs never give the same output.
std::uint32_t scramble(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}

// A float holds 24 bits exactly; converting all 32 could round the largest values up to 1.
float unit(std::uint32_t x) { return static_cast<float>(x >> 8) / 16777216.0f; }

std::uint32_t bits(float v) {
    const std::uint32_t b = std::bit_cast<std::uint32_t>(v);
    return b == 0x80000000u ? 0u : b;
}

std::uint32_t hash2bits(Vec2 p) { return scramble(bits(p.x) ^ scramble(bits(p.y) + 0x9e3779b9u)); }

Vec2 hash2(Vec2 p) {
    const std::uint32_t h = hash2bits(p);
    return {unit(h), unit(scramble(h + 0x1b56c4e9u))};
}

float hash1(Vec3 q) { return unit(scramble(hash2bits({q.x, q.y}) ^ scramble(bits(q.z) + 0x85ebca6bu))); }

float noise3(Vec3 q) {
    const Vec3 i = floor3(q);
    const Vec3 f = q - i;
    const Vec3 u{fade(f.x), fade(f.y), fade(f.z)};
    // Corners lie on whole numbers, so neighbouring cells hash the same bits at a shared corner
    // and the noise does not jump between them.
    auto corner = [&](float dx, float dy, float dz) { return hash1(i + Vec3{dx, dy, dz}); };
    const float x00 = mix(corner(0, 0, 0), corner(1, 0, 0), u.x);
    const float x10 = mix(corner(0, 1, 0), corner(1, 1, 0), u.x);
    const float x01 = mix(corner(0, 0, 1), corner(1, 0, 1), u.x);
    const float x11 = mix(corner(0, 1, 1), corner(1, 1, 1), u.x);
    const float y0 = mix(x00, x10, u.y);
    const float y1 = mix(x01, x11, u.y);
    return mix(y0, y1, u.z);
}

float blotches(Vec3 q) {
    return 0.6f * noise3(q) + 0.3f * noise3(q * 2.3f + Vec3{4.1f, 1.7f, 2.9f}) + 0.1f * noise3(q * 5.1f);
}

float crack_lines(Vec2 s) {
    const Vec2 base{std::floor(s.x), std::floor(s.y)};
    // Above any distance the search can meet (at most about 2.83), so the first two cells fill
    // both.
    float d1 = 8.0f;
    float d2 = 8.0f;
    for (int y = -1; y <= 1; ++y) {
        for (int x = -1; x <= 1; ++x) {
            const Vec2 cell{base.x + static_cast<float>(x), base.y + static_cast<float>(y)};
            const Vec2 jitter = hash2(cell);
            const float dx = s.x - (cell.x + jitter.x);
            const float dy = s.y - (cell.y + jitter.y);
            const float d = std::sqrt(dx * dx + dy * dy);
            if (d < d1) {
                d2 = d1;
                d1 = d;
            } else if (d < d2) {
                d2 = d;
            }
        }
    }
    // Equal distances mark a border. With d1 0.40 and d2 0.46 the gap of 0.06 is midway between
    // the edges and gives 0.5.
    return 1.0f - smoothstep(0.03f, 0.09f, d2 - d1);
}

Vec2 plane_of(Vec3 w, Vec3 n) {
    const float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    if (ay > ax && ay > az) return {w.x, w.z};
    if (ax > az) return {w.z, w.y};
    return {w.x, w.y};
}

Marks marks(Vec3 world, Vec3 normal, float wear, float scale) {
    Marks m;
    // At wear 0 the ramp starts at 1, above the noise, so no blotch shows; at wear 0.9 it runs
    // from 0.595 to 0.695.
    m.blotch = smoothstep(1.0f - 0.45f * wear, 1.1f - 0.45f * wear, blotches(world * scale));
    const Vec2 plane = plane_of(world, normalised(normal));
    const Vec2 surface{plane.x * scale * 2.2f, plane.y * scale * 2.2f};
    m.spread = smoothstep(1.0f - wear, 1.15f - wear, noise3(world * (0.7f * scale) + Vec3{7.3f, 2.1f, 5.9f}));
    m.crack = crack_lines(surface) * m.spread;
    return m;
}

Worn weather(Vec3 world, Vec3 normal, Vec3 base, float roughness, const Settings& s) {
    const Marks m = marks(world, normal, s.wear, s.scale);
    const float light = 0.299f * base.x + 0.587f * base.y + 0.114f * base.z;
    // The ash follows the base's brightness: black scales it by 0.6, a light of 0.5 by 1.0, white
    // by 1.4.
    const Vec3 ashen = Vec3{s.ash[0], s.ash[1], s.ash[2]} * (0.6f + 0.8f * light);
    Vec3 worn = mix(base, ashen, 0.75f * m.blotch);
    // Cracks are mixed in after the ash, so they stay dark across a blotch.
    worn = mix(worn, Vec3{s.crack[0], s.crack[1], s.crack[2]}, m.crack * s.crack[3]);
    return Worn{worn, mix(roughness, 1.0f, m.blotch)};
}

}  // namespace client::battle::wear
