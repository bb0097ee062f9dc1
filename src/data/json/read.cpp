/*
 * Turns one value of a parsed JSON tree into a number, flag, string or record, or into an error
 * with a text and a position. The scalar readers refuse a wrong kind through invalid_type; numbers
 * are worked out from their spelled digits in `text`. Records go one of two ways: read_record
 * walks the value once and hands members to a callback in text order, while Fields::of checks the
 * keys first and leaves lookups to get. Fields keeps a pointer to the value it was made from, so
 * that value has to outlive it.
 */
#include "data/json/read.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace data::json {

namespace {

// Quoted pieces of outside text stop after this many bytes.
constexpr std::size_t excerpt_bytes = 40;

// The first bytes of `s`, cut at a character boundary, with "..." when cut.
std::string excerpt(std::string_view s) {
    if (s.size() <= excerpt_bytes) return std::string(s);
    // Byte n is the first one left out; while it is a continuation byte, a cut there would split a
    // character. With a three-byte character in bytes 39 to 41, byte 40 is a continuation and byte
    // 39 is not, so 39 bytes are kept.
    std::size_t n = excerpt_bytes;
    while (n > 0 && (std::uint8_t(s[n]) & 0xC0) == 0x80) --n;
    return std::string(s.substr(0, n)) + "...";
}

// A string as JSON would write it, so that quotes and control characters in
// it cannot make the error text ambiguous.
std::string quoted(std::string_view s) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string out = "\"";
    for (char c : s) {
        // Unsigned, because a plain char may be signed: bytes from 0x80 up would then be negative
        // and pass for control characters.
        const auto u = std::uint8_t(c);
        if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back(c);
        } else if (u < 0x20 || u == 0x7F) {
            out += "\\u00";
            out.push_back(hex[u >> 4]);
            out.push_back(hex[u & 15]);
        } else {
            out.push_back(c);
        }
    }
    out.push_back('"');
    return out;
}

bool is_integer_text(std::string_view t) { return t.find_first_of(".eE") == std::string_view::npos; }

ReadError at(std::string what, Pos pos) { return ReadError{std::move(what), pos}; }

// Exactly the value of a number's digits, or none past `max`.
template <class U>
Read<U> as_unsigned(const Value& v, std::string_view expected) {
    if (v.kind != Value::Kind::number) return core::unexpected(invalid_type(v, expected));
    if (!is_integer_text(v.text)) return core::unexpected(invalid_type(v, expected));
    if (v.text.front() == '-') return core::unexpected(invalid_value(v, expected));
    U out = 0;
    for (char c : v.text) {
        const U d = U(c - '0');
        // Asks before multiplying whether out * 10 + d still fits, as the result itself could
        // wrap. For u8 and `256`, out is 25 at the digit 6 and (255 - 6) / 10 is 24, so it fails;
        // for `255` the limit is 25 and it passes.
        if (out > (std::numeric_limits<U>::max() - d) / 10) return core::unexpected(invalid_value(v, expected));
        out = U(out * 10 + d);
    }
    return out;
}

// The decimal exponent of a number's leading digit, saturated: "123.4" is 2,
// "0.05" is -2, "5e-3" is -3. Only its sign matters to the caller.
long long magnitude(std::string_view t) {
    const std::size_t exp_at = std::min(t.find_first_of("eE"), t.size());
    std::string_view mantissa = t.substr(t.front() == '-' ? 1 : 0, exp_at - (t.front() == '-' ? 1 : 0));
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    const std::string_view whole = mantissa.substr(0, point);
    // Without a point, `point` is the mantissa's size, and the clamp keeps substr from throwing on
    // a start past the end; the fraction is then empty.
    const std::string_view fraction = mantissa.substr(std::min(point + 1, mantissa.size()));
    long long mag;
    if (const std::size_t lead = whole.find_first_not_of('0'); lead != std::string_view::npos) {
        mag = (long long)(whole.size() - lead) - 1;
    } else if (const std::size_t first = fraction.find_first_not_of('0'); first != std::string_view::npos) {
        // `0.05` has the fraction `05`, whose first nonzero digit is at index 1, giving -2.
        mag = -(long long)first - 1;
    } else {
        return std::numeric_limits<long long>::min() / 2;  // zero
    }
    long long e = 0;
    if (exp_at < t.size()) {
        std::size_t k = exp_at + 1;
        const bool neg = t[k] == '-';
        if (t[k] == '+' || t[k] == '-') ++k;
        // The cap keeps a very long exponent from overflowing: e is at most 10^12 before each
        // step, so e * 10 plus a digit still fits a long long.
        for (; k < t.size(); ++k) e = std::min<long long>(e * 10 + (t[k] - '0'), 1'000'000'000'000LL);
        if (neg) e = -e;
    }
    return mag + e;
}

}  // namespace

