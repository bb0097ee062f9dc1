#pragma once

// The layered terrain material: the standard material (white, roughness
// 0.92, reflectance 0.2) extended by `TerrainLayers`, up to eight ground
// layers blended by two control images, with a shade image, a flow image,
// two stone maps, the layers' tints, a colour grade and the ground-shake
// record. `material` makes the plain four-layer one with neutral values
// (the demo terrain); `layered` the full look that the battlefield's and
// the island's builders put on their own meshes.
//
//   auto m = terrain::material(*spec, "moba/terrain", server);
//   if (m) entity.insert(render::MeshMaterial<terrain::TerrainMaterial>{materials.add(*m)});

#include <array>
#include <optional>
#include <string>
#include <utility>

#include "client/kit/terrain/files.h"
#include "client/kit/terrain/mesh.h"
#include "engine/engine.h"
#include "render/material.h"

namespace client::kit::terrain {

using Vec4 = std::array<float, 4>;

// The shading settings (meanings as the fragment code uses them); the
// defaults are the neutral values but for `tiles` and `area`, which
// `material` takes from the terrain file.
struct TerrainSettings {
    Vec4 tiles{1, 1, 1, 1};    // tile size in metres of layers a to d
    Vec4 tiles_b{1, 1, 1, 1};  // of layers e to h
    // World (x, z) to image uv of the control, shade and flow images:
    // uv = (x, z) × xy + zw.
    Vec4 area{1, 1, 0, 0};
    // Per layer a to h, rgb (w not read).
    std::array<Vec4, 8> tints{Vec4{1, 1, 1, 1}, Vec4{1, 1, 1, 1}, Vec4{1, 1, 1, 1}, Vec4{1, 1, 1, 1},
                              Vec4{1, 1, 1, 1}, Vec4{1, 1, 1, 1}, Vec4{1, 1, 1, 1}, Vec4{1, 1, 1, 1}};
    float sharpness = 1;
    float normal_strength = 1;
    float shading = 0;
    float rim = 0;
    float blend_depth = 0;
    float variety = 0;
    float extra = 0;
    float detail = 1;
    Vec4 shadow{1, 1, 1, 1};
    Vec4 cool{1, 1, 1, 1};
    Vec4 warm{1, 1, 1, 1};
    Vec4 grade{1, 0, 0.2f, 0};
    Vec4 strokes{};
    Vec4 fringe{0, 0, 0, 1};
    Vec4 paving{};
    Vec4 glow{};
    bool operator==(const TerrainSettings&) const = default;
};

using ImageHandle = engine::Handle<::render::Image>;

// Whether the settings are the neutral ones (tiles, area, sharpness and
// normal strength aside): the plain weighted mix of the layers.
bool plain(const TerrainSettings& s);

// The extension: settings, images and the ground-shake record.
struct TerrainLayers {
    TerrainSettings settings;
    ImageHandle control;
    std::array<ImageHandle, 8> base;    // layers a to h, colour
    std::array<ImageHandle, 8> normal;  // layers a to h, linear
    ImageHandle shade;                  // none: opaque white
    ImageHandle control_b;
    ImageHandle flow;
    ImageHandle stones_c, stones_d;
    Tremor tremor;
    bool operator==(const TerrainLayers&) const = default;

    ::render::MaterialSource source(const ::render::StandardMaterial& base) const;
    void write(::render::MaterialWriter& w) const;
};

// The drawn material. Its compiled material declares only the scalar
// settings of the base (colour, roughness, metallic, reflectance,
// emissive): the terrain's images take every sampler a lit material has
// to spare.
struct TerrainMaterial {
    ::render::StandardMaterial base;
    TerrainLayers extension;

    ::render::MaterialSource source() const { return extension.source(base); }
    void write(::render::MaterialWriter& w) const;
};

// The plain four-layer material of a terrain file: the splat image "{dir}/splat.png"
// for every control-type slot, layers 1 to 4 for a to d and layer 1 for e
// to h, neutral settings, no shock. Nothing when the terrain file has fewer than
// four layers. A layer path that leaves the art root is refused with a
// warning naming it; that layer shows its fallback.
std::optional<TerrainMaterial> material(const TerrainSpec& spec, const std::string& dir, engine::AssetServer& assets);

// The caller's four images, in this order.
struct TerrainImages {
    ImageHandle control, control_b, shade, flow;
};
// The square the images cover: its corner (world x, z) and side in metres.
struct TerrainArea {
    float corner_x = 0, corner_z = 0, side = 1;
};
using StoneMaps = std::pair<ImageHandle, ImageHandle>;

// The full look: with a land description its first four layers replace the
// terrain file's (then an empty list of the file still gives a material) and its layers 5
// to 8 take e to h with `extra` 1; with stone maps paving is on. Nothing
// when there are fewer than four layers to use.
std::optional<TerrainMaterial> layered(const TerrainSpec& spec, const std::optional<LandSpec>& land,
                                       const TerrainImages& images, const std::optional<StoneMaps>& stones,
                                       const TerrainArea& area, engine::AssetServer& assets);

// Registers the terrain material kind (and the shaders' clock it times its
// wave with). KitPlugin adds it.
struct TerrainPlugin : engine::Plugin {
    void build(engine::App& app) override;
};

}  // namespace client::kit::terrain
