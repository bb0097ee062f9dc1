/*
 * Computes the distances, coverages and on/off rules of the gauges as functions of their
 * arguments, with no shared state. For the bar, glass measures the node, crack_of places each
 * crack from its index, and chipped lays the cracks' chips over the octagon's distance. For the
 * crest, crest_parts yields three distances that crest_outline melts together and crest_shadow
 * samples again, shifted. medal_filled and medal_tip expect the angle that medal_angle returns.
 */
#include "client/theme/gauges.h"

#include <algorithm>
#include <cmath>

namespace client::theme::gauges {

namespace {

using patterns::clamp;
using patterns::dot;
using patterns::hash1;
using patterns::length;
using patterns::mix;
using patterns::smoothstep;

constexpr float pad_x = 10, pad_y = 14, cut_share = 0.4f, root_half = 0.70710678f;
constexpr float pi = 3.14159265f, tau = 6.28318530718f;
constexpr float gem_pad_side = 10, crest_above = 26, crest_chamfer = 9;

Vec2 abs2(Vec2 v) { return {std::fabs(v.x), std::fabs(v.y)}; }
Vec2 max0(Vec2 v) { return {std::max(v.x, 0.0f), std::max(v.y, 0.0f)}; }

// The bar's wobble without a seed.
float zig(float x) {
    const float i = std::floor(x);
    return mix(hash1(i), hash1(i + 1), patterns::fract(x)) - 0.5f;
}

float rounded_box(Vec2 p, Vec2 centre, Vec2 half, float radius) {
    const Vec2 q = abs2(p - centre) - half + radius;
    return length(max0(q)) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

// A box whose two lower corners are cut at 45 degrees.
float chamfered_box(Vec2 p, Vec2 centre, Vec2 half, float cut) {
    const Vec2 q = p - centre;
    return std::max(std::max(std::fabs(q.x) - half.x, std::fabs(q.y) - half.y),
                    (std::fabs(q.x) - half.x + q.y - half.y + cut) * root_half);
}

}  // namespace

float octagon(Vec2 q, Vec2 half, float cut) {
    const Vec2 a = abs2(q);
    // The factor root_half turns the sum of both overshoots into a true distance from the 45
    // degree cut. With half 90 x 8 and cut 3.2, the point (90, 4.8) gives 0 and the missing corner
    // (90, 8) gives 2.26.
    return std::max(std::max(a.x - half.x, a.y - half.y), (a.x - half.x + a.y - half.y + cut) * root_half);
}

Glass glass(Vec2 node_px, float scale) {
    Glass g;
    g.size = node_px / std::max(scale, 1.0f);
    g.half = {g.size.x / 2 - pad_x, g.size.y / 2 - pad_y};
    g.cut = cut_share * g.half.y;
    return g;
}

Crack crack_of(int i, const Glass& g) {
    Crack c;
    c.seed = 13.7f * static_cast<float>(i) + 4.0f;
    c.top = hash1(c.seed + 1) > 0.5f ? -1.0f : 1.0f;
    const float along = (static_cast<float>(i) + 0.5f) / 7.0f + (hash1(c.seed) - 0.5f) * 0.1f;
    c.start = {mix(-g.half.x + 2 * g.cut, g.half.x - 2 * g.cut, along), c.top * g.half.y};
    const float lean = hash1(c.seed + 2) > 0.5f ? 1.0f : -1.0f;
    const float angle = (52.0f + 30.0f * hash1(c.seed + 4)) * (pi / 180.0f);
    // The y part is opposite in sign to top, so with y down a crack from the upper edge runs
    // downward and one from the lower edge upward.
    c.reach = Vec2{std::cos(angle) * lean, -c.top * std::sin(angle)} * (5.5f + 7.0f * hash1(c.seed + 3));
    c.forked = hash1(c.seed + 7) >= 0.5f;
    c.fork_start = c.start + c.reach * (0.45f + 0.2f * hash1(c.seed + 5));
    c.fork_reach = patterns::turn(c.reach * 0.5f, hash1(c.seed + 6) > 0.5f ? 0.6f : -0.6f);
    c.fork_seed = c.seed + 9;
    return c;
}

std::array<Crack, crack_count> cracks(const Glass& g) {
    std::array<Crack, crack_count> out;
    for (int i = 0; i < crack_count; ++i) out[static_cast<std::size_t>(i)] = crack_of(i, g);
    return out;
}

CrackInk crack(Vec2 q, Vec2 start, Vec2 reach, float seed, float aa) {
    const float len = std::max(length(reach), 0.001f);
    const Vec2 dir = reach / len;
    const Vec2 rel = q - start;
    const float along = dot(rel, dir);
    const Vec2 perp{-dir.y, dir.x};
    const float grow = clamp(along / len, 0, 1);
    // The last factor is 0 at the start, which pins the crack to its starting point on the edge
    // however much it wobbles further in.
    const float bend = (1.1f * zig(0.45f * along + seed) + 0.3f * zig(1.3f * along + 2 * seed)) * smoothstep(0, 0.3f, grow);
    const float across = dot(rel, perp);
    const float off = across - bend;
    const float span = smoothstep(-0.4f, 0.6f, along) * (1 - smoothstep(len - 1.8f, len, along));
    const float shimmer = 0.45f + 0.55f * patterns::noise({0.5f * along + seed, seed});
    const float width = mix(0.38f, 0.06f, grow);
    CrackInk c;
    c.hair = (1 - smoothstep(width, width + aa, std::fabs(off))) * span * shimmer;
    c.dark = (1 - smoothstep(0.2f, 0.2f + 1.4f * aa, std::fabs(off + 0.75f))) * span * (1 - 0.7f * grow);
    c.plane = (off >= 0 ? std::exp(-off / 1.8f) : 0.0f) * span * (1 - 0.8f * grow) * shimmer;
    c.chip = 0.76f * (along - 1.5f + 0.85f * std::fabs(across));
    return c;
}

float chipped(Vec2 q, const Glass& g, float aa) {
    float d = octagon(q, g.half, g.cut);
    // Taking the larger of d and -chip subtracts the chip: at a crack's start chip is 0.76 x -1.5
    // = -1.14, so that edge point moves from about 0 to at least 1.14, outside the glass. Forks
    // take no part.
    for (const Crack& c : cracks(g)) d = std::max(d, -crack(q, c.start, c.reach, c.seed, aa).chip);
    return d;
}

float edge_on(float share, float ready) {
    const float s = clamp(share, 0, 1);
    // A ready beyond 1 would turn the front's light into a darkening.
    return (s >= 0.002f && s <= 0.998f ? 1.0f : 0.0f) * (1 - clamp(ready, 0, 1));
}

// Passing x first and negating y puts 0 at the top: the right side gives 0.25, and the left gives
// -0.25, which the added 1 lifts to 0.75.
float medal_angle(Vec2 q) { return patterns::fract(std::atan2(q.x, -q.y) / tau + 1); }

float medal_filled(float angle, float share) {
    const float s = clamp(share, 0, 1);
    // At share 0 the pixels straight above the centre (angle exactly 0)
    // stay empty too.
    return s > 0 && angle <= s ? 1.0f : 0.0f;
}

float medal_tip(float angle, float share) {
    const float s = clamp(share, 0, 1);
    if (s < 0.01f || s > 0.995f) return 0;
    return 1 - smoothstep(0, 0.02f, std::fabs(angle - s));
}

float medal_alpha(float r, float node_width_px) {
    const float aa = 1.5f / std::max(node_width_px, 1.0f);
    if (r > 1 + aa) return 0;
    return 1 - smoothstep(1 - aa, 1 + aa, r);
}

float gem_radius(float node_width_px, float scale) { return node_width_px / std::max(scale, 1.0f) / 2 - gem_pad_side; }

bool halo_drawn(float strength) { return clamp(strength, 0, 1) >= 0.005f; }

float halo_window(Vec2 q, Vec2 half) {
    return smoothstep(0, 6, std::min(half.x - std::fabs(q.x), half.y - std::fabs(q.y)));
}

float blend(float a, float b, float k) {
    if (k < 0.01f) return std::min(a, b);
    const float h = std::max(k - std::fabs(a - b), 0.0f) / k;
    // Where the two distances are equal h is 1 and the result drops by k / 4: two zeros with k 12
    // give -3. Once they differ by k or more it is the plain minimum.
    return std::min(a, b) - h * h * k / 4;
}

// Strip 40 and centre 44 give 2; a centre no taller than the strip gives 0, which blend treats as
// a hard minimum.
float crest_join(float strip_h, float centre_h) { return clamp((centre_h - strip_h) / 2, 0, 4); }

CrestParts crest_parts(Vec2 p, Vec2 size, const CrestShape& s) {
    const float mid = size.x / 2;
    CrestParts c;
    // The box runs from 26 px above the node down to strip_h, so its upper rounded corners lie
    // outside the node and only the lower two show.
    c.strip = rounded_box(p, {mid, (s.strip_h - crest_above) / 2}, {mid - 1, (s.strip_h + crest_above) / 2}, 16);
    c.centre = chamfered_box(p, {mid, (s.centre_h - crest_above) / 2}, {s.centre_w, (s.centre_h + crest_above) / 2},
                             crest_chamfer);
    c.bulge = length(p - Vec2{mid, s.gem_y}) - s.gem_r;
    return c;
}

float crest_outline(Vec2 p, Vec2 size, const CrestShape& s) {
    const CrestParts c = crest_parts(p, size, s);
    return blend(blend(c.strip, c.centre, crest_join(s.strip_h, s.centre_h)), c.bulge, 12);
}

float crest_shadow(Vec2 p, Vec2 size, const CrestShape& s) {
    // Sampling 3 px higher moves the shadow 3 px down.
    return 0.5f * (1 - smoothstep(-2, 9, crest_outline(p - Vec2{0, 3}, size, s)));
}

}  // namespace client::theme::gauges
