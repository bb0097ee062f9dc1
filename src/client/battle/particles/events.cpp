/*
 * Turns match events and walking units into lists of particle bursts, then fires them. `bursts_of`
 * and `footfalls` only build the lists, and the systems `events` and `footsteps` pass each entry
 * to `fire`. Both sides share the tracker: deaths and falls are placed where `notice` last stored
 * the unit or building, so those positions must be recorded before the event is handled. Match
 * points are turned into view positions by `burst_at`; the level glitter alone skips that step.
 */
#include "client/battle/particles/events.h"

#include <cmath>

#include "client/island/layout.h"
#include "render/color.h"
#include <numbers>

namespace client::battle::particles {

namespace {

using E = sim::event::Event;
using Colour = std::array<float, 4>;

// These are linear red, green, blue and alpha. Components above 1 make a burst glow, while the
// dust, mist and rubble colours stay below 1 and are thinned by their alpha.
constexpr Colour grave_dust{0.3f, 0.26f, 0.2f, 0.12f};
constexpr Colour pillar_violet{3.0f, 1.4f, 6.0f, 1.0f};
constexpr Colour rubble_grey{0.5f, 0.46f, 0.4f, 0.7f};
constexpr Colour boss_shadow{0.12f, 0.08f, 0.16f, 0.7f};
constexpr Colour boss_violet{2.6f, 0.8f, 4.0f, 1.0f};
constexpr Colour boss_gold{4.0f, 3.0f, 1.0f, 1.0f};
constexpr Colour raised_mist{0.18f, 0.7f, 0.62f, 0.14f};
constexpr Colour raised_glow{0.6f, 3.6f, 3.0f, 1.0f};
constexpr Colour walk_dust{0.45f, 0.38f, 0.30f, 0.32f};

Colour level_glitter() {
    // The sRGB values are made linear before the factor 4, since scaling the encoded values would
    // shift the hue: 0.85 becomes about 0.69, then 2.8. Alpha is not scaled.
    return {4.0f * ::render::srgb_to_linear(0.2f), 4.0f * ::render::srgb_to_linear(0.85f),
            4.0f * ::render::srgb_to_linear(0.8f), 1.0f};
}

// The hexagon of sparks round the boss, radius 4 m.
constexpr std::array<sim::Vec2, 6> boss_ring{{{4, 0}, {2, 3.4641f}, {-2, 3.4641f}, {-4, 0}, {-2, -3.4641f}, {2, -3.4641f}}};

}  // namespace

std::array<float, 3> burst_at(const view::ViewRotation& rotation, sim::Vec2 point, float height) {
    const engine::Vec3 v = rotation.to_world_at(point, height);
    return {v.x, v.y, v.z};
}

std::array<sim::Vec2, 10> disaster_ring(sim::Vec2 centre, float radius) {
    std::array<sim::Vec2, 10> out{};
    const float big = 0.8f * radius;
    for (int i = 0; i < 10; ++i) {
        const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / 10.0f;
        // Stepping by 7 modulo 5 scatters the distances instead of letting them grow round the
        // ring: m runs 0, 2, 4, 1, 3 and then repeats. For a radius of 10 m the points lie at 2.8,
        // 5.4, 8, 4.1 and 6.7 m, so opposite points share a distance and none lies beyond 0.8 of
        // the radius.
        const int m = (7 * i) % 5;
        const float r = big * (0.35f + 0.25f * 0.65f * static_cast<float>(m));
        out[i] = {centre.x + r * std::cos(a), centre.y + r * std::sin(a)};
    }
    return out;
}

std::vector<Firing> bursts_of(const E& event, Tracker& tracker, const config::Game* game, const scene::Scene& scene,
                              const view::ViewRotation& rotation) {
    std::vector<Firing> out;
    auto at = [&](sim::Vec2 p, float h, Burst kind, Colour c) { out.push_back({burst_at(rotation, p, h), kind, c}); };
    const bool has_map = game && game->world;
    const sim::Vec2 centre = has_map ? game->world->map().centre : rotation.centre;

    if (const auto* e = std::get_if<E::UnitSpawned>(&event.value)) {
        // Nothing is fired yet: `notice` counts the frames of this entry and shows the wisp when
        // it is due. A repeated spawn of the same id starts the wait again.
        tracker.spawns[e->unit] = PendingSpawn{};
    } else if (const auto* e = std::get_if<E::UnitDied>(&event.value)) {
        const auto it = tracker.units.find(e->unit);
        // A unit that `notice` never stored has no known place, so its death shows nothing.
        if (it == tracker.units.end()) return out;
        at({it->second.position[0], it->second.position[1]}, 0.2f, Burst::Puff, grave_dust);
        // The erase comes after the burst because it invalidates `it`. A second death event for
        // this id shows nothing unless `notice` has stored the unit again in between.
        tracker.units.erase(it);
    } else if (const auto* e = std::get_if<E::StructureDestroyed>(&event.value)) {
        const auto it = tracker.structures.find(e->structure);
        if (it == tracker.structures.end()) return out;
        const sim::Vec2 p{it->second[0], it->second[1]};
        if (e->kind == sim::state::StructureKind::Pillar) {
            at(p, 2.5f, Burst::Glitter, pillar_violet);
            at(p, 2.5f, Burst::Spark, pillar_violet);
        } else {
            at(p, 0.5f, Burst::Billow, rubble_grey);
            at(p, 0.5f, Burst::Rubble, rubble_grey);
        }
    } else if (const auto* e = std::get_if<E::LevelReached>(&event.value)) {
        // Above the hero's avatar on the floating island, which is laid out
        // in view coordinates already (no turn of the view applies).
        if (!scene.frame || !game || !game->world) return out;
        const protocol::frame::PlayerView* p = scene.player(e->seat);
        if (!p) return out;
        const engine::Vec3 a = island::layout::avatar_journey(*game, {p->avatar, p->stroll_point}, e->seat, scene.time).position;
        out.push_back({{a.x, a.y + 1.0f, a.z}, Burst::Glitter, level_glitter()});
    } else if (std::holds_alternative<E::BossAppeared>(event.value)) {
        // The show stands at the map's own centre, so without a loaded world there is nowhere to
        // put it.
        if (!has_map) return out;
        at(centre, 0.3f, Burst::Billow, boss_shadow);
        at(centre, 1.8f, Burst::Glitter, boss_violet);
        for (const sim::Vec2 d : boss_ring) at({centre.x + d.x, centre.y + d.y}, 0.4f, Burst::Spark, boss_violet);
    } else if (std::holds_alternative<E::BossSlain>(event.value)) {
        if (!has_map) return out;
        at(centre, 1.0f, Burst::Glitter, boss_gold);
        at(centre, 3.0f, Burst::Glitter, boss_gold);
    } else if (std::holds_alternative<E::DisasterStruck>(event.value)) {
        if (!has_map) return out;
        for (const sim::Vec2 p : disaster_ring(centre, game->world->map().centre_zone_radius_m))
            at(p, 0.2f, Burst::Rubble, grave_dust);
    } else if (const auto* e = std::get_if<E::Raised>(&event.value)) {
        // The event carries its own position, so this burst needs no tracker entry.
        at(e->at, 0.3f, Burst::Puff, raised_mist);
        at(e->at, 0.9f, Burst::Glitter, raised_glow);
        at(e->at, 0.7f, Burst::Spark, raised_glow);
    }
    return out;
}

std::vector<Firing> footfalls(const scene::Scene& scene, Tracker& tracker, const view::ViewRotation& rotation) {
    std::vector<Firing> out;
    std::size_t walking = 0;
    for (const auto& u : scene.units) walking += u.moving ? 1 : 0;
    // This return also guards the modulo below against a division by zero, and the stride rests
    // while nobody walks.
    if (walking == 0) return out;
    // Two bursts whenever anyone walks: a lone walker raises both.
    for (std::size_t k = 0; k < 2; ++k) {
        tracker.steps += 7;
        // The pick is an index among the walkers alone, always below their number. With three
        // walkers and a stride of 0, the two rounds reach 7 and 14 and so pick walkers 1 and 2,
        // counted from 0.
        std::size_t pick = tracker.steps % walking;
        for (const auto& u : scene.units) {
            if (!u.moving) continue;
            // The count drops only at walking units. It wraps below zero only on the match itself,
            // where the loop ends at once.
            if (pick-- == 0) {
                out.push_back({burst_at(rotation, u.pos, 0.05f), Burst::Dust, walk_dust});
                break;
            }
        }
    }
    return out;
}

void events(engine::MessageReader<net::GameEvent> arrived, engine::Res<scene::Scene> scene,
            engine::OptRes<config::Game> game, engine::OptRes<view::ViewRotation> rotation,
            engine::ResMut<Tracker> tracker, Emitters emitters) {
    const view::ViewRotation turn = rotation ? *rotation : view::ViewRotation{};
    const config::Game* g = game ? &*game : nullptr;
    // Every waiting message is handled in order within this frame. The list for one event is
    // complete before its first burst is fired, so `fire` may change the tracker freely.
    while (const net::GameEvent* e = arrived.next())
        for (const Firing& f : bursts_of(e->event, *tracker, g, *scene, turn)) fire(*tracker, emitters, f);
}

void footsteps(engine::Res<scene::Scene> scene, engine::OptRes<view::ViewRotation> rotation,
               engine::ResMut<Tracker> tracker, Emitters emitters) {
    const view::ViewRotation turn = rotation ? *rotation : view::ViewRotation{};
    for (const Firing& f : footfalls(*scene, *tracker, turn)) fire(*tracker, emitters, f);
}

}  // namespace client::battle::particles
