#pragma once

// The wind shader's maths on the CPU, followed line by line by
// wind.mat.in, so that the tests can hold it to its edge cases: the gust
// field rolling over the map, the three-sine sway and the displacement of
// one vertex.
//
//   V3 moved = sway::blown(wind_settings, world, anchor, local_y, t);

#include "client/kit/wind/wind.h"

namespace client::kit::wind::sway {

struct V3 {
    float x = 0, y = 0, z = 0;
    bool operator==(const V3&) const = default;
};

// Three sines of unrelated frequencies whose amplitudes sum to 1.
float wave(float v);
// The gust factor at a ground point (x, z) at shader time t, between the
// calm floor and 1.
float gust_at(const WindSettings& s, float x, float z, float t);
// The displacement of a vertex at `world` of a mesh whose origin is at
// `anchor`, at local height h (the vertex's model-space y).
V3 blown(const WindSettings& s, V3 world, V3 anchor, float h, float t);

}  // namespace client::kit::wind::sway
