/*
 * Checks how floats and doubles become text: the shortest digits that identify a value, and the
 * json, found, plain and debug forms laid out from such digits. The forms differ in when they
 * switch to an exponent, whether whole values get ".0", how the exponent sign is written and what
 * stands for non-finite values. Tables pin both sides of each switch, then random bit patterns are
 * printed and parsed back to the same bits.
 */
#include "core/numtext.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

using namespace core::numtext;

constexpr float kNaNf = std::numeric_limits<float>::quiet_NaN();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr float kInff = std::numeric_limits<float>::infinity();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr float kMaxf = std::numeric_limits<float>::max();
constexpr float kTinyf = std::numeric_limits<float>::denorm_min();  // ~1.4e-45

template <class F>
struct TextCase {
    F in;
    const char* want;
};

// Runs each case through both variants of a form, the one returning a string and the one appending
// to a buffer, so the two cannot drift apart unnoticed.
template <class F>
void check_form(std::string (*form)(F), void (*append)(std::string&, F),
                std::initializer_list<TextCase<F>> cases) {
    for (const auto& c : cases) {
        EXPECT_EQ(form(c.in), c.want) << c.want;
        // Appending must keep what is already in the buffer.
        std::string buf = "[";
        append(buf, c.in);
        EXPECT_EQ(buf, std::string("[") + c.want);
    }
}

TEST(NumText, Shortest) {
    struct Case {
        float in;
        const char* digits;
        int exp10;
        bool negative;
    };
    // exp10 is the power of ten of the first digit, with the point just after it: -12.5 is "125"
    // with exponent 1, meaning 1.25e1. Zero is the single digit "0" with exponent 0, and its sign
    // is still reported.
    const Case cases[] = {
        {1.5e-7f, "15", -7, false},
        {0.1f, "1", -1, false},  // the float's own digits, not the widened double's
        {-12.5f, "125", 1, true},
        {0.0f, "0", 0, false},
        {-0.0f, "0", 0, true},
        {kMaxf, "34028235", 38, false},
        {kTinyf, "1", -45, false},
        {16777216.0f, "16777216", 7, false},
    };
    for (const auto& c : cases) {
        const Shortest s = shortest(c.in);
        // The digits are read with their count, not as a terminated string.
        EXPECT_EQ(std::string(s.digits, s.count), c.digits);
        EXPECT_EQ(s.exp10, c.exp10) << c.digits;
        EXPECT_EQ(s.negative, c.negative) << c.digits;
    }
    const Shortest d = shortest(0.1);
    EXPECT_EQ(std::string(d.digits, d.count), "1");
    // Widening 0.1f to double first asks for the digits that single out that double, 17 of them
    // instead of one. The argument type therefore decides the result.
    const Shortest w = shortest(static_cast<double>(0.1f));
    EXPECT_EQ(std::string(w.digits, w.count), "10000000149011612");
    EXPECT_EQ(w.exp10, -1);
}

// Fixed notation covers decimal exponents -6 to 12 and gives whole values ".0"; outside it the
// exponent carries an explicit sign. JSON has no NaN or infinity, so these become null.
TEST(NumText, Json) {
    check_form<float>(json_f32, append_json_f32, {
        {kNaNf, "null"},
        {-kNaNf, "null"},
        {kInff, "null"},
        {-kInff, "null"},
        {0.0f, "0.0"},
        {-0.0f, "-0.0"},
        {0.1f, "0.1"},
        {0.25f, "0.25"},
        {-0.25f, "-0.25"},
        {1.0f, "1.0"},
        {2.0f, "2.0"},
        {-2.0f, "-2.0"},
        {12.5f, "12.5"},
        {100.0f, "100.0"},
        {16777216.0f, "16777216.0"},
        {1e-6f, "0.000001"},       // lowest fixed exponent
        {1.25e-6f, "0.00000125"},
        {9.9e-7f, "9.9e-7"},       // just below it
        {1e-7f, "1e-7"},
        {1.5e-7f, "1.5e-7"},
        {-1.5e-7f, "-1.5e-7"},
        {1e12f, "1000000000000.0"},  // highest fixed exponent
        {1.5e12f, "1500000000000.0"},
        {1e13f, "1e+13"},
        {-1e13f, "-1e+13"},
        {1.2345e20f, "1.2345e+20"},
        {kMaxf, "3.4028235e+38"},
        {-kMaxf, "-3.4028235e+38"},
        {kTinyf, "1e-45"},
        {std::numeric_limits<float>::min(), "1.1754944e-38"},
    });
}

