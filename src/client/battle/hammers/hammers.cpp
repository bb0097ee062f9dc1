/*
 * Turns the repair orders in the scene into timed strikes. `strike` takes the current list from
 * `hammerers`, drops the timers of units no longer in it, starts a timer for each newcomer with
 * the offset from `first_delay`, and writes a tap for every timer that has come due.
 */
#include "client/battle/hammers/hammers.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <variant>

namespace client::battle::hammers {

std::vector<Hammerer> hammerers(const scene::Scene& scene, const view::ViewRotation& rotation) {
    std::vector<Hammerer> out;
    for (const scene::SceneUnit& u : scene.units) {
        if (!u.view.repairing || !u.view.order) continue;
        const auto* repair = std::get_if<protocol::frame::OrderView::Repair>(&u.view.order->value);
        if (!repair) continue;
        const auto* s = scene.structure(sim::ids::StructureId{repair->structure});
        if (!s) continue;
        const sim::Vec2 c = scene::metres(s->pos);
        const float dx = c.x - u.pos.x, dy = c.y - u.pos.y;
        // With the unit at (0, 0) and the centre at (3, 4) the length is 5 and the strike point is
        // (0.54, 0.72).
        const float len = std::hypot(dx, dy);
        sim::Vec2 p = u.pos;
        // On the centre itself the hammer strikes where the unit stands.
        if (std::isfinite(len) && len > 0) p = {u.pos.x + 0.9f * dx / len, u.pos.y + 0.9f * dy / len};
        const engine::Vec3 w = rotation.to_world_at(p, 0.9f);
        out.push_back({u.id.value, Tap{{w.x, w.y, w.z}}});
    }
    return out;
}

// Unit 10 has remainder 3, so it waits 3 / 7 of 0.9 s, about 0.39 s. The result stays below one
// beat.
float first_delay(std::uint32_t id) { return static_cast<float>(id % 7u) / 7.0f * beat_s; }

bool can_repair(const config::Game& game, std::string_view kind) {
    if (!game.world) return false;
    const std::string name(kind);
    if (!game.world->unit_def(name)) return false;
    const auto* faction = game.world->faction(name);
    return faction && faction->repair.has_value();
}

void strike(engine::Res<scene::Scene> scene, engine::Res<view::ViewRotation> rotation, engine::Res<engine::Time> time,
            engine::ResMut<Hammering> hammering, engine::MessageWriter<Tap> taps) {
    const float now = static_cast<float>(time->elapsed_secs());
    const std::vector<Hammerer> list = hammerers(*scene, *rotation);
    // An empty list alone is not enough to leave: timers still held must reach the erase below.
    if (list.empty() && hammering.read().next.empty()) return;
    auto& next = hammering->next;
    // A unit that stops and later resumes thus gets a new first delay instead of an old time that
    // is already due.
    std::erase_if(next, [&](const auto& e) {
        return !std::any_of(list.begin(), list.end(), [&](const Hammerer& h) { return h.id == e.first; });
    });
    for (const Hammerer& h : list) {
        // `try_emplace` leaves a running timer alone; the first delay counts only for a new entry.
        auto [it, fresh] = next.try_emplace(h.id, now + first_delay(h.id));
        if (now >= it->second) {
            taps.write(h.tap);
            // Counted from now, not from the due time, so a slow frame causes no burst: due at 5.0
            // s but run at 5.2 s, the next strike is at 6.1 s.
            it->second = now + beat_s;
        }
    }
}

}  // namespace client::battle::hammers
