#pragma once

// The maths of the team-dye material, written once here so that its
// shaders can follow it line by line: the fragment stage paints the
// green-keyed areas of a texture in the dye colour and lets them glow, the
// vertex stage makes banner cloth sway and ripple. Everything works on
// linear colours and the mesh's own (local) coordinates.
//
//     const recolour::Tinted out = recolour::dye(texel, emissive, settings);
//     const engine::Vec3 moved = local + recolour::sway(local, anchor, time_s, settings.cloth);

#include <array>
#include <cstdint>

#include "engine/transform.h"

namespace client::battle::recolour {

using engine::Vec3;

// The dye material's parameters.
struct Settings {
    std::array<float, 4> colour{1, 1, 1, 1};  // linear RGBA
    float strength = 2.8f;                     // brightness of the dyed areas
    float glow = 1.5f;                         // their emissive factor
    bool cloth = false;                        // the vertex stage sways the mesh
};

// How green a texel is beyond its other channels: g - max(r, b).
float green_key(Vec3 texel);

// How much of the dye a texel takes: smoothstep(0.02, 0.12, green key), so
// grey, red and blue texels keep their colour and clear green is replaced.
float mask(Vec3 texel);

struct Tinted {
    Vec3 base;      // the base colour's RGB (alpha unchanged)
    Vec3 emissive;  // the emissive RGB (alpha unchanged)
};

// The dyed colour mix(t, colour * max(t) * strength, m) and the emissive
// raised by colour * m * glow, with m the texel's mask.
Tinted dye(Vec3 texel, Vec3 emissive, const Settings& s);

// The cloth region, in local units: from its fixed top edge at z = -3.9,
// which stays still, to its free bottom edge at z = -1.1; nothing above
// z = -1.0 moves, nor the pole (|x| and |y| up to 0.09) it hangs from.
inline constexpr float cloth_top = -3.9f;
inline constexpr float cloth_bottom = -1.1f;
inline constexpr float pole_half_width = 0.09f;
inline constexpr float billow = 0.16f;
inline constexpr float swing_amplitude = 0.05f;

// The displacement of a vertex at local position p (zero unless `cloth`):
// a slow swing along x and a gusting ripple along y, weighted by a smooth
// rise from the cloth's lowest point, none on the pole or above z = -1.0.
// `anchor` is the mesh origin in the world, so that neighbouring banners
// move out of step; `time_s` the shader clock.
Vec3 sway(Vec3 p, Vec3 anchor, float time_s, bool cloth);

// The cache key of a dye colour: its sRGB components clamped to 0..1,
// times 255, rounded to the nearest whole number (red, green, blue, alpha).
std::array<std::uint8_t, 4> packed(const std::array<float, 4>& srgb);

}  // namespace client::battle::recolour
