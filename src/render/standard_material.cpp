/*
 * Maps two material descriptions to embedded material variants and to the parameters those
 * variants read. For each type, source picks the variant from the fields and write fills in its
 * values, so both must judge the alpha mode alike. A ShadowOnlyMaterial is derived from a
 * StandardMaterial by copying just what shapes its shadow.
 */
#include "render/material.h"

#include <materials/shadow_only_masked_back.h>
#include <materials/shadow_only_masked_none.h>
#include <materials/shadow_only_opaque_back.h>
#include <materials/shadow_only_opaque_none.h>
#include <materials/standard_variants.h>

namespace render {

MaterialSource StandardMaterial::source() const {
    return variant_of(embedded::standard_variants, *this);
}

void StandardMaterial::write(MaterialWriter& w) const {
    w.set("baseColor", base_color);
    w.texture("baseColorMap", base_color_texture, DefaultTexture::white);
    w.set_rgb("emissive", emissive.r, emissive.g, emissive.b);
    w.texture("emissiveMap", emissive_texture, DefaultTexture::white);
    w.set("uvTransform", uv_transform);
    // Unlit variants declare the same parameters and ignore these.
    w.texture("normalMap", normal_map, DefaultTexture::flat_normal);
    w.set("normalScale", 1.0f);
    w.set("roughness", perceptual_roughness);
    w.set("metallic", metallic);
    w.set("reflectance", reflectance);
    // The cutoff is passed on only in mask mode; in other modes alpha_cutoff has no effect.
    if (alpha_mode == AlphaMode::mask) w.mask_threshold(alpha_cutoff);
    w.depth_bias(depth_bias);
}

ShadowOnlyMaterial ShadowOnlyMaterial::of(const StandardMaterial& m) {
    ShadowOnlyMaterial s;
    // Every mode but mask becomes opaque, so a blended surface casts a full shadow however faint
    // its base colour.
    s.alpha_mode = m.alpha_mode == AlphaMode::mask ? AlphaMode::mask : AlphaMode::opaque;
    s.alpha_cutoff = m.alpha_cutoff;
    s.alpha = m.base_color.a;
    s.alpha_texture = m.base_color_texture;
    // double_sided overrides the culling field: a double-sided material set to cull back faces
    // still gets Culling::none here.
    s.culling = m.double_sided ? Culling::none : m.culling;
    // Keeps the cut-out in the shadow aligned with the one on the visible surface, as both sample
    // the same texture.
    s.uv_transform = m.uv_transform;
    return s;
}

MaterialSource ShadowOnlyMaterial::source() const {
    // The copy draws nothing, so its blending only decides where its shadow
    // falls: everywhere (opaque), or where the cut-out's alpha passes.
    const bool masked = alpha_mode == AlphaMode::mask;
    // Just two culling variants exist, so any setting other than none falls to the back-culled
    // one.
    const bool both_sides = culling == Culling::none;
    if (masked) return {both_sides ? embedded::shadow_only_masked_none() : embedded::shadow_only_masked_back()};
    return {both_sides ? embedded::shadow_only_opaque_none() : embedded::shadow_only_opaque_back()};
}

void ShadowOnlyMaterial::write(MaterialWriter& w) const {
    w.texture("alphaMap", alpha_texture, DefaultTexture::white);
    w.set("alpha", alpha);
    w.set("uvTransform", uv_transform);
    // Matches the masked choice in source, so the threshold is set only on a masked variant.
    if (alpha_mode == AlphaMode::mask) w.mask_threshold(alpha_cutoff);
}

}  // namespace render
