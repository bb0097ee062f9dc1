// The island ground's periodic noise: a wobble around a circle made of n
// hashed sector values, blended smoothly from one sector to the next. Every
// key product wraps in 32 bits, so every client gets the same island.
#pragma once

#include <cstdint>

namespace client::island::ground {

inline constexpr float two_pi = 6.2831855f;
// The key of a body's seed (wrapping).
inline constexpr std::uint32_t body_key(std::uint32_t seed) { return seed * 19349663u; }

// A value in [0, 1) for sector k of key s.
float sector_value(std::uint32_t s, std::uint32_t k);
// Smooth periodic noise over n sectors at u in [0, 1).
float sector_noise(std::uint32_t s, std::uint32_t n, float u);
// An angle reduced to [0, 2π) as a fraction of the full turn.
float turn_fraction(float angle);

}  // namespace client::island::ground
