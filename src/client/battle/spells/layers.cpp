/*
 * Turns a spell form into particle effects in two steps: layers() picks the form's table of rows,
 * and effect() translates one row into a spawner, a list of birth steps, curves over life and
 * drawing modes. Colour and scale stay out of the result and come in through the "tint" and
 * "reach" properties, so one built effect can serve differently coloured and sized casts. The
 * birth steps work on the same particle, so the step that places it has to come before the one
 * that gives it a velocity. shard() paints an opacity mask rather than a coloured picture.
 */
#include "client/battle/spells/layers.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace client::battle::spells {

namespace {

namespace rp = ::render::particles;
using engine::Vec3;
using S = LayerShape::Kind;
using M = LayerMotion::Kind;

constexpr LayerShape ball(float e) { return {S::Ball, e}; }
constexpr LayerShape disc(float e) { return {S::Disc, e}; }
constexpr LayerShape ring(float e) { return {S::Ring, e}; }
constexpr LayerShape sky(float e) { return {S::Sky, e}; }
constexpr LayerMotion burst(float lo, float hi, float lift) { return {M::Burst, lo, hi, lift}; }
constexpr LayerMotion rise(float lo, float hi) { return {M::Rise, lo, hi, 0}; }
constexpr LayerMotion fall(float lo, float hi) { return {M::Fall, lo, hi, 0}; }
constexpr LayerMotion spin(float lo, float hi) { return {M::Spin, lo, hi, 0}; }

// shape, motion, count, life, size, gravity, drag, delay, height, stretch,
// brightness, additive, accent, shard
const std::vector<Layer> nova{
    {ring(0.12f), burst(2, 2.8f, 0.6f), 110, 0.45f, 0.75f, 0.4f, 0.08f, 0, 2.2f, 0, 0.3f, 3, 1, true, false, false},
    {ball(0.08f), burst(0.6f, 1.4f, 2.5f), 18, 0.25f, 0.5f, 0.8f, 0.2f, 0, 1.5f, 0, 0.6f, 0, 0.45f, true, true, false},
    {disc(0.7f), burst(0.15f, 0.35f, 0.4f), 34, 0.9f, 1.5f, 0.5f, 1.3f, 0, 2.5f, 0, 0.3f, 0, 1, false, true, false},
};
const std::vector<Layer> pillar{
    {disc(0.32f), rise(3.5f, 6.5f), 100, 0.8f, 1.4f, 0.26f, 0.04f, 0, 0.4f, 0, 0.3f, 3.5f, 1, true, false, false},
    {disc(1), rise(0.5f, 1.6f), 70, 1.2f, 2, 0.18f, 0.02f, 0, 0.8f, 0, 0.3f, 0, 1, true, true, false},
    {ring(1), rise(1, 2.2f), 60, 0.6f, 1, 0.25f, 0.03f, 0, 1.5f, 0, 0.3f, 0, 1, true, false, false},
};
// The splash is timed to the drops. Falling 10 m at 12 to 16 m/s with 18 m/s² more takes about
// 0.58 to 0.49 s, and the splash starts at 0.55 s, so a change to the sky height, the speeds or
// the gravity calls for a new delay.
const std::vector<Layer> rain{
    {sky(10), fall(12, 16), 34, 0.55f, 0.7f, 0.22f, 0.18f, -18, 0, 0, 0.3f, 7, 1, true, false, false},
    {disc(0.9f), burst(0.2f, 0.5f, 3), 90, 0.3f, 0.6f, 0.22f, 0.04f, 0, 2, 0.55f, 0.3f, 3, 1, true, true, false},
    {disc(0.9f), rise(0.3f, 0.9f), 30, 0.9f, 1.4f, 0.5f, 1.2f, 0, 1.5f, 0.6f, 0.3f, 0, 1, false, true, false},
};
// Positive gravity is what lifts the spinning particles: at 3 m/s² they climb roughly 1 to 2.5 m
// in their 0.8 to 1.3 s, before drag.
const std::vector<Layer> swirl{
    {ring(0.8f), spin(3.5f, 5), 100, 0.8f, 1.3f, 0.2f, 0.04f, 3, 0.3f, 0, 0.3f, 5, 1, true, false, false},
    {ring(0.4f), spin(5, 7), 50, 0.5f, 0.9f, 0.14f, 0.02f, 4, 0.3f, 0, 0.3f, 5, 1, true, true, false},
};
// Thrown up at 4 to 8 m/s against 14 m/s², the fastest peak near 2.3 m after about 0.57 s and drop
// back within their life. This is the one layer that draws the shard image.
const std::vector<Layer> shards{
    {disc(0.7f), rise(4, 8), 50, 0.7f, 1.1f, 0.42f, 0.3f, -14, 0.3f, 0, 0.3f, 0, 1, false, false, true},
    {ring(0.1f), burst(1.6f, 2.2f, 0.5f), 60, 0.35f, 0.6f, 0.3f, 0.06f, 0, 2.4f, 0, 0.3f, 3, 1, true, true, false},
};
const std::vector<Layer> motes{
    {disc(1), rise(0.3f, 1), 80, 1.5f, 2.5f, 0.26f, 0, 0, 1, 0, 0.3f, 0, 1, true, false, false},
    {ring(1), rise(0.4f, 0.9f), 50, 1, 1.6f, 0.2f, 0, 0, 1.5f, 0, 0.3f, 0, 1, true, true, false},
};
const std::vector<Layer> mist{
    {disc(0.9f), burst(0.04f, 0.12f, 0.25f), 44, 1.6f, 2.6f, 0.9f, 2.2f, 0, 1.2f, 0, 0.3f, 0, 1, false, false, false},
    {disc(0.9f), rise(1, 2.5f), 50, 1, 1.8f, 0.22f, 0.02f, 0, 0.6f, 0, 0.3f, 0, 1, true, true, false},
};
// The last layer is the smoke: alpha blended, growing from 0.6 to 1.7 m and held back 0.2 s so
// that the flames show first.
const std::vector<Layer> flames{
    {disc(0.85f), rise(2, 4), 100, 0.4f, 0.8f, 0.65f, 0.1f, 0, 1, 0, 0.3f, 0, 1, true, false, false},
    {disc(0.85f), rise(1.2f, 3.2f), 60, 1, 2, 0.09f, 0.02f, 0, 0.5f, 0, 0.3f, 0, 1, true, true, false},
    {disc(0.6f), rise(1, 2), 28, 1.2f, 2, 0.6f, 1.7f, 0, 1.5f, 0.2f, 0.3f, 0, 1, false, true, false},
};
const std::vector<Layer> portal{
    {ring(0.65f), rise(2, 4), 90, 0.8f, 1.4f, 0.28f, 0.04f, 0, 0.6f, 0, 0.3f, 0, 1, true, false, false},
    {disc(0.5f), rise(0.4f, 1.2f), 34, 1.4f, 2.2f, 0.6f, 1.6f, 0, 1.5f, 0, 0.3f, 0, 1, false, true, false},
    {disc(0.12f), rise(4, 7), 40, 0.5f, 0.9f, 0.4f, 0.05f, 0, 1.5f, 0, 0.1f, 0, 1, true, false, false},
};
const std::vector<Layer> storm{
    {disc(0.9f), burst(0.3f, 0.6f, 3.5f), 80, 0.3f, 0.6f, 0.2f, 0.04f, 0, 2, 0, 0.3f, 3, 1, true, true, false},
    {disc(0.8f), rise(0.2f, 0.7f), 24, 1, 1.6f, 0.7f, 1.8f, 0, 1.5f, 0, 0.3f, 0, 1, false, false, false},
};

// The jitter: up to 0.3 m/s across, none up.
Vec3 jitter(rp::Birth& b) { return (b.rand3() * 2.0f - Vec3{1, 1, 1}) * Vec3{0.3f, 0, 0.3f}; }

// A vector of no length stays zero instead of dividing by zero and spreading NaN into the
// velocity.
Vec3 normalised(Vec3 v) {
    const float l = std::sqrt(dot(v, v));
    return l > 0 ? v * (1.0f / l) : Vec3{};
}

}  // namespace

