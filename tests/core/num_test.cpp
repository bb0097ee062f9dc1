/*
 * Pins the edge behaviour of the numeric helpers: saturating float-to-integer casts, floor,
 * NaN-ignoring min and max, total ordering, rounding half away from zero, and saturating tick
 * arithmetic. Most tests are tables of inputs and wanted results run through a small checker.
 * Where the sign of a zero matters the results are compared as bit patterns through same_bits(),
 * and NaN results are checked apart with isnan.
 */
#include "core/num.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

using core::num::sat_cast;

constexpr float kNaNf = std::numeric_limits<float>::quiet_NaN();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr float kInff = std::numeric_limits<float>::infinity();
constexpr double kInf = std::numeric_limits<double>::infinity();

template <class I, class F>
struct SatCase {
    F in;
    I want;
};

template <class I, class F>
void check_sat(const std::vector<SatCase<I, F>>& cases) {
    for (const auto& c : cases) {
        EXPECT_EQ(sat_cast<I>(c.in), c.want) << "input " << c.in;
    }
}

// The cast drops the fraction, sends NaN to 0 and clamps the rest to the range. A plain C++ cast
// of an out-of-range float is undefined, so the limits matter: UINT32_MAX has no float of its own,
// and the floats next to 2^32 are 2^32 - 256 and 2^32 itself.
TEST(SatCast, U32FromFloat) {
    constexpr auto max = UINT32_MAX;
    check_sat<std::uint32_t, float>({
        {kNaNf, 0},
        {-kNaNf, 0},
        {-kInff, 0},
        {-1.0f, 0},
        {-0.5f, 0},
        {-0.0f, 0},
        {1e-45f, 0},
        {0.99f, 0},
        {1.5f, 1},
        {4294967040.0f, 4294967040u},  // largest float below 2^32
        {4294967295.0f, max},           // rounds to 2^32
        {1e20f, max},
        {kInff, max},
    });
}

// The two ends differ: -2^31 is exactly a float, while 2^31 - 1 is not and the nearest float below
// 2^31 is 2^31 - 128. A bound made by converting INT32_MAX to float would therefore be 2^31, which
// is already out of range.
TEST(SatCast, I32FromFloat) {
    constexpr auto min = INT32_MIN;
    constexpr auto max = INT32_MAX;
    check_sat<std::int32_t, float>({
        {kNaNf, 0},
        {-kInff, min},
        {-1e20f, min},
        {-2147483904.0f, min},  // next float below -2^31
        {-2147483648.0f, min},
        {-1.9f, -1},
        {-0.5f, 0},
        {1.9f, 1},
        {2147483520.0f, 2147483520},  // largest float below 2^31
        {2147483648.0f, max},
        {kInff, max},
    });
}

// The cast-and-compare floor must agree with floor then saturate at every
// edge: whole and fractional negatives, signed zeros, the ends of the range
// and past them, and NaN.
TEST(FloorI32, AgreesWithFloorThenSaturate) {
    // A cast truncates towards zero, so a negative fraction needs one taken off: -3.5 casts to -3,
    // which is above the input, giving -4. Even -1e-45f must give -1, although it casts to 0. From
    // 2^23 upwards floats have no fraction, so -8388608.5f is stored as -8388608.
    const float cases[] = {kNaNf,          -kNaNf,          -kInff,         kInff,       -1e20f,
                           1e20f,          -2147483904.0f,  -2147483648.0f, -2147483520.0f, 2147483520.0f,
                           2147483648.0f,  -8388609.0f,     -8388608.5f,    -1.0f,       -0.75f,
                           -1e-45f,        -0.0f,           0.0f,           1e-45f,      0.999999f,
                           1.0f,           3.5f,            -3.5f,          16777216.0f, -16777217.0f};
    for (const float v : cases) {
        EXPECT_EQ(core::num::floor_i32(v), sat_cast<std::int32_t>(std::floor(v))) << "input " << v;
    }
}

// A double holds each 32-bit integer exactly, so here fractions can lie between the last integer
// and the limit. 2147483647.9 truncates to the maximum without needing to be clamped.
TEST(SatCast, I32FromDouble) {
    constexpr auto min = INT32_MIN;
    constexpr auto max = INT32_MAX;
    check_sat<std::int32_t, double>({
        {kNaN, 0},
        {-2147483649.0, min},
        {-2147483648.9, min},  // truncates onto min itself
        {-2147483647.5, -2147483647},
        {2147483647.0, max},
        {2147483647.9, max},
        {2147483648.0, max},
    });
}

