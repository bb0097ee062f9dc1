/*
 * Builds the ring's meshes, materials and motes, then drives their brightness from the local
 * player's centre experience. `glow` builds the ring on the first run that has land and kit; later
 * runs turn rate and pool into targets, move the levels toward them with `approach`, and write to
 * materials only after a large enough change. The `XpRing` component carries the levels and
 * material handles from frame to frame, and the `Glyphs` cache leads to the stones and crystals.
 */
#include "client/battle/xpring/ring.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "client/states/app_state.h"
#include "data/model/game_data.h"
#include "engine/state.h"
#include "render/components.h"
#include "render/particles/components.h"

namespace client::battle::xpring {

namespace {

namespace rp = ::render::particles;

// What each ring material value must move by before it is written again.
constexpr float ring_step = 0.0001f;
// Smallest change of level that is written to the glyph and crystal materials, as each write
// touches every cached one.
constexpr float glyph_step = 0.02f;
// Tint strength at full glyph level: level 0.4 gives 1.0, level 1 gives 2.5.
constexpr float glyph_strength = 2.5f;

// Column 0 and column 192 fall on the same spot, at 0 and 2 pi. The doubled column lets u end at 1
// there instead of running back to 0 across the last segment.
float column_angle(std::size_t i) {
    return static_cast<float>(i) / static_cast<float>(columns - 1) * 2.0f * std::numbers::pi_v<float>;
}

float column_u(std::size_t i) { return static_cast<float>(i) / static_cast<float>(columns - 1); }

engine::Vec3 view_centre(const config::Game& game, const view::ViewRotation& rotation) {
    return rotation.to_world(game.world->map().centre);
}

}  // namespace

engine::Entity build_ring(engine::Commands& commands, const config::Game& game, const view::ViewRotation& rotation,
                          const land::Land& land, const particles::Kit& kit, engine::Assets<render::Mesh>& meshes,
                          engine::Assets<Effect>& effects, engine::Assets<RingMaterial>& materials) {
    const float r = game.world->map().centre_zone_radius_m;
    const engine::Vec3 c = view_centre(game, rotation);
    XpRing ring;
    std::vector<std::pair<engine::Handle<render::Mesh>, engine::Handle<RingMaterial>>> pieces;
    for (const VeilSpec& v : veils_for(r)) {
        auto material = materials.add(ring_material(v.settings));
        auto mesh = meshes.add(v.curtain ? curtain(land, c.x, c.z, v.radius, v.height) : band(land, c.x, c.z, v.radius));
        // The handle is copied here before the next line moves it away; `glow` reaches the
        // material through this copy.
        ring.veils.push_back({material, v.scale, v.bias});
        pieces.emplace_back(std::move(mesh), std::move(material));
    }
    const engine::Entity root =
        commands
            .spawn(std::move(ring), engine::Transform{}, render::Visibility::visible,
                   engine::DespawnOnExit<states::AppState>{states::AppState::InGame})
            .id();
    // One ground sample, on the edge at angle 0, sets the emitter's height for the whole circle.
    const float h = land.ground(c.x + r, c.z) - 0.1f;
    spawn_children(commands, root, pieces, effects, r, kit.dot, c.x, c.z, h);
    return root;
}

// The first setting equals the bias, which is what `glow` would write at level 0, so a new ring
// starts in its dark state. The rims thus keep opacity 0.12 without a rate and reach 0.5 * 0.8 +
// 0.12 = 0.52 at level 0.8. The pattern scale is a quarter of the radius (4.9 / 4 = 1.225), which
// keeps the pattern equally large on every veil.
std::vector<VeilSpec> veils_for(float r) {
    return {
        {false, r, 0, 1.0f, 0, {0, 0, 1.0f, r / 4}},
        {true, r, 1.2f, 1.0f, 0, {0, 1, 1.0f, r / 4}},
        {true, 4.9f, 0.35f, 0.5f, 0.12f, {0.12f, 1, 1.0f, 1.225f}},
        {true, 2.95f, 0.35f, 0.5f, 0.12f, {0.12f, 1, 1.0f, 0.7375f}},
    };
}

render::Mesh band(const land::Land& land, float cx, float cz, float radius) {
    render::Mesh m;
    m.positions.reserve(columns * 3);
    for (std::size_t i = 0; i < columns; ++i) {
        const float a = column_angle(i), u = column_u(i);
        int j = 0;
        for (float r : {radius - 1.6f, radius, radius + 1.6f}) {
            const float x = cx + std::cos(a) * r, z = cz + std::sin(a) * r;
            m.positions.push_back({x, land.ground(x, z) + 0.05f, z});
            m.normals.push_back({0, 1, 0});
            // v runs 0, 0.5, 1 from the inner to the outer vertex, so 0.5 lies on the zone's edge,
            // where `ground_fog` is densest.
            m.uvs.push_back({u, 0.5f * static_cast<float>(j++)});
        }
    }
    for (std::uint32_t i = 0; i + 1 < columns; ++i)
        for (std::uint32_t k = 0; k < 2; ++k) {
            // Two quads a segment, each reaching into the next column, hence the stop one column
            // early. For i = 191, k = 1, b is 574 and b + 4 is 578, the last of the 579 vertices.
            const std::uint32_t b = 3 * i + k;
            m.indices.insert(m.indices.end(), {b, b + 1, b + 3, b + 1, b + 4, b + 3});
        }
    return m;
}

render::Mesh curtain(const land::Land& land, float cx, float cz, float radius, float height) {
    render::Mesh m;
    m.positions.reserve(columns * 2);
    for (std::size_t i = 0; i < columns; ++i) {
        const float a = column_angle(i), u = column_u(i);
        const float x = cx + std::cos(a) * radius, z = cz + std::sin(a) * radius;
        const float g = land.ground(x, z);
        // v is 0 at the foot and 1 at the top, so the ground lies at v = 0.23. A height of 1.2
        // reaches from 0.276 below it to 0.924 above.
        m.positions.push_back({x, g - 0.23f * height, z});
        m.positions.push_back({x, g + 0.77f * height, z});
        m.normals.insert(m.normals.end(), {{0, 1, 0}, {0, 1, 0}});
        m.uvs.push_back({u, 0});
        m.uvs.push_back({u, 1});
    }
    for (std::uint32_t i = 0; i + 1 < columns; ++i)
        m.indices.insert(m.indices.end(), {2 * i, 2 * i + 1, 2 * i + 2, 2 * i + 1, 2 * i + 3, 2 * i + 2});
    return m;
}

Effect motes(float r) {
    Effect e;
    e.name = "ring motes";
    e.capacity = 512;
    // Growing with the radius keeps the density along the edge constant, about 0.35 motes a metre
    // each second. With lives of at most 2.6 s some 5.72 r are alive at once, so 512 suffices up
    // to about 89 m.
    e.spawner = rp::Spawner::steady(2.2f * r);
    // All zero until `glow` first writes the tint.
    e.properties = {{"tint", {0, 0, 0, 0}}};
    e.slots = {"dot"};
    // Up at 0.35 to 0.9 m/s, drifting up to 0.15 m/s sideways.
    e.birth = {rp::birth::on_circle(r), rp::birth::velocity({0, 0.625f, 0}, {0.15f, 0.275f, 0.15f}),
               rp::birth::lifetime(1.4f, 2.6f), rp::birth::colour_from("tint"), rp::birth::size(0.14f)};
    e.colour = rp::Gradient{{{0, {1, 1, 1, 0}}, {0.2f, {1, 1, 1, 1}}, {0.7f, {1, 1, 1, 1}}, {1, {1, 1, 1, 0}}}};
    e.facing = rp::Facing::camera;
    e.texture = rp::TextureUse::red_opacity;
    e.blend = rp::Blend::additive;
    return e;
}

void spawn_children(engine::Commands& commands, engine::Entity ring,
                    const std::vector<std::pair<engine::Handle<render::Mesh>, engine::Handle<RingMaterial>>>& pieces,
                    engine::Assets<Effect>& effects, float motes_radius, const engine::Handle<render::Image>& dot,
                    float x, float z, float height) {
    // Identity transforms, because `band` and `curtain` already put the centre into their
    // vertices.
    for (const auto& [mesh, material] : pieces)
        commands
            .spawn(render::Mesh3d{mesh}, render::MeshMaterial<RingMaterial>{material}, engine::Transform{},
                   render::Visibility::inherited, render::NotShadowCaster{}, render::NotShadowReceiver{})
            .set_parent(ring);
    auto effect = effects.add(motes(motes_radius));
    commands
        .spawn(RingMotes{}, rp::Emitter{effect}, rp::EffectImages{{dot}}, rp::EffectProperties{}, rp::SpawnerState{},
               engine::Transform::from_translation({x, height, z}), render::Visibility::inherited)
        .set_parent(ring);
}

float rate_of(const scene::Scene& scene) {
    if (!scene.frame) return 0;
    const float rate = scene.frame->own.xp_rate;
    // NaN has to stop here: the clamps in `glyph_target` and `approach` would let it through, and
    // a level once NaN would stay so.
    return std::isnan(rate) ? 0.0f : rate;
}

// The floor keeps the divisions by the pool finite; `fmax` also turns a NaN pool into 0.01.
float pool_of(const data::model::GameData& data) { return std::fmax(data.rules.centre_xp.pool_per_second, 0.01f); }

// With a pool of 10, a rate of 1.75 is half of 3.5 and gives 0.55. Any positive rate starts at
// 0.3, so even a trickle shows.
float target(float rate, float pool) {
    if (!(rate > 0)) return 0;
    return 0.3f + 0.5f * std::fmin(1.0f, std::fmax(0.0f, rate / (0.35f * pool)));
}

// A smooth step: with a pool of 10, a rate of 8.5 gives s = 0.5 and a target of 0.5.
float glyph_target(float rate, float pool) {
    const float s = std::clamp((rate / pool - 0.7f) / 0.3f, 0.0f, 1.0f);
    return s * s * (3.0f - 2.0f * s);
}

// Rising from 0 to 0.8 takes about 4.4 s, falling back 1 s. `dt` must not be negative, or the
// clamp's bounds would be reversed; `frame_dt` sees to that.
float approach(float from, float to, float dt) {
    return from + std::clamp(to - from, -0.8f * dt, 0.18f * dt);
}

float frame_dt(double seconds) { return seconds > 0 ? static_cast<float>(seconds) : 0.0f; }

void glow(engine::Commands commands, engine::Res<scene::Scene> scene, engine::Res<config::Game> game,
          engine::Res<view::ViewRotation> rotation, engine::Res<engine::Time> time,
          engine::OptRes<::render::ShaderClock> clock, engine::OptRes<land::Land> land,
          engine::OptRes<particles::Kit> kit, engine::Res<Glyphs> glyphs,
          engine::ResMut<engine::Assets<render::Mesh>> meshes, engine::ResMut<engine::Assets<Effect>> effects,
          engine::ResMut<engine::Assets<RingMaterial>> rings, engine::ResMut<engine::Assets<GlyphMaterial>> glyph_assets,
          engine::ResMut<engine::Assets<CrystalMaterial>> crystal_assets, engine::Query<XpRing> ring,
          engine::Query<::render::particles::EffectProperties, engine::With<RingMotes>> motes) {
    if (!scene->frame || !game->world) return;
    // The new ring gets its first levels on a later run; until land and kit are both there, each
    // run tries again.
    if (ring.empty()) {
        if (land && kit) build_ring(commands, *game, *rotation, *land, *kit, *meshes, *effects, *rings);
        return;
    }
    const float dt = frame_dt(time->delta_secs());
    const float rate = rate_of(*scene);
    const float pool = pool_of(game->world->data());
    const float t = target(rate, pool);
    // The lamp's start is compared with the shader's own clock, so that clock is preferred over
    // the elapsed time.
    const float shader_now = clock ? clock->seconds : static_cast<float>(time->elapsed_secs());
    for (auto [x] : ring) {
        XpRing r = x.read();
        const bool on = t > 0;
        // Only a change from dark to lit stamps the time. Stamping it every frame would hold the
        // lamp's age at 0, and it would never warm up.
        if (on != r.lit) {
            r.lit = on;
            if (on)
                for (const auto& v : r.veils)
                    if (auto* m = rings->get_mut(v.material)) m->extension.look.colour[3] = shader_now;
        }
        const float level = approach(r.level, t, dt);
        // `level` advances only together with the write, so it matches what the veils and motes
        // hold.
        if (std::fabs(level - r.level) >= ring_step) {
            r.level = level;
            for (const auto& v : r.veils)
                if (auto* m = rings->get_mut(v.material)) m->extension.look.settings[0] = v.scale * level + v.bias;
            const render::Color c = teal();
            for (auto [props] : motes) props->set("tint", rp::Float4{3 * c.r, 3 * c.g, 3 * c.b, level});
        }
        // Kept apart from `glyph_shown`, so small steps add up: at 60 frames a second a rise of
        // 0.003 a frame is written about every seventh frame.
        r.glyph_level = approach(r.glyph_level, glyph_target(rate, pool), dt);
        if (std::fabs(r.glyph_level - r.glyph_shown) >= glyph_step) {
            r.glyph_shown = r.glyph_level;
            for (const auto& [id, h] : glyphs->glyphs)
                if (auto* m = glyph_assets->get_mut(h)) m->extension.colour = teal_with(glyph_strength * r.glyph_level);
        }
        // Crystals follow the ring's level, not the glyphs', and keep a strength of 0.5 when dark,
        // rising to 1.22 at level 0.8.
        if (std::fabs(r.level - r.crystal_shown) >= glyph_step) {
            r.crystal_shown = r.level;
            for (const auto& [id, h] : glyphs->crystals)
                if (auto* m = crystal_assets->get_mut(h)) m->extension.colour = teal_with(0.9f * r.level + 0.5f);
        }
        x.set_if_changed(r);
    }
}

}  // namespace client::battle::xpring
