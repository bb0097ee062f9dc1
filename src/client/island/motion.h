// The hero avatars walking where their journeys say, facing where they go,
// strolling round the gaps on a planned path, and the floating labels over
// world points and avatars' heads.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "client/art/outfit.h"
#include "client/battle/camera/camera.h"
#include "client/battle/scene/scene.h"
#include "client/config/game.h"
#include "client/island/layout.h"
#include "client/island/plugin.h"
#include "engine/engine.h"
#include "protocol/frame.h"
#include "render/components.h"
#include "ui/node.h"

namespace client::island {

// A seat's free stroll: the waypoints still ahead, planned on `level` for
// `target`.
struct Stroll {
    std::vector<engine::Vec3> path;
    std::uint32_t level = 0;
    engine::Vec3 target;
};
using Strolls = std::map<std::uint8_t, Stroll>;

// Capsule placeholders float this far above the standing point.
inline constexpr float capsule_lift = 0.9f;
inline constexpr float snap_distance = 30.0f;

// What one frame of motion decided about an avatar, for its clip.
struct Motion {
    bool walking = false;
    bool may_turn = false;
    bool teleporting = false;
    float speed = 0;  // metres per second the clip should show
};

// The clip an avatar plays: idle, a walk or run paced to `speed`, or the
// attack clip through a change of level; `rate` when not paced.
enum class Gait : std::uint8_t { Idle, Paced, Teleport };
Gait gait(const Motion& m);

// On a dressed avatar: the clip its last frame of motion asks for, which
// the windowed part plays (the art library's clips live there).
struct Stride {
    Gait gait = Gait::Idle;
    float speed = 0;  // metres per second of the ground, for a paced clip
    bool operator==(const Stride&) const = default;
};

// The short-arc spherical interpolation from a to b.
engine::Quat slerp(engine::Quat a, engine::Quat b, float t);

// One frame of motion of seat `player.seat`'s avatar: moves and turns `tf`.
Motion move_one(const config::Game& game, const protocol::frame::PlayerView& player, double time, float dt,
                bool dressed, engine::Transform& tf, Strolls& strolls);

void move_avatars(engine::Res<battle::scene::Scene> scene, engine::Res<config::Game> game,
                  engine::Res<engine::Time> time,
                  engine::Query<const Avatar, engine::Transform, engine::Opt<const art::Dressed>, engine::Opt<Stride>> avatars,
                  engine::Local<Strolls> strolls);

// A floating label: over `anchor`, or over the avatar of `seat`.
struct Label {
    engine::Vec3 anchor;
    std::optional<std::uint8_t> seat;
    bool operator==(const Label&) const = default;
};

// The label's top-left corner in logical pixels for a projected point.
std::pair<float, float> label_corner(std::pair<float, float> projected, const Label& label);

// Where a world point shows in a viewport of the given logical size, in
// logical pixels (the orders' viewport ray turned round); none behind the
// camera, outside the viewport or for a degenerate camera.
std::optional<std::pair<float, float>> project(const render::Camera3d& camera, const engine::GlobalTransform& at,
                                               std::pair<float, float> viewport, engine::Vec3 point);

// Spawns a hidden label node, removed when the match is left.
engine::Entity label(engine::Commands& commands, const std::string& text, engine::Vec3 anchor, bool follow,
                     std::uint8_t seat);

void place_labels(engine::Query<const render::Camera3d, const engine::GlobalTransform, const battle::camera::RtsCamera> cameras,
                  engine::Res<ui::Viewport> viewport, engine::Query<const Avatar, const engine::Transform> avatars,
                  engine::Query<const Label, ui::Node, render::Visibility> labels);

}  // namespace client::island
