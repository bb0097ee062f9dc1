/*
 * Derives a thrown unit's place from the tick alone, with share() feeding both the ground position
 * and the height, and maps timed effects to status bits.
 */
#include "sim/state/unit.h"

namespace sim::state {

float Toss::share(std::uint64_t tick) const {
    // These two checks keep the unsigned subtractions from wrapping and the divisor above zero.
    // For started 100 and lands 120, tick 105 gives 5 / 20 = 0.25.
    if (tick >= lands) return 1;
    if (tick <= started) return 0;
    return static_cast<float>(tick - started) / static_cast<float>(lands - started);
}

Vec2 Toss::position_at(std::uint64_t tick) const {
    const float t = share(tick);
    return Vec2{from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t};
}

float Toss::height_at(std::uint64_t tick) const {
    const float t = share(tick);
    // The factor 4 makes the peak equal height: t = 0.5 gives 4 * 0.25 = 1 times height, t = 0.25
    // gives 0.75, and both ends give 0.
    return 4.0f * height * t * (1.0f - t);
}

std::uint32_t BuffEffect::status_bit() const {
    struct Bit {
        // Weakening and strengthening have separate bits; a factor of exactly 1, like 0 armor
        // points below, takes the strengthening one.
        std::uint32_t operator()(const AttackFactor& e) const { return e.factor < 1 ? 512 : 1; }
        std::uint32_t operator()(const ArmorPoints& e) const { return e.points < 0 ? 1024 : 2; }
        std::uint32_t operator()(const SpeedFactor& e) const { return e.factor < 1 ? 8 : 4; }
        std::uint32_t operator()(const Burn&) const { return 16; }
        std::uint32_t operator()(const Stun&) const { return 32; }
        std::uint32_t operator()(const Undying&) const { return 64; }
        std::uint32_t operator()(const Lifesteal&) const { return 128; }
        std::uint32_t operator()(const Heal&) const { return 256; }
        std::uint32_t operator()(const Lifetime&) const { return 0; }
    };
    // The visitor needs an overload for each alternative, so a new effect does not compile until
    // its bit is chosen here.
    return std::visit(Bit{}, value);
}

}  // namespace sim::state
