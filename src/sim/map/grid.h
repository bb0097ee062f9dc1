// The terrain grid: a square of cells, each holding what kind of ground it
// is. Built once per match from seat 0's quarter (every other quarter is the
// same turned about the map centre) and never changed afterwards. Flow
// fields walk it, rules look up single cells, and the client reads the same
// cells to place walls, cliffs and ground.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sim/vec2.h"

namespace sim::map::grid {

enum class Kind : std::uint8_t {
    Blocked = 0,  // walls, shop and pad circles, obstacles, enclosed land, off the grid
    Open = 1,     // open walking ground
    Gate = 2,     // index: the seat whose gate it is
    Woods = 3,    // land outside every wall and open shape
    Water = 4,    // deep water on open or woods ground
    Footing = 5,  // open ground under a tower or a wonder
    Bastion = 6,  // index: low byte the seat, high byte the bastion slot
};

// One cell: three bytes on the wire (kind, then the index little-endian).
struct Terrain {
    Kind kind = Kind::Blocked;
    std::uint16_t index = 0;

    bool operator==(const Terrain&) const = default;

    bool walkable() const { return kind == Kind::Open || kind == Kind::Gate; }
    // The character of the text picture: "#", ".", seat digit, ",", "~", "o", "b".
    char picture() const;
};

struct Cell {
    std::int32_t column = 0;
    std::int32_t row = 0;
    bool operator==(const Cell&) const = default;
};

struct Circle {
    Vec2 centre;
    float radius_m = 0;
};

// A rectangle turned to lie along a unit axis.
struct OrientedRect {
    Vec2 centre;
    Vec2 axis;           // unit vector along the wall
    float half_length = 0;  // along the axis
    float half_width = 0;   // across it
};

struct Lane {
    std::vector<Vec2> line;
    float half_width_m = 0;
};

// What `probe` finds at one point of seat 0's quarter, in priority order.
struct QuarterSample {
    enum class Kind : std::uint8_t { Blocked, Bastion, Gate, Open, Enclosed, Wild };
    Kind kind = Kind::Blocked;
    std::uint8_t slot = 0;  // the bastion slot, for `Bastion`
    bool operator==(const QuarterSample&) const = default;
};

// Seat 0's walking shapes in map coordinates; exists only while a map is
// being built.
struct QuarterShapes {
    std::vector<Vec2> courtyard;
    std::vector<Lane> lanes;
    std::vector<Circle> den_circles;
    std::vector<Circle> blocked_circles;
    std::vector<OrientedRect> bastions;  // two: slot 0 and slot 1
    Vec2 wall_start;
    Vec2 wall_end;
    Vec2 gate;
    float wall_half_m = 0;
    float gate_half_m = 0;
    Circle forecourt;
    Vec2 centre;
    float middle_radius_m = 0;

    QuarterSample probe(Vec2 p) const;
    // On the courtyard's side of the wall line (not on the line itself).
    bool behind_wall(Vec2 p) const;
};

// The four quarter samples of one cell, seat 0 first, into its terrain.
Terrain combine(const QuarterSample samples[4]);

class Grid {
public:
    // The empty grid: no cells.
    Grid() = default;

    // Present exactly when there are side x side cells and cell_m > 0.
    static std::optional<Grid> from_cells(std::vector<Terrain> cells, std::uint32_t side, float cell_m);

    // side = max(1, round(size_m)) cells, each size_m / side metres, every
    // cell the combination of its four quarter images.
    static Grid rasterize(float size_m, const QuarterShapes& shapes);

    // Later passes; each returns a new grid and leaves this one alone (the
    // water pass is the land model's `land::with_water`).
    Grid with_obstacles(const std::vector<Circle>& circles) const;  // Open -> Blocked
    Grid with_footings(const std::vector<Circle>& circles) const;   // Open -> Footing

    std::uint32_t side() const { return side_; }
    float cell_m() const { return cell_m_; }
    const std::vector<Terrain>& cells() const { return cells_; }

    bool contains(std::int32_t column, std::int32_t row) const {
        return column >= 0 && row >= 0 && static_cast<std::uint32_t>(column) < side_ &&
               static_cast<std::uint32_t>(row) < side_;
    }
    // floor(coordinate / cell_m) saturated to i32 (NaN gives 0), whether or
    // not the cell lies on the grid.
    Cell raw_cell_of(Vec2 p) const;
    std::optional<Cell> cell_of(Vec2 p) const;
    Terrain terrain_at(std::int32_t column, std::int32_t row) const {
        return contains(column, row) ? cells_[static_cast<std::size_t>(column) +
                                              static_cast<std::size_t>(row) * side_]
                                     : Terrain{};
    }
    Terrain terrain(Vec2 p) const {
        const Cell c = raw_cell_of(p);
        return terrain_at(c.column, c.row);
    }
    Vec2 centre_of(Cell c) const {
        return {(static_cast<float>(c.column) + 0.5f) * cell_m_, (static_cast<float>(c.row) + 0.5f) * cell_m_};
    }

    // Some walkable cell within the radius, measured between cell centres
    // from the centre of the point's own cell.
    bool open_within(Vec2 p, float radius_m) const;

    // One line per row (row 0 first), one character per cell.
    std::string picture() const;

    bool operator==(const Grid&) const = default;

private:
    Grid(std::vector<Terrain> cells, std::uint32_t side, float cell_m)
        : cells_(std::move(cells)), side_(side), cell_m_(cell_m) {}

    std::vector<Terrain> cells_;
    std::uint32_t side_ = 0;
    float cell_m_ = 1;
};

// The eight step offsets in the order every search takes them.
inline constexpr std::int32_t step_offsets[8][2] = {{1, 0},  {-1, 0}, {0, 1},  {0, -1},
                                                    {1, 1},  {1, -1}, {-1, 1}, {-1, -1}};

}  // namespace sim::map::grid
