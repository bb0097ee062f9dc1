// Small numeric helpers whose results must not depend on the platform or on
// undefined behaviour: simulation state is replayed and compared bit for bit,
// so every conversion and comparison here has one defined answer.
#pragma once

#include <cmath>

#include <bit>
#include <compare>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace core::num {

namespace detail {

// 2^digits(I) as F, the first value past I's maximum. A power of two, so it
// is exact in both float and double for every integer up to 64 bits, unlike
// F(max()) which rounds (float(UINT32_MAX) is already 2^32).
template <class I, class F>
constexpr F past_max() {
    F p = 1;
    for (int i = 0; i < std::numeric_limits<I>::digits; ++i) p *= 2;
    return p;
}

template <class I, class F>
I sat_cast(F v) {
    static_assert(std::is_integral_v<I> && !std::is_same_v<I, bool>,
                  "sat_cast targets integer types");
    static_assert(std::numeric_limits<I>::digits <= 64, "at most 64-bit integers");
    using L = std::numeric_limits<I>;
    constexpr F hi = past_max<I, F>();
    if (v != v) return 0;
    if (v >= hi) return L::max();
    if constexpr (std::is_signed_v<I>) {
        // -hi is exactly min(); anything below truncates to below min().
        if (v < -hi) return L::min();
    } else {
        // (-1, 0) would truncate to 0 anyway; cast only what is in range.
        if (!(v > F(-1))) return 0;
    }
    return static_cast<I>(v);
}

}  // namespace detail

// Float to integer, truncating toward zero and clamping to I's range instead
// of the undefined behaviour of a plain cast. NaN gives 0.
template <class I>
I sat_cast(float v) {
    return detail::sat_cast<I, float>(v);
}
template <class I>
I sat_cast(double v) {
    return detail::sat_cast<I, double>(v);
}

// `sat_cast<std::int32_t>(std::floor(v))`, without the call to floor where
// the plain cast and one comparison tell it: in range, the truncation is
// floor, or one above it when v is negative and not whole.
inline std::int32_t floor_i32(float v) {
    if (v >= -2147483648.0f && v < 2147483648.0f) {
        const auto i = static_cast<std::int32_t>(v);
        return static_cast<float>(i) > v ? i - 1 : i;
    }
    // Out of range a float is whole, so truncation is its floor; NaN gives
    // 0 either way.
    return sat_cast<std::int32_t>(v);
}

// Minimum and maximum that treat NaN as missing data: a NaN operand is
// ignored, and the result is NaN only when both are. -0.0 counts as less
// than +0.0 so the result never depends on operand order.
// Inline: the per-frame geometry tests call them in their inner loops.
namespace detail {
template <class F>
constexpr F min_impl(F a, F b) {
    if (a != a) return b;
    if (b != b) return a;
    if (a == b) return std::signbit(a) ? a : b;  // only differs for zeros
    return a < b ? a : b;
}
template <class F>
constexpr F max_impl(F a, F b) {
    if (a != a) return b;
    if (b != b) return a;
    if (a == b) return std::signbit(a) ? b : a;
    return a > b ? a : b;
}
}  // namespace detail
inline float fmin(float a, float b) { return detail::min_impl(a, b); }
inline double fmin(double a, double b) { return detail::min_impl(a, b); }
inline float fmax(float a, float b) { return detail::max_impl(a, b); }
inline double fmax(double a, double b) { return detail::max_impl(a, b); }

namespace detail {
// Reinterpreted as a signed integer, non-negative floats already sort by
// their bits; negative ones sort backwards, so flip all but the sign bit.
template <class S, class F>
S total_key(F v) {
    using U = std::make_unsigned_t<S>;
    const S bits = std::bit_cast<S>(v);
    const U flip = static_cast<U>(bits >> (sizeof(S) * 8 - 1)) >> 1;
    return static_cast<S>(static_cast<U>(bits) ^ flip);
}
}  // namespace detail

// IEEE 754 totalOrder: -NaN < -inf < ... < -0 < +0 < ... < +inf < +NaN,
// with NaNs further ordered by payload. Usable as a sort key for any floats.
// Inline: sorts of many units by distance call it in their inner loops.
inline std::strong_ordering total_cmp(float a, float b) {
    return detail::total_key<std::int32_t>(a) <=> detail::total_key<std::int32_t>(b);
}
inline std::strong_ordering total_cmp(double a, double b) {
    return detail::total_key<std::int64_t>(a) <=> detail::total_key<std::int64_t>(b);
}

// Nearest whole number, halves away from zero (2.5 -> 3, -2.5 -> -3).
// NaN, infinities and signed zeros pass through.
float round_half_away(float v);
double round_half_away(double v);

// Tick arithmetic saturating at UINT64_MAX, so "never" stays "never".
std::uint64_t tick_add(std::uint64_t a, std::uint64_t b);
std::uint64_t tick_mul(std::uint64_t a, std::uint64_t b);

}  // namespace core::num
