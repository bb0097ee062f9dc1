#include "sim/systems/melee/crowd.h"

#include <algorithm>
#include <array>
#include <limits>
#include <ranges>

#include "core/num.h"
#include "sim/map/geometry.h"

namespace sim::systems::melee {

Crowd Crowd::gather(const Bodies& all, const state::Target& target, const fight::targets::Footprint& where,
                    std::vector<Body>& scratch, std::vector<std::uint32_t>& order) {
    Crowd r;
    const Vec2 centre = where.position;
    r.around.centre = centre;
    if (const auto* struck = std::get_if<state::Target::Unit>(&target.value)) r.around.struck = struck->id;
    r.around.square = spatial::SpatialIndex::square(centre, where.radius + 6.0f);
    // Counted per shell (NaN in slot 0, shell k in slot k + 1), then placed.
    std::array<std::uint32_t, shell_count + 2> starts{};
    scratch.clear();
    // Units walking somewhere are left out by the bodies' own lists.
    all.visit_settled(centre, where.radius + 6.0f, [&](ids::UnitId id, const state::Unit&, float radius, Vec2 at) {
        if (r.around.struck == id) return;
        const float d = map::geometry::length(at - centre);
        std::size_t slot = 0;
        if (!std::isnan(d)) {
            // d is not negative: the floor saturates past the last shell.
            const std::int32_t k = core::num::floor_i32(d / shell_width);
            slot = 1 + std::min(static_cast<std::size_t>(k), shell_count - 1);
        }
        scratch.push_back(
            Body{id, at, Circle{at, radius}, d, static_cast<float>(slot == 0 ? 0 : slot - 1) * shell_width});
        ++starts[slot + 1];
    });
    for (std::size_t i = 1; i < starts.size(); ++i) starts[i] += starts[i - 1];
    r.unsorted = starts[1];
    // Placed by index, then copied over once: a crowd round a target may
    // hold hundreds of bodies, each of which a placing resize would first
    // fill with defaults.
    order.resize(scratch.size());
    for (std::uint32_t i = 0; i < scratch.size(); ++i) {
        const Body& b = scratch[i];
        const std::size_t slot = std::isnan(b.from_centre) ? 0 : 1 + static_cast<std::size_t>(b.shell / shell_width);
        order[starts[slot]++] = i;
    }
    const auto placed = std::views::transform(order, [&scratch](std::uint32_t i) -> const Body& { return scratch[i]; });
    r.bodies.assign(placed.begin(), placed.end());
    for (const Body& b : r.bodies) {
        if (std::isnan(b.circle.radius)) {
            r.largest = std::numeric_limits<float>::infinity();
            break;
        }
        r.largest = std::max(r.largest, b.circle.radius);
    }
    all.visit_targeting(centre, where.radius + 12.0f, target, [&](ids::UnitId id, const state::Unit& u, float radius, Vec2) {
        if (u.engaged || !u.goal) return;
        r.claims.push_back(Claim{id, Circle{*u.goal, radius}, map::geometry::length(*u.goal - centre)});
    });
    return r;
}

}  // namespace sim::systems::melee
