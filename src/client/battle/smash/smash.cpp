/*
 * Turns slam events into dust bursts, thrown rocks and a short camera shake. Each run of `smash`
 * first drops expired thuds, then resolves the striking unit's kind to a power and a ring radius,
 * and appends one `Thud` per slam. `rumble` reads that shared list later and moves the camera by
 * the summed, capped strength. A slam whose unit or kind cannot be resolved still plays, with
 * default size.
 */
#include "client/battle/smash/smash.h"

#include <algorithm>
#include <cmath>

#include "client/battle/particles/kit.h"
#include "client/battle/quake/quake.h"
#include "client/battle/quake/rocks.h"

namespace client::battle::smash {

namespace {

const data::model::unit::UnitDef* def_of(const config::Game& game, std::string_view kind) {
    return game.world ? game.world->unit_def(std::string(kind)) : nullptr;
}

}  // namespace

float scatter(float a, float b, std::uint32_t stream) {
    return quake::unit_hash((quake::ri(97.0f * a) * 0x9e3779b1u) ^ (quake::ri(97.0f * b) * 0xc2b2ae3du) ^ stream);
}

// A scale of 1.2 gives 1, and 1.8 gives 1.5, where `smash` starts adding the cloud. The lower
// clamp also keeps the square root that `thud` divides by above zero.
float power(const config::Game& game, std::string_view kind) {
    const auto* def = def_of(game, kind);
    if (!def) return 1.0f;
    return std::clamp(def->scale / 1.2f, 0.6f, 2.4f);
}

float ring_radius(const config::Game& game, std::string_view kind) {
    const auto* def = def_of(game, kind);
    if (!def) return 0.84f;
    const auto melee = def->stats.attacks.find(data::model::unit::AttackMode::Melee);
    if (melee == def->stats.attacks.end() || !melee->second.splash) return 0.84f;
    return 0.7f * melee->second.splash->radius_m;
}

float thud(float e, float d, float p) {
    if (!(e >= 0.0f && e < thud_seconds)) return 0.0f;
    const float fade = (1.0f - 2.0f * e) * (1.0f - 2.0f * e);
    const float reach = std::clamp(1.0f - d / (28.0f * std::sqrt(p)), 0.0f, 1.0f);
    return p * 0.07f * std::min(e / 0.04f, 1.0f) * fade * reach;
}

float total(const Thuds& thuds, float now, float x, float z) {
    float sum = 0.0f;
    for (const Thud& t : thuds.list)
        sum += thud(now - t.time, std::hypot(x - t.position[0], z - t.position[2]), t.power);
    return std::min(sum, rumble_cap);
}

void smash(engine::MessageReader<net::GameEvent> events, engine::Res<engine::Time> time, engine::ResMut<Thuds> thuds,
           engine::OptRes<config::Game> game, engine::OptRes<view::ViewRotation> rotation,
           engine::OptRes<scene::Scene> scene, engine::ResMut<particles::Tracker> tracker,
           particles::Emitters emitters, engine::OptRes<land::Land> land, engine::Commands commands) {
    const float now = static_cast<float>(time->elapsed_secs());
    std::erase_if(thuds->list, [now](const Thud& t) { return !(now - t.time < thud_seconds); });
    // Pending events are discarded here, so slams from before the game data and rotation exist do
    // not all go off once they arrive.
    if (!game || !rotation) {
        events.clear();
        return;
    }
    while (const net::GameEvent* e = events.next()) {
        const auto* slam = std::get_if<sim::event::Event::Slam>(&e->event.value);
        if (!slam) continue;
        std::string kind;
        if (scene)
            if (const scene::SceneUnit* u = scene->unit(slam->unit))
                if (auto name = game->kinds.name(u->view.kind)) kind = std::string(*name);
        const float w = kind.empty() ? 1.0f : power(*game, kind);
        const engine::Vec3 at = rotation->to_world(slam->at);
        if (w >= 1.5f)
            particles::fire(*tracker, emitters, {{at.x, 0.2f, at.z}, particles::all_bursts[3], {0.36f, 0.31f, 0.25f, 0.5f}});
        const float d = kind.empty() ? 0.84f : ring_radius(*game, kind);
        for (int j = 0; j < 8; ++j) {
            const float a = 0.785398163f * static_cast<float>(j);
            const sim::Vec2 q{slam->at.x + d * std::cos(a), slam->at.y + d * std::sin(a)};
            // The ring is laid out in match coordinates, so every one of its eight points is
            // turned into the view separately.
            const engine::Vec3 p = rotation->to_world_at(q, 0.2f);
            particles::fire(*tracker, emitters, {{p.x, p.y, p.z}, particles::all_bursts[7], {0.55f, 0.49f, 0.4f, 0.3f}});
        }
        if (land)
            for (const quake::Rock& rock : quake::slam_rocks(at.x, at.z, w, *land)) quake::throw_rock(commands, rock);
        thuds->list.push_back({{at.x, 0.2f, at.z}, now, w});
    }
}

void rumble(engine::Res<Thuds> thuds, engine::Res<engine::Time> time,
            engine::Query<const camera::RtsCamera, engine::Transform> cameras) {
    if (thuds->list.empty()) return;
    std::size_t n = 0;
    for ([[maybe_unused]] auto [cam, tf] : cameras) ++n;
    if (n != 1) return;
    const float now = static_cast<float>(time->elapsed_secs());
    for (auto [cam, tf] : cameras) {
        if (cam.on_island) return;
        const float a = total(*thuds, now, cam.focus.x, cam.focus.z);
        if (!(a > 0.0f)) return;
        // The offset is added and never taken back out here, so the translation must be set afresh
        // between runs or the shakes would pile up. With the cap of 0.2, height moves by at most
        // 0.2 and x and z by 0.1.
        tf->translation.x += 0.5f * a * std::sin(29.0f * now);
        tf->translation.y += a * std::sin(37.0f * now);
        tf->translation.z += 0.5f * a * std::sin(23.0f * now + 0.7f);
    }
}

}  // namespace client::battle::smash
