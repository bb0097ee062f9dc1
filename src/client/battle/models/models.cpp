#include "client/battle/models/models.h"

#include <cmath>

namespace client::battle::models {

namespace {

constexpr float near_enough = 0.01f;
constexpr float walking = 0.05f;  // metres per tick
constexpr float aim_hold = 0.5f;  // seconds
constexpr float smoothing = 0.3f; // seconds

float length(sim::Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// What the unit works on: its attack target, else (own units, which alone
// carry orders) the structure of a repair order while it repairs.
std::optional<sim::Vec2> work_place(const scene::Scene& scene, const scene::SceneUnit& unit) {
    if (unit.view.target) return scene.target_at(*unit.view.target);
    if (unit.view.order && unit.view.repairing) {
        if (const auto* r = std::get_if<protocol::frame::OrderView::Repair>(&unit.view.order->value))
            return scene.target_at(sim::state::Target::structure(sim::ids::StructureId{r->structure}));
    }
    return std::nullopt;
}

}  // namespace

engine::Quat yaw_toward(float dx, float dz) { return engine::Quat::from_axis_angle({0, 1, 0}, std::atan2(dx, dz)); }

std::pair<float, float> view_direction(const view::ViewRotation& rotation, sim::Vec2 at, sim::Vec2 direction) {
    const engine::Vec3 a = rotation.to_world(at);
    const engine::Vec3 b = rotation.to_world({at.x + direction.x, at.y + direction.y});
    return {b.x - a.x, b.z - a.z};
}

std::optional<sim::Vec2> aim_of(const scene::Scene& scene, const scene::SceneUnit& unit) {
    auto place = work_place(scene, unit);
    if (!place) return std::nullopt;
    const sim::Vec2 d{place->x - unit.pos.x, place->y - unit.pos.y};
    if (!(length(d) > near_enough)) return std::nullopt;
    return d;
}

std::optional<engine::Quat> facing(const view::ViewRotation& rotation, const scene::Scene& scene,
                                   const scene::SceneUnit& unit) {
    if (auto aim = aim_of(scene, unit)) {
        auto [dx, dz] = view_direction(rotation, unit.pos, *aim);
        return yaw_toward(dx, dz);
    }
    if (unit.moving && unit.speed >= walking) {
        auto [dx, dz] = view_direction(rotation, unit.pos, unit.step);
        return yaw_toward(dx, dz);
    }
    return std::nullopt;
}

Steady steadied(const Steady& state, sim::Vec2 position, std::optional<sim::Vec2> aim, const Clock& clock) {
    Steady next = state;
    const float dt = std::fmax(clock.dt, 0.0001f);
    if (state.valid) {
        const sim::Vec2 raw{(position.x - state.last.x) / dt, (position.y - state.last.y) / dt};
        const float w = 1.0f - std::exp(-dt / smoothing);
        next.velocity = {state.velocity.x + (raw.x - state.velocity.x) * w,
                         state.velocity.y + (raw.y - state.velocity.y) * w};
    } else {
        next.velocity = {};
    }
    next.valid = true;
    next.last = position;
    if (aim) {
        next.aiming = true;
        next.aim = *aim;
        next.aim_until = clock.time + aim_hold;
    } else if (clock.time >= state.aim_until) {
        next.aiming = false;
    }
    if (length(next.velocity) >= clock.speed * 0.5f && length(next.velocity) > 0.0f) {
        next.heading_known = true;
        next.heading = next.velocity;
    }
    return next;
}

bool spawn(engine::Commands&, const config::Game&, const net::MatchInfo&, const engine::Transform&, const art::Outfit&,
           const scene::SceneUnit&) {
    return false;
}

void retire(engine::Commands& commands, Fallen&, engine::Entity body, sim::ids::UnitId, bool, float) {
    commands.entity(body).despawn();
}

}  // namespace client::battle::models
