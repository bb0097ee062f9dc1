/*
 * Computes hashed noise, cell borders, cracks and mist for one point at a time, keeping nothing
 * between calls. Coordinates are hashed to values in [0, 1), noise blends those values, and cells
 * uses them to scatter seeds whose borders level turns into a crack layer. fractures fills a
 * Fracture from two such layers, then hands it by reference to web, which draws through segment
 * and ink. Those merge into what is already there, so the layers have to be assigned before the
 * webs run.
 */
#include "client/theme/patterns.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace client::theme::patterns {

namespace {

constexpr float tau = 6.2831853f;

float pow_f(float x, float y) { return std::pow(x, y); }
Vec2 dir_of(float angle) { return {std::cos(angle), std::sin(angle)}; }
Vec2 min2(Vec2 a, Vec2 b) { return {std::min(a.x, b.x), std::min(a.y, b.y)}; }
Vec2 max2(Vec2 a, Vec2 b) { return {std::max(a.x, b.x), std::max(a.y, b.y)}; }
// x modulo m, never negative (m > 0).
float wrap(float x, float m) { return x - m * std::floor(x / m); }

}  // namespace

float fract(float x) { return x - std::floor(x); }
Vec2 floor(Vec2 v) { return {std::floor(v.x), std::floor(v.y)}; }
float clamp(float x, float lo, float hi) { return std::min(std::max(x, lo), hi); }
float mix(float a, float b, float t) { return a * (1.0f - t) + b * t; }
// e0 and e1 must differ, since their difference is the divisor.
float smoothstep(float e0, float e1, float x) {
    const float t = clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}
float length(Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }
float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
// A zero vector gives NaN here, so the caller must rule it out.
Vec2 normalize(Vec2 v) { return v / length(v); }

// Shifts with xor and odd multipliers are reversible, so different inputs stay different. Zero
// maps to zero, which is why callers add a constant first.
std::uint32_t scramble(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}

// Dropping 8 bits leaves 24, which a float holds exactly, so the result cannot round up to 1.
float unit(std::uint32_t x) { return float(x >> 8) / 16777216.0f; }

std::uint32_t bits(float v) {
    if (v == 0.0f) return 0;  // -0 and +0 hash alike
    std::uint32_t b = 0;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// y is scrambled before x is mixed in, so swapping the coordinates gives another hash.
std::uint32_t hash_bits(Vec2 p) { return scramble(bits(p.x) ^ scramble(bits(p.y) + 0x9e3779b9u)); }
float hash2(Vec2 p) { return unit(hash_bits(p)); }
float hash1(float n) { return unit(scramble(bits(n) + 0x68e31da4u)); }
Vec2 hash22(Vec2 p) {
    const std::uint32_t b = hash_bits(p);
    return {unit(b), unit(scramble(b + 0x1b56c4e9u))};
}

float noise(Vec2 p) {
    const Vec2 cell = floor(p);
    const Vec2 f = p - cell;
    // The weight has zero slope at 0 and 1, so neighbouring cells join without a crease.
    const Vec2 s = f * f * (Vec2{3, 3} - f * 2.0f);
    const float a = hash2(cell), b = hash2(cell + Vec2{1, 0});
    const float c = hash2(cell + Vec2{0, 1}), d = hash2(cell + Vec2{1, 1});
    return mix(mix(a, b, s.x), mix(c, d, s.x), s.y);
}

// The weights add up to 1, which keeps the sum in the range of noise.
float fbm(Vec2 p) { return noise(p) * 0.55f + noise(p * 2.1f) * 0.3f + noise(p * 4.3f) * 0.15f; }

float zig(float x, float seed) {
    const float i = std::floor(x);
    return mix(hash2({i, seed}), hash2({i + 1.0f, seed}), fract(x)) - 0.5f;
}

Vec2 turn(Vec2 v, float a) {
    const float c = std::cos(a), s = std::sin(a);
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}

Cells cells(Vec2 p) {
    const Vec2 base = floor(p);
    // Seeds in the 3 x 3 search lie less than 3 away, so 8 loses to the first ones tested.
    float best = 8, second = 8;
    Vec2 near_seed{0, 0}, far_seed{1, 1}, owner{0, 0}, neighbour{0, 0};
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x) {
            const Vec2 c = base + Vec2{float(x), float(y)};
            // The seed stays between 0.05 and 0.95 of its cell on both axes.
            const Vec2 seed = c + hash22(c) * 0.9f + Vec2{0.05f, 0.05f};
            const float d = length(p - seed);
            if (d < best) {
                // The old nearest seed becomes the second before it is overwritten; the other
                // order would lose it.
                second = best, far_seed = near_seed, neighbour = owner;
                best = d, near_seed = seed, owner = c;
            } else if (d < second) {
                second = d, far_seed = seed, neighbour = c;
            }
        }
    const Vec2 across = normalize(far_seed - near_seed + Vec2{0.0001f, 0.0001f});
    Cells out;
    // Distance to the line midway between the two seeds: with seeds at (0.5, 0.5) and (1.5, 0.5),
    // the point (0.8, 0.5) is 0.2 from it.
    out.edge = std::fabs(dot(p - (near_seed + far_seed) * 0.5f, across));
    out.owner = hash2(owner);
    // min2 and max2 ignore which cell is the owner, so both sides of a border get the same value
    // and agree on whether it is cracked.
    out.pair = hash2(min2(owner, neighbour) * 1.37f + max2(owner, neighbour) * 0.71f);
    out.neighbour = hash2(neighbour);
    return out;
}

