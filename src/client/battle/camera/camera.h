// The strategy camera: one perspective camera that looks north (toward −z)
// from the south of a focus point at a fixed elevation. Keys and window
// edges pan it, the wheel zooms, Home returns to the own base and Island
// switches to the floating island and back, with a short swoop on every
// switch. It never turns about the vertical axis: each seat sees its base in
// the same place because positions are turned before they are drawn.
#pragma once

#include <optional>
#include <utility>

#include "client/battle/scene/scene.h"
#include "client/config/game.h"
#include "client/keymap/keymap.h"
#include "client/net/match_info.h"
#include "client/view/rotation.h"
#include "engine/engine.h"
#include "render/components.h"
#include "render/window.h"

namespace client::battle::camera {

inline constexpr float battle_pitch = 0.9075712f;  // 52°
inline constexpr float island_pitch = 0.8028514f;  // 46°
inline constexpr float battle_fov = 0.6108652f;    // 35°
inline constexpr float island_fov = 0.6981317f;    // 40°
inline constexpr float start_distance = 36.0f;
inline constexpr float map_limit = 120.0f;
// The battle's exposure, set for the battle sun's 9000 lux.
inline constexpr float battle_ev100 = 11.4f;

struct RtsCamera {
    engine::Vec3 focus;
    float distance = start_distance;
    engine::Vec3 saved_focus;
    float saved_distance = start_distance;
    float pitch = battle_pitch;
    float fov = battle_fov;
    bool on_island = false;
    bool unbounded = false;

    // The transform at a swoop from 0 (resting) to 1 (just switched).
    engine::Transform swooped(float swoop) const;
    engine::Transform transform() const { return swooped(0.0f); }
    // Half width and half depth of the ground the camera shows on a 16:9 screen.
    std::pair<float, float> ground_half_extent() const;

    bool operator==(const RtsCamera&) const = default;
};

struct Swoop {
    float since = -3.4028235e38f;  // real-clock seconds of the last switch
    bool on_island = false;
    bool operator==(const Swoop&) const = default;
};

// A scripted cursor in logical pixels that every pointer user takes instead
// of the system's.
struct VirtualCursor {
    std::optional<std::pair<float, float>> position;
    bool operator==(const VirtualCursor&) const = default;
};

// Where the island view looks until the island's layout gives the hero
// avatar's place: the first island level.
inline constexpr engine::Vec3 island_focus{0, 0, 1500};

// The local seat's home view point: the mean of its spawn pillars and its
// wonder, turned into view coordinates; the origin for a seat with no base.
engine::Vec3 home(const view::ViewRotation& rotation, const net::MatchInfo& info, const config::Game& game);
// Spawns the camera entity at rest over the home point.
engine::Entity spawn(engine::Commands& commands, engine::Vec3 home_point);

// The virtual cursor when it holds a position; else the window's cursor
// while it lies inside the window; else none.
std::optional<std::pair<float, float>> cursor_of(const ::render::Window* window, const VirtualCursor& virtual_cursor,
                                                 const engine::CursorPosition& cursor);
// The view ray through a screen position (logical pixels of a viewport of
// the given logical size), its direction of unit length; none for a
// degenerate camera.
struct Ray {
    engine::Vec3 origin, direction;
};
std::optional<Ray> cursor_ray(const ::render::Camera3d& camera, const engine::GlobalTransform& at,
                              std::pair<float, float> viewport, std::pair<float, float> screen);
// Where the view ray through a screen position (logical pixels of a
// viewport of the given logical size) meets the plane y = height; none for
// a ray parallel to it, a plane behind the eye or a degenerate camera.
std::optional<engine::Vec3> cursor_ground(const ::render::Camera3d& camera, const engine::GlobalTransform& at,
                                          std::pair<float, float> viewport, std::pair<float, float> screen,
                                          float height);

// The keyboard and pointer input of one frame, apart from the engine's
// resources so that the steering rules are testable on their own.
struct Controls {
    float h = 0, v = 0;    // pan direction before normalising
    float wheel = 0;       // accumulated vertical wheel delta
    bool home = false, island = false;
};
Controls read_controls(const keymap::Keymap& keys, const engine::Input<engine::Key>& keyboard, float wheel,
                       const ::render::Window* window, const engine::CursorPosition& cursor);
// One frame of steering of the camera's fields; returns nothing. Entering
// the island looks at `island_point` (the own hero avatar when known).
void steer_fields(RtsCamera& cam, const Controls& c, float dt, engine::Vec3 home_point, float island_distance,
                  engine::Vec3 island_point = island_focus);
// Where the island view looks on entering by key: the local seat's hero
// avatar at the play head, else the first island level.
engine::Vec3 own_avatar(const scene::Scene* scene, const net::MatchInfo& info, const config::Game& game);
// The swoop amount of the frame at real time `now`, updating the swoop's
// record of the last switch.
float swoop_at(Swoop& swoop, bool on_island, float now);

void steer(engine::Query<RtsCamera, engine::Transform, ::render::Camera3d, engine::Opt<Swoop>> cameras,
           engine::Res<engine::Input<engine::Key>> keyboard, engine::OptRes<keymap::Keymap> keymap,
           engine::MessageReader<engine::MouseWheel> wheel, engine::Query<const ::render::Window> windows,
           engine::Res<engine::CursorPosition> cursor, engine::Res<engine::Time> time,
           engine::Res<view::ViewRotation> rotation, engine::Res<net::MatchInfo> info, engine::Res<config::Game> game,
           engine::OptRes<scene::Scene> scene);

}  // namespace client::battle::camera
