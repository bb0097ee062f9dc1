/*
 * Computes the colours of the ring, the glyphs and the crystals from plain values. `ring` takes
 * its opacity and shade from `ground_fog` or `curtain_fog`, both built on `mist` and `ragged`,
 * then colours them with `liquid_ramp` and dims them with `lamp`. `glyph` and `crystal_glow` scale
 * a tint by `flicker` and `pulse`. Nothing is kept between calls; all motion comes from the time
 * passed in.
 */
#include "client/battle/xpring/shade.h"

#include <algorithm>
#include <cmath>

namespace client::battle::xpring::shade {

namespace {

using kit::terrain::shade::hash;
using kit::terrain::shade::noise;

float fract(float x) { return x - std::floor(x); }
float mix(float a, float b, float t) { return a + (b - a) * t; }
float clamp01(float x) { return std::clamp(x, 0.0f, 1.0f); }

}  // namespace

// Edges may be given in falling order: from 0.34 to 0.12, an x of 0.12 gives 1, 0.23 gives 0.5 and
// 0.34 gives 0. They must differ, as their difference is the divisor.
float smoothstep(float e0, float e1, float x) {
    const float t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3.0f - 2.0f * t);
}

// The weights 0.5, 0.25 and 0.125 add up to 0.875, not 1; `mist` makes up for it with its gain.
float fbm(V2 p) {
    float total = 0, weight = 0.5f;
    for (int i = 0; i < 3; ++i) {
        total += noise(p) * weight;
        p = {p.x * 2.03f + 17.3f, p.y * 2.03f + 9.1f};
        weight *= 0.5f;
    }
    return total;
}

float crest(float angle, float time, int layer) {
    const float l = static_cast<float>(layer);
    const float frequency = 3.0f + 2.7f * l;
    const float swell = 0.6f + 0.4f * std::sin(angle * (0.7f + 0.3f * l) + 0.4f * time + 2.1f * l);
    const float amplitude = swell * 0.16f / (1.0f + 0.6f * l);
    const float rest = 0.32f + 0.12f * l;
    float drift = time * (0.7f + 0.31f * l);
    // Odd layers drift the other way, so the outline changes shape instead of just turning.
    if (std::fmod(l, 2.0f) > 0.5f) drift = -drift;
    return rest + amplitude * std::sin(angle * frequency + drift + 1.7f * l);
}

// The highest of three crests, which lies between about 0.49 and 0.63.
float ragged(float angle, float time) {
    float top = 0;
    for (int l = 0; l < 3; ++l) top = std::max(top, crest(angle, time, l));
    return top;
}

float sparks(V2 p, float time) {
    // Subtracting time makes the cells climb, by 0.55 / 3 or about 0.18 of the height a second.
    const V2 grid{p.x, 3.0f * p.y - 0.55f * time};
    const V2 cell{std::floor(grid.x), std::floor(grid.y)};
    const V2 local{fract(grid.x), fract(grid.y)};
    const float seed = hash(cell);
    // Kept away from the cell's border, since neighbouring cells are not sampled and a spark's
    // core would be cut off there.
    const V2 spot{hash({cell.x + 7.1f, cell.y + 1.3f}) * 0.6f + 0.2f, hash({cell.x + 3.7f, cell.y + 9.2f}) * 0.6f + 0.2f};
    const float dx = local.x - spot.x, dy = local.y - spot.y;
    const float near = dx * dx + dy * dy;
    const float phase = hash({cell.x + 11.3f, cell.y + 5.9f}) * TAU;
    // Clamping the sine leaves a spark dark for half its cycle, and the cube narrows the flash.
    const float blink = std::pow(std::max(std::sin(time * (2.0f + 3.0f * seed) + phase), 0.0f), 3.0f);
    const float lit = seed >= 0.7f ? 1.0f : 0.0f;
    return lit * blink * (1.8f * std::exp(-260.0f * near) + 0.3f * std::exp(-40.0f * near));
}

float mist(float around, float up, float time) {
    const float s = MIST_SPEED;
    const float slosh = 0.18f * std::sin(0.92f * around + 1.7f * s * time);
    const float a = fbm({around - 0.9f * s * time, 2.2f * up + slosh + 0.15f * s * time});
    const float b = fbm({0.58f * around + 0.55f * s * time + 40.0f, 1.6f * up - 0.1f * s * time});
    const float c = fbm({2.3f * around - 1.4f * s * time + 17.0f, 3.4f * up + 0.5f * slosh + 0.2f * time});
    // A weighted sum below 0.32 becomes a clear gap, and one from 0.945 up is full mist.
    return clamp01((0.6f * a + 0.45f * b + 0.25f * c - 0.32f) * 1.6f);
}

