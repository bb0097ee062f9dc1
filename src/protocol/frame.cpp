/*
 * Reduces simulation floats and buff lists to the small integers that views carry; float results
 * are rounded, then clamped or saturated, so none wraps around.
 */
#include "protocol/frame.h"

#include <cmath>

#include "core/num.h"

namespace protocol::frame {

namespace {

std::uint8_t byte_of(float v) {
    const float r = core::num::round_half_away(v);
    if (!(r > 0)) return 0;  // negative and NaN
    if (r >= 255) return 255;
    return core::num::sat_cast<std::uint8_t>(r);
}

std::uint16_t centimetres(float metres) { return core::num::sat_cast<std::uint16_t>(core::num::round_half_away(metres * 100.0f)); }

}  // namespace

Pos Pos::from_vec2(sim::Vec2 p) { return Pos{centimetres(p.x), centimetres(p.y)}; }

std::uint16_t health(float hp) { return core::num::sat_cast<std::uint16_t>(std::ceil(hp)); }

std::uint8_t lift(std::uint64_t tick, std::uint64_t start, std::uint64_t landing, float peak_m) {
    // These tests also guard the arithmetic below: start < landing keeps the divisor above zero,
    // and tick >= start keeps the unsigned subtraction from wrapping.
    if (!(start < landing) || !(tick < landing) || tick < start) return 0;
    const float f = static_cast<float>(tick - start) / static_cast<float>(landing - start);
    // The curve tops out at f = 0.5, where a 2 m peak gives 2 * 4 * 0.5 * 0.5 * 10 = 20.
    return byte_of(peak_m * 4.0f * f * (1.0f - f) * 10.0f);
}

std::uint8_t mana(float mana, float mana_s) { return byte_of(mana / core::num::fmax(mana_s, 0.001f) * 255.0f); }

std::uint16_t status(const std::vector<sim::state::Buff>& buffs, std::uint64_t tick) {
    std::uint32_t bits = 0;
    for (const auto& b : buffs)
        if (b.until > tick) bits |= b.effect.status_bit();
    return static_cast<std::uint16_t>(bits);
}

}  // namespace protocol::frame
