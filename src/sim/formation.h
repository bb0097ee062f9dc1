// How a group of units stands in formation: one cell per member in the
// formation's own frame (+y forward toward the group's goal, +x to the right
// of that), and the same cells turned and moved onto the battlefield. Pure
// geometry over plain values: it reads neither the world nor the state, so
// the group orders and the client lay out the same shapes.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "sim/ids.h"
#include "sim/state/kinds.h"
#include "sim/vec2.h"

namespace sim::formation {

using sim::ids::UnitId;
using sim::state::Formation;

// One unit as the formation sees it.
struct Member {
    UnitId id;
    float radius = 0.5f;  // body radius of its kind, metres
    // Place in the formation's order, 0 to 3: 0 heavy front units, 1 other
    // melee, 2 ranged, 3 siege. Lower ranks stand in front (Line, Spread)
    // or on the outside (Box).
    std::uint8_t rank = 1;

    bool operator==(const Member&) const = default;
};

// One member's place: an offset in the formation frame, or a battlefield
// point once turned by `slots`.
struct Cell {
    UnitId id;
    Vec2 offset;

    bool operator==(const Cell&) const = default;
};

// Distance between neighbouring cells: 2 x the largest radius + 0.5 m
// (radii that are not numbers are skipped; none counts 0), doubled for
// Spread.
float spacing(Formation formation, std::span<const Member> members);

// One cell per member in the formation frame, members taken by rank and
// then id. Line and Spread come out row by row, front row first; Box comes
// out in member order. No members give no cells.
std::vector<Cell> cells(Formation formation, std::span<const Member> members);

// The cells turned so that +y points along `facing` and moved to `centre`.
// A facing that cannot be normalised counts as (0, 1).
std::vector<Cell> slots(Formation formation, std::span<const Member> members, Vec2 centre, Vec2 facing);

}  // namespace sim::formation
