// Text forms of floating-point numbers. Every form starts from the shortest
// decimal digits that read back to the same value (of several equally short
// candidates, the nearest) and differs only in layout:
//
//   form        fixed when      exponent   whole   NaN / inf
//   json_f32    -6 <= E <= 12   1e+13      2.0     null
//   found_f64   -5 <= E <= 15   1e+16      2.0     NaN / inf / -inf
//   plain_*     always          -          2       NaN / inf / -inf
//   debug_*     -4 <= E <= 15   1e16       2.0     NaN / inf / -inf
//
// where the value is d1.d2...dn x 10^E. Floats are formatted as themselves,
// never widened: json_f32(0.1f) is "0.1".
//
// The append_* variants write into an existing buffer without any other
// allocation, for writers that emit many numbers.
#pragma once

#include <climits>
#include <string>

namespace core::numtext {

// Shortest round-trip digits of a finite value: |v| = d1.d2...dn x 10^exp10.
// Zero is the single digit "0" with exp10 0.
struct Shortest {
    char digits[17];  // '0'..'9', not terminated; 17 is enough for a double
    int count;        // n, at least 1
    int exp10;        // E
    bool negative;    // sign bit, so -0.0 is negative
};

Shortest shortest(float v);
Shortest shortest(double v);

enum class ExpStyle {
    signed_exp,  // 1e+13, 1.5e-7
    minus_only,  // 1e16, 1.5e-7
};

// How a Shortest is laid out. Fixed notation is used when
// fixed_min <= E <= fixed_max, exponent notation otherwise.
struct Layout {
    int fixed_min;
    int fixed_max;
    bool whole_dot_zero;  // fixed whole values end in ".0"
    ExpStyle exp_style;
};

inline constexpr Layout json_layout{-6, 12, true, ExpStyle::signed_exp};
inline constexpr Layout found_layout{-5, 15, true, ExpStyle::signed_exp};
inline constexpr Layout plain_layout{INT_MIN, INT_MAX, false, ExpStyle::minus_only};
inline constexpr Layout debug_layout{-4, 15, true, ExpStyle::minus_only};

void append_layout(std::string& out, const Shortest& s, const Layout& layout);

// Compact JSON number; NaN and infinities, which JSON lacks, become null.
void append_json_f32(std::string& out, float v);
std::string json_f32(float v);

// A 64-bit value as quoted in read-error messages.
void append_found_f64(std::string& out, double v);
std::string found_f64(double v);

// Never an exponent, no ".0" on whole values: 1, 0.25, 0.0000001.
void append_plain_f32(std::string& out, float v);
void append_plain_f64(std::string& out, double v);
std::string plain_f32(float v);
std::string plain_f64(double v);

// Always shows a fractional digit in fixed notation: 1.0, 5.5, 1e-5, 1e16.
// Fixed with exactly two decimals: the shortest digits, rounded half away
// from zero at the second decimal ("12.35" for 12.345, "-0.00" for -0.004);
// NaN / inf / -inf as plain_*.
std::string fixed2_f32(float v);

void append_debug_f32(std::string& out, float v);
void append_debug_f64(std::string& out, double v);
std::string debug_f32(float v);
std::string debug_f64(double v);

}  // namespace core::numtext
