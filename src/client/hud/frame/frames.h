// The HUD's frame looks. Until the procedural frame material draws them, a
// framed node is a plain plate: the look's top fill behind a rim of the
// look's metal, with the look's corner radius, so layout, clipping and
// picking already match the finished frames.
#pragma once

#include <cstdint>

#include "ui/decoration.h"

namespace client::hud::frame {

enum class Look : std::uint8_t {
    Panel = 0,
    Pane = 1,
    Well = 2,
    WellLit = 3,
    Button = 4,
    ButtonHover = 5,
    ButtonDown = 6,
    Primary = 7,
    PrimaryHover = 8,
    Card = 9,
    Tile = 10,
    TileHover = 11,
    Sheet = 12,
    Row = 13,
    Tag = 14,
};

// The prepared looks; empty until the frame material is prepared.
struct Frames {
    friend bool operator==(const Frames&, const Frames&) = default;
};

// The look's corner radius in logical pixels.
float radius(Look look);
// The look's plate colour (its top fill) and rim colour, linear.
ui::Color fill(Look look);
ui::Color rim(Look look);

}  // namespace client::hud::frame
