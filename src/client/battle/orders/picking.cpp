/*
 * Answers what lies at a point or inside a screen rectangle. The point tests compare distances in
 * match metres: units and buildings count with their radius plus a slack, pillars with one fixed
 * reach. box_select works the other way round, projecting each candidate unit through to_screen
 * and comparing pixels. None of these functions changes the scene or keeps state between calls.
 */
#include "client/battle/orders/picking.h"

#include <cmath>

#include "sim/systems/movement/movement.h"

namespace client::battle::orders {

namespace {

float length(sim::Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

engine::Vec3 normalised(engine::Vec3 v) {
    const float n = std::sqrt(engine::dot(v, v));
    // A zero vector is returned as it is, which avoids a division by zero.
    return n > 0.0f ? v * (1.0f / n) : v;
}

}  // namespace

bool Filter::accepts(const sim::ids::Owner& owner) const {
    // An owner without a seat is never own, so such units pass the NotOwn filter.
    const bool own = owner.seat && *owner.seat == seat;
    return owners == Owners::Own ? own : !own;
}

float kind_radius(const config::Game& game, std::uint16_t kind) {
    const auto name = game.kinds.name(kind);
    if (!name || !game.world) return 0.5f;
    return game.world->unit_radius(std::string(*name));
}

float structure_radius(const config::Game& game, sim::state::StructureKind kind) {
    if (!game.world) return 0.0f;
    return sim::systems::movement::structure_radius(*game.world, kind);
}

std::optional<sim::ids::UnitId> unit_under(const scene::Scene& scene, const config::Game& game, sim::Vec2 point,
                                           Filter filter) {
    std::optional<sim::ids::UnitId> best;
    float best_d = 0;
    for (const scene::SceneUnit& u : scene.units) {
        if (!filter.accepts(u.view.owner)) continue;
        // This is the distance to the body's edge, negative inside it, so large and small units
        // compete fairly. A unit of radius 1.5 at 2.0 m scores 0.5 and beats one of radius 0.5 at
        // 1.2 m, which scores 0.7.
        const float d = length(u.pos - point) - kind_radius(game, u.view.kind);
        // The negated comparison also rejects a NaN distance, which a plain d > unit_slack would
        // let through.
        if (!(d <= unit_slack)) continue;
        if (!best || d < best_d) {
            best = u.id;
            best_d = d;
        }
    }
    return best;
}

std::optional<sim::ids::StructureId> structure_under(const scene::Scene& scene, const config::Game& game,
                                                     sim::Vec2 point) {
    for (const auto& [id, s] : scene.structures) {
        if (!s.standing || !s.visible) continue;
        if (length(scene::metres(s.pos) - point) <= structure_radius(game, s.kind) + structure_slack) return id;
    }
    return std::nullopt;
}

std::optional<std::uint64_t> pillar_under(const config::Game& game, const net::MatchInfo& info, sim::Vec2 point) {
    if (!game.world) return std::nullopt;
    for (const auto& base : game.world->map().bases) {
        if (base.seat != info.seat) continue;
        std::optional<std::uint64_t> best;
        float best_d = 0;
        for (std::size_t i = 0; i < base.spawn_pads.size(); ++i) {
            const float d = length(base.spawn_pads[i] - point);
            if (!(d <= pillar_reach)) continue;
            if (!best || d < best_d) {
                best = i;
                best_d = d;
            }
        }
        // The first base of the seat settles the answer, even when none of its pads is in reach.
        return best;
    }
    return std::nullopt;
}

bool is_drag(Screen press, Screen cursor) {
    const float dx = press.first - cursor.first, dy = press.second - cursor.second;
    // The limit itself is still a click: a move of 6 by 8 pixels is exactly 10 long and not a
    // drag.
    return std::sqrt(dx * dx + dy * dy) > drag_threshold;
}

std::optional<Screen> to_screen(const View& view, engine::Vec3 world) {
    const auto [w, h] = view.viewport;
    if (!(w > 0.0f) || !(h > 0.0f)) return std::nullopt;
    const engine::Vec3 rel = world - view.at.translation;
    // The offset is expressed in the camera's own axes, which are normalised so that a scaled
    // transform does not distort the result. The camera looks along its negative z, hence the sign
    // of depth below.
    const engine::Vec3 local{engine::dot(rel, normalised(view.at.x_axis)), engine::dot(rel, normalised(view.at.y_axis)),
                             engine::dot(rel, normalised(view.at.z_axis))};
    const float aspect = w / h;
    float nx = 0, ny = 0;
    if (const auto* p = std::get_if<render::Perspective>(&view.camera.projection)) {
        const float depth = -local.z;
        if (!(depth >= p->near) || !(depth <= p->far)) return std::nullopt;
        // This is half the view height at depth 1. With a 90 degree field of view, depth 10 and
        // aspect 2, the view is 20 wide to each side, so local.x = 10 gives nx = 0.5.
        const float t = std::tan(p->fov_y / 2.0f);
        nx = local.x / (depth * t * aspect);
        ny = local.y / (depth * t);
    } else {
        const auto& o = std::get<render::Orthographic>(view.camera.projection);
        const float depth = -local.z;
        if (!(depth >= o.near) || !(depth <= o.far) || !(o.half_height > 0.0f)) return std::nullopt;
        // Without perspective the size on screen does not depend on depth, which serves only for
        // the near and far limits.
        nx = local.x / (o.half_height * aspect);
        ny = local.y / o.half_height;
    }
    if (!std::isfinite(nx) || !std::isfinite(ny)) return std::nullopt;
    // Maps -1..1 to pixels and flips y, since pixels count downwards: (0.5, 0.5) on a 1920 by 1080
    // view becomes (1440, 270). Points beyond the view's sides are not refused; they come out
    // outside the viewport.
    return Screen{(nx + 1.0f) * 0.5f * w, (1.0f - ny) * 0.5f * h};
}

std::set<sim::ids::UnitId> box_select(const scene::Scene& scene, const config::Game& game, const net::MatchInfo& info,
                                      const view::ViewRotation& rotation, const View& view, Screen a, Screen b,
                                      std::optional<std::uint16_t> kind) {
    // The corners may come in any order, so a rectangle dragged up or to the left works too.
    const float x0 = std::fmin(a.first, b.first), x1 = std::fmax(a.first, b.first);
    const float y0 = std::fmin(a.second, b.second), y1 = std::fmax(a.second, b.second);
    const Filter own{info.seat, Owners::Own};
    std::set<sim::ids::UnitId> out;
    for (const scene::SceneUnit& u : scene.units) {
        if (!own.accepts(u.view.owner) || !scene.obeys(game, u.id)) continue;
        if (kind && u.view.kind != *kind) continue;
        // A unit is judged by a single point 0.8 above the ground, not by its outline; touching
        // the edge of its body with the rectangle is not enough.
        const auto s = to_screen(view, rotation.to_world_at(u.pos, 0.8f));
        if (!s) continue;
        if (x0 <= s->first && s->first <= x1 && y0 <= s->second && s->second <= y1) out.insert(u.id);
    }
    return out;
}

}  // namespace client::battle::orders