// The spans point into the tables above, which live as long as the program, so callers may keep
// them. The tables are filled during static initialisation, so a static initialiser in another
// source file must not call this.
std::span<const Layer> layers(SpellForm form) {
    switch (form) {
        case SpellForm::Nova: return nova;
        case SpellForm::Pillar: return pillar;
        case SpellForm::Rain: return rain;
        case SpellForm::Swirl: return swirl;
        case SpellForm::Shards: return shards;
        case SpellForm::Motes: return motes;
        case SpellForm::Mist: return mist;
        case SpellForm::Flames: return flames;
        case SpellForm::Portal: return portal;
        case SpellForm::Storm: return storm;
    }
    // Reached only by a value that is none of the enumerators; the caller then gets no layers.
    return {};
}

// The fields delay_s, brightness and accent are not read here, so changing them in a table leaves
// the built effect the same.
Effect effect(const Layer& l) {
    Effect e;
    e.name = "spell layer";
    e.capacity = 512;
    // The largest count, 110, gives 176 particles, well inside the capacity of 512. A row with a
    // count above 320 would ask for more than fits.
    e.spawner = rp::Spawner::burst(static_cast<std::uint32_t>(std::lround(l.count * 1.6f)));
    // The defaults are white and a reach of 1, which is the size the tables are written for.
    e.properties = {{"tint", {1, 1, 1, 1}}, {"reach", {1, 0, 0, 0}}};
    e.slots = {"dot", "shard"};
    // The index follows the order of the slots above: 0 is the dot, 1 the shard.
    e.drawn_slot = l.shard ? 1 : 0;
    const Vec3 centre{0, l.height_m, 0};
    switch (l.shape.kind) {
        case S::Ball: e.birth.push_back(rp::birth::in_ball(l.shape.extent, centre, "reach")); break;
        case S::Disc: e.birth.push_back(rp::birth::on_disc(l.shape.extent, centre, "reach")); break;
        case S::Ring: e.birth.push_back(rp::birth::on_circle(l.shape.extent, centre, "reach")); break;
        // For the sky the extent is a height, so the disc's radius is fixed at 0.9, the same as
        // the rain's splash disc, and height_m is ignored.
        case S::Sky: e.birth.push_back(rp::birth::on_disc(0.9f, {0, l.shape.extent, 0}, "reach")); break;
    }
    const LayerMotion m = l.motion;
    switch (m.kind) {
        case M::Burst:
            e.birth.push_back([m](rp::Particle& p, rp::Birth& b) {
                const Vec3 j = jitter(b);
                // The direction is the particle's own offset from the centre, flattened to the
                // ground, so its position must already be set. The small jitter, at most 0.015 m
                // along each axis, gives a particle born right at the centre a way to go.
                const Vec3 out = normalised(p.position * Vec3{1, 0, 1} + j * 0.05f);
                // Reach scales the outward speed but not the lift: at reach 1.5 a speed of 2 to
                // 2.8 m/s becomes 3 to 4.2 while the height of the burst stays as it was.
                p.velocity = out * (b.rand(m.speed_min, m.speed_max) * b.scalar("reach")) + Vec3{0, m.lift, 0};
            });
            break;
        case M::Rise:
            e.birth.push_back([m](rp::Particle& p, rp::Birth& b) {
                // Drawn in a statement of its own, because C++ does not fix which operand of a sum
                // is evaluated first and the order of the random draws would then be open.
                const Vec3 j = jitter(b);
                p.velocity = Vec3{0, 1, 0} * b.rand(m.speed_min, m.speed_max) + j;
            });
            break;
        case M::Fall:
            e.birth.push_back([m](rp::Particle& p, rp::Birth& b) {
                const Vec3 j = jitter(b);
                p.velocity = Vec3{0, -1, 0} * b.rand(m.speed_min, m.speed_max) + j * 2.0f;
            });
            break;
        case M::Spin: e.birth.push_back(rp::birth::tangential(m.speed_min, m.speed_max)); break;
    }
    e.birth.push_back(rp::birth::lifetime(l.life_min_s, l.life_max_s));
    e.birth.push_back(rp::birth::colour_from("tint"));
    e.acceleration = {0, l.gravity_mps2, 0};
    e.drag = l.drag;
    // The keys are all white, so only the opacity changes: full after a tenth of the life, three
    // quarters at 65 percent, gone at the end. Particles thus neither pop in nor vanish abruptly.
    e.colour = rp::Gradient{{{0, {1, 1, 1, 0}}, {0.1f, {1, 1, 1, 1}}, {0.65f, {1, 1, 1, 0.75f}}, {1, {1, 1, 1, 0}}}};
    // A stretch of 0 still needs a width, hence the floor of 1. A rain drop with stretch 7 starts
    // 0.22 x 2.2 = 0.484 m thick and about 3.4 m long.
    const float k = std::max(l.stretch, 1.0f), s0 = l.size_start_m * 2.2f, s1 = l.size_end_m * 2.2f;
    e.size = rp::Curve3{{{0, {k * s0, s0, s0}}, {1, {k * s1, s1, s1}}}};
    e.facing = l.stretch > 0 ? rp::Facing::velocity : rp::Facing::camera;
    e.texture = rp::TextureUse::red_opacity;
    e.blend = l.additive ? rp::Blend::additive : rp::Blend::alpha;
    return e;
}

