// The irradiance of a cube image as the renderer's indirect light takes it:
// nine coefficients per colour of the polynomial
//   c0 + c1 y + c2 z + c3 x + c4 yx + c5 yz + c6 (3z^2 - 1) + c7 zx + c8 (x^2 - y^2),
// fitted by least squares (texels weighted by their solid angle) to the
// cube's level 0 in linear light. A cube that already stands for blurred
// light (a diffuse cube) is fitted as it is, not convolved again.
#pragma once

#include <array>
#include <optional>

#include "render/image.h"

namespace render {

using Harmonics = std::array<std::array<float, 3>, 9>;

// None unless the image is a valid 8-bit cube.
std::optional<Harmonics> irradiance_harmonics(const Image& cube);

// The direction through texel (column j, row o) of a face of side n, in the
// cube-face order +X, -X, +Y, -Y, +Z, -Z with row 0 at the top: not
// normalised.
std::array<float, 3> face_direction(int face, std::uint32_t o, std::uint32_t j, std::uint32_t n);

// The fitted polynomial at a unit direction.
std::array<float, 3> evaluate(const Harmonics& h, const std::array<float, 3>& dir);

}  // namespace render
