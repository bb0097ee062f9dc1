/*
 * Builds the x-ray material, hands its values to the shader and encodes the occluder vectors as a
 * float image. The tag carries fade strength from shared_material to write, and the image handle
 * is shared between materials.
 */
#include "client/battle/xray/material.h"

#include <algorithm>
#include <cstring>

#include <materials/xray.h>

#include "core/num.h"

namespace client::battle::xray {

namespace {

std::uint32_t byte_of(float v) {
    return core::num::sat_cast<std::uint32_t>(core::num::round_half_away(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

render::MaterialSource XrayLook::source(const render::StandardMaterial&) const { return {embedded::xray()}; }

void XrayLook::write(render::MaterialWriter& w) const {
    w.set("colour", settings.colour);
    w.set("count", static_cast<float>(settings.count));
    w.set("behindM", settings.behind_m);
    w.set("rim", settings.rim);
    // The mask keeps ten bits, up to 1023, enough for the tag's range of 0 to 1000; tag 500 gives
    // strength 0.5.
    w.set("strength", static_cast<float>(tag & 0x3ffu) / 1000.0f);
    w.texture("boxes", boxes, render::DefaultTexture::black);
}

XrayMaterial material_of(Rgb colour, std::uint32_t count, engine::Handle<render::Image> boxes) {
    XrayMaterial m;
    m.base.base_color = render::Color::srgb(colour.r, colour.g, colour.b, alpha);
    m.base.alpha_mode = render::AlphaMode::blend;
    m.base.unlit = true;
    m.extension.settings.colour = m.base.base_color;
    // The cap keeps the shader's count within the texels the image holds.
    m.extension.settings.count = std::min(count, max_boxes);
    m.extension.boxes = std::move(boxes);
    return m;
}

std::uint32_t packed(Rgb colour) {
    return byte_of(colour.r) << 24 | byte_of(colour.g) << 16 | byte_of(colour.b) << 8 | 255u;
}

render::Image boxes_image(std::span<const Vec4> boxes) {
    render::Image img;
    img.width = max_vectors;
    img.height = 1;
    img.encoding = render::Encoding::float32;
    // Texels are separate numbers, so averaging neighbours into smaller levels would give
    // meaningless boxes.
    img.sampler.mipmaps = false;
    // The buffer always has full size, 576 texels of 16 bytes or 9216 bytes; a shorter input
    // leaves zeros at the end and a longer one is cut.
    std::vector<std::uint8_t> bytes(std::size_t(max_vectors) * 16, 0);
    const std::size_t n = std::min<std::size_t>(boxes.size(), max_vectors);
    for (std::size_t i = 0; i < n; ++i) {
        const float v[4] = {boxes[i].x, boxes[i].y, boxes[i].z, boxes[i].w};
        std::memcpy(bytes.data() + i * 16, v, 16);
    }
    img.levels = {std::move(bytes)};
    return img;
}

}  // namespace client::battle::xray
