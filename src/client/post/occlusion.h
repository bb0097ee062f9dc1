// The occlusion step: creases and corners darkened from the scene depth.
#pragma once

#include <array>

namespace client::post::occlusion {

// strength: (how far the visibility darkens, 0 to 1; unused...).
struct Occlusion {
    std::array<float, 4> strength{0, 0, 0, 0};
    friend bool operator==(const Occlusion&, const Occlusion&) = default;
};

// What the picture is multiplied by where the visibility (1 open, 0 fully
// occluded) is v.
float factor(const Occlusion& o, float visibility);

// Visibility from the depth round a pixel and a ring of eight samples
// about it, opposite ones four apart: 1 on a plane, less where both of a
// pair stand nearer (a crease or a contact), by up to a radius of depth.
// The step computes it at half resolution; depths as for the soft edges.
float visibility(float here, const std::array<float, 8>& ring, float radius_depth);

}  // namespace client::post::occlusion
