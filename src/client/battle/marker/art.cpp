// What the order marker is made of, built once at start-up: the ribbon
// meshes of every arrow and frame, the flat square under the ring and the
// dot, their two textures, and each material at every brightness level, so
// that playing a marker never makes anything.
#include <algorithm>
#include <cmath>

#include <materials/arrow_glow.h>

#include "client/battle/marker/marker.h"
#include "client/battle/orders/click.h"
#include "client/states/app_state.h"
#include "core/num.h"
#include "engine/state.h"

namespace client::battle::marker {

namespace {

constexpr float glow_opacity = 0.68f;
constexpr float band_speed = 1.8f;  // bands of light per second
constexpr float arrow_ratio = 2.4f;
constexpr float emissive_share = 0.6f;

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// A bright line where e < 0 and a soft glow that fades over `glow_reach`.
float glowing(float e, float glow_reach) {
    const float core = 1.0f - clamp01(e / 0.04f);
    const float glow = 1.0f - clamp01(e / glow_reach);
    return std::max(core, glow * glow * 0.45f);
}

float level_share(std::size_t level) { return static_cast<float>(level) / static_cast<float>(level_count - 1); }

}  // namespace

render::Color kind_srgb(Kind kind) {
    return kind == Kind::Move ? render::Color{0.35f, 1.0f, 0.4f, 1.0f} : render::Color{1.0f, 0.32f, 0.26f, 1.0f};
}

float ring_shape(float x, float y) { return glowing(std::abs(std::sqrt(x * x + y * y) - 0.8f) - 0.07f, 0.15f); }

float dot_shape(float x, float y) { return glowing(std::sqrt(x * x + y * y) - 0.35f, 0.4f); }

render::Image shape_texture(float (*shape)(float, float)) {
    render::Image image;
    image.width = image.height = texture_size;
    image.encoding = render::Encoding::srgb;
    image.sampler.wrap_u = image.sampler.wrap_v = render::Wrap::clamp;
    std::vector<std::uint8_t> texels(std::size_t(texture_size) * texture_size * 4, 255);
    const float n = static_cast<float>(texture_size);
    for (std::uint32_t row = 0; row < texture_size; ++row)
        for (std::uint32_t col = 0; col < texture_size; ++col) {
            const float x = (static_cast<float>(col) + 0.5f) / n * 2.0f - 1.0f;
            const float y = (static_cast<float>(row) + 0.5f) / n * 2.0f - 1.0f;
            const float a = core::num::round_half_away(clamp01(shape(x, y)) * 255.0f);
            texels[(std::size_t(row) * texture_size + col) * 4 + 3] = core::num::sat_cast<std::uint8_t>(a);
        }
    image.levels.push_back(std::move(texels));
    return image;
}

render::MaterialSource ArrowGlow::source(const render::StandardMaterial&) const { return {embedded::arrow_glow()}; }

void ArrowGlow::write(render::MaterialWriter& w) const {
    // The colour is linear with alpha 1, so handing it over as a colour
    // changes nothing; the settings are no colour and go as they stand.
    w.set("colour", glow.colour);
    w.set_vec4("settings", glow.settings);
}

MarkerArt make_art(Stores stores) {
    MarkerArt art;
    art.ring_texture = stores.images.add(shape_texture(ring_shape));
    art.dot_texture = stores.images.add(shape_texture(dot_shape));
    art.plane = stores.meshes.add(render::Mesh::plane(1.0f));
    for (std::uint32_t i = 0; i < arrow_count; ++i)
        for (std::size_t k = 0; k < frame_count; ++k)
            art.ribbons[i][k] =
                stores.meshes.add(ribbon(i, static_cast<float>(k) / static_cast<float>(frame_count - 1)));
    for (std::size_t kind = 0; kind < kind_count; ++kind) {
        const render::Color srgb = kind_srgb(static_cast<Kind>(kind));
        const render::Color linear = render::Color::srgb(srgb.r, srgb.g, srgb.b, 1.0f);
        auto& looks = art.kinds[kind];
        for (std::size_t level = 0; level < level_count; ++level) {
            const float l = level_share(level);
            auto flat = [&](const engine::Handle<render::Image>& texture) {
                render::StandardMaterial m;
                m.base_color = render::Color::srgb(srgb.r, srgb.g, srgb.b, l);
                m.base_color_texture = texture;
                m.emissive = {linear.r * emissive_share * l, linear.g * emissive_share * l,
                              linear.b * emissive_share * l, 1.0f};
                m.alpha_mode = render::AlphaMode::blend;
                // No specular: a see-through material keeps its highlights
                // where it is clear, which would show the whole square.
                m.reflectance = 0.0f;
                m.perceptual_roughness = 1.0f;
                return m;
            };
            looks.rings[level] = stores.materials.add(flat(art.ring_texture));
            looks.dots[level] = stores.materials.add(flat(art.dot_texture));
            GlowMaterial glow;
            glow.base.unlit = true;
            glow.base.alpha_mode = render::AlphaMode::blend;
            glow.base.culling = render::Culling::none;
            glow.extension.glow.colour = linear;
            const float phase = kind == static_cast<std::size_t>(Kind::Move) ? 0.0f : 0.5f;
            glow.extension.glow.settings = {l * glow_opacity, band_speed, phase, arrow_ratio};
            looks.glows[level] = stores.glows.add(glow);
        }
    }
    return art;
}

void prepare(engine::OptResMut<engine::Assets<render::Mesh>> meshes,
             engine::OptResMut<engine::Assets<render::Image>> images,
             engine::OptResMut<engine::Assets<render::StandardMaterial>> materials,
             engine::OptResMut<engine::Assets<GlowMaterial>> glows, engine::Commands commands) {
    // Without the stores (an app that draws nothing) there is nothing to
    // show markers with, and spawn_orders makes none.
    if (!meshes || !images || !materials || !glows) return;
    commands.insert_resource(make_art({*meshes, *images, *materials, *glows}));
}

void MarkerPlugin::build(engine::App& app) {
    app.add_plugin(render::MaterialPlugin<GlowMaterial>{});
    app.add_systems(engine::Startup, ENGINE_SYSTEM(prepare));
    const auto in_game = engine::in_state(states::AppState::InGame);
    app.add_systems(engine::Update, ENGINE_SYSTEM(spawn_orders).after(ENGINE_SYSTEM(orders::click)).run_if(in_game));
    app.add_systems(engine::Update, ENGINE_SYSTEM(looping).run_if(in_game));
    app.add_systems(engine::Update, ENGINE_SYSTEM(animate).run_if(in_game));
}

}  // namespace client::battle::marker
