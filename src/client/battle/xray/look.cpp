/*
 * Turns an owner into a silhouette colour and a hidden flag into a fade level, then rounds that
 * level to a draw step or a shader tag.
 */
#include "client/battle/xray/look.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "client/view/seats.h"
#include "core/num.h"

namespace client::battle::xray {

namespace {

constexpr Rgb neutral{0.6f, 0.6f, 0.6f};

constexpr Rgb rgb(view::SeatColour c) { return {c.r, c.g, c.b}; }

}  // namespace

Rgb palette(const sim::ids::Owner& owner, std::uint8_t own_seat) {
    // Neutral owners leave first because the seat is dereferenced below.
    if (owner.is_neutral()) return neutral;
    return rgb(view::seat_colour(*owner.seat, own_seat));
}

float step(float level, bool xrayed, float dt) {
    // A frame of 0.016 s lifts 0 to 0.064, which level_of draws as step 2.
    const float next = level + (xrayed ? 4.0f * dt : -dt / 0.35f);
    return std::clamp(core::num::fmax(next, 0.0f), 0.0f, 1.0f);
}

std::uint32_t tag_of(float level) {
    const float clamped = std::clamp(core::num::fmax(level, 0.0f), 0.0f, 1.0f);
    return core::num::sat_cast<std::uint32_t>(core::num::round_half_away(clamped * 1000.0f));
}

bool shows(float level) { return level > 0.001f; }

std::uint8_t level_of(float level) {
    if (!shows(level)) return 0;
    const float steps = core::num::round_half_away(std::fmin(level, 1.0f) * float(levels));
    // A level of 0.01 rounds to 0 steps; the lower bound of 1 keeps it from reading as hidden.
    return static_cast<std::uint8_t>(std::clamp(core::num::sat_cast<int>(steps), 1, int(levels)));
}

}  // namespace client::battle::xray
