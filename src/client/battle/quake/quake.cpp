/*
 * Turns disaster events into a camera shake, a ground tremor and thrown rocks. `hear` stores the
 * shock's start time and count in the shared `Shocks`, then writes the tremor into the terrain
 * materials and throws the rocks. `shake` only reads `Shocks` and works out its offset afresh from
 * the time since the start, so a new shock replaces the old one instead of adding to it. Both take
 * the zone's centre and radius from the map.
 */
#include "client/battle/quake/quake.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "client/battle/quake/rocks.h"
#include "core/num.h"

namespace client::battle::quake {

std::uint32_t ri(float x) {
    return static_cast<std::uint32_t>(core::num::sat_cast<std::int32_t>(core::num::round_half_away(x)));
}

float unit_hash(std::uint32_t n) {
    const std::uint32_t h = std::rotl(n, 13) * 0x27d4eb2fu;
    return static_cast<float>(h % 10000u) / 10000.0f;
}

float hash01(float a, float b, std::uint32_t stream) {
    // Inputs are rounded after × 97, so close ones can share a value: 0.370 and 0.372 (35.89 and
    // 36.08) both become 36.
    return unit_hash((ri(97.0f * a) * 0x9e3779b1u) ^ (ri(97.0f * b) * 0x85ebca77u) ^ stream);
}

float strength(float e, float d, float r) {
    // Written as a negated range test so that a NaN time also gives 0.
    if (!(e >= 0.0f && e < shake_seconds)) return 0.0f;
    const float rise = std::min(e / 0.12f, 1.0f);
    const float decay = (1.0f - e / shake_seconds) * (1.0f - e / shake_seconds);
    // A zone without a radius: full inside it, that is at its very centre.
    const float falloff = r > 0.0f ? std::clamp((d - r) / (2.0f * r), 0.0f, 1.0f) : (d > 0.0f ? 1.0f : 0.0f);
    // Example: e = 0.95 and d = 2r give rise 1, decay 0.25 and falloff 0.5, so 0.45 × 0.25 × 0.5 ≈
    // 0.056 m.
    return rise * decay * 0.45f * (1.0f - falloff);
}

engine::Vec3 centre(const config::Game& game, const view::ViewRotation& rotation) {
    if (!game.world) return {};
    return rotation.to_world(game.world->map().centre);
}

float radius(const config::Game& game) { return game.world ? game.world->map().centre_zone_radius_m : 0.0f; }

kit::terrain::Tremor tremor(float x, float z, float radius, float start) {
    return {{x, z, radius, start}, kit::terrain::shock_wave};
}

void hear(engine::MessageReader<net::GameEvent> events, engine::Res<engine::Time> time, engine::ResMut<Shocks> shocks,
          engine::OptRes<config::Game> game, engine::OptRes<view::ViewRotation> rotation,
          engine::OptRes<::render::ShaderClock> clock, engine::OptRes<land::Land> land,
          engine::OptResMut<engine::Assets<kit::terrain::TerrainMaterial>> terrains, engine::Commands commands) {
    // Stopping at the first shock leaves the messages behind it unread, so
    // they come first in the next frame.
    while (const net::GameEvent* e = events.next()) {
        if (!std::holds_alternative<sim::event::Event::DisasterStruck>(e->event.value)) continue;
        const float now = static_cast<float>(time->elapsed_secs());
        shocks->start = now;
        // Raised before the rocks are worked out, because the count seeds their scatter.
        shocks->count += 1;
        // The shock is already timed and counted here and its message is used up, so without a
        // game or rotation it gets no tremor or rocks later.
        if (!game || !rotation) return;
        const engine::Vec3 c = centre(*game, *rotation);
        const float r = radius(*game);
        if (terrains) {
            const auto wave = tremor(c.x, c.z, r, clock ? clock->seconds : now);
            // The ids are gathered first, so no material is changed while the store is being
            // walked.
            std::vector<engine::AssetId> ids;
            terrains.read().for_each([&](engine::AssetId id, const auto&) { ids.push_back(id); });
            for (engine::AssetId id : ids)
                if (auto* m = terrains->get_mut(id)) m->extension.tremor = wave;
        }
        if (land)
            for (const Rock& rock : shock_rocks(shocks->count, c, r, *land)) throw_rock(commands, rock);
        return;
    }
}

void shake(engine::Res<Shocks> shocks, engine::OptRes<config::Game> game, engine::OptRes<view::ViewRotation> rotation,
           engine::Res<engine::Time> time, engine::Query<const camera::RtsCamera, engine::Transform> cameras) {
    if (!shocks->start || !game || !rotation) return;
    std::size_t n = 0;
    for ([[maybe_unused]] auto [cam, tf] : cameras) ++n;
    if (n != 1) return;
    const float now = static_cast<float>(time->elapsed_secs());
    const float e = now - *shocks->start;
    if (!(e >= 0.0f && e < shake_seconds)) return;
    const engine::Vec3 c = centre(*game, *rotation);
    for (auto [cam, tf] : cameras) {
        if (cam.on_island) return;
        const float d = std::hypot(cam.focus.x - c.x, cam.focus.z - c.z);
        const float a = strength(e, d, radius(*game));
        if (!(a > 0.0f)) return;
        // The three frequencies differ, so the axes do not swing in step.
        tf->translation.x += a * std::sin(23.0f * now);
        tf->translation.y += 0.6f * a * std::sin(31.0f * now);
        tf->translation.z += a * std::sin(17.0f * now + 1.3f);
    }
}

}  // namespace client::battle::quake
