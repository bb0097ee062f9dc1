/*
 * Turns a walker's crossing rights into yes-or-no answers per cell and priced steps between cells.
 * `neighbours` runs `passable` on the target cell and, for a diagonal, on both side cells. The
 * rights come in as a plain value that nothing here modifies; `with_woods` returns a changed copy.
 */
#include "sim/pathing/gate_access.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "core/num.h"

namespace sim::pathing {

GateAccess GateAccess::with_woods(std::optional<float> share) const {
    GateAccess out = *this;
    out.woods_cost = 0;
    // A missing, non-finite or non-positive share keeps the walker out of
    // the woods altogether; any positive share lets it in, however slowly.
    if (share && std::isfinite(*share) && *share > 0.0f) {
        // A share of 0.5 costs 2000 and a share of 3 costs 333. A share of 5000 rounds to 0, which
        // would mean no entry, so the clamp lifts it to 1.
        const float per_mille = core::num::round_half_away(1000.0f / *share);
        const std::uint32_t cost = core::num::sat_cast<std::uint32_t>(per_mille);
        out.woods_cost = static_cast<std::uint16_t>(std::clamp<std::uint32_t>(cost, 1, 65535));
    }
    return out;
}

using map::grid::Kind;
using map::grid::Terrain;

bool passable(Terrain t, const GateAccess& access, std::uint8_t seat) {
    switch (t.kind) {
        case Kind::Open: return true;
        case Kind::Gate: {
            const unsigned s = t.index & 0xffu;
            if (s < 4 && access.gates_open[s]) return true;
            return access.own_gate && s == seat;
        }
        case Kind::Woods: return access.woods_cost != 0;
        case Kind::Bastion: {
            // The low byte is the seat and the next three bits the slot: index 0x0201 is seat 1,
            // slot 2.
            const unsigned s = t.index & 0xffu;
            const unsigned slot = (t.index >> 8) & 7u;
            return s < 4 && ((access.bastions_open[s] >> slot) & 1u) != 0;
        }
        case Kind::Blocked:
        case Kind::Water:
        case Kind::Footing: break;
    }
    return false;
}

std::vector<Neighbour> neighbours(const map::grid::Grid& grid, std::int32_t column, std::int32_t row,
                                  const GateAccess& access, std::uint8_t seat) {
    const auto open = [&](std::int64_t c, std::int64_t r) {
        if (c < INT32_MIN || c > INT32_MAX || r < INT32_MIN || r > INT32_MAX) return false;
        const auto ci = static_cast<std::int32_t>(c);
        const auto ri = static_cast<std::int32_t>(r);
        return grid.contains(ci, ri) && passable(grid.terrain_at(ci, ri), access, seat);
    };
    std::vector<Neighbour> out;
    for (const auto& [dx, dy] : map::grid::step_offsets) {
        // Summed in 64 bits so a step from the edge of the 32-bit range cannot overflow; `open`
        // checks the range before narrowing.
        const std::int64_t c = std::int64_t{column} + dx;
        const std::int64_t r = std::int64_t{row} + dy;
        if (!open(c, r)) continue;
        const bool diagonal = dx != 0 && dy != 0;
        if (diagonal && !(open(c, row) && open(column, r))) continue;
        out.push_back({{static_cast<std::int32_t>(c), static_cast<std::int32_t>(r)}, diagonal ? 14u : 10u});
    }
    return out;
}

}  // namespace sim::pathing
