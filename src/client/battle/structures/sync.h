#pragma once

// Buildings: one presentation entity per tower, gate and wonder the seat's
// frame reports, kept in step with the scene by `sync`. A building is never
// edited: when its structure's sight, standing or grade changes it is
// despawned and built again in the same frame. It is made of the art
// library's prop, or on an asset-pack battlefield of the pack's graded
// props, or failing both a plain shape in the building colour.
//
//     app.add_systems(engine::Update, ENGINE_SYSTEM(structures::sync));

#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "client/art/art.h"
#include "client/battle/land/land.h"
#include "client/battle/scene/scene.h"
#include "client/battle/scenery/scenery.h"
#include "client/battle/structures/building.h"
#include "client/battle/structures/shared.h"
#include "client/battle/units/looks.h"
#include "client/battle/units/selection.h"
#include "client/config/game.h"
#include "client/net/match_info.h"
#include "client/view/rotation.h"
#include "engine/engine.h"
#include "render/gltf/gltf.h"
#include "render/material.h"
#include "render/mesh.h"

namespace client::battle::structures {

// A loaded prop of the art library: its first scene and its size.
struct PropModel {
    render::gltf::SceneRef scene;
    std::array<float, 3> size{1, 1, 1};
};

// What building one structure reads and writes.
struct Builder {
    engine::Commands& commands;
    const scene::Scene& scene;
    const config::Game& game;
    const view::ViewRotation& rotation;
    std::uint8_t local_seat = 0;
    const art::Art* art = nullptr;  // absent: no prop is found
    const art::GltfStore* gltfs = nullptr;
    bool kit_land = false;
    units::Looks& looks;
    engine::Assets<render::Mesh>& meshes;
    engine::Assets<render::StandardMaterial>& materials;
    float now = 0;  // game time, seconds
    SharedParts* shared = nullptr;  // absent: every part is made anew

    // The mesh of a plain shape, shared with the buildings that show the
    // same one.
    engine::Handle<render::Mesh> shape_mesh(bool cylinder, engine::Vec3 size);
    // A flat ring lying in its xy plane, shared likewise.
    engine::Handle<render::Mesh> ring_mesh(float inner, float outer, std::uint32_t segments);
    // A plain standard material of an sRGB colour, shared likewise.
    engine::Handle<render::StandardMaterial> standard(render::Color srgb, bool blend, bool unlit, float roughness);

    // The art library's prop of that name once its model is loaded.
    std::optional<PropModel> prop(std::string_view name) const;
};

// The building entity itself, before its children: its record, placed at
// `place` turned by `turn`, scoped to the match.
engine::Entity spawn_root(Builder& b, const Building& record, engine::Vec3 place, engine::Quat turn);

// A building as its plain shape, in `material`.
void spawn_plain(Builder& b, const Building& record, const protocol::frame::StructureView& v, engine::Vec3 place,
                 engine::Quat turn, engine::Handle<render::StandardMaterial> material);

// A new standard material: sRGB colour with its alpha, blended, lit or not.
engine::Handle<render::StandardMaterial> clear_material(Builder& b, render::Color srgb, bool unlit);

// Builds the structure's building (and its children) from scratch.
void build(Builder& b, sim::ids::StructureId id, const protocol::frame::StructureView& v);

// The building entities the last frame left, by structure, scratch reused
// every frame.
struct SyncState {
    std::vector<sim::ids::StructureId> current;
    SharedParts shared;
};

void sync(engine::Commands commands, engine::Res<scene::Scene> scene, engine::Res<config::Game> game,
          engine::Res<net::MatchInfo> info, engine::Res<view::ViewRotation> rotation, engine::Res<engine::Time> time,
          engine::OptRes<art::Art> art, engine::OptRes<art::GltfStore> gltfs,
          engine::OptRes<scenery::KitLand> kit_land, engine::ResMut<units::Looks> looks,
          engine::ResMut<engine::Assets<render::Mesh>> meshes,
          engine::ResMut<engine::Assets<render::StandardMaterial>> materials,
          engine::Query<engine::Entity, const Building, engine::Transform> buildings,
          engine::Local<SyncState> state);

// Shows a wonder's selection ring while its structure is the selected one.
void badges(engine::Res<units::Selection> selection, engine::Query<const Building> buildings,
            engine::Query<engine::Entity, const Badge, const engine::Parent, engine::Visibility> rings);

// Puts newly built buildings on the battlefield's ground.
void settle(engine::OptRes<land::Land> land,
            engine::Query<engine::Transform, engine::Added<Building>> fresh);

}  // namespace client::battle::structures
