#pragma once

// The particle effects of fire, light and haze on kit props, built from
// three parametrised recipes: a flipbook flame, drifting glowing motes and
// tall light shafts, with the fade over life they share. All three add
// their light (additive), draw the image of their one slot multiplied into
// all four channels, and live in world space: the emitter's translation
// places a particle at birth, its rotation and scale do nothing.
//
//   auto fire = effects.add(builders::flame(9, 1.2f, 1.8f, 0.12f));

#include "render/particles/effect.h"

namespace client::kit::effects::builders {

namespace particles = ::render::particles;

// Alpha over life: in over the first fifth to `peak`, 0.8 x peak at 70 %,
// out over the last 30 %.
particles::Gradient fade(float peak);

// A licking flame from an 8 x 4 sheet: each particle plays the eight
// frames of one row, picked at birth, once over its life.
particles::Effect flame(float rate, float size_min, float size_max, float radius);

// The 17 values of a drift, in this order.
struct Drift {
    particles::Float4 colour_a{}, colour_b{};
    float lifetime_min = 0, lifetime_max = 0;
    float size_min = 0, size_max = 0;
    float rate = 0;    // per second
    float radius = 0;  // spawn sphere, m
    float rise = 0;    // m/s upward
    float spread = 0;  // up to +- m/s on each axis
    float peak = 0;    // fade peak
};
// Soft motes rising and wandering in straight lines.
particles::Effect drift(const Drift& d);

// Beams drifting slowly up, drawn along their velocity: `sizes` is the
// length, the narrowest and the widest width.
particles::Effect shaft(float rate, particles::Vec3 sizes, particles::Float4 colour);

}  // namespace client::kit::effects::builders
