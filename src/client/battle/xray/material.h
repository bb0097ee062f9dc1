#pragma once
// The x-ray material: the standard material (unlit, blended, the palette
// colour at alpha 0.7) extended by a fragment shader that draws only what
// lies behind one of the nearby occluders, with a rim glow. The occluders
// are one float image shared by every x-ray material, three texels each,
// rewritten only when the list is rebuilt; each unit's copies share one
// instance of their colour's material that carries the unit's strength.

#include <cstdint>
#include <span>

#include "client/battle/xray/look.h"
#include "client/battle/xray/span.h"
#include "render/color.h"
#include "render/image.h"
#include "render/material.h"

namespace client::battle::xray {

inline constexpr float behind_m = 0.5f;
inline constexpr float rim = 0.8f;
inline constexpr float alpha = 0.7f;

struct XraySettings {
    render::Color colour;    // linear, alpha 0.7
    std::uint32_t count = 0;  // occluders in use, at most 192
    float behind_m = xray::behind_m;
    float rim = xray::rim;
    bool operator==(const XraySettings&) const = default;
};

struct XrayLook {
    XraySettings settings;
    std::uint32_t tag = 0;                // the unit's strength, 0 to 1000
    engine::Handle<render::Image> boxes;  // the shared occluder image

    render::MaterialSource source(const render::StandardMaterial& base) const;
    void write(render::MaterialWriter& w) const;
};

using XrayMaterial = render::Extended<render::StandardMaterial, XrayLook>;

// The material of one palette colour over the shared occluder image.
XrayMaterial material_of(Rgb colour, std::uint32_t count, engine::Handle<render::Image> boxes);

// The palette colour as four 8-bit sRGB channels with alpha 255.
std::uint32_t packed(Rgb colour);

// The occluder image: one row of 576 float texels.
render::Image boxes_image(std::span<const Vec4> boxes);

}  // namespace client::battle::xray
