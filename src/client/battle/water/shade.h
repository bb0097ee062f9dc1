// The water shader's maths on the CPU, function for function as
// water.mat computes it, so that the tests can hold the shader's rules:
// the hashed value noise, the contact fade at the waterline and the
// fragment's colour, foam and opacity.
#pragma once

#include <array>
#include <cstdint>

namespace client::battle::water::shade {

struct V2 {
    float x = 0, y = 0;
};

// The look of the water, as the material's uniform record holds it.
struct Look {
    std::array<float, 4> area{1, 1, 0, 0};
    std::array<float, 4> shallow{0.025f, 0.06f, 0.058f, 0.38f};
    std::array<float, 4> deep{0.003f, 0.02f, 0.034f, 0.96f};
    std::array<float, 4> foam{0.82f, 0.90f, 0.88f, 0.5f};
    float foam_width = 0.42f;
    float depth_scale = 1.2f;
    float shore_scale = 6.0f;
    float shore_fade = 2.2f;
    std::array<float, 4> strokes{0.32f, 0.3f, 1.25f, 0.05f};
    float contact_m = 0.3f;
};

float smoothstep(float e0, float e1, float x);
std::uint32_t scramble_bits(std::uint32_t x);
float bits_to_unit(std::uint32_t x);
// The bit pattern of f; -0 is taken as +0, so both sides of an axis hash
// alike.
std::uint32_t float_bits(float f);
std::uint32_t hash_bits2(V2 p);
float hash(V2 cell);
// Smoothed value noise over the unit lattice, in 0..1.
float noise(V2 p);

// The depths one texel either side of the point, in metres.
struct Around {
    float east = 0, west = 0, north = 0, south = 0;
};
// The fade where water meets ground: the depth change per metre across the
// point tells how far the waterline is; 0 on it, 1 from 1.2 contact widths.
// `texel` is one over the depth image's size.
float contact(const Look& look, V2 texel, float depth, const Around& around);

// What the fragment makes of one point before the contact fade.
struct Surface {
    std::array<float, 3> colour{};
    float alpha = 0;      // the water's own opacity
    float deepness = 0;
    float foam = 0;
    float lip = 0;
    float rim = 0;        // max(foam, lip)
    float reflectance = 0;  // the factor the base reflectance is scaled by
};
// world: world x/z; t: shader time in seconds; depth and shore in metres
// as read from the depth image.
Surface surface(const Look& look, V2 world, float t, float depth, float shore);
// The final opacity: the larger of the water's and the rim's, faded by
// `melt` (contact()).
float final_alpha(const Look& look, const Surface& s, float melt);

}  // namespace client::battle::water::shade
