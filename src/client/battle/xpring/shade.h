// The ring's, the glyphs' and the crystals' fragment maths on the CPU,
// written once here and followed line by line by xpring.mat.in,
// glyph.mat.in and crystal.mat.in, so that the tests can hold the shaders
// to their edge cases. The hash and value noise are the shaders' shared
// ones (client/kit/terrain/hash.glsl and its C++ twin).
//
//   shade::Out out = shade::ring({u, v}, colour, settings, clock);
#pragma once

#include <array>

#include "client/kit/terrain/shade.h"

namespace client::battle::xpring::shade {

using V2 = kit::terrain::shade::V2;
using V4 = std::array<float, 4>;

inline constexpr float TAU = 6.2831853f;
inline constexpr float WARM_S = 6.0f;
inline constexpr float MIST_SPEED = 0.12f;

// The shading language's smoothstep; with e0 > e1 it falls from 1 to 0.
float smoothstep(float e0, float e1, float x);

// Three octaves of the shared value noise.
float fbm(V2 p);
// One layer of the ring's wavy top edge.
float crest(float angle, float time, int layer);
// The highest of the three crests (never below 0).
float ragged(float angle, float time);
// Blinking points rising up a curtain.
float sparks(V2 p, float time);
// Drifting mist in [0, 1].
float mist(float around, float up, float time);
// The teal colour ramp (linear mixes of the sRGB stops over 255).
std::array<float, 3> liquid_ramp(float t);

struct Fog {
    float opacity = 0;
    float shade = 0;
};
Fog ground_fog(V2 uv, float angle, float around, float time);
Fog curtain_fog(V2 uv, float angle, float around, float time, float scale);

// The lamp factor at shader time `clock` for a lamp lit at `on`: fully warm
// for a lamp lit in the future, deep dips for 6 s after lighting.
float lamp(float clock, float on);

// One ring fragment: linear rgb and alpha (straight, not premultiplied).
// colour.a is the lamp time; settings (opacity, kind, time rate, scale).
V4 ring(V2 uv, const V4& colour, const V4& settings, float clock);

// The glyphs' flicker, on the lamp's slow noise.
float flicker(float clock);
// One glyph fragment from the standard material's base colour `shade` and
// the tint (rgb, strength); premultiplied when the base's blending asks.
V4 glyph(const V4& shade, const V4& tint, float clock, bool premultiply);

// The crystals' pulse, between 0.5 and 1.
float pulse(float clock);
// What a crystal adds to the emissive colour.
std::array<float, 3> crystal_glow(const V4& glow, float clock);

}  // namespace client::battle::xpring::shade