Level level(Vec2 p, float cell_px, float pick, float thick, float bend, float rough, float gate, Vec2 offset) {
    const Vec2 w = p / (0.6f * cell_px) + offset;
    const Vec2 warp = Vec2{noise(w), noise(w + Vec2{9.1f, 3.7f})} - 0.5f;
    const Vec2 g = p / 2.6f + offset * 3.0f;
    const Vec2 grit = Vec2{noise(g), noise(g + Vec2{4.2f, 7.9f})} - 0.5f;
    // The warp bends the borders by at most half of cell_px * bend per axis: 1.8 px for a 60 px
    // cell and a bend of 0.06.
    const Cells c = cells((p + warp * (cell_px * bend) + grit * rough) / cell_px + offset);
    Level out;
    out.dist = c.edge * cell_px;
    // With pick 0.45, borders whose pair is below 0.55 stay blank and those above 0.61 crack
    // fully.
    const float chosen = smoothstep(1.0f - pick, 1.06f - pick, c.pair);
    // Breaks the crack into stretches along its length; the shift by pair gives different borders
    // different gaps.
    const float run = smoothstep(0.32f, 0.5f, noise(p / (cell_px * gate) + Vec2{31.0f * c.pair, 2}));
    const float width = thick * mix(0.3f, 1.0f, noise(p / (0.18f * cell_px) + Vec2{7.0f * c.pair, 5}));
    const float depth = 0.3f + 0.7f * fract(7.31f * c.pair);
    out.strength = chosen * run * depth;
    // Crossing the border swaps owner and neighbour, so one side is lit and the other shaded.
    const bool lit = c.owner > c.neighbour;
    const float blur = 0.75f + 0.6f * width;
    const float d = out.dist;
    out.hair = std::exp(-d * d / (2.0f * blur * blur)) * out.strength;
    out.plane = lit ? std::exp(-d / (0.7f + 3.0f * width)) * out.strength : 0.0f;
    // The shadow peaks beside the line, not on it: 1.5 px away for a width of 0.8.
    const float off = d - 0.5f * width - 1.1f;
    const float offset_line = std::exp(-off * off / 2.4f);
    out.shadow = lit ? 0.0f : (offset_line + 0.35f * std::exp(-d / 1.4f)) * out.strength;
    return out;
}

// hair and shadow keep the strongest line, while plane and shift add up where lines overlap.
// normal must be a unit vector pointing to the side where across is positive, which is the lit
// one.
void ink(Fracture& f, float across, Vec2 normal, float width, float glint, float strength) {
    const float dist = std::fabs(across);
    const bool lit = across > 0;
    const float blur = 0.75f + 0.6f * width;
    f.hair = std::max(f.hair, std::exp(-dist * dist / (2.0f * blur * blur)) * strength * (0.25f + 0.75f * glint));
    if (lit) {
        f.plane += std::exp(-dist / (1.4f + 3.0f * width)) * strength * glint;
    } else {
        const float off = dist - 0.5f * width - 1.1f;
        f.shadow = std::max(f.shadow, (std::exp(-off * off / 2.4f) + 0.3f * std::exp(-dist / 1.3f)) * strength);
    }
    f.shift = f.shift + normal * ((lit ? 1.0f : -1.0f) * std::exp(-dist / 2.5f) * strength);
}

