#pragma once

// Weathering of damaged buildings. A building (or a part of one) carries a
// Wear level; every mesh spawned below it, when its standard material is
// added, is given a weathered copy of that material with ash-grey blotches
// and dark cracks, more the higher the level. Meshes share one weathered
// material per source material and level.
//
//     app.add_plugin(wear::WearPlugin{});
//     commands.spawn(structures::Building{...}, wear::Wear{2});   // its meshes come out worn
//     commands.spawn(ring_mesh, ring_material, wear::Unworn{});    // this one never does

#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <utility>

#include "engine/engine.h"
#include "render/material.h"

namespace client::battle::wear {

// The wear level of the entity's subtree: 0 none, 1 light, 2 and more heavy.
struct Wear {
    std::size_t level = 0;
    friend bool operator==(const Wear&, const Wear&) = default;
};

// This mesh is never weathered.
struct Unworn {
    friend bool operator==(const Unworn&, const Unworn&) = default;
};

// The weathering's parameters over a copy of the source material.
struct WearLayers {
    render::Color ash = render::Color::linear(0.34f, 0.31f, 0.28f, 1.0f);      // blotch colour
    render::Color crack = render::Color::linear(0.05f, 0.045f, 0.04f, 0.9f);   // crack colour, opacity in alpha
    float wear = 0.0f;                                                       // 0 to 1
    float scale = 0.9f;                                                      // pattern frequency, per metre

    // The compiled variant with the source's shading, blending and culling.
    render::MaterialSource source(const render::StandardMaterial& base) const;
    void write(render::MaterialWriter& w) const;
};

using WearMaterial = render::Extended<render::StandardMaterial, WearLayers>;

// The weathered copy of `source` at a wear level.
WearMaterial weathered_material(const render::StandardMaterial& source, std::size_t level);

struct WearKeyHash {
    std::size_t operator()(const std::pair<engine::AssetId, std::size_t>& k) const;
};

// One weathered material per (source material, level), kept for the run.
struct Weathered {
    std::unordered_map<std::pair<engine::AssetId, std::size_t>, engine::Handle<WearMaterial>, WearKeyHash> materials;

    // From the cache, or made and cached; none while the source material is
    // not loaded.
    std::optional<engine::Handle<WearMaterial>> material(const engine::Handle<render::StandardMaterial>& source,
                                                         std::size_t level,
                                                         const engine::Assets<render::StandardMaterial>& standard,
                                                         engine::Assets<WearMaterial>& worn);
};

// Gives each newly added standard-material mesh without Unworn the
// weathered material of the nearest ancestor carrying Wear, unless that
// level is 0. The mesh's own Wear is not read; a mesh whose material has
// not loaded yet is left as it is.
void weather(engine::Commands commands, engine::ResMut<Weathered> weathered,
             engine::OptRes<engine::Assets<render::StandardMaterial>> standard,
             engine::ResMut<engine::Assets<WearMaterial>> worn,
             engine::Query<engine::Entity, const render::MeshMaterial<render::StandardMaterial>,
                           engine::Added<render::MeshMaterial<render::StandardMaterial>>, engine::Without<Unworn>>
                 added,
             engine::Query<const engine::Parent> parents, engine::Query<const Wear> levels);

struct WearPlugin : engine::Plugin {
    void build(engine::App& app) override;
};

}  // namespace client::battle::wear
