// The match map as simple box geometry and a picture, for the plain
// battlefield where the art library has nothing better: grey wall boxes
// along every base's wall with its gate left open, dark upright blocks
// along the border between walkable and unwalkable cells, and a picture of
// the terrain kinds one pixel a metre (the minimap's base, and the plain
// ground's texture when the layered ground cannot be built). Everything is
// in the local view's world coordinates.
//
//   spawn(mesh_store.add(terrain::walls(game, rotation)), grey);
//   auto picture = terrain::ground_image(game, rotation);
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "client/config/game.h"
#include "client/view/rotation.h"
#include "engine/transform.h"
#include "render/image.h"
#include "render/mesh.h"
#include "sim/map/grid.h"

namespace client::battle::terrain {

// Oriented boxes gathered into one triangle mesh.
struct Boxes {
    std::vector<engine::Vec3> positions;
    std::vector<engine::Vec3> normals;
    std::vector<std::uint32_t> indices;

    // One box: 24 vertices (four a face, so each face is flat) and 36
    // indices, counter-clockwise seen from outside.
    void add(engine::Vec3 centre, engine::Vec3 half_extents, engine::Quat rotation);
    // Positions and normals, 32-bit indices, no texture coordinates.
    ::render::Mesh mesh() const;
};

// A wall box stands this tall from the ground.
inline constexpr float wall_height_m = 4.0f;

// Two boxes per base: from the wall's start to the gate opening and from
// the opening to the wall's end.
::render::Mesh walls(const config::Game& game, const view::ViewRotation& rotation);
// A block 1.92 to 2.88 m tall (at scale 1) on every unwalkable, dry cell
// next to a walkable one.
::render::Mesh cliffs(const config::Game& game, const view::ViewRotation& rotation, float scale);

// The colour of one picture pixel by terrain kind; `near_centre` lightens
// open ground on the plaza, `brightness` in [0, 1) varies it by 10 %.
std::array<std::uint8_t, 4> shade(sim::map::grid::Kind kind, bool near_centre, float brightness);
// The map's side in metres (truncated) pixels a side, sRGB, nearest
// filtering, clamped; rows run with the view's z. Empty (0 x 0) with a map
// side of 0 and nothing without a map.
std::optional<::render::Image> ground_image(const config::Game& game, const view::ViewRotation& rotation);

}  // namespace client::battle::terrain