// Neither float nor double can hold UINT64_MAX, and double cannot hold INT64_MAX; both round up to
// a power of two that is out of range. The cases take the nearest value on each side of that
// power.
TEST(SatCast, SixtyFourBit) {
    check_sat<std::uint64_t, float>({
        {18446742974197923840.0f, 18446742974197923840u},  // 2^64 - 2^40
        {18446744073709551616.0f, UINT64_MAX},             // 2^64
        {-1.0f, 0},
    });
    check_sat<std::uint64_t, double>({
        {18446744073709549568.0, 18446744073709549568u},  // 2^64 - 2048
        {18446744073709551616.0, UINT64_MAX},
        {kInf, UINT64_MAX},
        {kNaN, 0},
    });
    check_sat<std::int64_t, double>({
        {-9223372036854775808.0, INT64_MIN},
        {-9223372036854777856.0, INT64_MIN},  // next double below -2^63
        {9223372036854774784.0, 9223372036854774784},  // 2^63 - 1024
        {9223372036854775808.0, INT64_MAX},
        {-kInf, INT64_MIN},
    });
}

// For types this narrow the fraction decides at the limit: -128.9f truncates to -128 and is in
// range, while -129.0f has to be clamped.
TEST(SatCast, NarrowTypes) {
    check_sat<std::uint8_t, float>({{255.9f, 255}, {256.0f, 255}, {-0.9f, 0}, {kNaNf, 0}});
    check_sat<std::int8_t, float>({{-128.9f, -128}, {-129.0f, -128}, {127.9f, 127}, {128.0f, 127}});
    check_sat<std::int16_t, double>({{-32768.5, -32768}, {32767.99, 32767}, {1e300, 32767}});
}

// Unlike ==, this tells 0.0 from -0.0, and it finds a NaN equal to another with the same bits.
template <class F>
bool same_bits(F a, F b) {
    // bit_cast needs source and target of equal size, so the branch must be chosen at compile
    // time; the other one would not compile.
    if constexpr (sizeof(F) == 4) {
        return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
    } else {
        return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
    }
}

template <class F>
void check_min_max() {
    constexpr F nan = std::numeric_limits<F>::quiet_NaN();
    constexpr F inf = std::numeric_limits<F>::infinity();
    struct Case {
        F a, b, min, max;
    };
    // A NaN operand loses to any number, infinities included, and -0.0 counts as less than 0.0.
    const Case cases[] = {
        {1, 2, 1, 2},
        {nan, 2, 2, 2},
        {-3, nan, -3, -3},
        {nan, -inf, -inf, -inf},
        {inf, nan, inf, inf},
        {-0.0, 0.0, -0.0, 0.0},
        {0.0, -0.0, -0.0, 0.0},
        {-inf, inf, -inf, inf},
    };
    for (const auto& c : cases) {
        // Both operand orders must agree, including on the sign of zero.
        for (const bool swap : {false, true}) {
            const F a = swap ? c.b : c.a;
            const F b = swap ? c.a : c.b;
            EXPECT_TRUE(same_bits(core::num::fmin(a, b), c.min)) << a << " " << b;
            EXPECT_TRUE(same_bits(core::num::fmax(a, b), c.max)) << a << " " << b;
        }
    }
    // With no number to fall back on the result is NaN. Its payload and sign are left open.
    EXPECT_TRUE(std::isnan(core::num::fmin(nan, nan)));
    EXPECT_TRUE(std::isnan(core::num::fmax(nan, nan)));
}

TEST(MinMax, IgnoresNaN) {
    check_min_max<float>();
    check_min_max<double>();
}

// The list must be strictly ascending with no repeats, because the order of two entries is
// expected to equal the order of their indexes. Comparing all pairs also covers i == j, where a
// NaN must be equal to itself.
template <class F, class U>
void check_total_order(const std::vector<U>& sorted_bits) {
    for (std::size_t i = 0; i < sorted_bits.size(); ++i) {
        for (std::size_t j = 0; j < sorted_bits.size(); ++j) {
            const F a = std::bit_cast<F>(sorted_bits[i]);
            const F b = std::bit_cast<F>(sorted_bits[j]);
            EXPECT_EQ(core::num::total_cmp(a, b), i <=> j) << "entries " << i << ", " << j;
        }
    }
}

