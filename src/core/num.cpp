#include "core/num.h"

#include <bit>
#include <cmath>

namespace core::num {

namespace {

template <class F>
F min_impl(F a, F b) {
    if (a != a) return b;
    if (b != b) return a;
    if (a == b) return std::signbit(a) ? a : b;  // only differs for zeros
    return a < b ? a : b;
}

template <class F>
F max_impl(F a, F b) {
    if (a != a) return b;
    if (b != b) return a;
    if (a == b) return std::signbit(a) ? b : a;
    return a > b ? a : b;
}

}  // namespace

float fmin(float a, float b) { return min_impl(a, b); }
double fmin(double a, double b) { return min_impl(a, b); }
float fmax(float a, float b) { return max_impl(a, b); }
double fmax(double a, double b) { return max_impl(a, b); }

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
