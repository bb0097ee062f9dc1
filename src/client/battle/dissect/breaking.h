#pragma once

// Structures show their damage by losing pieces. As a building's damage
// stage rises `carve` takes a share of its shells away, highest first, and
// throws them off as debris; when a wonder falls `collapse` breaks all of
// it loose but a low stump; `tumble` moves every piece of debris (the
// ground impacts' rubble too) until it rests. Every choice is a function of
// positions, so every client breaks a structure the same way.
//
//     app.add_systems(engine::Update, ENGINE_SYSTEM(dissect::carve));
//     app.add_systems(engine::OnEnter(AppState::InGame), ENGINE_SYSTEM(dissect::reset));

#include <cstdint>
#include <optional>

#include "client/battle/dissect/bastion.h"
#include "client/battle/dissect/debris.h"
#include "client/battle/land/land.h"
#include "client/battle/scene/scene.h"
#include "client/battle/structures/building.h"
#include "client/kit/components.h"
#include "engine/engine.h"
#include "render/components.h"
#include "render/gltf/gltf.h"

namespace client::battle::dissect {

// A value in [0, 1) fixed by a position, from which every variation of the
// breaking and the fall of structures is drawn.
float spot_roll(engine::Vec3 p);

// Where a piece cut from a mesh entity at `source` shows exactly where it
// was: at the centre placed by the source, with the source's rotation and
// scale (a mirroring map gets a negative x scale).
engine::Transform piece_transform(const engine::GlobalTransform& source, engine::Vec3 centre);

// The horizontal direction from `from` to `to`, (1, 0) when it has none.
std::array<float, 2> outward(engine::Vec3 from, engine::Vec3 to);

// The debris of a carved piece and of a collapsing wonder's piece.
Debris carved_debris(engine::Vec3 world_centre, std::array<float, 2> out, bool sinks);
Debris collapse_debris(engine::Vec3 world_centre, std::array<float, 2> out);

// One frame of a piece's motion over `ground` (the battlefield's height
// under a point; 0 everywhere when there is no height field). False when
// the piece has sunk away and goes.
struct Floor {
    const land::Land* land = nullptr;  // none: the plain ground at height 0
    float at(float x, float z) const;
};
bool move(Debris& debris, engine::Transform& transform, float now, float dt, const Floor& floor);

// The low shells that stay standing when a wonder collapses: of the
// fragments whose world centre lies in the lowest 35 % of their height
// range, the five with the smallest rolls (all when there are five or
// fewer), as indices into the list.
std::vector<std::size_t> stump(const std::vector<Fragment>& fragments);

// --- systems

void carve(engine::Commands commands,
           engine::Query<engine::Entity, const structures::Building, const engine::GlobalTransform,
                         engine::Opt<Carved>>
               buildings,
           engine::Query<engine::Entity, const Bastion, const engine::GlobalTransform, engine::Opt<Carved>> bastions,
           engine::Query<const engine::Children> children, engine::Query<engine::Entity, engine::With<Bastion>> marks,
           engine::Query<const ::render::Mesh3d, const engine::GlobalTransform, engine::Opt<const Uncut>,
                         engine::Without<Debris>>
               mesh_entities,
           engine::Query<engine::Entity, engine::With<kit::KitProp>, engine::Without<kit::Dressed>> undressed,
           engine::Query<engine::Entity, engine::With<::render::gltf::SceneRoot>> scene_roots,
           engine::ResMut<engine::Assets<::render::Mesh>> meshes, engine::ResMut<Shells> shells,
           engine::ResMut<Shed> shed);

// Runs after the scene refresh and before the building update, which would
// replace the fallen wonder's building.
void collapse(engine::Commands commands, engine::Res<scene::Scene> scene,
              engine::Query<engine::Entity, const structures::Building, const engine::GlobalTransform,
                            engine::Without<Collapsed>>
                  buildings,
              engine::Query<const engine::Children> children, engine::Query<engine::Entity, engine::With<Bastion>> marks,
              engine::Query<const ::render::Mesh3d, const engine::GlobalTransform, engine::Without<Debris>> mesh_entities,
              engine::ResMut<engine::Assets<::render::Mesh>> meshes);

void tumble(engine::Commands commands, engine::Res<engine::Time> time, engine::OptRes<land::Land> land,
            engine::Query<engine::Entity, Debris, engine::Transform> pieces);

// On entering a match.
void reset(engine::ResMut<Shed> shed);

}  // namespace client::battle::dissect
