/*
 * Builds the particle effects and the one dot texture they draw, and publishes their handles as
 * the `Kit` resource. `effect` makes a one-shot burst from the table row of its kind and leaves
 * the colour to a `tint` property, while `ambient` makes a steady emitter with its colour fixed at
 * birth. `prepare` registers them all and inserts the kit last, so other systems find either no
 * kit or a full one.
 */
#include "client/battle/particles/kit.h"

#include "render/color.h"

#include <algorithm>
#include <cmath>

namespace client::battle::particles {

namespace rp = ::render::particles;
using engine::Vec3;

namespace {

// Fades in over the first eighth, holds near full and fades out.
const rp::Gradient burst_fade{{{0, {1, 1, 1, 0}}, {0.12f, {1, 1, 1, 1}}, {0.7f, {1, 1, 1, 0.8f}}, {1, {1, 1, 1, 0}}}};
// Only alpha changes, so the colour given at birth keeps its hue. A particle living 2 s is at full
// strength from 0.5 to 1.5 s.
const rp::Gradient ambient_fade{{{0, {1, 1, 1, 0}}, {0.25f, {1, 1, 1, 1}}, {0.75f, {1, 1, 1, 1}}, {1, {1, 1, 1, 0}}}};

}  // namespace

Effect effect(Burst kind) {
    const std::size_t k = index(kind);
    Effect e;
    e.name = "burst " + std::to_string(k);
    e.capacity = 4096;
    e.spawner = rp::Spawner::burst(static_cast<std::uint32_t>(table::count[k]));
    e.properties = {{"tint", {1, 1, 1, 1}}};
    e.slots = {"dot"};
    // These are copied because the birth step below runs long after this function has returned.
    const float lo = table::speed_min[k], hi = table::speed_max[k], lift = table::lift[k];
    e.birth = {
        rp::birth::in_ball(table::radius[k]),
        // A direction flattened toward the horizontal, at a random speed,
        // plus the lift.
        [lo, hi, lift](rp::Particle& p, rp::Birth& b) {
            const Vec3 u = b.rand3();
            const Vec3 w = (u * 2.0f - Vec3{1, 1, 1}) * Vec3{1, 0.3f, 1};
            const float l = std::sqrt(dot(w, w));
            // A zero vector has no direction and would divide by zero; such a particle moves by
            // the lift alone.
            const Vec3 dir = l > 0 ? w * (1.0f / l) : Vec3{};
            p.velocity = dir * b.rand(lo, hi) + Vec3{0, lift, 0};
        },
        rp::birth::lifetime(table::life_min[k], table::life_max[k]),
        rp::birth::colour_from("tint"),
    };
    e.acceleration = {0, table::gravity[k], 0};
    e.drag = table::drag[k];
    e.colour = burst_fade;
    const float s0 = table::size_start[k], s1 = table::size_end[k];
    e.size = rp::Curve3{{{0, {s0, s0, s0}}, {1, {s1, s1, s1}}}};
    e.facing = rp::Facing::camera;
    e.texture = rp::TextureUse::red_opacity;
    e.blend = table::additive[k] ? rp::Blend::additive : rp::Blend::alpha;
    return e;
}

Effect ambient(float rate, bool additive, float radius, float rise, float life_min, float life_max, float size,
               std::array<float, 4> colour) {
    Effect e;
    e.name = "ambient";
    // The number alive at once is about rate times lifetime. The largest product in `prepare` is
    // 140 a second for up to 0.8 s, or 112, well below this limit.
    e.capacity = 1024;
    e.spawner = rp::Spawner::steady(rate);
    e.slots = {"dot"};
    e.birth = {rp::birth::in_ball(radius), rp::birth::velocity({0, rise, 0}, {0.35f, 0.35f, 0.35f}),
               rp::birth::lifetime(life_min, life_max), rp::birth::colour(colour), rp::birth::size(size)};
    e.colour = ambient_fade;
    e.facing = rp::Facing::camera;
    e.texture = rp::TextureUse::red_opacity;
    e.blend = additive ? rp::Blend::additive : rp::Blend::alpha;
    return e;
}

::render::Image dot() {
    ::render::Image img;
    img.width = img.height = 64;
    // The bytes are opacities, not colours, so they must not be decoded as sRGB.
    img.encoding = ::render::Encoding::linear;
    img.sampler.mipmaps = false;
    img.sampler.wrap_u = img.sampler.wrap_v = img.sampler.wrap_w = ::render::Wrap::clamp;
    std::vector<std::uint8_t> px(64 * 64 * 4);
    for (int r = 0; r < 64; ++r)
        for (int c = 0; c < 64; ++c) {
            const float d = std::hypot(c + 0.5f - 32.0f, r + 0.5f - 32.0f);
            // The clamp comes before the power because a corner lies about 44.5 pixels out, and a
            // negative base with a fractional exponent gives NaN. At 16 pixels, half the radius, v
            // is about 0.33 and the byte 84.
            const float v = std::pow(std::clamp(1.0f - d / 32.0f, 0.0f, 1.0f), 1.6f);
            const auto b = static_cast<std::uint8_t>(std::clamp(std::lround(255.0f * v), 0L, 255L));
            std::uint8_t* t = &px[(std::size_t(r) * 64 + c) * 4];
            t[0] = t[1] = t[2] = b;
            // Alpha is opaque everywhere, since the effects read their opacity from the red
            // channel.
            t[3] = 255;
        }
    img.levels.push_back(std::move(px));
    return img;
}

void prepare(engine::Commands commands, engine::OptResMut<engine::Assets<::render::Image>> images,
             engine::OptResMut<engine::Assets<Effect>> effects) {
    // If either store is absent no kit is inserted, and `burn` then does nothing.
    if (!images || !effects) return;
    Kit kit;
    kit.dot = images->add(dot());
    for (Burst b : all_bursts) kit.bursts[b] = effects->add(effect(b));
    const float s = 4.0f;
    const std::array<float, 4> teal{::render::srgb_to_linear(0.2f) * s, ::render::srgb_to_linear(0.85f) * s,
                                    ::render::srgb_to_linear(0.8f) * s, 1.0f};
    kit.centre_motes = effects->add(ambient(28, true, 7.0f, 2.0f, 2.0f, 3.5f, 0.24f, teal));
    kit.fireflies = effects->add(ambient(5, true, 3.5f, 0.05f, 3.0f, 5.0f, 0.09f, {3.0f, 4.2f, 1.2f, 1.0f}));
    // Smoke uses alpha blending because additive light could not darken what lies behind it.
    kit.smoke = effects->add(ambient(9, false, 0.9f, 1.4f, 2.0f, 3.2f, 1.1f, {0.16f, 0.15f, 0.14f, 0.55f}));
    kit.flames = effects->add(ambient(16, true, 0.7f, 1.8f, 0.45f, 0.9f, 0.45f, {4.0f, 1.6f, 0.35f, 1.0f}));
    kit.embers = effects->add(ambient(14, true, 2.4f, 0.7f, 1.2f, 2.4f, 0.07f, {5.0f, 2.6f, 0.5f, 1.0f}));
    kit.blue_glow = effects->add(ambient(140, true, 0.22f, 0, 0.45f, 0.8f, 0.14f, {0.9f, 2.4f, 6.8f, 1.0f}));
    kit.violet_glow = effects->add(ambient(180, true, 0.14f, 0, 0.3f, 0.5f, 0.13f, {3.2f, 1.5f, 5.2f, 1.0f}));
    commands.insert_resource(std::move(kit));
}

}  // namespace client::battle::particles
