#pragma once

// The small life of the battlefield, one particle effect per kind: frogs
// hopping, rings spreading on water, dragonflies darting, butterflies
// fluttering, leaves drifting down and birds crossing the sky, with the
// three small grey images they need (a ring, a leaf, a bird) drawn here.
// Whoever spawns a life emitter only picks the kind and the place; turning
// the emitter turns its particles' flight (the birds' heading).
//
//   auto frogs = effects.add(life::effect(life::LifeKind::Frogs));

#include <array>
#include <cstdint>

#include "render/image.h"
#include "render/particles/effect.h"

namespace client::kit::life {

namespace particles = ::render::particles;

// In this order; the order is their numbering.
enum class LifeKind : std::uint8_t { Frogs, Ripples, Dragonflies, Butterflies, Leaves, Birds };
inline constexpr std::array<LifeKind, 6> all_kinds{LifeKind::Frogs,       LifeKind::Ripples, LifeKind::Dragonflies,
                                                   LifeKind::Butterflies, LifeKind::Leaves,  LifeKind::Birds};

struct LifeSpec {
    particles::Float4 colour_a{}, colour_b{};  // linear; one random blend per particle
    std::array<float, 2> lifetime{};           // shortest and longest, s
    particles::Vec3 velocity;                  // base birth velocity, m/s
    particles::Vec3 spread;                    // up to +- this added on each axis
    std::uint32_t capacity = 16;
    float radius = 0;  // spawn sphere, m
    particles::Vec3 accel;
    float drag = 0;  // per second
    particles::Spawner spawner;
    bool flat = false;   // lies on the ground plane instead of facing the camera
    bool blend = false;  // alpha blending; additive otherwise
};

// The spec of a kind, and its size over the particle's life.
LifeSpec spec(LifeKind kind);
particles::Curve3 size_curve(LifeKind kind);

// The kind's effect (its spec and size curve built).
particles::Effect effect(LifeKind kind);
particles::Effect build(const LifeSpec& spec, const particles::Curve3& size);

// The three shapes, 8-bit linear grey in all four channels, one level.
::render::Image ring();  // 64 x 64
::render::Image leaf();  // 64 x 64
::render::Image bird();  // 64 wide, 32 high

}  // namespace client::kit::life
