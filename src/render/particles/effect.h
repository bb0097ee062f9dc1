// Particle effects: plain descriptions, built in code at start-up and kept
// in Assets<Effect>. An emitter entity (components.h) names one; the
// particle plugin steps its particles on the CPU and draws them as quads.
//
// An effect says how many particles it may hold, when they are born
// (spawner), what they are born with (birth rules: small functions over
// the newborn particle, a random generator and the emitter's properties),
// how they move (a constant acceleration, then linear drag) and how they
// are drawn (colour and size over their age, the quad's facing, a
// flipbook, what the slot image means, the blending).
//
//   Effect e;
//   e.capacity = 1024;
//   e.spawner = Spawner::steady(28);
//   e.slots = {"dot"};
//   e.birth = {birth::in_ball(7.0f), birth::velocity(Vec3{0, 2, 0}, Vec3{0.35f, 0.35f, 0.35f}),
//              birth::lifetime(2.0f, 3.5f), birth::colour({0.13f, 2.77f, 2.42f, 1}), birth::size(0.24f)};
//   e.colour = Gradient{{{0, {1, 1, 1, 0}}, {0.25f, {1, 1, 1, 1}}, {0.75f, {1, 1, 1, 1}}, {1, {1, 1, 1, 0}}}};
//   auto handle = assets.add(std::move(e));
//
// Particles live in world space: at birth the emitter's global translation
// is added to the position the rules gave; the emitter's rotation turns the
// birth velocity only when `rotate_velocity` is set; its scale never
// applies. Born particles move on by their own velocity.
#pragma once

#include "engine/engine.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace render::particles {

using engine::Vec3;
using Float4 = std::array<float, 4>;

// When particles are born.
struct Spawner {
    enum class Kind : std::uint8_t {
        rate,      // `rate` a second, fractions carried from frame to frame
        burst,     // `count` each time the emitter is restarted, none when it appears
        periodic,  // `count` when it appears (or is restarted) and every `period_s` after
    };
    Kind kind = Kind::rate;
    float rate = 0;
    std::uint32_t count = 0;
    float period_s = 0;

    static Spawner steady(float per_second) { return {Kind::rate, per_second, 0, 0}; }
    static Spawner burst(std::uint32_t n) { return {Kind::burst, 0, n, 0}; }
    static Spawner every(std::uint32_t n, float period_s) { return {Kind::periodic, 0, n, period_s}; }
};

// One particle. `size` holds the quad's edge lengths along its own first
// and second axes (z is carried for curves that give it, unused in
// drawing); `scalar` is free for the rules (a flipbook row offset, say).
struct Particle {
    Vec3 position;
    float age = 0;
    Vec3 velocity;
    float lifetime = 1;
    Float4 colour{1, 1, 1, 1};  // linear, may exceed 1
    Vec3 size{0.1f, 0.1f, 0.1f};
    float rotation = 0;  // radians, in the quad's plane
    float scalar = 0;
};

// A small fast generator; one per emitter, seeded, so the same frames give
// the same particles.
class Random {
public:
    explicit Random(std::uint64_t seed = 0x853c49e6748fea9bULL) : state_(seed * 2 + 1) { next(); }
    std::uint32_t next() {
        // PCG32 (XSH RR).
        const std::uint64_t old = state_;
        state_ = old * 6364136223846793005ULL + 1442695040888963407ULL;
        const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
        const auto rot = static_cast<std::uint32_t>(old >> 59u);
        return (xorshifted >> rot) | (xorshifted << ((32 - rot) & 31));
    }
    // Uniform in [0, 1).
    float uniform() { return static_cast<float>(next() >> 8) * (1.0f / 16777216.0f); }
    float uniform(float lo, float hi) { return lo + uniform() * (hi - lo); }
    Vec3 uniform3() {
        const float x = uniform(), y = uniform();
        return {x, y, uniform()};
    }

private:
    std::uint64_t state_;
};

// A named value an emitter may override (effect properties); scalars use
// the first component.
struct Property {
    std::string name;
    Float4 value{};
};

// What a birth rule sees besides the particle: the generator and the
// emitter's property values (its own, else the effect's defaults).
class Birth {
public:
    Birth(Random& rng, const std::vector<Property>& defaults, const std::vector<Property>* own)
        : rng_(rng), defaults_(defaults), own_(own) {}
    float rand() { return rng_.uniform(); }
    float rand(float lo, float hi) { return rng_.uniform(lo, hi); }
    Vec3 rand3() { return rng_.uniform3(); }
    // The property's value; zeros for a name the effect does not declare.
    Float4 property(std::string_view name) const;
    float scalar(std::string_view name) const { return property(name)[0]; }

private:
    Random& rng_;
    const std::vector<Property>& defaults_;
    const std::vector<Property>* own_;
};

// Birth rules run in order on a particle at the emitter's origin, in the
// effect's own frame (before the emitter's translation is added).
using BirthRule = std::function<void(Particle&, Birth&)>;