// Takes t from 0 to 1, which `ring` ensures. At 0.54, halfway between the second and third stops,
// the result is (25, 154, 156) / 255.
std::array<float, 3> liquid_ramp(float t) {
    static constexpr std::array<std::array<float, 3>, 5> stops{{
        {6, 34, 46}, {16, 118, 132}, {34, 190, 180}, {92, 222, 168}, {186, 246, 230}}};
    auto blend = [](const std::array<float, 3>& a, const std::array<float, 3>& b, float f) {
        return std::array<float, 3>{mix(a[0], b[0], f) / 255.0f, mix(a[1], b[1], f) / 255.0f, mix(a[2], b[2], f) / 255.0f};
    };
    if (t < 0.42f) return blend(stops[0], stops[1], t / 0.42f);
    if (t < 0.66f) return blend(stops[1], stops[2], (t - 0.42f) / 0.24f);
    if (t < 0.84f) return blend(stops[2], stops[3], (t - 0.66f) / 0.18f);
    return blend(stops[3], stops[4], (t - 0.84f) / 0.16f);
}

Fog ground_fog(V2 uv, float angle, float around, float time) {
    const float across = std::fabs(uv.y - 0.5f) * 2.0f;
    // Comes to about 0.46 to 0.67, so the fog ends before the mesh's own border at `across` 1.
    const float reach = 0.2f + (ragged(angle, time) - 0.3f) * 1.4f;
    const float fog = mist(around, 1.5f * uv.y, time);
    const float wisps = smoothstep(0.2f, 0.75f, fog);
    const float density = smoothstep(reach, 0.2f * reach, across) * wisps;
    return {0.42f * density, fog};
}

Fog curtain_fog(V2 uv, float angle, float around, float time, float scale) {
    const float top = ragged(angle, time);
    const float fog = mist(around, uv.y, time);
    const float wisps = smoothstep(0.25f, 0.8f, fog);
    const float rise = smoothstep(top + 0.12f, top - 0.35f, uv.y) * smoothstep(0.08f, 0.26f, uv.y);
    const float spark = sparks({40.0f * uv.x * scale, uv.y}, time);
    // The ragged top does not cut the sparks, so they fly above the mist. The sum may exceed 1;
    // `ring` clamps it.
    return {0.32f * rise * wisps + spark * smoothstep(0.08f, 0.24f, uv.y), fog + 0.5f * spark};
}

// A dip can take the light down to 0.43 just after lighting, but only to 0.88 once warm. A start
// later than the clock counts as warm.
float lamp(float clock, float on) {
    const float age = clock - on;
    const float warm = age < 0 ? 1.0f : smoothstep(0, WARM_S, age);
    const float slow = noise({0.6f * clock, 7.3f});
    const float grain = noise({2.3f * clock, 1.7f});
    const float dip = smoothstep(0.34f, 0.12f, slow) * (0.7f + 0.3f * grain);
    return 1.0f - (0.12f + 0.45f * (1.0f - warm)) * dip;
}

V4 ring(V2 uv, const V4& colour, const V4& settings, float clock) {
    const float time = clock * settings[2];
    const float scale = settings[3];
    const float angle = uv.x * TAU * scale;
    const float around = 30.0f * uv.x * scale;
    const Fog f = settings[1] < 0.5f ? ground_fog(uv, angle, around, time) : curtain_fog(uv, angle, around, time, scale);
    const auto c = liquid_ramp(clamp01(0.85f * f.shade + 0.12f));
    // The lamp gets the raw clock, not the scaled `time`, because the start in `colour[3]` is a
    // clock reading.
    const float alpha = clamp01(f.opacity * settings[0] * lamp(clock, colour[3]));
    return {c[0] * 1.8f, c[1] * 1.8f, c[2] * 1.8f, alpha};
}

// Reads the same slow noise as `lamp`, so the glyphs dip together with the ring.
float flicker(float clock) {
    const float slow = noise({0.6f * clock, 7.3f});
    return 1.0f - 0.12f * smoothstep(0.34f, 0.12f, slow);
}

V4 glyph(const V4& shade, const V4& tint, float clock, bool premultiply) {
    // The brightest channel serves as the mask: black parts stay black, and strength 0 blackens
    // the whole glyph.
    const float light = std::max(shade[0], std::max(shade[1], shade[2]));
    const float k = light * tint[3] * flicker(clock) * (premultiply ? shade[3] : 1.0f);
    return {tint[0] * k, tint[1] * k, tint[2] * k, shade[3]};
}

// Swings between 0.5 and 1 about every 2.9 s.
float pulse(float clock) { return 0.75f + 0.25f * std::sin(2.2f * clock); }

std::array<float, 3> crystal_glow(const V4& glow, float clock) {
    const float k = glow[3] * pulse(clock);
    return {glow[0] * k, glow[1] * k, glow[2] * k};
}

}  // namespace client::battle::xpring::shade
