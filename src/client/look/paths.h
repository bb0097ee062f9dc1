// The lane ribbons of the plain battlefield: flat quads laid 3 cm above
// the ground along each base's gate path, main corridor and (when the map
// opens them) side corridor and connector, for all four seat layouts, and
// a disc at the map centre 1 cm above them. One mesh, every triangle
// facing up, textured every 6 m in view space so quads line up.
#pragma once

#include "client/config/game.h"
#include "client/view/rotation.h"
#include "render/mesh.h"

namespace client::look {

inline constexpr float ribbon_height_m = 0.03f;
inline constexpr float disc_height_m = 0.04f;
inline constexpr float disc_radius_m = 27.0f;

// Empty when the game has no world.
::render::Mesh paths(const config::Game& game, const view::ViewRotation& rotation);

}  // namespace client::look
