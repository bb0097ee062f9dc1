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

// Reinterpreted as a signed integer, non-negative floats already sort by
// their bits; negative ones sort backwards, so flip all but the sign bit.
template <class S, class F>
S total_key(F v) {
    using U = std::make_unsigned_t<S>;
    const S bits = std::bit_cast<S>(v);
    const U flip = static_cast<U>(bits >> (sizeof(S) * 8 - 1)) >> 1;
    return static_cast<S>(static_cast<U>(bits) ^ flip);
}

}  // namespace

float fmin(float a, float b) { return min_impl(a, b); }
double fmin(double a, double b) { return min_impl(a, b); }
float fmax(float a, float b) { return max_impl(a, b); }
double fmax(double a, double b) { return max_impl(a, b); }

std::strong_ordering total_cmp(float a, float b) {
    return total_key<std::int32_t>(a) <=> total_key<std::int32_t>(b);
}

std::strong_ordering total_cmp(double a, double b) {
    return total_key<std::int64_t>(a) <=> total_key<std::int64_t>(b);
}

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