std::string found(const Value& v) {
    switch (v.kind) {
    case Value::Kind::null: return "null";
    case Value::Kind::boolean: return v.boolean ? "boolean `true`" : "boolean `false`";
    case Value::Kind::number:
        return (is_integer_text(v.text) ? "integer `" : "floating point `") + excerpt(v.text) + "`";
    // Cut first and escaped after, so that the cut cannot fall inside an escape.
    case Value::Kind::string: return "string " + quoted(excerpt(v.text));
    case Value::Kind::array: return "array";
    case Value::Kind::object: return "object";
    }
    return "value";
}

ReadError invalid_type(const Value& v, std::string_view expected) {
    return at("invalid type: " + found(v) + ", expected " + std::string(expected), v.pos);
}

ReadError invalid_value(const Value& v, std::string_view expected) { return invalid_value(found(v), v.pos, expected); }

ReadError invalid_value(std::string_view what, Pos pos, std::string_view expected) {
    return at("invalid value: " + std::string(what) + ", expected " + std::string(expected), pos);
}

ReadError missing_field(std::string_view key, Pos pos) { return at("missing field `" + std::string(key) + "`", pos); }

ReadError duplicate_field(std::string_view key, Pos pos) {
    return at("duplicate field `" + std::string(key) + "`", pos);
}

ReadError unknown_variant(const Value& v, std::span<const std::string_view> variants) {
    std::string list;
    if (variants.empty()) {
        list = "nothing";
    } else if (variants.size() == 1) {
        list = "`" + std::string(variants[0]) + "`";
    } else if (variants.size() == 2) {
        list = "`" + std::string(variants[0]) + "` or `" + std::string(variants[1]) + "`";
    } else {
        list = "one of ";
        for (std::size_t i = 0; i < variants.size(); ++i) {
            if (i) list += ", ";
            list += "`" + std::string(variants[i]) + "`";
        }
    }
    // The name is quoted like any found string, but between backticks.
    std::string name = quoted(excerpt(v.text));
    // quoted puts one quote at each end, so there are at least two bytes to take off, even for an
    // empty name.
    name = name.substr(1, name.size() - 2);
    return at("unknown variant `" + name + "`, expected " + list, v.pos);
}

Read<std::uint8_t> as_u8(const Value& v) { return as_unsigned<std::uint8_t>(v, "u8"); }
Read<std::uint32_t> as_u32(const Value& v) { return as_unsigned<std::uint32_t>(v, "u32"); }
Read<std::uint64_t> as_u64(const Value& v) { return as_unsigned<std::uint64_t>(v, "u64"); }

Read<float> as_f32(const Value& v) {
    if (v.kind != Value::Kind::number) return core::unexpected(invalid_type(v, "f32"));
    const char* first = v.text.data();
    const char* last = first + v.text.size();
    float out = 0;
    const auto [end, ec] = std::from_chars(first, last, out);
    // from_chars leaves `out` alone when the number is out of range and does not say which end was
    // passed; the decimal exponent does. `1e39` has magnitude 39 and becomes infinity, `1e-60` has
    // -60 and becomes zero.
    if (ec == std::errc::result_out_of_range || (ec == std::errc() && end != last)) {
        const bool negative = v.text.front() == '-';
        const float f = magnitude(v.text) > 0 ? std::numeric_limits<float>::infinity() : 0.0f;
        return negative ? -f : f;
    }
    if (ec != std::errc()) return core::unexpected(invalid_type(v, "f32"));
    return out;
}

Read<float> as_finite_f32(const Value& v) {
    auto f = as_f32(v);
    if (f && std::isinf(*f)) return core::unexpected(invalid_value(v, "f32"));
    return f;
}

