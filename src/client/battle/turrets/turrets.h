// Tower crowns brought to life from the frames, which say nothing of
// turrets: the bolts and orbs the towers shoot are credited to the tower
// they left, a ballista turns its pivot toward its last target, kicks back
// and draws again, and shows a loaded bolt that vanishes for a moment after
// each shot; a crystal crown spins, bobs, swells on a shot and asks for a
// glow burst.
//
// The crown prop (with Turret) is a direct child of the building entity;
// its tagged parts ("Pivot", "Crystal", "Ring") are direct children of the
// crown with their rest pose in KitNode, from which every frame's pose is
// made anew.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "client/battle/particles/flare.h"
#include "client/battle/scene/scene.h"
#include "client/battle/structures/building.h"
#include "client/battle/turrets/turret.h"
#include "client/config/game.h"
#include "client/kit/components.h"
#include "client/view/rotation.h"
#include "engine/engine.h"
#include "render/material.h"
#include "render/mesh.h"

namespace client::battle::turrets {

// On a "Pivot" node that has its loaded bolt.
struct Nocked {
    friend bool operator==(const Nocked&, const Nocked&) = default;
};
// On a loaded-bolt entity.
struct Loaded {
    friend bool operator==(const Loaded&, const Loaded&) = default;
};

// The loaded bolt's mesh and material, shared by every ballista.
struct TurretLook {
    engine::Handle<render::Mesh> mesh;
    engine::Handle<render::StandardMaterial> material;
};

// A tower's last shot: its target (none when the shot had none) and the
// game time it was first seen.
struct Shot {
    std::optional<sim::state::Target> target;
    float at_s = 0;
    bool operator==(const Shot&) const = default;
};

struct Turrets {
    std::unordered_map<std::uint32_t, Shot> fired;  // by structure id
    std::unordered_set<std::uint32_t> seen;         // projectile ids looked at
    std::unordered_map<engine::Entity, float> yaw;  // pivot entity -> radians
};

inline constexpr float shot_radius_m = 3.0f;
inline constexpr float turn_smoothing_s = 0.35f;
inline constexpr float turn_limit = 1.4f;  // radians per second
inline constexpr float kick_s = 0.35f;
inline constexpr float hidden_s = 0.47f;
inline constexpr float spin_s = 4.125f;
inline constexpr float bob_m = 0.11f;
inline constexpr std::array<float, 4> flare_tint{0.8f, 2.4f, 6.5f, 1.0f};

// The draw-back after the kick: the "ballista" crown's reload less the
// kick, at least 0.1 s; 1.15 s when the game has no such crown.
float draw_time(const config::Game& game);

// The loaded bolt, as the mesh a turret shows on its pivot.
render::Mesh bolt_mesh();

// Whether the bolt shows `since` seconds after the tower's last shot
// (infinite when it has not shot): true unless 0 <= since < 0.47.
bool loaded(float since);

// An angle brought into [-pi, pi).
float wrap(float a);
// The pivot's next yaw: from `current` (none before the first frame)
// toward `aim` (none without a target), smoothed by `k` and at most
// `limit` a frame, the shorter way round.
float next_yaw(std::optional<float> current, std::optional<float> aim, float k, float limit);

// The ballista's recoil `since` seconds after a shot: the kick back along
// its aim (metres, negative) and the squeeze of its bow (x scale).
struct Recoil {
    float kick = 0;
    float squeeze = 1;
};
Recoil recoil(float since, float draw_s);

// Systems.
void prepare(engine::Commands commands, engine::OptResMut<engine::Assets<render::Mesh>> meshes,
             engine::OptResMut<engine::Assets<render::StandardMaterial>> materials);
void reset(engine::ResMut<Turrets> turrets);
void track(engine::Res<scene::Scene> scene, engine::Res<engine::Time> time, engine::ResMut<Turrets> turrets);
void animate(engine::Res<scene::Scene> scene, engine::Res<config::Game> game,
             engine::Res<view::ViewRotation> rotation, engine::Res<engine::Time> time,
             engine::ResMut<Turrets> turrets,
             engine::Query<engine::Entity, const kit::KitNode, engine::Transform, const engine::GlobalTransform,
                           const engine::Parent>
                 nodes,
             engine::Query<const Turret, const engine::GlobalTransform, const engine::Parent> crowns,
             engine::Query<const structures::Building> buildings, engine::MessageWriter<particles::Flare> flares);
void nock(engine::Commands commands, engine::OptRes<TurretLook> look, engine::Res<Turrets> turrets,
          engine::Res<engine::Time> time,
          engine::Query<engine::Entity, const kit::KitNode, const engine::Parent, engine::Without<Nocked>> pivots,
          engine::Query<const Turret> crowns, engine::Query<const engine::Parent> parents,
          engine::Query<const structures::Building> buildings,
          engine::Query<engine::Entity, const engine::Parent, engine::Visibility, engine::With<Loaded>> bolts);

}  // namespace client::battle::turrets
