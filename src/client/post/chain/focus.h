// The depth of field: how wide a pixel's blur is for the distance of what
// it shows, through a thin lens focused at the look's distance. The focus
// step (focus.mat) blurs the linear picture by this circle before bloom and
// tone, so that bright far light spreads as it would through a lens.
#pragma once

#include <array>

#include "render/effects.h"

namespace client::post::chain::focus {

// What the focus step needs of a lens for a picture `height` pixels high:
// (circle in pixels at infinity, focal distance in metres, the camera's near
// plane, the largest circle in pixels).
using Lens = std::array<float, 4>;

// The focal length of a camera of vertical field of view `fov_y` (radians)
// on the lens's sensor.
float focal_length(const ::render::DepthOfField& d, float fov_y);

// The lens for a picture `height` pixels high; the circle at infinity is
// f^2 / (N (s - f)) on the sensor, which the look's softness sets to its
// pixels of a 1080-pixel-high picture.
Lens lens(const ::render::DepthOfField& d, float fov_y, float near, float height);

// The diameter in pixels of the circle of confusion at `distance` metres
// (infinite for the sky): zero at the focal distance, growing toward the
// circle at infinity beyond it and faster in front of it, never above the
// largest circle. Distances beyond the lens's `max_depth` count as at it.
float circle(const Lens& l, float distance, float max_depth);

}  // namespace client::post::chain::focus
