// Rainbows over the mist: over the first three water-mist spots a vertical
// half-ring of six colour bands, 12 m across, standing on the water and
// turned to face the battle camera. Each shows for 18 s out of every 80,
// fading in and out; the three are staggered so that at most one shows at
// a time. The fade is carried by the vertex colours, so a rainbow's mesh is
// rebuilt as it fades, and only when its quantised strength moves.
//
//   const std::size_t n = rainbows::spawn(commands, meshes, materials, game, view, land);
#pragma once

#include <cstddef>

#include "client/battle/camera/camera.h"
#include "client/battle/land/land.h"
#include "client/config/game.h"
#include "client/view/rotation.h"
#include "engine/engine.h"
#include "render/material.h"
#include "render/mesh.h"

namespace client::battle::rainbows {

// Resource: every rainbow at full strength whatever the clock (a screenshot
// mode sets it for its shots; nothing in the battle view does).
struct ForceBows {
    bool on = false;
};

// A rainbow: its own mesh (its colours carry the fade), the seconds added
// to the clock before its 80 s cycle is taken, and the strength its mesh
// was last built with.
struct Bow {
    engine::Handle<::render::Mesh> mesh;
    float offset = 0;
    float shown = 0;
};

inline constexpr std::size_t most_bows = 3;
// The vertex alpha at the top of a rainbow at full strength.
inline constexpr float peak_alpha = 0.17f;

// The one material of the battle's rainbows: white, alpha-blended, unlit,
// double-sided.
::render::StandardMaterial material();

// Fills `mesh` with the half-ring at overall alpha `alpha`: 41 columns of
// 13 rows (533 vertices, outer row first) and 2,880 indices, positions and
// linear colours only.
void arc(::render::Mesh& mesh, float alpha);

// The strength at clock c = (offset + now) mod 80: a 5 s smooth fade in, 8 s
// full and 5 s out from c = 0; 0 past 18.
float strength(float offset, float now);
// The strength in steps of 0.02 (halves away from zero).
float quantised(float s);
// The offset of rainbow i: 11 s, then a third of the cycle more each.
float offset_of(std::size_t i);

// Spawns a hidden rainbow over each of the first three water-mist spots;
// returns how many.
std::size_t spawn(engine::Commands& commands, engine::Assets<::render::Mesh>& meshes,
                  engine::Assets<::render::StandardMaterial>& materials, const config::Game& game,
                  const view::ViewRotation& view, const land::Land& land);

// Every frame in a match: fades, shows or hides and turns every rainbow to
// the one battle camera (with none, or several, they keep their turn).
void shine(engine::Res<engine::Time> time, engine::OptRes<ForceBows> force,
           engine::Query<const engine::GlobalTransform, engine::With<camera::RtsCamera>> cameras,
           engine::ResMut<engine::Assets<::render::Mesh>> meshes,
           engine::Query<Bow, engine::Transform, engine::Visibility> bows);

}  // namespace client::battle::rainbows
