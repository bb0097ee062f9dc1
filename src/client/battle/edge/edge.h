// The frame round the square battlefield: a vertex-coloured skirt of land
// reaching 190 m past every side, flat at the map's edge, rising into hills
// and then snow-capped ridges, and the trees scattered over its first 48 m.
// Both take their heights from `height`, a fixed function of the match
// position, so the trees stand on the skirt on every client alike.
//
//   spawn(meshes.add(edge::skirt(game, rotation)), standard);   // colours multiply in
//   for (auto& p : edge::trees(game, art.prop_names("tree_"), art.prop_names("pine_"))) ...
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "client/battle/dressing/placement.h"
#include "client/config/game.h"
#include "client/view/rotation.h"
#include "render/mesh.h"

namespace client::battle::edge {

// How far the skirt reaches past the map's side, and the trees.
inline constexpr float skirt_reach_m = 190.0f;
inline constexpr float tree_reach_m = 48.0f;

// Lattice value noise in [0, 1) (the edge's own hash).
float noise11(float x, float y, std::uint32_t seed);
// 1 - |2n - 1|: a crease where the noise passes its middle.
float ridge(float n);
// A hash of k in [0, 1).
float hv(std::uint32_t k);
// The signed distance of a match point to the map square: positive outside.
float outside(const config::Game& game, float x, float y);
// The ground height of the surroundings at a match point: 0 on and inside
// the map and up to 4 m out.
float height(const config::Game& game, float x, float y);

// The skirt mesh: positions, normals, texture coordinates (world x, z / 6),
// linear vertex colours; cells wholly more than 4 m inside the map are
// left out, and vertices inside it lie 3 m under the ground plane.
::render::Mesh skirt(const config::Game& game, const view::ViewRotation& rotation);

// The trees outside the map's edge, dense near it and thinning outwards:
// "pine_" names (far) beyond 22 m for most cells, "tree_" names (near)
// otherwise. Trees within 12 m of the edge cast shadows.
std::vector<dressing::Placement> trees(const config::Game& game, std::span<const std::string> near,
                                       std::span<const std::string> far);

}  // namespace client::battle::edge
