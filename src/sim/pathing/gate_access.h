// What a walker may cross: the crossing rights that, together with its seat
// and body size, decide which cells of the terrain grid it walks through.
// Part of every flow field's cache key, so it is a small value compared
// field by field.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <vector>

#include "sim/map/grid.h"

namespace sim::pathing {

struct GateAccess {
    // Per seat: that seat's gate may be crossed by every walker (while no
    // gate of that seat stands).
    std::array<bool, 4> gates_open{};
    // Per-mille cost of a woods cell for this walker; 0 keeps it out.
    std::uint16_t woods_cost = 0;
    // Per seat, bit k: bastion slot k of that seat may be crossed.
    std::array<std::uint8_t, 4> bastions_open{};
    // The walker belongs to a seat and may cross that seat's own gate.
    bool own_gate = false;
    // Body class 0..4 (see `body_class`).
    std::uint8_t body = 0;

    // Field by field, each array as one word: the defaulted comparison
    // calls memcmp for the arrays, and every walker compares its access
    // with the cached ones many times a tick.
    bool operator==(const GateAccess& o) const {
        return std::bit_cast<std::uint32_t>(gates_open) == std::bit_cast<std::uint32_t>(o.gates_open) &&
               woods_cost == o.woods_cost &&
               std::bit_cast<std::uint32_t>(bastions_open) == std::bit_cast<std::uint32_t>(o.bastions_open) &&
               own_gate == o.own_gate && body == o.body;
    }

    // A copy whose woods cost is clamp(round(1000 / share), 1, 65535) for a
    // present, finite, positive woods share, and 0 (no woods) otherwise.
    GateAccess with_woods(std::optional<float> share) const;
};

// The seat byte of a neutral walker.
inline constexpr std::uint8_t neutral_seat = 255;

// Whether a walker of this seat byte (0..3, or 255 for neutral) with these
// rights may enter a cell of this terrain. Off-grid cells are `Blocked`.
bool passable(map::grid::Terrain t, const GateAccess& access, std::uint8_t seat);

// A passable cell one step away and the cost of the step.
struct Neighbour {
    map::grid::Cell cell;
    std::uint32_t cost = 0;  // 10 straight, 14 diagonal
};

// Passable cells one step away from (column, row) on `grid`, straight steps
// first, never cutting a corner past an impassable side cell.
std::vector<Neighbour> neighbours(const map::grid::Grid& grid, std::int32_t column, std::int32_t row,
                                  const GateAccess& access, std::uint8_t seat);

// A new field must join the comparison above.
static_assert(sizeof(GateAccess) == 12, "GateAccess::operator== compares every field");

}  // namespace sim::pathing