::render::Image shard() {
    ::render::Image img;
    img.width = img.height = 32;
    img.encoding = ::render::Encoding::linear;
    img.sampler.mipmaps = false;
    img.sampler.wrap_u = img.sampler.wrap_v = img.sampler.wrap_w = ::render::Wrap::clamp;
    std::vector<std::uint8_t> px(32 * 32 * 4);
    for (int r = 0; r < 32; ++r)
        for (int c = 0; c < 32; ++c) {
            // The weighted distance from the centre is 0 in the middle and 1 on the diamond's
            // edge, which lies at 1 / 1.4, about 0.71, of the half width. The factor 6 keeps the
            // inside solid up to 5/6 of that distance and leaves the last sixth as a soft rim.
            const float t = 6.0f * (1.0f - (std::fabs((r + 0.5f - 16) / 16) * 0.8f + std::fabs((c + 0.5f - 16) / 16) * 1.4f));
            const auto v = static_cast<std::uint8_t>(std::lround(255.0f * std::clamp(t, 0.0f, 1.0f)));
            std::uint8_t* p = &px[(std::size_t(r) * 32 + c) * 4];
            // The shape sits in the colour channels, since the effect takes its opacity from red;
            // alpha stays full.
            p[0] = p[1] = p[2] = v;
            p[3] = 255;
        }
    img.levels.push_back(std::move(px));
    return img;
}

}  // namespace client::battle::spells
