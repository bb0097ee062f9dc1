/*
 * Turns a set of triangles into an entity of its own that looks like the mesh entity it came from.
 * The work happens in two steps: the mesh, transform and optional debris are set up at once
 * through the command buffer, while the source's look is copied by a queued command that has
 * access to the whole world. The caller gets the new entity's id before that copy has run. Pieces
 * are tied to the in-game state and go away when it is left.
 */
#include "client/battle/dissect/pieces.h"

#include "client/battle/dissect/breaking.h"
#include "client/battle/fade/marks.h"
#include "client/battle/gear/gear.h"
#include "client/battle/recolour/marks.h"
#include "client/battle/recolour/recolour.h"
#include "client/battle/wear/wear.h"
#include "client/kit/moss/moss.h"
#include "client/kit/wind/wind.h"
#include "client/states/app_state.h"
#include "engine/state.h"
#include "render/components.h"
#include "render/material.h"

namespace client::battle::dissect {

namespace {

// Runs once per listed type and skips those the source lacks, so a list of every possible material
// copies just the one in use. The value is copied out before insert is called, because inserting
// may move the storage that c points into.
template <class... Ts>
void copy_from(engine::World& w, engine::Entity from, engine::Entity to) {
    (
        [&] {
            if (const Ts* c = w.get<Ts>(from)) w.insert(to, Ts(*c));
        }(),
        ...);
}

}  // namespace

std::optional<engine::Entity> spawn_piece(engine::Commands& commands, engine::Assets<::render::Mesh>& meshes,
                                          const ::render::Mesh& mesh, engine::Entity source,
                                          const engine::GlobalTransform& placed,
                                          const std::vector<Triangle>& triangles, engine::Vec3 centre,
                                          std::optional<Debris> debris) {
    std::optional<::render::Mesh> piece = sub_mesh(mesh, triangles, centre);
    // Checked before anything is spawned, so a failed mesh leaves no empty entity behind.
    if (!piece) return std::nullopt;
    auto entity = commands.spawn(::render::Mesh3d{meshes.add(std::move(*piece))}, piece_transform(placed, centre),
                                 engine::DespawnOnExit<states::AppState>{states::AppState::InGame});
    if (debris) entity.insert(*debris);
    const engine::Entity made = entity.id();
    // The ids are captured by value because the command runs after this function has returned.
    commands.add([source, made](engine::World& w) {
        using ::render::MeshMaterial;
        // A component that affects how a source is drawn has to be in this list, or pieces will
        // lose it when they break off.
        copy_from<MeshMaterial<::render::StandardMaterial>, MeshMaterial<recolour::RecolourMaterial>,
                  MeshMaterial<wear::WearMaterial>, MeshMaterial<gear::GearMaterial>,
                  MeshMaterial<kit::moss::MossMaterial>, MeshMaterial<kit::wind::WindMaterial>, ::render::RenderLayers,
                  ::render::NotShadowCaster, ::render::NotShadowReceiver, engine::Visibility, recolour::Dyed,
                  recolour::DyePart, recolour::Cloth, fade::Fades, fade::Trim, fade::Steady>(w, source, made);
        if (!w.contains<engine::Visibility>(made)) w.insert(made, engine::Visibility::inherited);
    });
    return made;
}

}  // namespace client::battle::dissect
