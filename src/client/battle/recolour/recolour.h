#pragma once

// Team dye on meshes. Whoever places a seat's model or prop marks it (see
// marks.h); the observer `dye` and the system `dye_parts` then swap each
// marked mesh's standard material for a dyed copy of it, which paints the
// texture's green-keyed areas in the dye colour and, for cloth, makes the
// mesh wave. Equal inputs share one dyed material.
//
//     app.add_plugin(recolour::RecolourPlugin{});
//     commands.spawn(render::gltf::SceneRoot{scene}, recolour::Dyed{team}, recolour::Cloth{});
//     commands.entity(mesh).insert(recolour::DyePart{team});

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>

#include "client/battle/recolour/marks.h"
#include "engine/engine.h"
#include "render/gltf/gltf.h"
#include "render/material.h"

namespace client::battle::recolour {

// The dye's parameters over a copy of the source material; the shader reads
// the copy's own values as the standard material does.
struct RecolourLayers {
    render::Color colour = render::Color::white();  // linear RGBA
    float strength = 2.8f;                          // brightness of the dyed areas
    float glow = 1.5f;                              // their emissive factor
    float cloth = 0.0f;                             // 1: the vertex stage waves the mesh

    // The compiled variant with the source's shading, blending and culling,
    // which Filament fixes when a material is compiled.
    render::MaterialSource source(const render::StandardMaterial& base) const;
    void write(render::MaterialWriter& w) const;
};

using RecolourMaterial = render::Extended<render::StandardMaterial, RecolourLayers>;

// The dyed copy of `source` in `colour`, waving when `cloth`.
RecolourMaterial dyed_material(const render::StandardMaterial& source, render::Color colour, bool cloth);

// What makes two dyed materials the same: the source material, the dye to
// 8-bit sRGB precision and the cloth flag.
struct DyeKey {
    engine::AssetId material = 0;
    std::array<std::uint8_t, 4> srgb{};
    bool cloth = false;
    friend bool operator==(const DyeKey&, const DyeKey&) = default;
};

DyeKey key_of(engine::AssetId material, render::Color colour, bool cloth);

struct DyeKeyHash {
    std::size_t operator()(const DyeKey& k) const;
};

// One dyed material per distinct input, kept for the whole run.
struct Dyes {
    std::unordered_map<DyeKey, engine::Handle<RecolourMaterial>, DyeKeyHash> materials;

    // The dyed material for a mesh drawn with `source`: from the cache, or
    // made and cached; none while the source material is not loaded.
    std::optional<engine::Handle<RecolourMaterial>> material(const engine::Handle<render::StandardMaterial>& source,
                                                             render::Color colour, bool cloth,
                                                             const engine::Assets<render::StandardMaterial>& standard,
                                                             engine::Assets<RecolourMaterial>& dyed);
};

// When a model scene is in place: dyes every mesh below its root if the
// root, or else the root's parent, carries Dyed. A mesh whose material has
// not loaded by then keeps it.
void dye(const render::gltf::SceneInstanceReady& ready, engine::World& w);

// Dyes each DyePart mesh once its material has loaded, then drops the mark.
void dye_parts(engine::Commands commands, engine::ResMut<Dyes> dyes,
               engine::OptRes<engine::Assets<render::StandardMaterial>> standard,
               engine::ResMut<engine::Assets<RecolourMaterial>> dyed,
               engine::Query<engine::Entity, const DyePart, const render::MeshMaterial<render::StandardMaterial>,
                             engine::Opt<const Cloth>>
                   parts);

struct RecolourPlugin : engine::Plugin {
    void build(engine::App& app) override;
};

}  // namespace client::battle::recolour
