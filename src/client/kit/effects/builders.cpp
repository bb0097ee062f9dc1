/*
 * Fills in particle effect descriptions for a flame, drifting dots and slow shafts. Each builder
 * starts from a fresh Effect and returns it by value; the birth steps set a particle's starting
 * state, and fade() shapes its opacity over its life.
 */
#include "client/kit/effects/builders.h"

#include <cmath>

namespace client::kit::effects::builders {

namespace {

namespace birth = particles::birth;
using particles::Vec3;

constexpr float two_pi = 6.2831855f;

}  // namespace

// White throughout, so only the alpha changes; it is zero at both ends so that particles neither
// pop in nor vanish abruptly. A peak of 0.5 gives 0.5 at a fifth of the life and 0.4 at seven
// tenths.
particles::Gradient fade(float peak) {
    return particles::Gradient{{{0.0f, {1, 1, 1, 0}}, {0.2f, {1, 1, 1, peak}}, {0.7f, {1, 1, 1, 0.8f * peak}}, {1.0f, {1, 1, 1, 0}}}};
}

particles::Effect flame(float rate, float size_min, float size_max, float radius) {
    particles::Effect e;
    e.name = "kit flame";
    e.capacity = 256;
    e.spawner = particles::Spawner::steady(rate);
    e.slots = {"fire"};
    // The row pick relies on the flipbook's eight columns and four rows: a draw of 0.6 gives
    // floor(2.4) * 8 = 16, the third row's first cell.
    e.birth = {birth::in_ball(radius), birth::velocity(Vec3{0, 0.35f, 0}, Vec3{0.075f, 0.1f, 0.075f}), birth::lifetime(1.0f, 1.6f),
               // The sheet's row, once per particle: its first cell.
               [](particles::Particle& p, particles::Birth& b) { p.scalar = std::floor(b.rand() * 4.0f) * 8.0f; },
               birth::rotation(0.0f, two_pi), birth::size(size_min, size_max), birth::colour({2.2f, 1.5f, 1.1f, 1.0f})};
    // 7.99, not 8: the last moment of a life still shows the row's eighth
    // frame, never the next row's first.
    e.flipbook = {8, 4, 7.99f};
    e.colour = fade(1.0f);
    e.facing = particles::Facing::camera_rotated;
    e.texture = particles::TextureUse::multiply;
    e.blend = particles::Blend::additive;
    return e;
}

particles::Effect drift(const Drift& d) {
    particles::Effect e;
    e.name = "kit drift";
    e.capacity = 256;
    e.spawner = particles::Spawner::steady(d.rate);
    e.slots = {"dot"};
    e.birth = {birth::in_ball(d.radius), birth::velocity(Vec3{0, d.rise, 0}, Vec3{d.spread, d.spread, d.spread}),
               birth::lifetime(d.lifetime_min, d.lifetime_max), birth::size(d.size_min, d.size_max),
               birth::colour_mix(d.colour_a, d.colour_b)};
    e.colour = fade(d.peak);
    e.facing = particles::Facing::camera;
    e.texture = particles::TextureUse::multiply;
    e.blend = particles::Blend::additive;
    return e;
}

particles::Effect shaft(float rate, particles::Vec3 sizes, particles::Float4 colour) {
    particles::Effect e;
    e.name = "kit shaft";
    e.capacity = 64;
    e.spawner = particles::Spawner::steady(rate);
    e.slots = {"shaft"};
    // Not a size in x, y and z: {3, 0.2, 0.4} means 3 long and 0.2 to 0.4 wide. The birth step
    // outlives this call, so it captures these by value.
    const float length = sizes.x, narrow = sizes.y, wide = sizes.z;
    e.birth = {birth::in_ball(0.8f), birth::velocity(Vec3{0, 0.05f, 0}, Vec3{}), birth::lifetime(4.0f, 5.0f),
               [length, narrow, wide](particles::Particle& p, particles::Birth& b) {
                   p.size = Vec3{length, b.rand(narrow, wide), 1.0f};
               },
               birth::colour(colour)};
    e.colour = fade(1.0f);
    // Facing follows the velocity, so the slight upward speed given at birth also supplies the
    // direction.
    e.facing = particles::Facing::velocity;
    e.texture = particles::TextureUse::multiply;
    e.blend = particles::Blend::additive;
    return e;
}

}  // namespace client::kit::effects::builders