// Entries are bit patterns, since NaN payloads cannot be told apart as ordinary literals. With the
// sign bit set a larger pattern means a lower place, so 0xffc00001 comes before 0xffc00000;
// without it the patterns simply rise.
TEST(TotalCmp, FloatOrder) {
    check_total_order<float, std::uint32_t>({
        0xffc00001,  // -NaN, bigger payload first
        0xffc00000,  // -qNaN
        0xff800001,  // -sNaN
        0xff800000,  // -inf
        0xff7fffff,  // -max
        0xbf800000,  // -1
        0x80800000,  // -min normal
        0x80000001,  // -smallest subnormal
        0x80000000,  // -0
        0x00000000,  // +0
        0x00000001,  // smallest subnormal
        0x00800000,  // min normal
        0x3f800000,  // 1
        0x7f7fffff,  // max
        0x7f800000,  // +inf
        0x7f800001,  // +sNaN
        0x7fc00000,  // +qNaN
        0x7fc00001,
    });
}

TEST(TotalCmp, DoubleOrder) {
    check_total_order<double, std::uint64_t>({
        0xfff8000000000000,  // -qNaN
        0xfff0000000000001,  // -sNaN
        0xfff0000000000000,  // -inf
        0xffefffffffffffff,  // -max
        0xbff0000000000000,  // -1
        0x8000000000000001,  // -smallest subnormal
        0x8000000000000000,  // -0
        0x0000000000000000,  // +0
        0x0000000000000001,
        0x3ff0000000000000,  // 1
        0x7fefffffffffffff,  // max
        0x7ff0000000000000,  // +inf
        0x7ff0000000000001,  // +sNaN
        0x7ff8000000000000,  // +qNaN
    });
}

TEST(RoundHalfAway, Float) {
    struct Case {
        float in, want;
    };
    // Adding 0.5 and truncating fails twice here: 8388609 + 0.5 is a tie that rounds to the even
    // 8388610, and 0.49999997 + 0.5 becomes 1. Results that round to zero keep the sign of the
    // input.
    const Case cases[] = {
        {0.5f, 1.0f},
        {-0.5f, -1.0f},
        {1.5f, 2.0f},
        {2.5f, 3.0f},
        {-2.5f, -3.0f},
        {2.4999998f, 2.0f},
        {0.49999997f, 0.0f},  // v + 0.5 would round up to 1
        {-0.49999997f, -0.0f},
        {8388609.0f, 8388609.0f},  // odd, above 2^23: v + 0.5 is not exact
        {-8388609.0f, -8388609.0f},
        {-0.0f, -0.0f},
        {kInff, kInff},
        {-kInff, -kInff},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(same_bits(core::num::round_half_away(c.in), c.want)) << c.in;
    }
    EXPECT_TRUE(std::isnan(core::num::round_half_away(kNaNf)));
}

TEST(RoundHalfAway, Double) {
    struct Case {
        double in, want;
    };
    // The same traps at double precision: the largest double below 0.5 must give 0, and the odd
    // 2^52 + 1 must come back unchanged.
    const Case cases[] = {
        {2.5, 3.0},
        {-2.5, -3.0},
        {-1.5, -2.0},
        {0.49999999999999994, 0.0},
        {4503599627370497.0, 4503599627370497.0},  // 2^52 + 1
        {-0.25, -0.0},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(same_bits(core::num::round_half_away(c.in), c.want)) << c.in;
    }
    EXPECT_TRUE(std::isnan(core::num::round_half_away(kNaN)));
}

TEST(Ticks, Saturate) {
    constexpr std::uint64_t max = UINT64_MAX;
    struct Case {
        std::uint64_t a, b, sum, product;
    };
    // Sums and products that pass UINT64_MAX stop there instead of wrapping. 2^32 * 2^32 would
    // wrap to 0 and (max / 3 + 1) * 3 to 2, so both expect max, while 2^32 * (2^32 - 1) still
    // fits. A zero factor gives 0 even beside max.
    const Case cases[] = {
        {0, 0, 0, 0},
        {3, 4, 7, 12},
        {max, 0, max, 0},
        {0, max, max, 0},
        {max - 1, 1, max, max - 1},
        {max - 1, 2, max, max},
        {max, max, max, max},
        {1ull << 32, 1ull << 32, 1ull << 33, max},
        {1ull << 32, (1ull << 32) - 1, (1ull << 33) - 1, max - ((1ull << 32) - 1)},
        {max / 3, 3, max / 3 + 3, max},  // max is divisible by 3
        {max / 3 + 1, 3, max / 3 + 4, max},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(core::num::tick_add(c.a, c.b), c.sum) << c.a << " + " << c.b;
        EXPECT_EQ(core::num::tick_mul(c.a, c.b), c.product) << c.a << " * " << c.b;
        // Swapped operands must agree, which matters if the overflow test treats one of them
        // differently.
        EXPECT_EQ(core::num::tick_add(c.b, c.a), c.sum);
        EXPECT_EQ(core::num::tick_mul(c.b, c.a), c.product);
    }
}

}  // namespace
