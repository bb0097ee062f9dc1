// The water material: the standard material extended by `WaterLayers`,
// whose own shader (water.mat) paints the battlefield's standing water
// from a depth image: shallow to deep colour, colour bands along the
// shore, foam and a lapping lip at the waterline and a soft fade where the
// water meets the ground. Lit and blended; the lake plane is its one user.
//
//   auto m = waters.add(water::WaterMaterial{base, water::WaterLayers{settings, depth, flow}});
#pragma once

#include <array>

#include "client/battle/water/shade.h"
#include "engine/engine.h"
#include "render/image.h"
#include "render/material.h"

namespace client::battle::water {

// The look of the water; the defaults are the battlefield's.
struct WaterSettings {
    // World x/z to depth-image uv: uv = world.xz * area.xy + area.zw.
    std::array<float, 4> area{1, 1, 0, 0};
    std::array<float, 4> shallow{0.025f, 0.06f, 0.058f, 0.38f};  // rgb and opacity
    std::array<float, 4> deep{0.003f, 0.02f, 0.034f, 0.96f};
    std::array<float, 4> foam{0.82f, 0.90f, 0.88f, 0.5f};        // rgb and strength
    float foam_width = 0.42f;   // metres
    float depth_scale = 1.2f;   // metres per unit of the depth image's red
    float shore_scale = 6.0f;   // metres per unit of its green
    float shore_fade = 2.2f;    // metres from the shore over which water turns deep
    // x band strength, z bands per metre of shore distance; y and w unread.
    std::array<float, 4> strokes{0.32f, 0.3f, 1.25f, 0.05f};
    float contact_m = 0.3f;     // width of the fade where water meets ground
    bool operator==(const WaterSettings&) const = default;

    // The same values as the shader maths' record.
    shade::Look look() const;
};

struct WaterLayers {
    WaterSettings settings;
    // Red: depth below the surface / depth_scale; green: distance to the
    // nearest dry point / shore_scale. Sampled with its own sampler.
    engine::Handle<::render::Image> depth;
    // The battlefield's flow image: bound with the material, not read.
    engine::Handle<::render::Image> flow;

    ::render::MaterialSource source(const ::render::StandardMaterial& base) const;
    void write(::render::MaterialWriter& w) const;
};

using WaterMaterial = ::render::Extended<::render::StandardMaterial, WaterLayers>;

// Registers the water material's kind. The battle plugin adds it and
// registers the water systems itself.
struct WaterPlugin : engine::Plugin {
    void build(engine::App& app) override;
};

}  // namespace client::battle::water
