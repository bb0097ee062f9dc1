// The experience ring's three looks over the standard material: the ring's
// mist (`RingLook`, one material of its own, unlit and blended), the rune
// stones' glyphs (`GlyphTint`, unlit) and the crystals' inner light
// (`CrystalGlow`, lit); the last two copy a prop's own standard material
// and come in each of its variants, so that its textures, blending and
// culling stay as they were.
//
//   auto ring = materials.add(xpring::ring_material({0, 1, 1.0f, 1.225f}));
//   auto rune = glyphs.add(xpring::GlyphMaterial{standard, {}});
#pragma once

#include <array>

#include "engine/engine.h"
#include "render/color.h"
#include "render/material.h"

namespace client::battle::xpring {

// The renderer, whichever headers came before.
namespace render = ::render;

using Vec4f = std::array<float, 4>;

// The ring's teal, linear (sRGB 0.2, 0.85, 0.8).
render::Color teal();
Vec4f teal_with(float a);

struct RingSettings {
    // rgb the teal (not read by the shader); a the shader time at which the
    // ring last lit.
    Vec4f colour{};
    // x opacity, y kind (below 0.5 the ground band, else a curtain), z time
    // rate, w pattern scale (repeats round the ring).
    Vec4f settings{};
    bool operator==(const RingSettings&) const = default;
};

struct RingLook {
    RingSettings look;

    render::MaterialSource source(const render::StandardMaterial& base) const;
    void write(render::MaterialWriter& w) const;
};
using RingMaterial = render::Extended<render::StandardMaterial, RingLook>;

// The ring's base: white, unlit, double-sided, not culled, blended.
render::StandardMaterial ring_base();
// A veil's material: the teal with lamp time 0 and these settings.
RingMaterial ring_material(const Vec4f& settings);

// rgb the tint, a its strength; a glyph is black at strength 0.
struct GlyphTint {
    Vec4f colour{};
    bool operator==(const GlyphTint&) const = default;

    // Always an unlit variant, with the base's blending and culling.
    render::MaterialSource source(const render::StandardMaterial& base) const;
    void write(render::MaterialWriter& w) const;
};
using GlyphMaterial = render::Extended<render::StandardMaterial, GlyphTint>;

// rgb the added light's colour, a its strength.
struct CrystalGlow {
    Vec4f colour{};
    bool operator==(const CrystalGlow&) const = default;

    // The variant of the base's shading, blending and culling.
    render::MaterialSource source(const render::StandardMaterial& base) const;
    void write(render::MaterialWriter& w) const;
};
using CrystalMaterial = render::Extended<render::StandardMaterial, CrystalGlow>;

}  // namespace client::battle::xpring
