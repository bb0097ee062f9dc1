#pragma once

// The maths of the gear material, written once here so that its fragment
// shader follows it line by line: the metal areas of a model's colour
// (grey, moderately lit) are found by colour alone, then tinted, made more
// or less metallic and rough, and at the top finishes glow with a slow
// pulse, on the metal and faintly along the silhouette.
//
//     const gear::Shaded out = gear::shade(gear::settings(finish), {colour, alpha, metallic, roughness}, n_dot_v, time);

#include <array>
#include <cstdint>

namespace client::battle::gear {

using Rgb = std::array<float, 3>;

// The look of one finish, as the shader takes it (raw values, no colour
// conversion).
struct Settings {
    std::array<float, 4> tint{1, 1, 1, 1};  // rgb multiplies the metal colour
    std::array<float, 4> glow{0, 0, 0, 0};  // rgb colour, a strength
    float metallic = 0;                     // given to metal areas
    float roughness = 0.85f;                // perceptual, given to metal areas
    float sheen = 0;                        // extra brightness of the tinted metal
    float pulse_hz = 0.6f;
    float ceiling = 0.9f;  // lightness above which an area is no longer metal, over 0.09
    bool operator==(const Settings&) const = default;
};

// The finishes 0 to 7 (a finish past 7 reads as 7).
Settings settings(std::uint8_t finish);

float smoothstep(float e0, float e1, float x);

// How much of an area of this colour counts as metal, 0 to 1: grey (little
// saturation) and lit between the dark floor and the ceiling.
float metal_mask(const Rgb& colour, float ceiling);

// What the standard material would have shown at a fragment.
struct Surface {
    Rgb colour;
    float alpha = 1;
    float metallic = 0;
    float roughness = 0.5f;
    Rgb emissive{0, 0, 0};
};

// The fragment after the gear: `n_dot_v` is the cosine between the normal
// and the direction to the viewer, `time` the engine's seconds.
Surface shade(const Settings& s, const Surface& in, float n_dot_v, float time);

}  // namespace client::battle::gear
