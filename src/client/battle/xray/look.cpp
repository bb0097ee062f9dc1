#include "client/battle/xray/look.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/num.h"

namespace client::battle::xray {

namespace {

constexpr std::array<Rgb, 4> seats{{{0.86f, 0.2f, 0.2f}, {0.25f, 0.7f, 0.3f}, {0.6f, 0.3f, 0.8f}, {0.95f, 0.55f, 0.15f}}};
constexpr Rgb own{0.18f, 0.45f, 0.95f};
constexpr Rgb neutral{0.6f, 0.6f, 0.6f};

}  // namespace

Rgb palette(const sim::ids::Owner& owner, std::uint8_t own_seat) {
    if (owner.is_neutral()) return neutral;
    if (*owner.seat == own_seat) return own;
    return seats[*owner.seat % 4];
}

float step(float level, bool xrayed, float dt) {
    const float next = level + (xrayed ? 4.0f * dt : -dt / 0.35f);
    return std::clamp(core::num::fmax(next, 0.0f), 0.0f, 1.0f);
}

std::uint32_t tag_of(float level) {
    const float clamped = std::clamp(core::num::fmax(level, 0.0f), 0.0f, 1.0f);
    return core::num::sat_cast<std::uint32_t>(core::num::round_half_away(clamped * 1000.0f));
}

bool shows(float level) { return level > 0.001f; }

}  // namespace client::battle::xray
