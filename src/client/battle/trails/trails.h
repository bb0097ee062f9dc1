// Weapon trails: when a melee unit lands a hit, a bright ribbon follows the
// path its weapon took around the moment of the strike and fades out within
// 0.3 s. The hit sparks queue the striker in `Strikes`; `start` turns each
// queued strike into a `Trail` (one per unit per 0.16 s, at most 24 alive),
// and `draw` rebuilds every trail's ribbon each frame from the striker's
// `blades::Blade` samples, removing it once it is old or its unit is gone.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "client/battle/blades/blades.h"
#include "client/battle/trails/strikes.h"
#include "client/battle/trails/window.h"
#include "engine/engine.h"
#include "render/material.h"
#include "render/mesh.h"
#include "sim/ids.h"

namespace client::battle::trails {

struct Trail {
    engine::Handle<::render::Mesh> mesh;  // its own, rewritten every frame
    sim::ids::UnitId unit;
    float born = 0;  // engine seconds of the strike
};

// The one material every trail draws with.
struct TrailLook {
    engine::Handle<::render::StandardMaterial> material;
};

// A ribbon's vertices (world), their linear colours and its triangles.
struct Ribbon {
    std::vector<engine::Vec3> positions;
    std::vector<std::array<float, 4>> colours;
    std::vector<std::uint32_t> indices;
    bool operator==(const Ribbon&) const = default;
};

inline constexpr float trail_life_s = 0.3f;
// A second strike of one unit this soon after the first adds no trail.
inline constexpr float restrike_s = 0.16f;
inline constexpr std::size_t most_trails = 24;

// Unlit, additive, both faces, fogged; warm white times the vertex colours.
::render::StandardMaterial material();

// The ribbon through the samples (oldest first) at an age since the strike:
// each sample gives its middle point and its tip, coloured by
// `ribbon_colours` at strength clamp(1 - age / 0.3, 0, 1).
Ribbon ribbon(const std::vector<blades::Sample>& samples, float age);
// A triangle list of the ribbon's positions, colours and indices.
::render::Mesh mesh_of(const Ribbon& ribbon);

// Start-up: the material and `TrailLook`.
void prepare(engine::Commands commands, engine::OptResMut<engine::Assets<::render::StandardMaterial>> materials);
// Every frame in the match, after the hit sparks: a trail per new strike.
void start(engine::Commands commands, engine::ResMut<Strikes> strikes, engine::Res<engine::Time> time,
           engine::OptRes<TrailLook> look, engine::ResMut<engine::Assets<::render::Mesh>> meshes,
           engine::Query<const Trail> trails);
// Every frame in the match, after `start`: every trail rebuilt or removed.
void draw(engine::Commands commands, engine::Res<engine::Time> time,
          engine::ResMut<engine::Assets<::render::Mesh>> meshes, engine::Query<engine::Entity, const Trail> trails,
          engine::Query<const units::UnitBody, const blades::Blade> blades);

}  // namespace client::battle::trails
