// Unit bodies: one presentation entity per unit of the scene, kept in step
// every frame by `sync`. A body is the unit's model (a model body, marked by
// its Outfit) or a primitive shape in the owner's colour; it stands at the
// unit's view position, turns at its class's rate and tilts while it flies
// or lies downed. Transforms are written only when they change, so that
// change detection downstream sees only bodies that really moved.
#pragma once

#include <map>
#include <optional>
#include <vector>

#include "client/art/outfit.h"
#include "client/battle/land/land.h"
#include "client/battle/models/models.h"
#include "client/battle/scene/scene.h"
#include "client/battle/units/looks.h"
#include "client/config/game.h"
#include "client/net/match_info.h"
#include "client/view/rotation.h"
#include "engine/engine.h"
#include "render/material.h"
#include "render/mesh.h"

namespace client::battle::units {

struct UnitBody {
    sim::ids::UnitId unit;
    bool operator==(const UnitBody&) const = default;
};

// The seat's armour and weapon tiers in the scene's frame; (0, 0) for
// neutral units and seats the frame does not list.
art::Outfit outfit_of(const scene::Scene& scene, const sim::ids::Owner& owner);

// The view position of a unit's match point at a height.
engine::Vec3 view_position(const view::ViewRotation& rotation, sim::Vec2 p, float height);

// The yaw of a rotation decomposed as yaw about y, then pitch about x, then
// roll about z.
float yaw_of(const engine::Quat& q);
// Spherical interpolation; normalised linear when the two are closer than a
// dot of 0.9999999.
engine::Quat slerp(const engine::Quat& a, const engine::Quat& b, float t);
// One frame of turning at most `step` radians toward the target; snaps onto
// it when the angle left is below 0.0001 or within the step.
engine::Quat turn_toward(const engine::Quat& current, const engine::Quat& target, float step);
// The pitch a lifted or downed body leans to (negative lifts its front).
float lean(float lift, bool downed, bool death_clip);

// What sync keeps between frames.
struct SyncState {
    std::map<sim::ids::UnitId, models::Steady> steady;
    std::vector<sim::ids::UnitId> bodied;  // scratch, reused every frame
    std::vector<std::pair<engine::Entity, sim::ids::UnitId>> bodies;  // scratch
};

void sync(engine::Commands commands, engine::Res<scene::Scene> scene, engine::Res<config::Game> game,
          engine::Res<net::MatchInfo> info, engine::Res<view::ViewRotation> rotation, engine::ResMut<Looks> looks,
          engine::ResMut<engine::Assets<render::Mesh>> meshes,
          engine::ResMut<engine::Assets<render::StandardMaterial>> materials, engine::ResMut<models::Fallen> fallen,
          engine::Res<engine::Time> time, engine::OptRes<land::Land> land, engine::OptRes<art::Art> art,
          engine::OptRes<art::GltfStore> gltfs,
          engine::Query<engine::Entity, const UnitBody, engine::Transform, engine::Opt<const art::Outfit>,
                        engine::Opt<const art::Dressed>>
              bodies,
          engine::Local<SyncState> state);

}  // namespace client::battle::units
