/*
 * Works out the point a sheet's shot looks at. focus_of() answers the map edge, a missing world
 * and the island itself, and leaves the rest to ground_point(), which picks a match point by scene
 * name and may use crowd() to centre on nearby units. That match point is then turned into the
 * view's world space.
 */
#include "client/sheet/focus.h"

#include <algorithm>

#include "sim/map/geometry.h"

namespace client::sheet {

namespace {

constexpr float centre_crowd_m = 30.0f;
constexpr float base_crowd_m = 40.0f;

bool passes(const sim::ids::Owner& owner, Owners owners) {
    switch (owners.kind) {
        case Owners::Kind::seat: return owner.seat == owners.seat;
        case Owners::Kind::neutral: return owner.is_neutral();
        case Owners::Kind::any: return true;
    }
    return false;
}

sim::Vec2 lerp(sim::Vec2 a, sim::Vec2 b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

// The match point a battlefield shot looks at.
sim::Vec2 ground_point(const Shot& shot, const Where& where) {
    // The world is dereferenced unchecked here; focus_of() returns early when there is none.
    const auto& map = where.game.world->map();
    const sim::Vec2 c = map.centre;
    // Null for a seat without a base; the base scenes then fall back to the map centre.
    const sim::map::Base* base = where.seat < map.bases.size() ? &map.bases[where.seat] : nullptr;
    const std::string& s = shot.scene;
    if (s == "Gate") return base ? base->gate : c;
    if (s == "Wonder") return base ? base->wonder : c;
    // Slightly nearer the wonder: a gate at x 10 and a wonder at x 20 give x 16.
    if (s == "Courtyard") return base ? lerp(base->gate, base->wonder, 0.6f) : c;
    if (s == "Overview") return c;
    if (s == "Lane") {
        const auto& corridor = where.game.world->data().map.layout.main_corridor;
        if (corridor.empty()) return c;
        const sim::Vec2 first{corridor.front()[0], corridor.front()[1]};
        const sim::Vec2 last{corridor.back()[0], corridor.back()[1]};
        // The layout holds one corridor, so its midpoint is turned about the centre by the seat's
        // quarter turns; seat 5 gives 5 & 3 = 1.
        return sim::map::geometry::rotate_quarters(lerp(first, last, 0.5f), c, where.seat & 3u);
    }
    if (s == "Centre") {
        // Shots of the Map group ignore the units and stay on the exact centre.
        if (shot.group == "Map" || !where.scene) return c;
        return crowd(*where.scene, c, centre_crowd_m, Owners::any()).value_or(c);
    }
    // Any other scene name looks at the base's forecourt, shifted to the seat's own units when
    // some stand near it.
    const sim::Vec2 q = base ? base->forecourt_centre : c;
    if (!where.scene) return q;
    return crowd(*where.scene, q, base_crowd_m, Owners::of_seat(where.seat)).value_or(q);
}

}  // namespace

std::optional<sim::Vec2> crowd(const battle::scene::Scene& scene, sim::Vec2 point, float radius, Owners owners) {
    double x = 0, y = 0;
    std::size_t n = 0;
    for (const battle::scene::SceneUnit& u : scene.units) {
        if (!passes(u.view.owner, owners)) continue;
        const float dx = u.pos.x - point.x, dy = u.pos.y - point.y;
        // Compares squares, which spares a root; a unit exactly on the radius still counts.
        if (dx * dx + dy * dy > radius * radius) continue;
        x += u.pos.x;
        y += u.pos.y;
        ++n;
    }
    // Avoids a division by zero and lets callers choose their own fallback with value_or().
    if (n == 0) return std::nullopt;
    return sim::Vec2{static_cast<float>(x / static_cast<double>(n)), static_cast<float>(y / static_cast<double>(n))};
}

engine::Vec3 focus_of(const Shot& shot, const Where& where) {
    // Comes before the world check, since this point needs no map.
    if (shot.group == "Map" && shot.scene == "Edge") return edge_point;
    // Without a loaded world there is no map to look at: the view's origin.
    if (!where.game.world) return {};
    if (shot.island) {
        std::uint32_t level = 1;
        if (shot.scene == "Olympus") {
            level = std::max<std::uint32_t>(where.game.world->data().max_level(), 1);
        } else if (where.scene && where.scene->frame) {
            level = where.scene->frame->own.level;
        }
        const auto& island = where.game.world->data().map.island;
        // Level 0 is treated like level 1; the subtraction would otherwise wrap, as the level is
        // unsigned.
        const float l = static_cast<float>(level > 0 ? level - 1 : 0);
        const float d = island.island_distance_m + island.island_radius_m;
        // Each level lies higher and further along z. With d = 120 and level 3, l is 2, so y = 6
        // and z = 1500 - 2 * 246 = 1008.
        return {0, 3.0f * l, 1500.0f - l * (2.0f * d + 6.0f)};
    }
    return where.rotation.to_world(ground_point(shot, where));
}

}  // namespace client::sheet
