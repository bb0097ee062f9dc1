/*
 * Holds the pure arithmetic behind the aura shells, with no state between calls. The callers ramp
 * a strength over time, turn it into a drawing step with level_of, and pack that step's strength
 * into a tag for the material.
 */
#include "client/battle/auras/rules.h"

#include <algorithm>
#include <cmath>

#include "core/num.h"

namespace client::battle::auras {

const Shape& shape_of(Kind kind) {
    // Rows are indexed by Kind's numeric value, so their order must follow the enum.
    static const std::array<Shape, kinds> table{{
        {{1.0f, 1.0f, 1.0f}, 1.0f, 0.05f, 0.03f, false, false},    // morale: the team colour whitened
        {{1.0f, 0.16f, 0.1f}, 1.0f, 0.012f, 0.0f, true, false},   // rage
        {{0.5f, 0.9f, 0.55f}, 2.4f, 0.025f, 0.015f, false, false},  // veil
        {{1.0f, 0.78f, 0.32f}, 1.0f, 0.02f, 0.02f, true, false},   // blessing
        {{1.0f, 1.0f, 1.0f}, 1.0f, 0.03f, 0.025f, true, true},     // status
    }};
    return table[static_cast<std::size_t>(kind)];
}

view::SeatColour ghost_colour(view::SeatColour c) {
    return {c.r * 0.75f + 0.25f, c.g * 0.75f + 0.25f, c.b * 0.75f + 0.25f};
}

std::optional<std::uint8_t> strongest(std::uint16_t bits) {
    // The result is the position in this list, not the bit number. Bits 0x11 give 2, because 0x10
    // stands before 0x01.
    static constexpr std::array<std::uint16_t, 11> order{0x20, 0x40, 0x10, 0x08, 0x200, 0x400,
                                                         0x80, 0x01, 0x02, 0x04, 0x100};
    for (std::size_t i = 0; i < order.size(); ++i)
        if (bits & order[i]) return static_cast<std::uint8_t>(i);
    return std::nullopt;
}

float rage_share(const data::model::GameData& data, const std::string& kind, std::uint8_t stacks) {
    const auto unit = data.units.find(kind);
    if (unit == data.units.end()) return 0.0f;
    const auto* faction = data.faction_of(unit->second);
    if (!faction || !faction->rage || faction->rage->max_stacks == 0) return 0.0f;
    return std::fmin(float(stacks) / float(faction->rage->max_stacks), 1.0f);
}

float ramp(float strength, bool on, float dt) {
    // A full rise takes half a second and a full fall one second.
    return on ? std::fmin(strength + 2.0f * dt, 1.0f) : std::fmax(strength - dt, 0.0f);
}

std::uint8_t level_of(float strength) {
    // Negated so that NaN, which fails every comparison, also counts as hidden.
    if (!(strength > shown_above)) return 0;
    const float steps = core::num::round_half_away(std::fmin(strength, 1.0f) * float(levels));
    // A faint strength still shows: 0.005 × 32 rounds to 0 and is raised to step 1.
    return static_cast<std::uint8_t>(std::clamp(core::num::sat_cast<int>(steps), 1, int(levels)));
}

std::uint32_t tag_of(Kind kind, float strength, std::uint8_t status_index) {
    const float s = std::clamp(std::isnan(strength) ? 0.0f : strength, 0.0f, 1.0f);
    std::uint32_t tag = core::num::sat_cast<std::uint32_t>(core::num::round_half_away(s * 1023.0f));
    // For strength 0.5 and index 3 the low bits hold 512 and the index adds 3072, giving 3584.
    if (kind == Kind::status) tag |= std::uint32_t{status_index & 0xfu} << 10;
    return tag;
}

}  // namespace client::battle::auras
