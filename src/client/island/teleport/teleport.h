// A change of level dressed up: every teleporting avatar stands in a
// glowing globe (a faint shell and four spinning rings) that swells in and
// shrinks away, and the island camera moves to the own teleport's end
// shortly before the avatar arrives there.
#pragma once

#include <cstdint>
#include <optional>

#include "client/battle/camera/camera.h"
#include "client/battle/scene/scene.h"
#include "client/config/game.h"
#include "client/island/plugin.h"
#include "client/net/match_info.h"
#include "engine/engine.h"
#include "render/components.h"
#include "render/material.h"
#include "render/mesh.h"

namespace client::island::teleport {

// One part of a seat's globe: a ring (0 to 3) or, without one, the shell.
struct Globe {
    std::uint8_t seat = 0;
    std::optional<std::uint64_t> ring;
    bool operator==(const Globe&) const = default;
};

// The globes' meshes and materials, made once and kept for the run.
struct GlobeLook {
    engine::Handle<render::Mesh> ring, shell;
    engine::Handle<render::StandardMaterial> ring_material, shell_material;
};
GlobeLook make_look(engine::Assets<render::Mesh>& meshes, engine::Assets<render::StandardMaterial>& materials);

// The globe's growth at a teleport's fraction: in over the first quarter,
// out over the last 15 %.
float envelope(float fraction);
// The rings' scale (the shell is 0.92 of it); never below 0.019.
float globe_scale(float fraction);
// Ring i's rotation at t seconds: tilted 1.1 rad, turned i quarter turns,
// spinning about its own axis.
engine::Quat ring_rotation(std::uint64_t i, float t);

// From this fraction of the own teleport on the camera goes ahead.
inline constexpr float follow_from = 0.85f;

void follow(engine::Res<battle::scene::Scene> scene, engine::Res<config::Game> game, engine::Res<net::MatchInfo> info,
            engine::Query<battle::camera::RtsCamera> cameras, engine::Local<bool> moved);

void glow(engine::Commands commands, engine::Res<battle::scene::Scene> scene, engine::Res<config::Game> game,
          engine::Res<engine::Time> time,
          engine::Query<const Avatar, const engine::Transform, engine::Without<Globe>> avatars,
          engine::Query<engine::Entity, const Globe, engine::Transform, engine::Without<Avatar>> parts,
          engine::ResMut<engine::Assets<render::Mesh>> meshes,
          engine::ResMut<engine::Assets<render::StandardMaterial>> materials,
          engine::Local<std::optional<GlobeLook>> look);

}  // namespace client::island::teleport
