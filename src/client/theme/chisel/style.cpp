/*
 * Turns the stored table of 24 looks into the styles the chisel material uses. style picks the row
 * for a kind, converts its sRGB colours to linear, adds the pixel scale and returns a fresh
 * ChiselStyle; ChiselMaterial::record flattens such a style into a list of float4s. rim and
 * chamfer read the same row directly, so layout code gets the numbers that also end up in the
 * style. The table is constant, so no call depends on an earlier one.
 */
#include "client/theme/chisel/style.h"

#include "ui/decoration.h"

namespace client::theme::chisel {

namespace {

struct Rgb {
    float r, g, b;
};

// The theme's metals and its teal, as stored (sRGB).
constexpr Rgb teal{0.04f, 0.78f, 0.73f};
constexpr Rgb gold{0.78f, 0.67f, 0.43f};
constexpr Rgb pale_gold{0.95f, 0.83f, 0.52f};
constexpr Rgb bronze{0.47f, 0.35f, 0.16f};

// One look as stored: sRGB faces, the rim metal, the teal accent's and the
// teal glow's strengths (a glow of 0 is none: all four components 0), then
// the packed parameters (detail without its pixel scale).
struct Row {
    // The fourth component is an opacity, so it passes through the conversion to linear unchanged.
    Float4 top, bottom;
    Rgb metal;
    float metal_alpha;
    float accent_alpha;
    float glow_alpha;
    Float4 shape;
    // Three values, not four: style puts the pixel scale in front, so each of them moves up one
    // place in ChiselStyle::detail.
    std::array<float, 3> detail;  // grain, ornament, mist
    Float4 light;
};

// clang-format off
constexpr Row rows[carve_count] = {
    // Panel
    {{0.05f, 0.11f, 0.14f, 0.97f}, {0.012f, 0.035f, 0.055f, 0.985f}, gold, 1, 0.32f, 0, {3.6f, 11, 0, -1}, {0.035f, 2, 0.2f}, {0.1f, 0.55f, 0, 0}},
    // Sheet
    {{0.04f, 0.09f, 0.115f, 0.92f}, {0.012f, 0.032f, 0.05f, 0.95f}, gold, 0.92f, 0.16f, 0, {2.6f, 7, 0, -1}, {0.03f, 0, 0.1f}, {0.08f, 0.5f, 0, 0}},
    // Well
    {{0.006f, 0.016f, 0.026f, 0.94f}, {0.014f, 0.034f, 0.048f, 0.95f}, bronze, 1, 0, 0, {1.4f, 4, 0, -1}, {0.025f, 0, 0}, {0, 0.85f, 0, 1}},
    // Banner
    {{0.04f, 0.095f, 0.12f, 0.96f}, {0.008f, 0.028f, 0.045f, 0.98f}, gold, 1, 0.26f, 0, {3.4f, 10, 0, -1}, {0.03f, 1, 0.18f}, {0.1f, 0.55f, 0, 0}},
    // Button
    {{0.075f, 0.16f, 0.19f, 0.98f}, {0.015f, 0.05f, 0.07f, 0.99f}, gold, 0.85f, 0.12f, 0, {2.4f, 5, 0, 1}, {0.03f, 0, 0}, {0.55f, 0.25f, 0, 0}},
    // ButtonHover
    {{0.075f, 0.16f, 0.19f, 0.98f}, {0.015f, 0.05f, 0.07f, 0.99f}, pale_gold, 1, 0.3f, 0.12f, {2.4f, 5, 0, 1}, {0.03f, 0, 0}, {0.55f, 0.25f, 0, 0}},
    // ButtonDown
    {{0.01f, 0.04f, 0.06f, 0.99f}, {0.03f, 0.09f, 0.11f, 0.99f}, pale_gold, 1, 0.12f, 0.2f, {2.4f, 5, 0, -1}, {0.03f, 0, 0}, {0, 0.6f, 0, 0}},
    // ButtonOn
    {{0.03f, 0.22f, 0.25f, 0.99f}, {0.006f, 0.07f, 0.09f, 0.99f}, pale_gold, 1, 0.6f, 0.16f, {2.4f, 5, 0, -1}, {0.03f, 0, 0}, {0.1f, 0.45f, 0, 0}},
    // Primary
    {{0.04f, 0.32f, 0.36f, 0.99f}, {0.006f, 0.09f, 0.12f, 0.995f}, pale_gold, 1, 0.8f, 0.14f, {2.8f, 7, 0, 1}, {0.02f, 0, 0.75f}, {0.45f, 0.25f, 1, 0}},
    // PrimaryHover
    {{0.06f, 0.42f, 0.46f, 0.99f}, {0.006f, 0.09f, 0.12f, 0.995f}, pale_gold, 1, 0.8f, 0.3f, {2.8f, 7, 0, 1}, {0.02f, 0, 1}, {0.45f, 0.25f, 1, 0}},
    // PrimaryDown
    {{0.01f, 0.12f, 0.15f, 0.99f}, {0.03f, 0.26f, 0.3f, 0.99f}, pale_gold, 1, 0.8f, 0.4f, {2.8f, 7, 0, -1}, {0.02f, 0, 0.75f}, {0.45f, 0.25f, 1, 0}},
    // Row
    {{0.035f, 0.08f, 0.1f, 0.9f}, {0.015f, 0.04f, 0.055f, 0.92f}, bronze, 0.9f, 0, 0, {1.3f, 4, 0, 1}, {0.02f, 0, 0}, {0.25f, 0.15f, 0, 0}},
    // RowHover
    {{0.05f, 0.12f, 0.14f, 0.94f}, {0.015f, 0.04f, 0.055f, 0.92f}, bronze, 1, 0, 0.08f, {1.3f, 4, 0, 1}, {0.02f, 0, 0}, {0.25f, 0.15f, 0, 0}},
    // RowOn
    {{0.035f, 0.2f, 0.22f, 0.97f}, {0.008f, 0.06f, 0.08f, 0.97f}, gold, 1, 0.5f, 0.18f, {1.3f, 4, 0, 1}, {0.02f, 0, 0}, {0.25f, 0.15f, 0, 0}},
    // Tile
    {{0.045f, 0.1f, 0.13f, 0.95f}, {0.01f, 0.03f, 0.05f, 0.97f}, bronze, 1, 0.18f, 0, {2.8f, 8, 0, -1}, {0.03f, 1, 0.12f}, {0.2f, 0.45f, 0, 0}},
    // TileHover
    {{0.045f, 0.1f, 0.13f, 0.95f}, {0.01f, 0.03f, 0.05f, 0.97f}, gold, 1, 0.3f, 0.1f, {2.8f, 8, 0, -1}, {0.03f, 1, 0.12f}, {0.2f, 0.45f, 0, 0}},
    // TileOn
    {{0.04f, 0.17f, 0.2f, 0.97f}, {0.01f, 0.03f, 0.05f, 0.97f}, pale_gold, 1, 0.75f, 0.24f, {2.8f, 8, 0, -1}, {0.03f, 1, 0.4f}, {0.2f, 0.45f, 0, 0}},
    // Note
    {{0.035f, 0.08f, 0.105f, 0.985f}, {0.008f, 0.024f, 0.04f, 0.99f}, bronze, 1, 0.22f, 0, {2.4f, 6, 0, -1}, {0.025f, 0, 0}, {0, 0.4f, 0, 0}},
    // Mount
    {{0.01f, 0.025f, 0.04f, 1}, {0.01f, 0.025f, 0.04f, 1}, gold, 1, 0, 0, {3.4f, 7, 0, -1}, {0, 1, 0}, {0, 0, 0, 0}},
    // Slot
    {{0.02f, 0.05f, 0.07f, 0.97f}, {0.005f, 0.02f, 0.035f, 0.98f}, bronze, 1, 0, 0, {2.4f, 5, 0, -1}, {0.02f, 0, 0}, {0, 0.6f, 0, 0}},
    // SlotLit
    {{0.02f, 0.05f, 0.07f, 0.97f}, {0.005f, 0.02f, 0.035f, 0.98f}, pale_gold, 1, 0.4f, 0.22f, {2.4f, 5, 0, -1}, {0.02f, 0, 0}, {0, 0.6f, 0, 0}},
    // Plaque
    {{0.07f, 0.15f, 0.17f, 0.97f}, {0.02f, 0.055f, 0.07f, 0.98f}, gold, 1, 0.2f, 0, {2.4f, 5, 0, 1}, {0.03f, 0, 0}, {0.4f, 0.2f, 0, 0}},
    // HudPanel
    {{0.05f, 0.11f, 0.14f, 0.97f}, {0.012f, 0.035f, 0.055f, 0.985f}, gold, 1, 0.26f, 0, {3.2f, 10, 0, -1}, {0.03f, 1, 0.16f}, {0.1f, 0.55f, 0, 0}},
    // Badge
    {{0.03f, 0.07f, 0.09f, 0.97f}, {0.005f, 0.02f, 0.035f, 0.98f}, gold, 1, 0, 0, {1.2f, 3, 0, 1}, {0, 0, 0}, {0.3f, 0.1f, 0, 0}},
};
// clang-format on

// The pixel scale a look starts with, until rescale writes the window's.
constexpr float initial_scale = 2;

Float4 linear(Rgb c, float alpha) {
    return {ui::srgb_to_linear(c.r), ui::srgb_to_linear(c.g), ui::srgb_to_linear(c.b), alpha};
}
Float4 linear(const Float4& c) { return linear({c[0], c[1], c[2]}, c[3]); }

// The kind's number is the index, so the rows must stand in the order of Carve; swapping two
// entries in only one of the two places gives both kinds the other's look. The modulo keeps a
// value outside the enum inside the table: 25 reads row 1, Sheet.
const Row& row(Carve kind) { return rows[static_cast<std::size_t>(kind) % carve_count]; }

}  // namespace

// The order is the contract with chisel.mat, which reads by position. A field added to ChiselStyle
// takes part in its operator== by itself but reaches the record only when it is listed here.
std::vector<Float4> ChiselMaterial::record() const {
    const ChiselStyle& s = style;
    return {s.face_top, s.face_bottom, s.metal, s.accent, s.glow, s.shape, s.detail, s.light};
}

std::array<Carve, carve_count> all_carves() {
    std::array<Carve, carve_count> out{};
    // Relies on the enumerators running from 0 without gaps up to carve_count - 1, which is Badge
    // at 23.
    for (std::size_t i = 0; i < carve_count; ++i) out[i] = static_cast<Carve>(i);
    return out;
}

ChiselStyle style(Carve kind) {
    const Row& r = row(kind);
    ChiselStyle s;
    s.face_top = linear(r.top);
    s.face_bottom = linear(r.bottom);
    s.metal = linear(r.metal, r.metal_alpha);
    s.accent = linear(teal, r.accent_alpha);
    // linear(teal, 0) would keep the teal in the first three components, and a look without glow
    // would then compare unequal to one with a cleared glow.
    s.glow = r.glow_alpha > 0 ? linear(teal, r.glow_alpha) : Float4{0, 0, 0, 0};
    s.shape = r.shape;
    // Panel's stored {0.035, 2, 0.2} becomes {2, 0.035, 2, 0.2}; the leading 2 is the scale that
    // rescale overwrites.
    s.detail = {initial_scale, r.detail[0], r.detail[1], r.detail[2]};
    s.light = r.light;
    return s;
}

float rim(Carve kind) { return row(kind).shape[0]; }
float chamfer(Carve kind) { return row(kind).shape[1]; }

}  // namespace client::theme::chisel
