/*
 * Spawns two light beams and a point light at the map centre, and animates them together with the
 * crystals around them. `guard` looks for a large unit near the centre, moves the shared `Sunk`
 * level toward 1 or 0 and poses the crystals from it. `pulse` reads that level and the experience
 * rate, turns them into one brightness factor and writes it to the beam materials and the light.
 * The crystals must already carry a `DaisCrystal` with their resting pose, which `dais_crystal`
 * makes.
 */
#include "client/battle/shrine/shrine.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "client/states/app_state.h"
#include "engine/state.h"
#include "sim/map/land.h"

namespace client::battle::shrine {

namespace {

engine::DespawnOnExit<states::AppState> on_exit() { return {states::AppState::InGame}; }

::render::Color linear_colour() {
    return ::render::Color::srgb(colour_srgb[0], colour_srgb[1], colour_srgb[2], 1.0f);
}

// Smoothstep for u from 0 to 1, flat at both ends: 0.25 gives about 0.156 and 0.5 gives 0.5.
// Callers clamp first.
float smooth(float u) { return u * u * (3 - 2 * u); }

}  // namespace

// Without a world the rotation's own centre stands in, so there is a position either way.
engine::Vec3 centre(const config::Game& game, const view::ViewRotation& rotation) {
    const sim::Vec2 c = game.world ? game.world->map().centre : rotation.centre;
    return rotation.to_world(c);
}

live::LiveMaterial beam_material(float alpha) {
    live::LiveMaterial m;
    m.base.base_color = ::render::Color::srgb(colour_srgb[0], colour_srgb[1], colour_srgb[2], alpha);
    m.base.emissive = linear_colour();
    // Light added over what lies behind: the beams only ever brighten.
    m.base.alpha_mode = ::render::AlphaMode::premultiplied_additive;
    // Both faces are drawn, so the far wall of a beam shows through the near one.
    m.base.culling = ::render::Culling::none;
    m.base.double_sided = true;
    m.base.unlit = true;
    return m;
}

void spawn(engine::Commands& commands, const config::Game& game, const view::ViewRotation& rotation,
           engine::Assets<::render::Mesh>& meshes, engine::Assets<live::LiveMaterial>& materials) {
    const engine::Vec3 c = centre(game, rotation);
    const auto place = engine::Transform::from_translation({c.x, beam_height_m / 2, c.z});
    struct Beam {
        float top, bottom, alpha;
    };
    for (const Beam b : {Beam{0.5f, 1.2f, 0.1f}, Beam{0.225f, 0.54f, 0.28f}}) {
        // Each beam needs its own material because the alphas differ. `Glow` keeps the same handle
        // the mesh is drawn with, so `pulse` can change the beam through the asset store.
        auto material = materials.add(beam_material(b.alpha));
        commands.spawn(Glow{material, 2.0f, b.alpha},
                       ::render::Mesh3d{meshes.add(::render::Mesh::frustum(b.top, b.bottom, beam_height_m))},
                       ::render::MeshMaterial<live::LiveMaterial>{material}, place, engine::Visibility::inherited,
                       ::render::NotShadowCaster{}, ::render::NotShadowReceiver{}, on_exit());
    }
    ::render::PointLight light;
    light.color = linear_colour();
    light.intensity = light_lumens;
    light.range = light_range_m;
    light.shadows = false;
    commands.spawn(ShrineLight{}, light, engine::Transform::from_translation({c.x, 3.5f, c.z}),
                   engine::Visibility::inherited, on_exit());
}

std::optional<DaisCrystal> dais_crystal(std::string_view model, const engine::Transform& transform,
                                        engine::Vec3 centre) {
    if (model.size() < 7 || !model.starts_with("Crystal")) return std::nullopt;
    const float d = std::hypot(transform.translation.x - centre.x, transform.translation.z - centre.z);
    // Written as a negated test so that a NaN distance is refused as well.
    if (!(d <= 3.0f)) return std::nullopt;
    return DaisCrystal{transform};
}

// Works from the resting pose and never from the current one, so repeated calls don't add up. At s
// = 0.5 the crystal is 1.3 m lower and at 70 % of its size.
engine::Transform sunk_place(const engine::Transform& rest, float s) {
    const float k = smooth(std::clamp(s, 0.0f, 1.0f));
    engine::Transform t = rest;
    t.translation.y -= 2.6f * k;
    const float shrink = 1 - 0.6f * k;
    t.scale = {rest.scale.x * shrink, rest.scale.y * shrink, rest.scale.z * shrink};
    return t;
}

bool occupied(const scene::Scene& scene, const config::Game& game) {
    if (!game.world) return false;
    const sim::Vec2 c = game.world->map().centre;
    const auto& names = game.kinds.names();
    for (const scene::SceneUnit& u : scene.units) {
        // Both points are in simulation coordinates, so the view rotation plays no part here.
        if (!(std::hypot(u.pos.x - c.x, u.pos.y - c.y) <= dais_reach_m)) continue;
        // A kind number beyond the name table has no radius to look up, so the unit is passed
        // over.
        if (u.view.kind >= names.size()) continue;
        if (game.world->unit_radius(names[u.view.kind]) >= large_radius_m) return true;
    }
    return false;
}

// From 0.5 toward 1 with dt = 0.1 the level becomes 0.62, and from 0.95 it stops at 1. A full sink
// or rise takes about 0.83 seconds.
float step(float level, float target, float dt) {
    const float most = sink_rate * dt;
    return target >= level ? std::fmin(level + most, target) : std::fmax(level - most, target);
}

float pulse_factor(float s, float rate, float t) {
    // A missing (NaN) or negative rate is no rate.
    const float c = rate / 15.0f > 0 ? std::fmin(rate / 15.0f, 1.0f) : 0.0f;
    const float w = std::sin(2 * std::numbers::pi_v<float> * 0.45f * (1 + c) * t);
    // Three factors multiply: the fade by sink level, a wave between 0.7 and 1, and the rate's
    // share between 0.3 and 1. With the crystals up, a rate of 0 swings between 0.21 and 0.3 at
    // 0.45 Hz, and a rate of 15 or more between 0.7 and 1 at 0.9 Hz. At s = 1 the result is 0.
    return (1 - s * s * (3 - 2 * s)) * (0.7f + 0.3f * (0.5f + 0.5f * w)) * (0.3f + 0.7f * c);
}

void guard(engine::Res<engine::Time> time, engine::Res<scene::Scene> scene, engine::Res<config::Game> game,
           engine::ResMut<Sunk> sunk, engine::Query<const DaisCrystal, engine::Transform> crystals) {
    // With no world loaded nothing counts as occupied, so the crystals rise.
    const float target = occupied(*scene, *game) ? 1.0f : 0.0f;
    const float s = step(sunk.read().level, target, static_cast<float>(time->delta_secs()));
    sunk.set_if_changed(Sunk{s});
    for (auto [crystal, tf] : crystals) tf.set_if_changed(sunk_place(crystal.rest, s));
}

void pulse(engine::Res<engine::Time> time, engine::Res<Sunk> sunk, engine::Res<scene::Scene> scene,
           engine::Query<const Glow> glows, engine::OptResMut<engine::Assets<live::LiveMaterial>> materials,
           engine::Query<const ShrineLight, ::render::PointLight> lights) {
    // No frame yet counts as no experience, which leaves the faint slow pulse.
    const float rate = scene->frame ? scene->frame->own.xp_rate : 0.0f;
    const float f = pulse_factor(sunk->level, rate, static_cast<float>(time->real().elapsed_secs()));
    if (materials) {
        const ::render::Color c = linear_colour();
        for (auto [glow] : glows) {
            auto* m = materials->get_mut(glow.material);
            if (!m) continue;
            // Scaled from the full-glow values in `Glow`, not from the material's current ones, so
            // a beam that has gone dark can light up again.
            const float k = glow.strength * f;
            m->base.emissive = {c.r * k, c.g * k, c.b * k, c.a * k};
            m->base.base_color = ::render::Color::srgb(colour_srgb[0], colour_srgb[1], colour_srgb[2], glow.alpha * f);
        }
    }
    for (auto [mark, light] : lights) light->intensity = light_lumens * f;
}

}  // namespace client::battle::shrine
