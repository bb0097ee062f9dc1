// Flow fields: for one goal cell, one walker seat, one set of crossing
// rights and an optional search bound, the neighbouring cell that leads on
// toward the goal from every cell the search reached, and how far the goal
// is. Many units with the same goal and rights share one field.
//
// A field is stored densely over the rectangle of cells its search may
// reach (the whole grid, or the bound's square clipped to it): one direction
// byte and one cost per cell. A match keeps hundreds of fields, and flat
// arrays keep them small and their lookups a single index.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "sim/map/grid.h"
#include "sim/pathing/gate_access.h"
#include "sim/vec2.h"

namespace sim::pathing {

// Body class 0..4 of a radius: how many of the thresholds 0.5, sqrt(0.5),
// 1.5 and sqrt(2.5) lie at or below radius - 0.25. NaN gives 0.
std::uint8_t body_class(float radius_m);

// Clearance radius of a body class, metres (class 4 and above: 2.0).
float clearance_m(std::uint8_t body);

// Cell offsets around a cell that must also be passable for a body of this
// class to have room there.
std::vector<map::grid::Cell> footprint(std::uint8_t body, float cell_m);

class FlowField {
public:
    // The empty field: no goal, answers nothing.
    FlowField() = default;

    static FlowField build(const map::grid::Grid& grid, Vec2 goal, std::uint8_t seat, const GateAccess& access) {
        return build_within(grid, goal, seat, access, std::nullopt);
    }
    static FlowField build_within(const map::grid::Grid& grid, Vec2 goal, std::uint8_t seat,
                                  const GateAccess& access, std::optional<std::int32_t> bound);

    // The chosen goal cell; none for an empty field.
    std::optional<map::grid::Cell> goal() const;

    // The centre of the next cell toward the goal; none off the grid, at the
    // goal cell and where the search did not reach.
    std::optional<Vec2> next_point(const map::grid::Grid& grid, Vec2 p) const;
    // Path length to the goal in metres; 0 at the goal cell.
    std::optional<float> metres_from(const map::grid::Grid& grid, Vec2 p) const;

    // The search's record for one cell other than the goal: the next cell
    // and the cost in tenths of a cell. None where it did not reach.
    struct Step {
        map::grid::Cell next;
        std::uint32_t cost = 0;
    };
    std::optional<Step> step_at(map::grid::Cell c) const;
    // Cells with a step (the goal cell not counted).
    std::size_t reached() const;

    // Heap bytes held, for the cache's memory figures.
    std::size_t bytes() const;

private:
    // Index of a cell inside the stored rectangle, or none outside it.
    std::optional<std::size_t> local(map::grid::Cell c) const;

    std::optional<map::grid::Cell> goal_;
    // The rectangle [origin.column, + width) x [origin.row, + height) that
    // the search could reach; every cell outside it is unreached.
    map::grid::Cell origin_;
    std::uint32_t width_ = 0;
    std::uint32_t height_ = 0;
    std::size_t reached_ = 0;
    // Per cell of the rectangle, row-major: 0 where the search did not reach
    // (and at the goal), else 1 + the index into `step_offsets` of the step
    // the search took into this cell; the next cell is this cell minus that
    // offset.
    std::vector<std::uint8_t> dirs_;
    // Per cell: the path cost to the goal in tenths of a cell, meaningful
    // where `dirs_` is not 0.
    std::vector<std::uint32_t> costs_;
};

}  // namespace sim::pathing
