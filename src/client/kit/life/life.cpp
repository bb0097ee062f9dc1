/*
 * Turns a kind of life into a finished particle effect, and draws the three shapes from formulas.
 * `effect` runs the path: `spec` supplies the kind's numbers, `size_curve` its size over life,
 * `build` combines the two and `effect` adds the name. The image functions stand apart from that
 * path; each hands `draw` a brightness formula over -1 to 1 on both axes. Nothing is kept between
 * calls, so they may come in any order.
 */
#include "client/kit/life/life.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "core/num.h"

namespace client::kit::life {

namespace {

using particles::Curve3;
using particles::Spawner;
using particles::Vec3;

Curve3 constant(float s) { return Curve3{{{0.0f, Vec3{s, s, s}}}}; }

// n + 1 keys at i / n: x fixed, y alternating between `high` (even keys)
// and `low` (odd keys), z 1; the quad squeezes n / 2 times in height.
Curve3 beat(int n, float x, float high, float low) {
    Curve3 c;
    // `n` must be above 0, since it divides. An even `n` ends on `high`, where it began. For
    // example, the leaves' 12 gives 13 keys and six squeezes, so a leaf that lives 6 s rocks once
    // a second.
    for (int i = 0; i <= n; ++i) c.keys.push_back({float(i) / float(n), Vec3{x, i % 2 == 0 ? high : low, 1.0f}});
    return c;
}

// A w x h image of v(x, y) over centred coordinates (rows from the top),
// each value truncated to a byte in all four channels.
::render::Image draw(std::uint32_t w, std::uint32_t h, const std::function<float(float, float)>& v) {
    ::render::Image img;
    img.width = w;
    img.height = h;
    img.encoding = ::render::Encoding::linear;
    img.sampler.mipmaps = false;
    // Only one level is pushed below, so mipmaps stay off; clamping keeps one edge of the shape
    // from bleeding into the opposite one.
    img.sampler.wrap_u = img.sampler.wrap_v = img.sampler.wrap_w = ::render::Wrap::clamp;
    std::vector<std::uint8_t> px(std::size_t(w) * h * 4);
    for (std::uint32_t j = 0; j < h; ++j)
        for (std::uint32_t k = 0; k < w; ++k) {
            // Samples at pixel centres: with 64 columns, x runs from -0.984375 to 0.984375 and is
            // symmetric about 0. In the same way y grows downwards, because row 0 is the top.
            const float x = (float(k) + 0.5f) / float(w) * 2.0f - 1.0f;
            const float y = (float(j) + 0.5f) / float(h) * 2.0f - 1.0f;
            const auto b = core::num::sat_cast<std::uint8_t>(std::clamp(v(x, y), 0.0f, 1.0f) * 255.0f);
            std::uint8_t* t = &px[(std::size_t(j) * w + k) * 4];
            t[0] = t[1] = t[2] = t[3] = b;
        }
    img.levels.push_back(std::move(px));
    return img;
}

}  // namespace

// Each row fills LifeSpec by position, in the order its fields are declared. A field added or
// moved in the struct therefore has to be matched in all six rows.
LifeSpec spec(LifeKind kind) {
    LifeSpec s;
    switch (kind) {
    case LifeKind::Frogs:
        // Launch speed, gravity and lifetime belong together: rising at 2.3 m/s against 9.8 takes
        // 2 * 2.3 / 9.8 = 0.47 s to return to the starting height, within the 0.42 to 0.5 s
        // lifetime. Changing one alone ends the hop in mid-air or below the ground.
        s = {{0.12f, 0.3f, 0.07f, 1}, {0.25f, 0.42f, 0.12f, 1}, {0.42f, 0.5f}, {0, 2.3f, 0}, {0.9f, 0.2f, 0.9f}, 16, 1.6f,
             {0, -9.8f, 0}, 0, Spawner::steady(0.7f), false, true};
        break;
    case LifeKind::Ripples:
        s = {{0.7f, 0.9f, 0.95f, 0.5f}, {0.8f, 1.0f, 1.0f, 0.6f}, {1.4f, 1.8f}, {}, {}, 16, 2.2f, {}, 0,
             Spawner::steady(0.8f), true, false};
        break;
    case LifeKind::Dragonflies:
        s = {{0.2f, 1.4f, 1.8f, 1}, {0.6f, 1.6f, 0.8f, 1}, {1.0f, 1.8f}, {}, {1.8f, 0.4f, 1.8f}, 16, 2.5f, {}, 0.4f,
             Spawner::steady(2.0f), false, false};
        break;
    case LifeKind::Butterflies:
        s = {{1.0f, 0.9f, 0.35f, 1}, {0.9f, 0.45f, 0.85f, 1}, {4.0f, 6.0f}, {0.1f, 0.05f, 0}, {0.45f, 0.25f, 0.45f}, 24, 3.0f,
             {}, 0, Spawner::steady(1.2f), false, true};
        break;
    case LifeKind::Leaves:
        s = {{0.85f, 0.45f, 0.12f, 1}, {0.55f, 0.65f, 0.18f, 1}, {6.0f, 9.0f}, {0.35f, -0.55f, 0.15f}, {0.3f, 0.15f, 0.3f}, 32,
             4.0f, {}, 0, Spawner::steady(1.6f), false, true};
        break;
    case LifeKind::Birds:
        // The velocity is about 6.8 m/s, so over 20 to 22 s a bird covers roughly 136 to 150 m
        // before its spread is counted.
        s = {{0.08f, 0.09f, 0.1f, 1}, {0.15f, 0.15f, 0.16f, 1}, {20.0f, 22.0f}, {6.5f, 0, 2.0f}, {0.25f, 0.1f, 0.25f}, 16, 3.5f,
             {}, 0, Spawner::every(6, 22.0f), false, true};
        break;
    }
    return s;
}

Curve3 size_curve(LifeKind kind) {
    switch (kind) {
    case LifeKind::Frogs: return constant(0.16f);
    case LifeKind::Ripples: return Curve3{{{0.0f, Vec3{0.15f, 0.15f, 0.15f}}, {1.0f, Vec3{1.3f, 1.3f, 1.3f}}}};
    case LifeKind::Dragonflies: return constant(0.09f);
    // 14 wing beats over a life of 4 to 6 s, about three a second; a longer lifetime in `spec`
    // slows the beat, as the keys are fractions of life.
    case LifeKind::Butterflies: return beat(28, 0.17f, 0.17f, 0.04f);
    case LifeKind::Leaves: return beat(12, 0.2f, 0.2f, 0.08f);
    case LifeKind::Birds: return beat(80, 0.7f, 0.7f, 0.35f);
    }
    return constant(0.1f);
}

particles::Effect build(const LifeSpec& s, const Curve3& size) {
    namespace birth = particles::birth;
    particles::Effect e;
    e.capacity = s.capacity;
    e.spawner = s.spawner;
    e.slots = {"shape"};
    e.birth = {birth::in_ball(s.radius), birth::velocity(s.velocity, s.spread), birth::lifetime(s.lifetime[0], s.lifetime[1]),
               birth::colour_mix(s.colour_a, s.colour_b)};
    e.acceleration = s.accel;
    e.drag = s.drag;
    // The scenery turns an emitter to aim its flight (the birds).
    e.rotate_velocity = true;
    // The colour stays white and only alpha moves: in over the first tenth of life, out over the
    // last 15 percent. A leaf living 8 s appears in 0.8 s and fades during its last 1.2 s.
    e.colour = particles::Gradient{{{0.0f, {1, 1, 1, 0}}, {0.1f, {1, 1, 1, 1}}, {0.85f, {1, 1, 1, 1}}, {1.0f, {1, 1, 1, 0}}}};
    e.size = size;
    e.facing = s.flat ? particles::Facing::ground : particles::Facing::camera;
    e.texture = particles::TextureUse::red_opacity;
    e.blend = s.blend ? particles::Blend::alpha : particles::Blend::additive;
    return e;
}

particles::Effect effect(LifeKind kind) {
    particles::Effect e = build(spec(kind), size_curve(kind));
    static constexpr const char* names[] = {"life frogs",       "life ripples", "life dragonflies",
                                            "life butterflies", "life leaves",  "life birds"};
    // Indexed by the enumerator's number, so the names must keep LifeKind's order and grow with
    // it.
    e.name = names[static_cast<int>(kind)];
    return e;
}

::render::Image ring() {
    return draw(64, 64, [](float x, float y) {
        const float r = std::sqrt(x * x + y * y);
        // A band peaking at radius 0.82 and reaching zero at 0.72 and 0.92, inside the image's
        // edge. The second factor dims it outwards, leaving about 0.75 at the peak.
        return std::max(1.0f - std::fabs(r - 0.82f) / 0.1f, 0.0f) * (1.0f - 0.3f * r);
    });
}

::render::Image leaf() {
    return draw(64, 64, [](float x, float y) {
        // Zero or less inside an ellipse, which is fully bright; brightness then falls to zero at
        // c = 1/6, just beyond the half-axes 0.42 and 0.9. The narrow strip around x = 0 is
        // darkened to 0.65 as the midrib.
        const float c = (x / 0.42f) * (x / 0.42f) + (y / 0.9f) * (y / 0.9f) - 0.85f;
        return std::clamp(1.0f - 6.0f * std::max(c, 0.0f), 0.0f, 1.0f) * (std::fabs(x) < 0.04f ? 0.65f : 1.0f);
    });
}

::render::Image bird() {
    return draw(64, 32, [](float x, float y) {
        const float a = std::fabs(x);
        // The height of the wing line at distance `a` from the middle: -0.25 at the body, about
        // 0.21 near the tips, which hang lower because y grows downwards. The max keeps the base
        // of the fractional power from going negative, which would give NaN.
        const float curve = std::pow(std::max(a - 0.15f, 0.0f), 0.8f) * 0.55f - 0.25f;
        return (a < 0.95f ? 1.0f : 0.0f) * std::max(1.0f - std::fabs(y - curve) / 0.16f, 0.0f);
    });
}

}  // namespace client::kit::life
