// The veil wall: a see-through curtain standing on a circle, glowing wavy
// bands drifting round it, a brighter footing, a soft top and scattered
// blinking sparks, all added onto what lies behind it. `wall` is the
// cylinder, `material` its look over the standard material (strength 0
// until its owner raises it), `VeilPlugin` registers the material kind.
//
//   auto mesh = meshes.add(client::veil::wall(5, 2.4f));
//   auto look = materials.add(client::veil::material(colour, 1.4f, 1.0f, 0.85f));
//   materials.get_mut(look)->extension.settings.strength = 0.5f;
#pragma once

#include "engine/engine.h"
#include "render/color.h"
#include "render/material.h"
#include "render/mesh.h"

namespace client::veil {

// The renderer, whichever headers came before.
namespace render = ::render;

// What the veil's shader reads.
struct VeilSettings {
    render::Color colour;  // linear; alpha not read
    float strength = 0;    // overall opacity, raised by the veil's owner
    float speed = 0;       // time scale of all motion
    float sparkle = 0;     // weight of the sparks
    float base = 0;        // weight of the glowing footing
    bool operator==(const VeilSettings&) const = default;
};

struct VeilLayers {
    VeilSettings settings;

    render::MaterialSource source(const render::StandardMaterial& base) const;
    void write(render::MaterialWriter& w) const;
};
using VeilMaterial = render::Extended<render::StandardMaterial, VeilLayers>;

// An open cylinder round +y from y = 0 to `height`: 97 columns (the last
// repeats the first) of a foot and a top vertex, outward normals, u round,
// v up; 194 vertices, 576 indices.
render::Mesh wall(float radius, float height);

// The veil's base: linear white, additive, unlit, double-sided, not culled.
render::StandardMaterial base_material();
// A veil of the (linear) colour at strength 0.
VeilMaterial material(render::Color colour, float speed, float sparkle, float base);

struct VeilPlugin : engine::Plugin {
    void build(engine::App& app) override;
};

}  // namespace client::veil
