// The HUD frame: one UI material behind the HUD's panels, panes, buttons,
// cards, rows and tags, and its 15 fixed looks. A look is a FrameStyle of
// ten float4s, the material's whole record (hud_frame.mat reads them in
// this order); colours are linear RGBA, lengths logical pixels.
//
//   ui::MaterialNode<frame::FrameMaterial> m{frames.get(frame::Look::Button)};
//   float corner = frame::radius(frame::Look::Button);   // 7 px
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/assets.h"
#include "ui/material.h"

namespace client::hud::frame {

using ui::Float4;

struct FrameStyle {
    Float4 fill_top{};     // fill at the top; alpha: the plate's opacity
    Float4 fill_bottom{};  // fill at the bottom
    Float4 edge{};         // rim metal; alpha scales rim, keyline and jewel
    Float4 line{};         // inset hairline; alpha: its strength
    Float4 glow{};         // inner glow; alpha: its strength
    Float4 shape{};        // rim width, hairline inset (0: none), corner radius, -
    Float4 surface{};      // grain, top light, inner shadow, slant of the sides (0: straight)
    Float4 accent{};       // bottom light pool and jewel stone; alpha: strength
    Float4 detail{};       // pixel scale (the window's scale factor), bevel (< 0: pressed in), jewel size (0: none), mist
    Float4 crystal{};      // crack strength (0: none), -, crack cell size, -
    friend bool operator==(const FrameStyle&, const FrameStyle&) = default;
};

struct FrameMaterial {
    FrameStyle style;
    friend bool operator==(const FrameMaterial&, const FrameMaterial&) = default;

    std::vector<Float4> record() const;
    engine::AssetId texture() const { return 0; }
};

enum class Look : std::uint8_t {
    Panel, Pane, Well, WellLit,
    Button, ButtonHover, ButtonDown,
    Primary, PrimaryHover,
    Card, Tile, TileHover,
    Sheet, Row, Tag,
};
inline constexpr std::size_t look_count = 15;
// Every look, in order.
std::array<Look, look_count> all_looks();

// The look's style, colours converted from the stored sRGB to linear
// (alpha kept); detail.x is 2 until the window's scale factor replaces it.
FrameStyle style(Look look);
// The look's corner radius (shape.z), logical px: widgets give their node
// the same radius, so clipping, shadows and the drawn plate agree.
float radius(Look look);

}  // namespace client::hud::frame
