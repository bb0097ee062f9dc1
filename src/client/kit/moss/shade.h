#pragma once

// The moss shader's maths on the CPU, followed line by line by moss.mat.in,
// so that the tests can hold it to its edge cases: the patch noise in the
// scene's world, the coverage of a face by how far it points up, and the
// stone's colour and roughness under the moss.
//
//   float c = shade::coverage(rocks_settings, {x, y, z}, up);

#include <array>

#include "client/kit/moss/moss.h"

namespace client::kit::moss::shade {

struct V3 {
    float x = 0, y = 0, z = 0;
    bool operator==(const V3&) const = default;
};

// Two octaves of the shared value noise over the ground plane, in [0, 1].
float patches(const MossSettings& s, V3 world);
// The moss cover from 0 to 1 of a face whose world normal has upward
// component `up`.
float coverage(const MossSettings& s, V3 world, float up);

struct Out {
    V3 base{};          // linear rgb
    float roughness = 0;
    float cover = 0;
};
// The stone's base colour (rgb) and roughness under the moss.
Out fragment(const MossSettings& s, V3 base, float roughness, V3 world, float up);

}  // namespace client::kit::moss::shade
