// The chiselled plate: the one UI material behind every plate, panel,
// button, tile, row and HUD panel, and its 24 fixed looks. A look is a
// ChiselStyle of eight float4s, the material's whole record (chisel.mat
// reads them in this order); colours are linear RGBA, lengths logical
// pixels.
//
//   ui::MaterialNode<chisel::ChiselMaterial> m{chisels.get(chisel::Carve::Button)};
//   float border = chisel::rim(chisel::Carve::Button);   // 2.4 px
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/assets.h"
#include "ui/material.h"

namespace client::theme::chisel {

using ui::Float4;

struct ChiselStyle {
    Float4 face_top{};     // face colour at the top edge; alpha: the plate's opacity
    Float4 face_bottom{};  // face colour at the bottom edge
    Float4 metal{};        // rim metal; alpha: rim opacity (0: no rim)
    Float4 accent{};       // mist, light pool, crest stone; alpha: strength
    Float4 glow{};         // inner glow; alpha: strength
    Float4 shape{};        // rim width, corner notch radius, hairline offset (0: none), relief (+1 raised, -1 sunken)
    Float4 detail{};       // pixel scale (the window's scale factor), grain, ornament level (0, 1, 2), mist
    Float4 light{};        // sheen, cast shadow (sunken faces), travelling glint, sunken rim (0..1)
    friend bool operator==(const ChiselStyle&, const ChiselStyle&) = default;
};

struct ChiselMaterial {
    ChiselStyle style;
    friend bool operator==(const ChiselMaterial&, const ChiselMaterial&) = default;

    std::vector<Float4> record() const;
    engine::AssetId texture() const { return 0; }
};

// The 24 looks. Each family has its hovered look (pale gold rim, teal
// glow), its pressed look (sunken, darker face) and, for buttons, rows and
// tiles, its selected look (face lifted toward teal).
enum class Carve : std::uint8_t {
    Panel, Sheet, Well, Banner,
    Button, ButtonHover, ButtonDown, ButtonOn,
    Primary, PrimaryHover, PrimaryDown,
    Row, RowHover, RowOn,
    Tile, TileHover, TileOn,
    Note, Mount, Slot, SlotLit, Plaque, HudPanel, Badge,
};
inline constexpr std::size_t carve_count = 24;
// Every kind, in order.
std::array<Carve, carve_count> all_carves();

// The kind's look, colours converted from the stored sRGB to linear (alpha
// kept); detail.x is 2 until the window's scale factor replaces it.
ChiselStyle style(Carve kind);
// The kind's rim width (shape.x) and corner notch radius (shape.y), logical
// px: the plate constructors make the node's border and radius agree.
float rim(Carve kind);
float chamfer(Carve kind);

// A node's looks at rest, hovered and pressed; the chisel systems swap its
// material as the pointer interacts with it. A node without an Interaction
// shows `rest` only.
struct Carved {
    Carve rest = Carve::Button;
    Carve hovered = Carve::ButtonHover;
    Carve pressed = Carve::ButtonDown;
    friend bool operator==(const Carved&, const Carved&) = default;
};

}  // namespace client::theme::chisel
