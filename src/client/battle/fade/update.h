#pragma once
// The per-frame decision of sight fading: which objects stand between the
// camera and a unit on screen (they fade, unless held steady), which trees
// stand beside the player's own units in the woods (they fade too), and
// which units are hidden behind anything measured (they get x-ray copies).

#include <optional>
#include <span>
#include <vector>

#include "client/battle/camera/camera.h"
#include "client/battle/fade/levels.h"
#include "client/battle/fade/marks.h"
#include "client/battle/sight/pieces.h"
#include "client/battle/units/bodies.h"
#include "client/kit/components.h"
#include "client/net/match_info.h"
#include "engine/engine.h"
#include "render/components.h"
#include "render/window.h"

namespace client::battle::fade {

// Objects lower than this neither fade nor hide a unit.
inline constexpr float least_height_m = 1.6f;
// The slack round an object's screen rectangle, in normalised screen units.
inline constexpr float screen_margin = 0.04f;
// How much deeper (clip w) than the object's nearest corner a unit must be.
inline constexpr float depth_margin = 0.6f;

struct Clip {
    float x = 0, y = 0, z = 0, w = 0;
};

// The battle camera as a world-to-clip map: the projection after the
// inverse of the camera's world transform. Clip w is the depth before the
// eye for a perspective camera, 1 for an orthographic one.
struct ClipCamera {
    sight::Affine view;  // world to the camera's own space
    render::Camera3d lens;
    float aspect = 16.0f / 9.0f;
    engine::Vec3 eye;

    static std::optional<ClipCamera> of(const render::Camera3d& camera, const engine::GlobalTransform& world,
                                        float aspect);
    Clip project(engine::Vec3 p) const;
};

// A unit in front of the camera, projected once a frame for every object.
struct SightPoint {
    Clip clip;
    sim::ids::UnitId unit;
    engine::Vec3 world;  // 1 m above its ground point
    float sx = 0, sy = 0;  // its screen point, clip x and y over w
};

// The units of the scene in front of the camera, by screen x, so that an
// object looks only at the units across its own screen columns.
std::vector<SightPoint> sight_points(const scene::Scene& scene, const view::ViewRotation& rotation,
                                     const ClipCamera& camera);

// Whether the object hides some unit of `points` (sorted by screen x);
// every unit it hides joins `hidden` (all of them, not only the first).
bool hides(const ClipCamera& camera, const Bulk& bulk, const sight::Pieces* pieces,
           std::span<const SightPoint> points, std::vector<sim::ids::UnitId>& hidden);

// Whether the prop is a tree, by its model's name.
bool is_tree(const kit::KitProp* prop);

void update(engine::Res<scene::Scene> scene, engine::Res<view::ViewRotation> rotation, engine::Res<config::Game> game,
            engine::Res<net::MatchInfo> info, engine::Res<engine::Time> time,
            engine::Query<const camera::RtsCamera, const render::Camera3d, const engine::GlobalTransform> cameras,
            engine::Query<const render::Window, engine::With<render::PrimaryWindow>> windows,
            engine::Query<const Bulk, engine::Opt<const sight::Pieces>, Veiled, VeilProgress,
                          engine::Opt<const kit::KitProp>, engine::Opt<const Steady>>
                roots,
            engine::Query<const units::UnitBody, Xrayed> bodies);

}  // namespace client::battle::fade