// The fixed window here is -5 to 15, and NaN and the infinities are spelled out instead of
// becoming null.
TEST(NumText, Found) {
    check_form<double>(found_f64, append_found_f64, {
        {kNaN, "NaN"},
        {kInf, "inf"},
        {-kInf, "-inf"},
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {3.5, "3.5"},
        {20.0, "20.0"},
        {-20.0, "-20.0"},
        {0.1, "0.1"},
        {1e-5, "0.00001"},  // lowest fixed exponent
        {1.5e-5, "0.000015"},
        {1e-6, "1e-6"},
        {1e15, "1000000000000000.0"},  // highest fixed exponent
        {1.5e15, "1500000000000000.0"},
        {1e16, "1e+16"},
        {1.25e16, "1.25e+16"},
        {123456789.125, "123456789.125"},
        {static_cast<double>(0.1f), "0.10000000149011612"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
        {std::numeric_limits<double>::denorm_min(), "5e-324"},
        {-2.5e-300, "-2.5e-300"},
    });
}

// This form has no exponent at any size and adds no ".0" to whole values, so the extremes become
// long runs of zeros.
TEST(NumText, Plain) {
    check_form<float>(plain_f32, append_plain_f32, {
        {kNaNf, "NaN"},
        {kInff, "inf"},
        {-kInff, "-inf"},
        {0.0f, "0"},
        {-0.0f, "-0"},
        {1.0f, "1"},
        {-1.0f, "-1"},
        {0.25f, "0.25"},
        {0.1f, "0.1"},
        {12.5f, "12.5"},
        {1e20f, "100000000000000000000"},
        {1e-7f, "0.0000001"},
        {16777216.0f, "16777216"},
        {kMaxf, "340282350000000000000000000000000000000"},
        {kTinyf, "0.000000000000000000000000000000000000000000001"},
    });
    check_form<double>(plain_f64, append_plain_f64, {
        {kNaN, "NaN"},
        {-kInf, "-inf"},
        {-0.0, "-0"},
        {2.0, "2"},
        {0.1, "0.1"},
        {1e20, "100000000000000000000"},
        {1e-7, "0.0000001"},
        {static_cast<double>(0.1f), "0.10000000149011612"},
        {-1e-10, "-0.0000000001"},
    });
    // The largest double has decimal exponent 308 and so 309 integer digits: its 17 shortest
    // digits and 292 zeros.
    EXPECT_EQ(plain_f64(std::numeric_limits<double>::max()),
              "17976931348623157" + std::string(292, '0'));
    // 5e-324 puts the 5 in the 324th decimal place, after 323 zeros.
    EXPECT_EQ(plain_f64(std::numeric_limits<double>::denorm_min()),
              "0." + std::string(323, '0') + "5");
}

// Exponents -4 to 15 are written in fixed notation, and a positive exponent has no plus sign: 1e16
// here is "1e+16" in the found form. The neighbours of 0.0001 and 1e16 show that the switch
// follows the exponent of the shortest digits.
TEST(NumText, Debug) {
    check_form<float>(debug_f32, append_debug_f32, {
        {kNaNf, "NaN"},
        {kInff, "inf"},
        {-kInff, "-inf"},
        {0.0f, "0.0"},
        {-0.0f, "-0.0"},
        {1.0f, "1.0"},
        {5.5f, "5.5"},
        {-5.5f, "-5.5"},
        {100.0f, "100.0"},
        {0.1f, "0.1"},
        {0.0001f, "0.0001"},  // lowest fixed exponent
        {0.00015f, "0.00015"},
        {1e-5f, "1e-5"},
        {9.5e-5f, "9.5e-5"},
        {1.5e-7f, "1.5e-7"},
        {-1.5e-7f, "-1.5e-7"},
        {1e15f, "1000000000000000.0"},  // highest fixed exponent
        {1e16f, "1e16"},
        {2.5e20f, "2.5e20"},
        {-2.5e20f, "-2.5e20"},
        {kMaxf, "3.4028235e38"},
        {kTinyf, "1e-45"},
    });
    check_form<double>(debug_f64, append_debug_f64, {
        {kNaN, "NaN"},
        {kInf, "inf"},
        {-0.0, "-0.0"},
        {1.0, "1.0"},
        {0.0001, "0.0001"},
        {0.00009999999999999999, "9.999999999999999e-5"},
        {9999999999999998.0, "9999999999999998.0"},
        {1e16, "1e16"},
        {1e-5, "1e-5"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e308"},
        {std::numeric_limits<double>::denorm_min(), "5e-324"},
    });
}

TEST(NumText, CustomLayout) {
    // Layouts are data: a window of [0, 0] and a "+" sign style reaches the
    // exponent branch on both sides of it.
    const Layout narrow{0, 0, false, ExpStyle::signed_exp};
    const struct {
        float in;
        const char* want;
    } cases[] = {{5.0f, "5"}, {55.0f, "5.5e+1"}, {0.5f, "5e-1"}, {-5.5f, "-5.5"}};
    // 5 and -5.5 have exponent 0 and stay fixed; 55 has exponent 1 and 0.5 has -1, so both leave
    // the window. With the flag false, 5 gets no ".0".
    for (const auto& c : cases) {
        std::string out;
        append_layout(out, shortest(c.in), narrow);
        EXPECT_EQ(out, c.want);
    }
}

// Fewest significant digits %.*e needs to read back to the same float. The
// shortest digits can be no longer than this.
int printf_round_trip_digits(float v) {
    char buf[64];
    // The precision counts digits after the point, so prec stands for prec + 1 significant digits.
    // Nine are enough for any finite float, which is why the loop ends at 8.
    for (int prec = 0; prec < 9; ++prec) {
        std::snprintf(buf, sizeof buf, "%.*e", prec, static_cast<double>(v));
        // A NaN never equals itself and would fall through to 9; the caller skips non-finite
        // values beforehand.
        if (std::strtof(buf, nullptr) == v) return prec + 1;
    }
    return 9;
}

int significant_digits(const std::string& text) {
    // Count digits from the first non-zero one, dropping trailing zeros of
    // the integer part of whole values, up to any exponent.
    std::string digits;
    for (const char ch : text) {
        // Digits of the exponent are not significant, so the count stops before them.
        if (ch == 'e') break;
        // Zeros are skipped only until the first other digit: "0.0025" gives "25", while "100.5"
        // keeps its inner zeros as "1005". For "1200.0" this collects "12000", and the trimming
        // below leaves "12". A text of nothing but zeros counts as 0.
        if (ch >= '0' && ch <= '9' && !(digits.empty() && ch == '0')) digits += ch;
    }
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    return static_cast<int>(digits.size());
}

TEST(NumText, RandomFloatsRoundTrip) {
    // The fixed seed repeats the same values on each run, so a failure can be reproduced.
    std::mt19937 rng(20240611);
    int checked = 0;
    for (int i = 0; i < 100000; ++i) {
        // Random bits, unlike random numbers from a range, spread evenly over the exponents and so
        // reach subnormals and huge values of both signs.
        const float v = std::bit_cast<float>(static_cast<std::uint32_t>(rng()));
        if (!std::isfinite(v)) continue;
        ++checked;
        const std::string json = json_f32(v);
        char* end = nullptr;
        const float back = std::strtof(json.c_str(), &end);
        // Comparing bits also catches a lost minus sign on zero, which == would let pass.
        ASSERT_EQ(std::bit_cast<std::uint32_t>(back), std::bit_cast<std::uint32_t>(v)) << json;
        // strtof stops quietly at the first character it cannot use, so the end pointer must show
        // that the whole text was read.
        ASSERT_EQ(*end, '\0') << json;
        ASSERT_LE(significant_digits(json), printf_round_trip_digits(v)) << json;

        // found_f64 receives v widened to double and may print more digits than a float needs;
        // parsed as a float they must still lead back to v.
        for (const std::string& other : {plain_f32(v), debug_f32(v), found_f64(v)}) {
            const float b = std::strtof(other.c_str(), &end);
            ASSERT_EQ(std::bit_cast<std::uint32_t>(b), std::bit_cast<std::uint32_t>(v)) << other;
            ASSERT_EQ(*end, '\0') << other;
        }
    }
    // About 1 pattern in 256 is infinite or NaN, so some 99600 values should remain. The bound
    // keeps the test from passing with hardly anything checked.
    EXPECT_GT(checked, 95000);
}

TEST(NumText, RandomDoublesRoundTrip) {
    // The 64-bit generator is needed to fill a whole double; std::mt19937 yields 32 bits a call.
    std::mt19937_64 rng(7);
    for (int i = 0; i < 100000; ++i) {
        const double v = std::bit_cast<double>(static_cast<std::uint64_t>(rng()));
        if (!std::isfinite(v)) continue;
        for (const std::string& text : {found_f64(v), plain_f64(v), debug_f64(v)}) {
            char* end = nullptr;
            const double back = std::strtod(text.c_str(), &end);
            ASSERT_EQ(std::bit_cast<std::uint64_t>(back), std::bit_cast<std::uint64_t>(v)) << text;
            ASSERT_EQ(*end, '\0') << text;
        }
    }
}

}  // namespace
