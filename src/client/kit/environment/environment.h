// Image-based light painted in code: no environment images ship with the
// game, so small cube textures are made from a three-colour sky palette
// (straight up, the horizon, straight down), a blurred one for the diffuse
// light and a sharper one with mips for the reflections.
//
//   render::EnvironmentLight l = client::kit::environment::light(images, diffuse, specular, 1100);
#pragma once

#include <array>
#include <cstdint>

#include "engine/engine.h"
#include "render/components.h"
#include "render/image.h"

namespace client::kit::environment {

// Linear colours straight up, at the horizon, straight down (the look's
// palettes are the same type).
using Palette = std::array<::render::Color, 3>;

// A cube of `size` texels a side with `mips` levels, sRGB RGBA8, which
// depends only on the height of a direction: the horizon colour blending
// to the upward one above and the downward one below, by the square root
// of the height. Softness (and in later levels the level) pulls every
// direction toward the horizon, standing in for the blur of a filter.
::render::Image cube(const Palette& palette, std::uint32_t size, std::uint32_t mips, float softness);

// The diffuse cube (16 texels, 1 level, softness 0.4) and the specular
// cube (64 texels, 7 levels, softness 0) added to the store, as a light of
// that intensity (the renderer's units: the look's intensities are turned
// into them by the factor the skies use, client::look::renderer_units).
::render::EnvironmentLight light(engine::Assets<::render::Image>& images, const Palette& diffuse,
                                 const Palette& specular, float intensity);

}  // namespace client::kit::environment
