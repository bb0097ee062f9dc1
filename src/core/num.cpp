#include "core/num.h"

#include <bit>
#include <cmath>

namespace core::num {

// std::round is exact (no floor(v + 0.5), which misrounds 0.49999997f and
// odd values above 2^23) and rounds halves away from zero.
float round_half_away(float v) { return std::round(v); }
double round_half_away(double v) { return std::round(v); }

std::uint64_t tick_add(std::uint64_t a, std::uint64_t b) {
    const std::uint64_t s = a + b;
    return s < a ? UINT64_MAX : s;
}

std::uint64_t tick_mul(std::uint64_t a, std::uint64_t b) {
    if (a != 0 && b > UINT64_MAX / a) return UINT64_MAX;
    return a * b;
}

}  // namespace core::num