Read<double> as_f64(const Value& v) {
    if (v.kind != Value::Kind::number) return core::unexpected(invalid_type(v, "a number"));
    const char* first = v.text.data();
    const char* last = first + v.text.size();
    double out = 0;
    const auto [end, ec] = std::from_chars(first, last, out);
    if (ec == std::errc::result_out_of_range) {
        // Too small to hold is zero with its sign; too large is an error.
        if (magnitude(v.text) > 0) return core::unexpected(at("number out of range", v.pos));
        return v.text.front() == '-' ? -0.0 : 0.0;
    }
    if (ec != std::errc() || end != last) return core::unexpected(invalid_type(v, "a number"));
    return out;
}

Read<bool> as_bool(const Value& v) {
    if (v.kind != Value::Kind::boolean) return core::unexpected(invalid_type(v, "a boolean"));
    return v.boolean;
}

Read<std::string> as_string(const Value& v) {
    if (v.kind != Value::Kind::string) return core::unexpected(invalid_type(v, "a string"));
    return v.text;
}

std::optional<ReadError> read_record(const Value& v, std::span<const Key> keys, std::string_view expected, bool arrays,
                                     const FieldReader& field) {
    const std::size_t n = keys.size();
    if (arrays && v.kind == Value::Kind::array) {
        const std::size_t count = v.items.size();
        // Elements are read before the length is judged, so a fault inside an element is reported
        // ahead of a wrong count. Those past the last key are not passed to `field`.
        for (std::size_t f = 0; f < std::min(count, n); ++f)
            if (auto e = field(f, v.items[f])) return e;
        if (count > n)
            return at("invalid length " + std::to_string(count) + ", expected fewer elements in array", v.end);
        // The number reported is the index of the first required key without an element. With
        // three keys, the last one optional, `[1]` fails at f = 1 as "invalid length 1", while two
        // elements are enough.
        for (std::size_t f = count; f < n; ++f)
            if (keys[f].required)
                return at("invalid length " + std::to_string(f) + ", expected " + std::string(expected) + " with " +
                              std::to_string(n) + (n == 1 ? " element" : " elements"),
                          v.end);
        return std::nullopt;
    }
    if (v.kind != Value::Kind::object) return invalid_type(v, expected);
    // Kept by key number, to catch a repeated key before its value reaches `field` and to find the
    // missing ones at the end.
    std::vector<bool> seen(n, false);
    for (std::size_t i = 0; i < v.keys.size(); ++i) {
        std::size_t f = 0;
        while (f < n && keys[f].name != v.keys[i]) ++f;
        if (f == n) continue;
        if (seen[f]) return duplicate_field(v.keys[i], v.key_pos[i]);
        seen[f] = true;
        if (auto e = field(f, v.items[i])) return e;
    }
    for (std::size_t f = 0; f < n; ++f)
        if (keys[f].required && !seen[f]) return missing_field(keys[f].name, v.end);
    return std::nullopt;
}

Read<Fields> Fields::of(const Value& v, std::span<const std::string_view> known, std::string_view expected) {
    if (v.kind != Value::Kind::object) return core::unexpected(invalid_type(v, expected));
    for (std::size_t i = 0; i < v.keys.size(); ++i) {
        bool is_known = false;
        for (std::string_view k : known) is_known = is_known || v.keys[i] == k;
        if (!is_known) continue;
        // Looks back only at the keys before i, so the error falls on the second occurrence. Keys
        // that are not known have been passed over above and may repeat.
        for (std::size_t j = 0; j < i; ++j)
            if (v.keys[j] == v.keys[i]) return core::unexpected(duplicate_field(v.keys[i], v.key_pos[i]));
    }
    Fields f;
    f.object_ = &v;
    return f;
}

// Gives the first match. For a key that was in `known` it is the only one, since Fields::of
// refuses repeats; of any other key a later duplicate goes unnoticed.
const Value* Fields::get(std::string_view key) const {
    for (std::size_t i = 0; i < object_->keys.size(); ++i)
        if (object_->keys[i] == key) return &object_->items[i];
    return nullptr;
}

}  // namespace data::json
