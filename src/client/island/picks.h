// What the mouse does on the island: a right click on a pedestal walks the
// own hero there, on open ground it strolls there; a left click on a
// pedestal shows its unit in the selection panel; a click on a shop opens
// it; a hovered pedestal is ringed. The simulation decides whether the
// avatar moves: the orders go out unchecked.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "client/battle/camera/camera.h"
#include "client/battle/orders/picking.h"
#include "client/battle/scene/scene.h"
#include "client/config/game.h"
#include "client/hud/hud.h"
#include "client/island/plugin.h"
#include "client/net/game_link.h"
#include "client/net/match_info.h"
#include "engine/engine.h"
#include "render/components.h"
#include "render/lines.h"
#include "render/window.h"
#include "sim/vec2.h"
#include "ui/node.h"

namespace client::island {

// One clickable thing: a capsule of `radius` round the segment a–b.
struct Target {
    enum class Kind : std::uint8_t { OwnAvatar = 0, Shop = 1, Pedestal = 2 };
    engine::Vec3 a, b;
    float radius = 0;
    Kind kind = Kind::Pedestal;
    std::uint8_t shop = 0;  // 0 the Armory, 1 the Workshop
    std::uint32_t level = 0;
    std::uint64_t pedestal = 0;
    bool operator==(const Target&) const = default;
};

// Every target is at least this wide on screen, in logical pixels.
inline constexpr float least_reach_px = 24.0f;

// The shops (on every level, at level I's height), the own avatar when its
// place is known, and the pedestals of every level up to the own level.
std::vector<Target> targets(const config::Game& game, std::uint32_t own_level, std::optional<engine::Vec3> own_avatar);

// A camera and the logical size of its viewport.
struct Eye {
    render::Camera3d camera;
    engine::GlobalTransform at;
    std::pair<float, float> viewport;
};

// Whether the cursor hits the target on screen, and its distance from the
// target's projected axis; no hit where a projection fails.
std::pair<bool, float> miss(const Eye& eye, std::pair<float, float> cursor, const Target& target);
// The hit target nearest the cursor; equal distances keep the earlier one.
std::optional<Target> choose(const Eye& eye, std::pair<float, float> cursor, const std::vector<Target>& targets);

// Where the mouse ray meets a level's walkable ground: the distance along
// the ray, the level and the level-local point.
struct GroundHit {
    float t = 0;
    std::uint32_t level = 0;
    sim::Vec2 point;
    bool operator==(const GroundHit&) const = default;
};
std::optional<GroundHit> ground_hit_at(const config::Game& game, const battle::camera::Ray& ray, std::uint32_t level);
// The nearest level's hit; ties keep the lower level.
std::optional<GroundHit> ground_hit(const config::Game& game, const battle::camera::Ray& ray);

// The translation of the first avatar entity of the seat.
std::optional<engine::Vec3> own_avatar(engine::Query<const Avatar, const engine::Transform>& avatars, std::uint8_t seat);
// The unit kind shown on a pedestal.
std::optional<std::string> slot_unit(const config::Game& game, std::uint32_t level, std::uint64_t pedestal);

// What a click does, decided from this frame's picture; the systems apply it.
struct Click {
    bool left = false, right = false;
    std::optional<std::pair<float, float>> cursor;
    std::optional<Eye> eye;
};
struct Picked {
    std::optional<sim::command::Command> order;
    std::optional<engine::Vec3> mark;            // where a stroll's ground mark goes
    bool select_hero = false;                    // AvatarSelected on, Inspected cleared
    std::optional<std::optional<std::string>> inspect;  // AvatarSelected on, Inspected set to this
    std::optional<sim::state::Shop> shop;
    bool operator==(const Picked&) const = default;
};
Picked decide(const config::Game& game, const battle::scene::Scene& scene, const Click& click,
              std::optional<engine::Vec3> avatar_at, bool have_link);

void pick(engine::Res<engine::Input<engine::MouseButton>> mouse,
          engine::Query<const render::Camera3d, const engine::GlobalTransform, const battle::camera::RtsCamera> cameras,
          engine::Query<const render::Window> windows, engine::Res<ui::Viewport> viewport,
          engine::Res<battle::camera::VirtualCursor> virtual_cursor, engine::Res<engine::CursorPosition> cursor,
          engine::Res<battle::scene::Scene> scene, engine::Res<config::Game> game, engine::Res<net::MatchInfo> info,
          engine::Query<const Avatar, const engine::Transform> avatars, engine::OptResMut<net::GameLink> link,
          engine::ResMut<hud::ShopOpen> shop, engine::ResMut<AvatarSelected> selected,
          engine::ResMut<hud::Inspected> inspected, engine::Query<const ui::Interaction> interactions,
          engine::ResMut<battle::orders::Markers> markers, engine::Res<engine::Time> time);

// The two rings round a hovered pedestal.
void ring(render::Lines& lines, engine::Vec3 centre, bool selected);

void hover(engine::Query<const render::Camera3d, const engine::GlobalTransform, const battle::camera::RtsCamera> cameras,
           engine::Query<const render::Window> windows, engine::Res<ui::Viewport> viewport,
           engine::Res<battle::camera::VirtualCursor> virtual_cursor, engine::Res<engine::CursorPosition> cursor,
           engine::Res<battle::scene::Scene> scene, engine::Res<config::Game> game, engine::Res<net::MatchInfo> info,
           engine::Query<const Avatar, const engine::Transform> avatars, engine::Res<AvatarSelected> selected,
           engine::Query<const ui::Interaction> interactions, engine::ResMut<render::Lines> lines);

}  // namespace client::island