// Keys over the particle's age / lifetime ratio, interpolated linearly and
// held flat beyond the first and last.
template <class V>
struct Keys {
    std::vector<std::pair<float, V>> keys;
    bool empty() const { return keys.empty(); }
    // Inline: the vertex writer calls it twice per particle and frame.
    V at(float t) const {
        const std::size_t n = keys.size();
        if (n == 0) return V{};
        if (!(t > keys[0].first)) return keys[0].second;
        if (!(t < keys[n - 1].first)) return keys[n - 1].second;
        // The first key after t (one exists before it, as t passed the first).
        std::size_t lo = 0, hi = n - 1;
        while (hi - lo > 1) {
            const std::size_t mid = (lo + hi) / 2;
            (t < keys[mid].first ? hi : lo) = mid;
        }
        const float span = keys[hi].first - keys[lo].first;
        const float f = span > 0 ? (t - keys[lo].first) / span : 1.0f;
        return mix(keys[lo].second, keys[hi].second, f);
    }

private:
    static Float4 mix(const Float4& a, const Float4& b, float f) {
        return {a[0] + (b[0] - a[0]) * f, a[1] + (b[1] - a[1]) * f, a[2] + (b[2] - a[2]) * f, a[3] + (b[3] - a[3]) * f};
    }
    static Vec3 mix(Vec3 a, Vec3 b, float f) { return a + (b - a) * f; }
};
using Gradient = Keys<Float4>;
using Curve3 = Keys<Vec3>;

// The quad's orientation.
enum class Facing : std::uint8_t {
    camera,          // faces the camera position, upright to the camera
    camera_rotated,  // the same, turned in its plane by the particle's rotation
    velocity,        // first axis along the velocity, turned about it toward the camera
    ground,          // flat: first axis world +x, second world +z
};
// What the drawn slot's image means.
enum class TextureUse : std::uint8_t {
    red_opacity,  // its red channel multiplies the particle's opacity
    multiply,     // its four channels multiply the particle's colour
};
enum class Blend : std::uint8_t { additive, alpha };

// A sprite sheet of columns x rows cells, row-major from the top left. The
// cell is the integer part of (scalar + floor(age / lifetime x frames)),
// clamped to the sheet; frames 0 draws cell `scalar`.
struct Flipbook {
    std::uint32_t columns = 1, rows = 1;
    float frames = 0;
};

struct Effect {
    std::string name;  // for logs
    std::uint32_t capacity = 256;
    Spawner spawner;
    std::vector<Property> properties;  // with their defaults
    std::vector<std::string> slots;    // texture slot names
    std::uint32_t drawn_slot = 0;      // the slot whose image is drawn
    std::vector<BirthRule> birth;
    // Every step: velocity += acceleration dt, then linear drag (dv/dt = -drag v),
    // integrated exactly over the step.
    Vec3 acceleration;
    float drag = 0;
    bool rotate_velocity = false;
    // Drawing.
    Gradient colour;  // multiplied into the particle's colour; none: as born
    Curve3 size;      // replaces the born size when given (x, y: the quad's edges)
    Facing facing = Facing::camera;
    Flipbook flipbook;
    TextureUse texture = TextureUse::red_opacity;
    Blend blend = Blend::additive;

    // The index of a declared property, or -1.
    int property_index(std::string_view property) const;
};

// The birth rules the recipes share. Positions are about `centre`; a
// `reach` property name, when given, scales the radius by its value.
namespace birth {

BirthRule in_ball(float radius, Vec3 centre = {}, std::string reach = {});
BirthRule on_disc(float radius, Vec3 centre = {}, std::string reach = {});
BirthRule on_circle(float radius, Vec3 centre = {}, std::string reach = {});
// base + (rand3 - 0.5) x 2 spread: up to +-spread on each axis.
BirthRule velocity(Vec3 base, Vec3 spread);
// (rand3 x 2 - 1) x spread + along x uniform(lo, hi): a random stir plus a
// drift of random speed along one direction.
BirthRule stirred(Vec3 spread, Vec3 along, float lo, float hi);
// Tangential about the vertical axis through the origin, speed uniform in
// [lo, hi] (nothing at the axis itself).
BirthRule tangential(float lo, float hi);
BirthRule lifetime(float lo, float hi);
BirthRule colour(Float4 c);
BirthRule colour_from(std::string property);
// mix(a, b, rand): one random blend per particle.
BirthRule colour_mix(Float4 a, Float4 b);
BirthRule size(float s);
BirthRule size(float lo, float hi);
BirthRule size3(Vec3 s);
BirthRule rotation(float lo, float hi);

}  // namespace birth

// The quad corner's offset from the particle's centre in world space:
// corner (cx, cy) in {-1, 1}^2, edges (sx, sy); `to_camera` from the
// centre toward the camera, `camera_up` the camera's up axis, `direction`
// the velocity. The vertex shader does the same sums (particles.mat.in).
Vec3 corner_offset(Facing facing, Vec3 to_camera, Vec3 camera_up, Vec3 direction, float rotation, float sx, float sy,
                   float cx, float cy);

}  // namespace render::particles
