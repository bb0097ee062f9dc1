// The missiles, built in code: an axe, a heavy bolt, an arrow and a lumpy
// stone, each a few primitive solids whose vertices carry their colour, so
// that one plain material (the standard one, white, which multiplies by the
// vertex colours) draws every missile. Each shape is built around its local
// y axis: the flight direction of the arrow and the bolt (head toward +y),
// the handle of the axe. Metres; pure builders with no state.
//
//   auto bolt = meshes.add(shapes::bolt(render::Color::srgb(0.55f, 0.57f, 0.6f)));
#pragma once

#include <vector>

#include "engine/transform.h"
#include "render/color.h"
#include "render/mesh.h"

namespace client::battle::shapes {

// The mesh placed (scaled, turned, then moved; normals with it) and every
// vertex painted `colour` (linear RGBA: write it with Color::srgb).
render::Mesh painted(render::Mesh mesh, const render::Color& colour, const engine::Transform& placement = {});

// The first part with every later one merged into it, in order. A part that
// cannot be merged (its vertex attributes differ) is left out with the
// warning "projectile part not merged: {}" and the rest go on. No parts give
// a plain 0.1 m box.
render::Mesh joined(const std::vector<render::Mesh>& parts);

// The thrown axe; `metal` paints the blade and its edge.
render::Mesh axe(const render::Color& metal);
// The heavy bolt of ballistas and turrets; `metal` paints the head.
render::Mesh bolt(const render::Color& metal);
// The arrow; `metal` paints the head.
render::Mesh arrow(const render::Color& metal);
// The thrown stone: a squashed icosphere with fixed lumps, the same every
// time.
render::Mesh stone();

}  // namespace client::battle::shapes
