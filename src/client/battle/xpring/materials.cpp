/*
 * Builds the ring, glyph and crystal materials and hands their settings to the renderer. Each
 * extension's `source` picks the shader and its `write` passes the vectors that `glow` changes.
 * The ring has one source for any base, while glyphs and crystals choose a variant by the base
 * material.
 */
#include <materials/crystal_variants.h>
#include <materials/glyph_variants.h>
#include <materials/xpring.h>

#include "client/battle/xpring/materials.h"

namespace client::battle::xpring {

render::Color teal() { return render::Color::srgb(0.2f, 0.85f, 0.8f); }

Vec4f teal_with(float a) {
    const render::Color c = teal();
    return {c.r, c.g, c.b, a};
}

render::MaterialSource RingLook::source(const render::StandardMaterial&) const { return {embedded::xpring()}; }

void RingLook::write(render::MaterialWriter& w) const {
    w.set_vec4("ringColour", look.colour);
    w.set_vec4("ringSettings", look.settings);
}

render::StandardMaterial ring_base() {
    render::StandardMaterial m;
    m.base_color = render::Color::white();
    m.unlit = true;
    m.double_sided = true;
    m.culling = render::Culling::none;
    m.alpha_mode = render::AlphaMode::blend;
    return m;
}

// Lamp time 0 is a placeholder until `glow` stamps the moment of lighting.
RingMaterial ring_material(const Vec4f& settings) { return RingMaterial{ring_base(), RingLook{{teal_with(0), settings}}}; }

render::MaterialSource GlyphTint::source(const render::StandardMaterial& base) const {
    // A glyph is never lit, whatever its base; its blending and faces are
    // the base's.
    render::StandardMaterial unlit = base;
    // Set on a copy and before the lookup: the variant is chosen from this flag, while the prop's
    // own material keeps its value.
    unlit.unlit = true;
    return render::variant_of(embedded::glyph_variants, unlit);
}

void GlyphTint::write(render::MaterialWriter& w) const { w.set_vec4("glyphColour", colour); }

render::MaterialSource CrystalGlow::source(const render::StandardMaterial& base) const {
    // A crystal is always lit, whatever its base.
    render::StandardMaterial lit = base;
    // Forced before the lookup, so an unlit base also gets a lit variant.
    lit.unlit = false;
    return render::variant_of(embedded::crystal_variants, lit);
}

void CrystalGlow::write(render::MaterialWriter& w) const { w.set_vec4("crystalColour", colour); }

}  // namespace client::battle::xpring
