/*
 * Turns floats and doubles into text in two stages: the shortest round-trip digits and decimal
 * exponent are taken from std::to_chars, then append_layout arranges them as a Layout asks. The
 * appenders deal with NaN and infinities first, because the digit stage accepts only finite
 * values. The string-returning forms mostly wrap an appender, while fixed2_f32 rounds the plain
 * decimal text rather than the binary value.
 */
#include "core/numtext.h"

#include <cassert>
#include <charconv>
#include <cmath>
#include <cstring>

namespace core::numtext {

namespace {

// Widest possible layout: sign, "0.", 323 zeros and 17 digits for the
// smallest doubles in plain form; 309 digits for the largest.
constexpr std::size_t kMaxText = 1 + 2 + 323 + 17;

// std::to_chars in scientific form without a precision gives the shortest
// round-trip digits; only its layout ("-1.5e-07") is not ours, so take the
// digits and exponent apart and lay them out again.
template <class F>
Shortest shortest_impl(F v) {
    // Scientific form of a double needs at most 24 characters: sign, 17 digits, point, 'e',
    // exponent sign and three exponent digits.
    char buf[32];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    assert(res.ec == std::errc());
    const char* p = buf;
    const char* end = res.ptr;

    Shortest s{};
    s.negative = *p == '-';
    if (s.negative) ++p;
    s.digits[s.count++] = *p++;
    if (*p == '.') {
        for (++p; *p != 'e'; ++p) s.digits[s.count++] = *p;
    }
    assert(p < end && *p == 'e');
    ++p;
    const bool exp_negative = *p == '-';
    ++p;  // to_chars always writes the exponent sign
    int e = 0;
    // Leading zeros of the exponent vanish here: "-1.5e-07" ends as digits "15", count 2, exp10
    // -7, negative.
    for (; p < end; ++p) e = e * 10 + (*p - '0');
    s.exp10 = exp_negative ? -e : e;
    return s;
}

char* put_zeros(char* w, int n) {
    for (int i = 0; i < n; ++i) *w++ = '0';
    return w;
}

char* put_digits(char* w, const char* d, int n) {
    std::memcpy(w, d, static_cast<std::size_t>(n));
    return w + n;
}

// Writes the text of non-finite values; returns false for finite ones.
template <class F>
bool append_special(std::string& out, F v) {
    // The sign of a NaN is dropped; only infinities keep theirs.
    if (std::isnan(v)) {
        out += "NaN";
        return true;
    }
    if (std::isinf(v)) {
        out += v < 0 ? "-inf" : "inf";
        return true;
    }
    return false;
}

template <class F>
void append_with(std::string& out, F v, const Layout& layout) {
    if (append_special(out, v)) return;
    append_layout(out, shortest(v), layout);
}

template <class F>
std::string to_text(F v, void (*append)(std::string&, F)) {
    std::string out;
    append(out, v);
    return out;
}

}  // namespace

Shortest shortest(float v) { return shortest_impl(v); }
Shortest shortest(double v) { return shortest_impl(v); }

void append_layout(std::string& out, const Shortest& s, const Layout& layout) {
    // Sized for the exponents a double can have, so s must come from shortest(); the assert at the
    // end runs only after the writes.
    char buf[kMaxText];
    char* w = buf;
    const int n = s.count;
    const int e = s.exp10;
    if (s.negative) *w++ = '-';

    if (e >= layout.fixed_min && e <= layout.fixed_max) {
        if (e < 0) {
            *w++ = '0';
            *w++ = '.';
            // The first digit stands at decimal place -e: digits "15" with e = -3 get two zeros,
            // giving 0.0015.
            w = put_zeros(w, -e - 1);
            w = put_digits(w, s.digits, n);
        } else if (n > e + 1) {
            // The point falls inside the digits: "1234" with e = 1 splits after two, giving 12.34.
            w = put_digits(w, s.digits, e + 1);
            *w++ = '.';
            w = put_digits(w, s.digits + e + 1, n - (e + 1));
        } else {
            w = put_digits(w, s.digits, n);
            // Whole value, padded up to its units place: "12" with e = 3 gives 1200; no zeros when
            // n == e + 1.
            w = put_zeros(w, e + 1 - n);
            if (layout.whole_dot_zero) {
                *w++ = '.';
                *w++ = '0';
            }
        }
    } else {
        *w++ = s.digits[0];
        if (n > 1) {
            *w++ = '.';
            w = put_digits(w, s.digits + 1, n - 1);
        }
        *w++ = 'e';
        if (e < 0) {
            *w++ = '-';
        } else if (layout.exp_style == ExpStyle::signed_exp) {
            *w++ = '+';
        }
        // The sign is already written, so only the magnitude goes in, without padding: 1e-7, not
        // 1e-07.
        const auto res = std::to_chars(w, buf + kMaxText, e < 0 ? -e : e);
        w = res.ptr;
    }
    assert(w <= buf + kMaxText);
    out.append(buf, static_cast<std::size_t>(w - buf));
}

void append_json_f32(std::string& out, float v) {
    // Tested here instead of through append_special, since all non-finite values share one
    // spelling.
    if (!std::isfinite(v)) {
        out += "null";
        return;
    }
    append_layout(out, shortest(v), json_layout);
}

void append_found_f64(std::string& out, double v) { append_with(out, v, found_layout); }
void append_plain_f32(std::string& out, float v) { append_with(out, v, plain_layout); }
void append_plain_f64(std::string& out, double v) { append_with(out, v, plain_layout); }
void append_debug_f32(std::string& out, float v) { append_with(out, v, debug_layout); }
void append_debug_f64(std::string& out, double v) { append_with(out, v, debug_layout); }

std::string json_f32(float v) { return to_text(v, append_json_f32); }
std::string found_f64(double v) { return to_text(v, append_found_f64); }
std::string plain_f32(float v) { return to_text(v, append_plain_f32); }
std::string plain_f64(double v) { return to_text(v, append_plain_f64); }
std::string debug_f32(float v) { return to_text(v, append_debug_f32); }
std::string debug_f64(double v) { return to_text(v, append_debug_f64); }

std::string fixed2_f32(float v) {
    std::string plain = plain_f32(v);
    // Infinity minus itself is NaN, which compares unequal to 0; a finite v gives exactly 0.
    if (!(v == v) || v - v != 0) return plain;  // NaN and the infinities
    const bool negative = !plain.empty() && plain[0] == '-';
    std::string digits = negative ? plain.substr(1) : plain;
    const auto dot = digits.find('.');
    std::string whole = dot == std::string::npos ? digits : digits.substr(0, dot);
    std::string frac = dot == std::string::npos ? "" : digits.substr(dot + 1);
    // Must be read before the resize below cuts it off. One digit decides: 12.345 has '5' third,
    // so 1234 becomes 1235.
    const bool up = frac.size() > 2 && frac[2] >= '5';
    frac.resize(2, '0');
    std::string all = whole + frac;
    if (up) {
        std::size_t i = all.size();
        // Carries through nines: 9.999 becomes "999", then "000", then "1000", which prints as
        // 10.00.
        while (i > 0) {
            --i;
            if (all[i] == '9') {
                all[i] = '0';
                if (i == 0) all.insert(all.begin(), '1');
            } else {
                ++all[i];
                break;
            }
        }
    }
    std::string out = negative ? "-" : "";
    // There is at least one whole digit before the two decimals, so this part is never empty.
    out += all.substr(0, all.size() - 2);
    out += '.';
    out += all.substr(all.size() - 2);
    return out;
}

}  // namespace core::numtext
