// Glowing streaks behind projectiles: a flat ribbon through a projectile's
// recent positions, turned toward the camera, narrowing and fading toward
// its tail, which lingers for a point's life after the projectile is gone.
// The missiles call `follow` for each new projectile that has a streak;
// `draw` adds a point per frame and rebuilds the ribbons.
//
// Every streak's ribbon is written into one mesh drawn by one entity (the
// `Sheet`), each `Streak` keeping its points and its range in that mesh:
// hundreds of projectiles in flight then cost one upload a frame instead
// of one per projectile.
#pragma once

#include <array>
#include <cstdint>
#include <deque>

#include "client/battle/camera/camera.h"
#include "engine/engine.h"
#include "render/material.h"
#include "render/mesh.h"

namespace client::battle::missiles {
struct Missile;
}

namespace client::battle::streaks {

// The material every streak draws with and the one mesh holding them all.
struct StreakLook {
    engine::Handle<::render::StandardMaterial> material;
    engine::Handle<::render::Mesh> mesh;
};

struct Point {
    float at = 0;  // engine seconds
    engine::Vec3 position;
    bool operator==(const Point&) const = default;
};

// The shared mesh's vertices and triangle indices of one streak this frame.
struct Range {
    std::uint32_t first_vertex = 0, vertices = 0;
    std::uint32_t first_index = 0, indices = 0;
    bool operator==(const Range&) const = default;
};

struct Streak {
    std::deque<Point> points;  // oldest first
    engine::Entity missile;
    std::array<float, 4> colour{};  // linear RGBA
    float width = 0;                // metres, at a fresh point
    float life = 0;                 // seconds a point stays
    Range range;
};

// On the one entity that draws the shared mesh.
struct Sheet {};

// The six shape numbers the missiles give: colour (linear RGBA), width, life.
using Shape = std::array<float, 6>;

struct Look {
    std::array<float, 4> colour{};
    float width = 0, life = 0;
    float now = 0;
    engine::Vec3 camera;
};

// Where the ribbons face without exactly one battle camera.
inline constexpr engine::Vec3 no_camera{0, 50, 0};

// Unlit, additive, both faces, fogged, white: the vertex colours colour it.
::render::StandardMaterial material();

// The ribbon through the points (oldest first): none for fewer than two;
// else two vertices per point across the travel and the view, its width
// and alpha falling with the point's age.
::render::Mesh ribbon(const std::deque<Point>& points, const Look& look);
// The same appended to a mesh (positions, colours, indices), returning
// the streak's range in it.
Range ribbon_into(::render::Mesh& mesh, const std::deque<Point>& points, const Look& look);

// Start-up: the material, the shared mesh and `StreakLook`.
void prepare(engine::Commands commands, engine::OptResMut<engine::Assets<::render::Mesh>> meshes,
             engine::OptResMut<engine::Assets<::render::StandardMaterial>> materials);

// Spawns a streak, with no points yet, that trails the missile. (The mesh
// store is the shared mesh's owner's; a streak adds no mesh of its own.)
void follow(engine::Commands& commands, const StreakLook& look, engine::Assets<::render::Mesh>& meshes,
            engine::Entity missile, const Shape& shape);

using Cameras = engine::Query<const engine::GlobalTransform, engine::With<camera::RtsCamera>>;
using Flying = engine::Query<const engine::Transform, engine::With<missiles::Missile>>;

// Every frame in the match, after the missiles fly: every streak gains a
// point while its projectile flies, loses the points older than its life,
// and is written into the shared mesh; a streak whose projectile is gone
// and whose last point expired is despawned.
void draw(engine::Commands commands, engine::Res<engine::Time> time, engine::OptRes<StreakLook> look,
          engine::ResMut<engine::Assets<::render::Mesh>> meshes, Cameras cameras, Flying flying,
          engine::Query<engine::Entity, Streak> streaks, engine::Query<engine::Entity, engine::With<Sheet>> sheets);

}  // namespace client::battle::streaks
