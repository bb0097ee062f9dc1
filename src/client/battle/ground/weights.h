// The layer weights of the plain battlefield's ground: where dirt, stone and
// forest floor lie over the grass, from the map alone. Pure functions over
// match coordinates, so every client paints the same ground; `splat_image`
// (ground.h) runs them over every texel.
//
//   const auto shapes = ground::shapes_of(map, params);
//   const auto mask = ground::smoothed(ground::mask(map.grid), map.grid.side());
//   const auto [dirt, stone, floor] = ground::layers_at(p, shapes, ground::sample(mask, side, cell_m, p.x, p.y));
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "data/model/world/map.h"
#include "sim/map/grid.h"
#include "sim/map/map.h"
#include "sim/vec2.h"

namespace client::battle::ground {

// The radius of the stone plaza about the map centre, metres.
inline constexpr float plaza_m = 27.0f;

// A dirt path: its centre line in match coordinates and its half width.
struct Stroke {
    std::vector<sim::Vec2> line;
    float half_width_m = 0;
    friend bool operator==(const Stroke&, const Stroke&) = default;
};

// The outlines the weights are read from (the ground's own, not the land
// model's).
struct Shapes {
    std::vector<Stroke> strokes;
    std::vector<std::vector<sim::Vec2>> courtyards;  // one per base, turned for its seat
    sim::Vec2 centre;
    float plaza_m = ground::plaza_m;

    // A rectangle in match coordinates.
    struct Box {
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool contains(sim::Vec2 p) const { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; }
    };
    // Where each stroke can lay dirt and each courtyard stone, by index
    // (`bound` makes them; left empty, every point tests every shape). A
    // point outside a stroke's box lies over 2.7 m beyond its edge, where
    // no wobble brings dirt, so skipping the stroke there changes nothing.
    std::vector<Box> stroke_boxes, courtyard_boxes;
    void bound();
};

struct Layers {
    float dirt = 0, stone = 0, floor = 0;
    friend bool operator==(const Layers&, const Layers&) = default;
};

// Lattice value noise in [0, 1): smoothstepped blend of hashed corners.
float noise(float x, float y, std::uint32_t seed);
// Smooth noise in [-1, 1): two octaves of `noise`.
float wobble(float x, float y, std::uint32_t seed);
// Bilinear sample of cell-centred values on a side x side grid of cells
// `cell_m` wide; the edges clamp. `side` must be at least 1.
float sample(std::span<const float> values, std::uint32_t side, float cell_m, float x, float y);

// The plaza's stone at `from_centre_m` from the map centre with the rim
// moved by `wobble` (in [-1, 1)), smoothstepped.
float plaza_stone(float plaza_radius_m, float from_centre_m, float wobble);
// The dirt before the stone scales it: `reach_m` is how far inside the
// nearest path's edge the point lies, `wobble` moves the edge.
float path_dirt(float reach_m, float wobble);
// The three weights at a match point; `base` is the smoothed forest mask
// there.
Layers layers_at(sim::Vec2 p, const Shapes& shapes, float base);

// Seat 0's strokes in their order: the gate passage, the main corridor,
// the side corridor and connector while the side corridors are open, then
// every den's path.
std::vector<Stroke> seat_strokes(const data::model::world::MapParams& params);
// The strokes turned about `centre` by each quarter from `first` to `last`
// (quarter outer, stroke inner), half widths kept.
std::vector<Stroke> quarters(std::span<const Stroke> strokes, sim::Vec2 centre, unsigned first = 0, unsigned last = 3);
// The strokes of all four quarters, the bases' courtyards and the plaza.
Shapes shapes_of(const sim::map::MapGeometry& map, const data::model::world::MapParams& params);

// Per cell, row-major: 1 where trees may stand (blocked, woods, water and
// bastion ground), 0 on walkable ground and footings.
std::vector<float> mask(const sim::map::grid::Grid& grid);
// One pass of the five-tap box filter: each cell the mean of the cells two
// either side of it along its row (or its column), indices clamped to the
// grid. In place.
void box5(std::vector<float>& values, std::uint32_t side, bool along_rows);
// Along rows, then along columns: a 5 x 5 blur with clamped edges.
void smooth(std::vector<float>& values, std::uint32_t side);
// One texel of the layer-weight image: each weight clamped to [0, 1] and
// rounded to a byte (above 1 is 255, NaN is 0), alpha 255.
std::array<std::uint8_t, 4> texel(const Layers& layers);

}  // namespace client::battle::ground
