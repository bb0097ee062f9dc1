/*
 * Turns a look's depth of field into the four packed floats of a Lens and reads a pixel's blur
 * diameter off them; circle takes its slots by position, so it depends on the order in which lens
 * fills them.
 */
#include "client/post/chain/focus.h"

#include <algorithm>
#include <cmath>

namespace client::post::chain::focus {

float focal_length(const ::render::DepthOfField& d, float fov_y) {
    const float t = std::tan(fov_y / 2);
    return t > 0 ? 0.5f * d.sensor_height / t : 0.0f;
}

Lens lens(const ::render::DepthOfField& d, float fov_y, float near, float height) {
    const float f = focal_length(d, fov_y);
    // The floor keeps the divisor above zero when the focal distance is at or inside the focal
    // length.
    const float reach = std::max(d.focal_distance - f, 0.01f);
    float at_infinity = 0;
    if (f > 0 && d.aperture > 0 && d.sensor_height > 0)
        at_infinity = f * f / (d.aperture * reach) / d.sensor_height * height;
    return {std::isfinite(at_infinity) ? at_infinity : 0.0f, d.focal_distance, near, d.max_circle_of_confusion};
}

float circle(const Lens& l, float distance, float max_depth) {
    if (!(l[0] > 0)) return 0;
    const float z = std::min(distance, max_depth);
    // |z - s| / z, with the sky (z infinite) at 1.
    const float spread = std::isinf(z) ? 1.0f : std::abs(z - l[1]) / std::max(z, 1e-4f);
    return std::min(l[0] * spread, l[3]);
}

}  // namespace client::post::chain::focus
