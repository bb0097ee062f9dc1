/*
 * Shows crackling arcs over pillars that no longer stand. On each run crackle lists those pillars,
 * removes the markers of pillars that left the list, hides the glows close to listed ones, then
 * spawns missing markers and strikes the bolts that are due. Arcs holds the next strike time and
 * strike count per pillar, and an Overloaded entity carries the particles. Arc shapes are hashed
 * from pillar id and count, so equal inputs give equal arcs.
 */
#include "client/battle/overload/overload.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "client/states/app_state.h"
#include "engine/state.h"
#include "render/particles/components.h"

namespace client::battle::overload {

namespace {

namespace rp = ::render::particles;

// Unsigned arithmetic wraps modulo 2^32, which the hash relies on. Zero maps to zero, so unit(0)
// is 0.
std::uint32_t mix(std::uint32_t x) { return (x ^ (x >> 15)) * 0x2C1B3C6Du; }

engine::DespawnOnExit<states::AppState> in_game() { return {states::AppState::InGame}; }

}  // namespace

float unit(std::uint32_t x) {
    const std::uint32_t m = mix(x);
    // The first shift leaves 24 bits and the second 12, so their XOR stays below 2^24. A float
    // holds such an integer exactly, and scaling by 2^-24 puts the result in 0 up to but not
    // including 1.
    return static_cast<float>((m >> 8) ^ (m >> 20)) * 0x1p-24f;
}

std::vector<Pillar> overloaded(const scene::Scene& scene) {
    std::vector<Pillar> out;
    for (const auto& [id, s] : scene.structures)
        if (s.kind == sim::state::StructureKind::Pillar && !s.standing) out.push_back({id.value, scene::metres(s.pos)});
    return out;
}

Arc arc_of(std::uint32_t p, std::uint32_t c) {
    const std::uint32_t P = p * 0x9E3779B9u, C = c * 0x85EBCA6Bu;
    Arc a;
    // The three values hash the same pair with different offsets on C, so angle, radius and pause
    // do not move in step. Radius runs from 0.72 to about 1.8, and pause from 0.18 to about 0.55
    // seconds.
    a.angle = unit(C ^ P) * 2.0f * std::numbers::pi_v<float>;
    a.radius = (0.4f + 0.6f * unit((C + 0xD606DC37u) ^ P)) * 1.8f;
    a.pause = 0.18f + 0.37f * unit((C + 0xA97288EDu) ^ P);
    return a;
}

void crackle(engine::Commands commands, engine::Res<scene::Scene> scene, engine::Res<view::ViewRotation> rotation,
             engine::Res<engine::Time> time, engine::OptRes<particles::Kit> kit,
             engine::OptRes<bolts::BoltLook> bolt_look, engine::ResMut<engine::Assets<::render::Mesh>> meshes,
             engine::ResMut<Arcs> arcs, engine::Query<engine::Entity, const Overloaded> marked,
             engine::Query<const PillarGlow, engine::Visibility> glows) {
    const float now = static_cast<float>(time->elapsed_secs());
    const std::vector<Pillar> listed = overloaded(*scene);
    auto is_listed = [&](std::uint32_t id) {
        return std::any_of(listed.begin(), listed.end(), [&](const Pillar& p) { return p.id == id; });
    };

    std::vector<std::uint32_t> shown;
    for (auto [e, o] : marked) {
        if (is_listed(o.pillar)) {
            shown.push_back(o.pillar);
            continue;
        }
        commands.entity(e).despawn();
        // Forgetting the pace lets a pillar that is overloaded again start from count 0 with an
        // immediate strike. The lookup goes through read() so that Arcs is opened for writing only
        // when there is an entry to erase.
        if (arcs.read().pillars.contains(o.pillar)) arcs->pillars.erase(o.pillar);
    }

    for (auto [glow, visibility] : glows) {
        // Glows are matched to pillars by distance, as the test uses positions and no id.
        const bool near = std::any_of(listed.begin(), listed.end(), [&](const Pillar& p) {
            return std::hypot(p.at.x - glow.at.x, p.at.y - glow.at.y) <= glow_reach_m;
        });
        const engine::Visibility want = near ? engine::Visibility::hidden : engine::Visibility::inherited;
        // Written only on a real change, so an unchanged glow is left untouched each frame.
        if (visibility.read() != want) *visibility = want;
    }

    for (const Pillar& p : listed) {
        const engine::Vec3 foot = rotation->to_world(p.at);
        // Heights here are absolute: the foot's own y is not used for the top or for the strike
        // point below.
        const engine::Vec3 top{foot.x, top_m, foot.z};
        if (std::find(shown.begin(), shown.end(), p.id) == shown.end()) {
            auto e = commands.spawn(Overloaded{p.id}, engine::Transform::from_translation(top),
                                    engine::GlobalTransform::from(engine::Transform::from_translation(top)),
                                    engine::Visibility::inherited, in_game());
            if (kit) {
                const rp::EffectImages images{{kit->dot}};
                // The offsets are relative to the parent at the top: the glow sits 1.5 below it,
                // and the smoke, lowered by top_m, ends at world height 0.
                for (const auto& [effect, below] : {std::pair{kit->blue_glow, -1.5f}, std::pair{kit->smoke, -top_m}})
                    commands
                        .spawn(rp::Emitter{effect}, images, rp::EffectProperties{}, rp::SpawnerState{},
                               engine::Transform::from_translation({0, below, 0}), engine::GlobalTransform{},
                               engine::Visibility::inherited, in_game())
                        .set_parent(e.id());
            }
        }
        // An existing pace is kept; a new one is due at now, so the first bolt comes in the same
        // frame as the marker.
        auto [it, fresh] = arcs->pillars.try_emplace(p.id, Pace{now, 0});
        Pace& pace = it->second;
        if (now < pace.next) continue;
        const Arc a = arc_of(p.id, pace.count);
        const engine::Vec3 to{foot.x + std::cos(a.angle) * a.radius, 0.2f, foot.z + std::sin(a.angle) * a.radius};
        if (bolt_look) bolts::strike(commands, *bolt_look, *meshes, {top, to, pace.count ^ p.id, now}, 0.7f);
        // The pause counts from now and not from the missed due time, so a long frame brings one
        // bolt instead of a burst. The pace advances even when no bolt look is present.
        pace.next = now + a.pause;
        pace.count += 1;
    }
}

// Only the pacing is cleared here; the marker entities are tied to the InGame state and go when it
// is left.
void reset(engine::ResMut<Arcs> arcs) { arcs->pillars.clear(); }

}  // namespace client::battle::overload
