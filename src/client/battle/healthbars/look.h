// How a health bar is drawn: one flat quad per width and row count, whose
// second texture coordinates carry the frame's thickness as a share of each
// side, and a material per bar holding the owner's colours and the bar's
// packed tag (shown and trail shares, mana), which `healthbar.mat` unpacks.
//
//     const render::Mesh quad = healthbars::quad(1.05f, false);
//     BarLook look = healthbars::look_of(false, 2, 0, false);
#pragma once

#include <array>
#include <cstdint>

#include "render/color.h"
#include "render/material.h"
#include "render/mesh.h"

namespace client::battle::healthbars {

// The frame's thickness and the heights of a bar without and with its
// mana row, metres.
inline constexpr float frame_m = 0.05f;
inline constexpr float bar_height_m = 0.25f;
inline constexpr float mana_bar_height_m = 0.33f;
// The share of the inner height the mana row takes.
inline constexpr float mana_rows = 8.0f / 23.0f;

struct BarColours {
    render::Color fill;   // linear
    render::Color frame;
    render::Color trail;
    render::Color mana;
    std::array<float, 4> rows{};  // x: the mana row's share, 0 without one
    bool operator==(const BarColours&) const = default;
};

// The bar's material: unlit, blended, both faces drawn.
struct BarLook {
    BarColours colours;
    std::uint32_t tag = 0;  // see healthbars::tag

    render::MaterialSource source() const;
    void write(render::MaterialWriter& w) const;
    bool operator==(const BarLook&) const = default;
};

// The fill colour (sRGB) of a bar: grey for camp units, the own green for
// the local seat's, else the seat's colour.
render::Color fill_of(bool neutral, std::uint8_t owner, std::uint8_t local_seat);

// The look of a bar of that owner, with or without its mana row, tag 0.
BarLook look_of(bool neutral, std::uint8_t owner, std::uint8_t local_seat, bool mana_row);

// The bar's quad, w + 0.1 m wide and 0.25 m high (0.33 m with a mana row),
// centred on its origin in the x-y plane facing +z; uv runs left to right
// and top to bottom, and the second uv of every vertex is the frame's share
// of the width and of the height.
render::Mesh quad(float width_m, bool mana_row);

}  // namespace client::battle::healthbars