void segment(Fracture& f, Vec2 p, Vec2 a, Vec2 b, float width, float strength, float seed) {
    // The floor avoids a division by zero when a and b coincide.
    const float span = std::max(length(b - a), 0.001f);
    const Vec2 dir = (b - a) / span;
    const Vec2 normal{-dir.y, dir.x};
    const float along = dot(p - a, dir);
    // ends is already zero this far out, so returning early changes nothing in f.
    if (along < -2.0f || along > span + 2.0f) return;
    const float t = clamp(along / span, 0.0f, 1.0f);
    // The sine is zero at t = 0 and nearly so at 1, which holds the crack to both end points.
    const float wobble = zig(along / 7.0f, seed) * 1.6f * std::sin(3.14159f * t);
    const float across = dot(p - a, normal) - wobble;
    const float ends = smoothstep(-1.0f, 1.5f, along) * (1.0f - smoothstep(span - 1.5f, span + 1.0f, along));
    const float glint = smoothstep(0.3f, 0.6f, noise({along / 14.0f, seed}));
    ink(f, across, normal, width * mix(1.0f, 0.5f, t), glint, strength * ends);
}

void web(Fracture& f, Vec2 p, Vec2 id, float cell) {
    const Vec2 jitter = hash22(id + Vec2{7.7f, 1.3f});
    const Vec2 centre = (id + Vec2{0.2f, 0.2f} + jitter * 0.6f) * cell;
    const Vec2 rel = p - centre;
    const float r = length(rel);
    const float reach = 0.95f * cell;
    // The centre lies 0.2 to 0.8 into its cell, so with this reach a web extends less than one
    // cell beyond it. The 3 x 3 search in fractures relies on that.
    if (r > reach) return;

    // Gives 6 to 10 spokes.
    const float count = 6.0f + std::floor(5.0f * hash2(id + Vec2{1.9f, 4.4f}));
    const float theta = std::atan2(rel.y, rel.x);
    // The angle measured in spokes, from 0 up to count: with 8 spokes, a quarter turn gives 2.
    const float a = fract(theta / tau + 1.0f) * count;
    const float sector = std::floor(a);

    for (int k = -1; k <= 1; ++k) {
        const float raw = sector + float(k);
        // Hashes use the wrapped index and the angle uses raw, so the web closes without a seam:
        // with 8 spokes, raw -1 takes spoke 7's random values, one full turn back.
        const float index = wrap(raw, count);
        const float seed = 97.0f * hash2(id + Vec2{1.31f * index, 2});
        const float place = 0.15f + 0.7f * hash2(id + Vec2{1.31f * index, 5});
        const float angle = (raw + place) / count * tau;
        const Vec2 dir = dir_of(angle);
        const Vec2 normal{-dir.y, dir.x};
        const float along = dot(rel, dir);
        if (along < 0) continue;
        const float len = reach * (0.22f + 0.68f * pow_f(hash2(id + Vec2{2.17f * index, 9}), 1.4f));
        auto drift = [&](float x) {
            // The drift fades in over the first 14 px, so the spokes still meet at the centre.
            return (6.0f * zig(x / 18.0f, seed) + 1.6f * zig(x / 5.5f, seed + 3.0f)) * smoothstep(0, 14, x);
        };
        const float across = dot(rel, normal) - drift(along);
        const float taper = clamp(along / len, 0, 1);
        const float fade = 1.0f - smoothstep(0.6f, 1.0f, taper);
        const float glint = smoothstep(0.32f, 0.62f, noise({along / 20.0f, seed}));
        ink(f, across, normal, mix(1.4f, 0.12f, taper), glint, 0.8f * fade);

        // Splinters branching off the spoke.
        const float slot = std::floor(along / 23.0f);
        const float splinter = hash2({slot, seed});
        if (splinter < 0.3f && along < 0.8f * len) {
            // Starts within 7 px of the middle of its 23 px slot: slot 1 gives 27.5 to 41.5.
            const float s_along = 23.0f * (slot + 0.5f) + 14.0f * (fract(13.7f * splinter) - 0.5f);
            const Vec2 start = centre + dir * s_along + normal * drift(s_along);
            const float side = (splinter < 0.15f ? 0.7f : -0.7f) * (0.7f + 0.6f * fract(31.0f * splinter));
            const float s_len = 3.0f + 8.0f * hash2({slot, seed + 5.0f});
            segment(f, p, start, start + turn(dir, side) * s_len, 0.45f, 0.6f * fade, seed + slot);
        }
    }

    // Rings between the two spokes either side of the point.
    const float low_place = 0.15f + 0.7f * hash2(id + Vec2{1.31f * wrap(sector, count), 5});
    // Each spoke sits at a random place inside its sector, so the point may come before it: a =
    // 2.3 with a place of 0.5 lies between spokes 1 and 2.
    const float lower = fract(a) >= low_place ? sector : sector - 1.0f;
    const float upper = lower + 1.0f;
    auto spoke_angle = [&](float spoke) {
        return (spoke + 0.15f + 0.7f * hash2(id + Vec2{1.31f * wrap(spoke, count), 5})) / count * tau;
    };
    const float lower_angle = spoke_angle(lower), upper_angle = spoke_angle(upper);
    for (int ring = 0; ring < 3; ++ring) {
        const float fr = float(ring);
        const float ring_seed = hash2(id + Vec2{3.7f * wrap(lower, count), 5.3f * fr});
        // Drops about half the ring pieces, decided separately for the gaps between spokes.
        if (ring_seed > 0.5f) continue;
        const float radius = reach * (0.14f + 0.16f * fr) * (0.85f + 0.3f * hash2(id + Vec2{fr, 11}));
        const Vec2 from = centre + dir_of(lower_angle) * (radius * (0.9f + 0.2f * ring_seed));
        const Vec2 to = centre + dir_of(upper_angle) * (radius * (0.9f + 0.2f * fract(7.1f * ring_seed)));
        segment(f, p, from, to, mix(0.8f, 0.4f, fr / 2.0f), 0.6f, 50.0f * ring_seed);
    }

    // The crushed centre.
    const float crush = (1.0f - smoothstep(1.5f, 3.5f, r)) +
                        pow_f(std::fabs(std::sin(11.0f * theta + 6.0f * jitter.x)), 30.0f) * (1.0f - smoothstep(2, 9, r));
    f.hair = std::max(f.hair, 0.7f * crush);
}

