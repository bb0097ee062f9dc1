// The shape and height of the battlefield's ground: open ground, lanes,
// dens, terraces, wall feet, the pool behind each wonder, the winding stream
// and the wooded hills. Pure functions over a record of outlines built once
// from the map layout.
//
// The simulation asks one question of it (is a cell deep water?), but the
// client draws its ground with the same functions, so every constant, seed
// and formula here is part of the contract: a different value would draw
// water where units walk, or dry land where they cannot.
//
// The land is four-fold symmetric: features are described for seat 0's
// quarter and a point is judged by turning it about the map centre.
#pragma once

#include <cstdint>
#include <vector>

#include "sim/map/grid.h"
#include "sim/vec2.h"

namespace data::model {
struct GameData;
}

namespace sim::map::land {

// The distance given when a list of shapes is empty: the largest f32.
inline constexpr float missing = 3.4028235e38f;

struct Shapes {
    std::vector<Vec2> courtyard;
    std::vector<grid::Lane> lanes;      // gate approach, main corridor, side lanes when open
    std::vector<grid::Lane> den_paths;  // dens in data order
    std::vector<grid::Circle> den_circles;
    std::vector<Vec2> spots;  // corridor towers, then the gate and the forecourt centre
    std::vector<Vec2> spawn_pads;
    Vec2 centre;
    Vec2 wonder;
    Vec2 gate;
    Vec2 pool_centre;  // 11 m behind the wonder, away from the gate
    Vec2 pool_across;
    Vec2 wall_start;
    Vec2 wall_end;
    float size_m = 0;
    grid::Circle forecourt;
    float middle_radius_m = 0;
};

// The land model's view of one point; every distance in metres.
struct Zones {
    Vec2 offset;  // point - centre
    Vec2 centre;
    float open = 0;  // smooth signed distance to open ground, negative inside
    float courtyard = 0;
    float middle = 0;
    float lane = 0;
    float lane_ratio = 0;
    float den = 0;
    float forecourt = 0;
    float wonder = 0;
    float edge = 0;  // to the map square's border, negative inside
    float spine = 0;
    float spot = 0;
    float stream = 0;
    float pad = 0;
    float pad_path = 0;
    float pool = 0;
    float wall = 0;
    float gate = 0;
};

// Three octaves of value noise; in [0, 1).
float fbm(float x, float y, std::uint32_t seed);

// The pieces of fbm, visible so tests can pin them.
namespace detail {
// The noise value at a lattice point, in [0, 1); integer arithmetic wraps.
float lattice(std::uint32_t i, std::uint32_t j, std::uint32_t salt);
// One octave: the lattice values round (floor x, floor y), blended by the
// smoothstep of the fractions.
float value_noise(float x, float y, std::uint32_t salt);
}  // namespace detail

// s((x - e0) / (e1 - e0)) with s(t) = u^2 (3 - 2u), u = clamp(t, 0, 1).
float smoothstep(float e0, float e1, float x);
float smooth_min(float a, float b, float k);
float pool_wobble(float x, float y);
// The point turned into the quarter x >= cx, y < cy (itself when no turn
// gets it there).
Vec2 canonical(Vec2 p, Vec2 centre);
// Negative inside; `missing` for an empty polygon.
float polygon_distance(Vec2 p, const std::vector<Vec2>& polygon);

Shapes shapes(const data::model::GameData& data);

Zones frame_zones(const Shapes& shapes, Vec2 p);
Zones zones_of(const Shapes& shapes, Vec2 p);
void visual(Zones& z, Vec2 p);

float stream_field(float x, float y, float cx, float cy);
float stream_room(const Zones& z);
float squeezed(const Zones& z);
float channel(const Zones& z);
float shoulder(const Zones& z);
float terrace(const Zones& z);
float pool(const Zones& z, Vec2 p);
float wall_foot(const Zones& z, Vec2 p);
float seam_fade(float x, float y, float cx, float cy);

// Ground height in metres: zones_of, then visual, then this.
float height_of(const Zones& z, Vec2 p);

bool deep_water(const Shapes& shapes, Vec2 p);

// A copy of `grid` whose open and woods cells are water where the cell
// centre, turned into seat 0's quarter about `centre`, is deep water.
grid::Grid with_water(const grid::Grid& grid, const Shapes& shapes, Vec2 centre);

}  // namespace sim::map::land
