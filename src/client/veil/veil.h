// The veil wall: a see-through curtain standing on a circle, added onto
// what lies behind it. For now its material is a plain glow over the
// standard material: additive, unlit, double-sided, as bright as its
// strength; the drifting bands, the footing and the sparks of its own
// shader are still to come, and will keep these calls.
//
//   auto mesh = meshes.add(client::veil::wall(5, 2.4f));
//   auto veil = client::veil::settings(colour, 1.4f, 1.0f, 0.85f);
//   auto look = materials.add(client::veil::material(veil));
//   veil.strength = 0.5f;
//   *materials.get_mut(look) = client::veil::material(veil);
#pragma once

#include "render/color.h"
#include "render/material.h"
#include "render/mesh.h"

namespace client::veil {

// What the veil's own shader will read; the stand-in reads colour and
// strength.
struct VeilSettings {
    render::Color colour;  // linear
    float strength = 0;    // 0..1, raised by the veil's owner
    float speed = 0, sparkle = 0, base = 0;
    bool operator==(const VeilSettings&) const = default;
};

// An open cylinder round +y from y = 0 to `height`: 97 columns (the last
// repeats the first) of a foot and a top vertex, outward normals, u round,
// v up; 194 vertices, 576 indices.
render::Mesh wall(float radius, float height);

// The settings of a veil of the colour (Color::srgb of its sRGB
// components), at strength 0.
VeilSettings settings(render::Color colour, float speed, float sparkle, float base);
// The veil's material for its settings: nothing at strength 0, the
// colour's glow at 1.
render::StandardMaterial material(const VeilSettings& settings);

}  // namespace client::veil