Fracture fractures(Vec2 p, float cell_px) {
    const Level net = level(p, cell_px, 0.45f, 0.8f, 0.06f, 0.25f, 0.5f, {0, 0});
    // High close to a strong main crack, so the finer twig layer shows there and fades out
    // elsewhere.
    const float near_net = std::exp(-net.dist / (0.2f * cell_px)) * net.strength;
    const Level twig = level(p, 0.34f * cell_px, 0.7f, 0.45f, 0.08f, 0.2f, 1.3f, {17.3f, 4.1f});
    const float twig_mask = clamp(1.6f * near_net, 0, 1);
    Fracture f;
    f.hair = (net.hair + 0.7f * twig.hair * twig_mask) * 0.6f;
    f.plane = (net.plane + 0.4f * twig.plane * twig_mask) * 0.5f;
    f.shadow = (net.shadow + 0.5f * twig.shadow * twig_mask) * 0.5f;
    const float web_cell = 2.2f * cell_px;
    const Vec2 home = floor(p / web_cell);
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x) {
            const Vec2 id = home + Vec2{float(x), float(y)};
            // About six cells in ten hold a web.
            if (hash2(id + Vec2{3.3f, 8.1f}) < 0.6f) web(f, p, id, web_cell);
        }
    f.shadow = std::min(f.shadow, 1.0f);
    return f;
}

float mist(Vec2 p, float time) {
    const float a = noise(p / 150.0f + Vec2{0.006f * time, 0}) * 0.55f +
                    noise(p / 75.0f + Vec2{3.1f, 7.7f} - Vec2{0.009f * time, 0}) * 0.3f +
                    noise(p / 37.0f + Vec2{11.4f, 2.3f} + Vec2{0, 0.012f * time}) * 0.15f;
    const float b = noise(Vec2{p.x / 90.0f, p.y / 45.0f} + Vec2{40.0f - 0.007f * time, 1.5f * a});
    // Sums below 0.32 are clear and those above 0.78 are full mist.
    return smoothstep(0.32f, 0.78f, 0.7f * a + 0.4f * b);
}

}  // namespace client::theme::patterns
