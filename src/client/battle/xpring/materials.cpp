#include <materials/glyph_lit_opaque_back.h>
#include <materials/glyph_lit_opaque_none.h>
#include <materials/glyph_lit_opaque_double.h>
#include <materials/glyph_lit_masked_back.h>
#include <materials/glyph_lit_masked_none.h>
#include <materials/glyph_lit_masked_double.h>
#include <materials/glyph_lit_transparent_back.h>
#include <materials/glyph_lit_transparent_none.h>
#include <materials/glyph_lit_transparent_double.h>
#include <materials/glyph_lit_add_back.h>
#include <materials/glyph_lit_add_none.h>
#include <materials/glyph_lit_add_double.h>
#include <materials/glyph_lit_premultiplied_back.h>
#include <materials/glyph_lit_premultiplied_none.h>
#include <materials/glyph_lit_premultiplied_double.h>
#include <materials/glyph_unlit_opaque_back.h>
#include <materials/glyph_unlit_opaque_none.h>
#include <materials/glyph_unlit_opaque_double.h>
#include <materials/glyph_unlit_masked_back.h>
#include <materials/glyph_unlit_masked_none.h>
#include <materials/glyph_unlit_masked_double.h>
#include <materials/glyph_unlit_transparent_back.h>
#include <materials/glyph_unlit_transparent_none.h>
#include <materials/glyph_unlit_transparent_double.h>
#include <materials/glyph_unlit_add_back.h>
#include <materials/glyph_unlit_add_none.h>
#include <materials/glyph_unlit_add_double.h>
#include <materials/glyph_unlit_premultiplied_back.h>
#include <materials/glyph_unlit_premultiplied_none.h>
#include <materials/glyph_unlit_premultiplied_double.h>
#include <materials/crystal_lit_opaque_back.h>
#include <materials/crystal_lit_opaque_none.h>
#include <materials/crystal_lit_opaque_double.h>
#include <materials/crystal_lit_masked_back.h>
#include <materials/crystal_lit_masked_none.h>
#include <materials/crystal_lit_masked_double.h>
#include <materials/crystal_lit_transparent_back.h>
#include <materials/crystal_lit_transparent_none.h>
#include <materials/crystal_lit_transparent_double.h>
#include <materials/crystal_lit_add_back.h>
#include <materials/crystal_lit_add_none.h>
#include <materials/crystal_lit_add_double.h>
#include <materials/crystal_lit_premultiplied_back.h>
#include <materials/crystal_lit_premultiplied_none.h>
#include <materials/crystal_lit_premultiplied_double.h>
#include <materials/crystal_unlit_opaque_back.h>
#include <materials/crystal_unlit_opaque_none.h>
#include <materials/crystal_unlit_opaque_double.h>
#include <materials/crystal_unlit_masked_back.h>
#include <materials/crystal_unlit_masked_none.h>
#include <materials/crystal_unlit_masked_double.h>
#include <materials/crystal_unlit_transparent_back.h>
#include <materials/crystal_unlit_transparent_none.h>
#include <materials/crystal_unlit_transparent_double.h>
#include <materials/crystal_unlit_add_back.h>
#include <materials/crystal_unlit_add_none.h>
#include <materials/crystal_unlit_add_double.h>
#include <materials/crystal_unlit_premultiplied_back.h>
#include <materials/crystal_unlit_premultiplied_none.h>
#include <materials/crystal_unlit_premultiplied_double.h>
#include <materials/xpring.h>

#include "client/battle/xpring/materials.h"

namespace client::battle::xpring {

namespace {

using Fn = std::span<const std::uint8_t> (*)();

int faces(const render::StandardMaterial& base) {
    return base.double_sided ? 2 : base.culling == render::Culling::none ? 1 : 0;
}

}  // namespace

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

RingMaterial ring_material(const Vec4f& settings) { return RingMaterial{ring_base(), RingLook{{teal_with(0), settings}}}; }

render::MaterialSource GlyphTint::source(const render::StandardMaterial& base) const {
    // [unlit][alpha mode][culling], as the standard material's own variants;
    // a glyph is never lit, whatever its base.
    static constexpr Fn table[2][5][3] = {
        {
         {embedded::glyph_lit_opaque_back, embedded::glyph_lit_opaque_none, embedded::glyph_lit_opaque_double},
         {embedded::glyph_lit_masked_back, embedded::glyph_lit_masked_none, embedded::glyph_lit_masked_double},
         {embedded::glyph_lit_transparent_back, embedded::glyph_lit_transparent_none, embedded::glyph_lit_transparent_double},
         {embedded::glyph_lit_add_back, embedded::glyph_lit_add_none, embedded::glyph_lit_add_double},
         {embedded::glyph_lit_premultiplied_back, embedded::glyph_lit_premultiplied_none, embedded::glyph_lit_premultiplied_double},
        },
        {
         {embedded::glyph_unlit_opaque_back, embedded::glyph_unlit_opaque_none, embedded::glyph_unlit_opaque_double},
         {embedded::glyph_unlit_masked_back, embedded::glyph_unlit_masked_none, embedded::glyph_unlit_masked_double},
         {embedded::glyph_unlit_transparent_back, embedded::glyph_unlit_transparent_none, embedded::glyph_unlit_transparent_double},
         {embedded::glyph_unlit_add_back, embedded::glyph_unlit_add_none, embedded::glyph_unlit_add_double},
         {embedded::glyph_unlit_premultiplied_back, embedded::glyph_unlit_premultiplied_none, embedded::glyph_unlit_premultiplied_double},
        },
    };
    return {table[1][static_cast<int>(base.alpha_mode)][faces(base)]()};
}

void GlyphTint::write(render::MaterialWriter& w) const { w.set_vec4("glyphColour", colour); }

render::MaterialSource CrystalGlow::source(const render::StandardMaterial& base) const {
    static constexpr Fn table[2][5][3] = {
        {
         {embedded::crystal_lit_opaque_back, embedded::crystal_lit_opaque_none, embedded::crystal_lit_opaque_double},
         {embedded::crystal_lit_masked_back, embedded::crystal_lit_masked_none, embedded::crystal_lit_masked_double},
         {embedded::crystal_lit_transparent_back, embedded::crystal_lit_transparent_none, embedded::crystal_lit_transparent_double},
         {embedded::crystal_lit_add_back, embedded::crystal_lit_add_none, embedded::crystal_lit_add_double},
         {embedded::crystal_lit_premultiplied_back, embedded::crystal_lit_premultiplied_none, embedded::crystal_lit_premultiplied_double},
        },
        {
         {embedded::crystal_unlit_opaque_back, embedded::crystal_unlit_opaque_none, embedded::crystal_unlit_opaque_double},
         {embedded::crystal_unlit_masked_back, embedded::crystal_unlit_masked_none, embedded::crystal_unlit_masked_double},
         {embedded::crystal_unlit_transparent_back, embedded::crystal_unlit_transparent_none, embedded::crystal_unlit_transparent_double},
         {embedded::crystal_unlit_add_back, embedded::crystal_unlit_add_none, embedded::crystal_unlit_add_double},
         {embedded::crystal_unlit_premultiplied_back, embedded::crystal_unlit_premultiplied_none, embedded::crystal_unlit_premultiplied_double},
        },
    };
    return {table[base.unlit ? 1 : 0][static_cast<int>(base.alpha_mode)][faces(base)]()};
}

void CrystalGlow::write(render::MaterialWriter& w) const { w.set_vec4("crystalColour", colour); }

}  // namespace client::battle::xpring
