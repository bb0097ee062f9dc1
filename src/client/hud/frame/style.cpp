/*
 * Holds the fixed looks as a compact sRGB table and expands a row into the full FrameStyle on
 * request. The style function converts the colours and fills the slots the table leaves out,
 * record flattens the result for the shader, and radius reads the table directly. The Look value
 * is the row index, so the enum, look_count and the table must change together.
 */
#include "client/hud/frame/style.h"

#include "ui/decoration.h"

namespace client::hud::frame {

namespace {

// One look as stored: colours sRGB with alpha last (all zero for none),
// the packed parameters without the pixel scale and the unread members.
struct Row {
    Float4 top, bottom, edge, line, glow;
    // Looks that stand for states of one control share a radius: 7 for the three Button looks, 11
    // for both Primary, 12 for both Tile. A hover or press can then swap the material while the
    // node keeps its own corner radius.
    std::array<float, 3> shape;    // rim, inset, radius
    std::array<float, 3> surface;  // grain, light, shadow
    Float4 accent;
    std::array<float, 3> detail;   // bevel, jewel, mist
    std::array<float, 2> crystal;  // strength, cell
};

// Zero alpha switches a part off, since alpha is the strength of line, glow and accent.
constexpr Float4 none{0, 0, 0, 0};
// One hue at a chosen strength: Primary's hairline uses 0.5 and PrimaryHover's 0.8.
constexpr Float4 cyan(float a) { return {0.04f, 0.78f, 0.73f, a}; }
constexpr Float4 gold{0.78f, 0.67f, 0.43f, 1};
constexpr Float4 bronze{0.47f, 0.35f, 0.16f, 1};
constexpr Float4 pale_gold{0.95f, 0.83f, 0.52f, 1};

// Shared by Panel, Card, Tile and TileHover, so a change here moves all four.
constexpr Float4 panel_top{0.055f, 0.12f, 0.165f, 0.985f};
constexpr Float4 panel_bottom{0.012f, 0.04f, 0.07f, 0.995f};
constexpr Float4 well_top{0.03f, 0.07f, 0.1f, 0.97f};
constexpr Float4 well_bottom{0.01f, 0.025f, 0.045f, 0.98f};
constexpr Float4 button_top{0.06f, 0.17f, 0.21f, 0.97f};
constexpr Float4 button_bottom{0.01f, 0.05f, 0.08f, 0.98f};
// Both Primary looks end in this colour; only their top fill brightens on hover.
constexpr Float4 primary_bottom{0.01f, 0.11f, 0.15f, 0.99f};

// clang-format off
constexpr Row rows[look_count] = {
    // Panel
    {panel_top, panel_bottom, gold, cyan(0.22f), none, {1.6f, 5, 10}, {0.025f, 0.6f, 0.38f}, cyan(0.4f), {0.55f, 4, 0.55f}, {0.4f, 120}},
    // Pane
    {{0.045f, 0.15f, 0.175f, 0.93f}, {0.01f, 0.05f, 0.07f, 0.95f}, gold, cyan(0.3f), none, {1.6f, 5.5f, 14}, {0.02f, 0.8f, 0.35f}, cyan(0.4f), {0.6f, 4.5f, 0.75f}, {0.85f, 150}},
    // Well
    {well_top, well_bottom, bronze, none, none, {1.2f, 0, 6}, {0.02f, 0.2f, 0.35f}, none, {-0.4f, 0, 0.2f}, {0, 0}},
    // WellLit
    {well_top, well_bottom, pale_gold, none, cyan(0.22f), {1.5f, 0, 6}, {0.02f, 0.2f, 0.35f}, cyan(0.4f), {-0.4f, 0, 0.2f}, {0, 0}},
    // Button
    {button_top, button_bottom, bronze, none, none, {1.3f, 0, 7}, {0.02f, 0.6f, 0.25f}, cyan(0.25f), {0.8f, 0, 0.3f}, {0, 0}},
    // ButtonHover
    {button_top, button_bottom, gold, none, cyan(0.12f), {1.3f, 0, 7}, {0.02f, 0.6f, 0.25f}, cyan(0.25f), {0.8f, 0, 0.3f}, {0, 0}},
    // ButtonDown
    {{0.02f, 0.07f, 0.1f, 0.98f}, button_bottom, pale_gold, none, cyan(0.2f), {1.3f, 0, 7}, {0.02f, 0.6f, 0.25f}, cyan(0.25f), {-0.5f, 0, 0.3f}, {0, 0}},
    // Primary
    {{0.05f, 0.36f, 0.4f, 0.98f}, primary_bottom, pale_gold, cyan(0.5f), cyan(0.14f), {1.6f, 3.5f, 11}, {0.02f, 0.95f, 0.22f}, cyan(0.8f), {1.2f, 0, 0.35f}, {0.35f, 60}},
    // PrimaryHover
    {{0.07f, 0.46f, 0.5f, 0.98f}, primary_bottom, pale_gold, cyan(0.8f), cyan(0.3f), {1.6f, 3.5f, 11}, {0.02f, 0.95f, 0.22f}, cyan(0.8f), {1.2f, 0, 0.35f}, {0.35f, 60}},
    // Card
    {panel_top, panel_bottom, bronze, cyan(0.22f), none, {1.5f, 5, 12}, {0.025f, 0.6f, 0.38f}, cyan(0.3f), {0.6f, 0, 0.5f}, {0.45f, 110}},
    // Tile
    {panel_top, panel_bottom, gold, cyan(0.22f), cyan(0.1f), {1.5f, 5, 12}, {0.025f, 0.6f, 0.38f}, cyan(0.3f), {0.6f, 0, 0.5f}, {0.45f, 110}},
    // TileHover
    {panel_top, panel_bottom, pale_gold, cyan(0.7f), cyan(0.26f), {1.5f, 5, 12}, {0.025f, 0.6f, 0.38f}, cyan(0.9f), {0.6f, 0, 0.5f}, {0.45f, 110}},
    // Sheet
    {{0.035f, 0.08f, 0.11f, 0.985f}, {0.01f, 0.025f, 0.045f, 0.99f}, bronze, cyan(0.22f), none, {1.2f, 4, 8}, {0.025f, 0.6f, 0.38f}, cyan(0.35f), {0.4f, 0, 0.4f}, {0.2f, 100}},
    // Row
    {{0.008f, 0.02f, 0.032f, 0.95f}, {0.012f, 0.03f, 0.045f, 0.96f}, {0.24f, 0.19f, 0.08f, 1}, none, none, {1, 0, 8}, {0.02f, 0, 0.55f}, none, {-0.6f, 0, 0.2f}, {0, 0}},
    // Tag
    {{0.02f, 0.05f, 0.08f, 0.97f}, {0, 0.02f, 0.035f, 0.98f}, gold, none, none, {0.9f, 0, 4}, {0, 0.3f, 0.2f}, none, {0.3f, 0, 0}, {0, 0}},
};
// clang-format on

Float4 linear(const Float4& c) {
    // Alpha is an opacity or a strength, not an encoded colour, so it skips the conversion.
    return {ui::srgb_to_linear(c[0]), ui::srgb_to_linear(c[1]), ui::srgb_to_linear(c[2]), c[3]};
}

// Indexes without a bounds check, so look must be a declared enumerator. The rows must follow the
// enum's order: Button is value 4 and reads the fifth row. A row left out at the end would still
// compile, as an all-zero look.
const Row& row(Look look) { return rows[static_cast<std::size_t>(look)]; }

}  // namespace

// The list is written by hand: a field added to FrameStyle joins the defaulted comparison by
// itself, but reaches the shader only when it is added here too.
std::vector<Float4> FrameMaterial::record() const {
    return {style.fill_top, style.fill_bottom, style.edge,   style.line,   style.glow,
            style.shape,    style.surface,     style.accent, style.detail, style.crystal};
}

std::array<Look, look_count> all_looks() {
    std::array<Look, look_count> out{};
    // Relies on the enumerators running from 0 without gaps; prepare makes handles for just these
    // values.
    for (std::size_t i = 0; i < look_count; ++i) out[i] = static_cast<Look>(i);
    return out;
}

FrameStyle style(Look look) {
    const Row& r = row(look);
    FrameStyle s;
    s.fill_top = linear(r.top);
    s.fill_bottom = linear(r.bottom);
    s.edge = linear(r.edge);
    s.line = linear(r.line);
    s.glow = linear(r.glow);
    s.shape = {r.shape[0], r.shape[1], r.shape[2], 0};
    s.surface = {r.surface[0], r.surface[1], r.surface[2], 0};
    s.accent = linear(r.accent);
    // The stored values move up one slot to make room for the pixel scale: Panel's {0.55, 4, 0.55}
    // becomes {2, 0.55, 4, 0.55}.
    s.detail = {2, r.detail[0], r.detail[1], r.detail[2]};
    // The cell size goes to the third slot, not the second: Panel's {0.4, 120} becomes {0.4, 0,
    // 120, 0}.
    s.crystal = {r.crystal[0], 0, r.crystal[1], 0};
    return s;
}

// The same number style puts in shape[2]; measure may still lower it for a small node.
float radius(Look look) { return row(look).shape[2]; }

}  // namespace client::hud::frame
