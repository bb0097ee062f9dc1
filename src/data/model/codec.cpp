/*
 * Reads scalar tree values and whole-number map keys into C++ numbers, words the errors for values
 * that do not fit, and appends numbers and text as compact JSON. The codec templates in the header
 * call these functions for their leaf values. A failing reader goes through Reader::fail, which
 * stores the message with the current path and returns false, and it leaves `out` untouched. The
 * writers only append to the caller's string, so successive calls build up one document.
 */
#include "data/model/codec.h"

#include <cerrno>
#include <cstdlib>

#include "core/numtext.h"

namespace data::model::codec {

namespace {

// Used for error messages only: it escapes quotes and backslashes and passes control characters
// through raw, so it is no substitute for append_text.
std::string quoted(std::string_view s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    out += '"';
    return out;
}

}  // namespace

std::string found(const tree::Value& v) {
    switch (v.kind()) {
    case tree::Kind::Null: return "null";
    case tree::Kind::Bool: return std::string("boolean `") + (v.as_bool() ? "true" : "false") + "`";
    case tree::Kind::UInt: return "integer `" + std::to_string(v.as_uint()) + "`";
    case tree::Kind::Int: return "integer `" + std::to_string(v.as_int()) + "`";
    case tree::Kind::Float: return "floating point `" + core::numtext::found_f64(v.as_float()) + "`";
    case tree::Kind::Text: return "string " + quoted(v.as_text());
    case tree::Kind::Array: return "sequence";
    case tree::Kind::Table: return "map";
    }
    return "null";
}

// Names keep the order given, which for enums is the declared order. A count of zero yields
// "nothing", so `names` is not dereferenced then.
std::string one_of(const std::string_view* names, std::size_t count) {
    auto tick = [](std::string_view n) { return "`" + std::string(n) + "`"; };
    if (count == 0) return "nothing";
    if (count == 1) return tick(names[0]);
    if (count == 2) return tick(names[0]) + " or " + tick(names[1]);
    std::string out = "one of ";
    for (std::size_t i = 0; i < count; ++i) {
        if (i) out += ", ";
        out += tick(names[i]);
    }
    return out;
}

// Returns the false that fail returns, so a reader can report and leave in one return statement;
// the two helpers below work the same way.
bool invalid_type(Reader& r, const tree::Value& v, std::string_view expected) {
    return r.fail("invalid type: " + found(v) + ", expected " + std::string(expected));
}

bool unknown_variant(Reader& r, std::string_view text, const std::string_view* names, std::size_t count) {
    return r.fail("unknown variant `" + std::string(text) + "`, expected " + one_of(names, count));
}

bool invalid_length(Reader& r, std::uint64_t length, std::string_view expected) {
    return r.fail("invalid length " + std::to_string(length) + ", expected " + std::string(expected));
}

void append_text(std::string& out, std::string_view s) {
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    for (char ch : s) {
        // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and pass the `< 0x20`
        // test below; as unsigned it is copied unchanged.
        auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\f': out += "\\f"; break;
        case '\r': out += "\\r"; break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 15];
            } else {
                out += ch;
            }
        }
    }
    out += '"';
}

void append_f32(std::string& out, float v) { core::numtext::append_json_f32(out, v); }

void append_uint(std::string& out, std::uint64_t v) {
    // The largest 64-bit value has 20 digits, so 24 bytes are enough.
    char buf[24];
    char* end = buf + sizeof buf;
    char* p = end;
    // Digits come out lowest first and are stored backwards from the end: 305 stores 5, 0, 3.
    // Testing after the first pass makes zero print as "0".
    do {
        *--p = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v);
    out.append(p, end);
}

// Integers are accepted too, and large ones round to the nearest float: 16777217 may become
// 16777216.
bool read_f32(Reader& r, const tree::Value& v, float& out) {
    switch (v.kind()) {
    case tree::Kind::UInt: out = static_cast<float>(v.as_uint()); return true;
    case tree::Kind::Int: out = static_cast<float>(v.as_int()); return true;
    case tree::Kind::Float: out = static_cast<float>(v.as_float()); return true;
    default: return invalid_type(r, v, "f32");
    }
}

bool read_uint(Reader& r, const tree::Value& v, std::uint64_t max, std::string_view width, std::uint64_t& out) {
    switch (v.kind()) {
    case tree::Kind::UInt:
        if (v.as_uint() > max) return r.fail("invalid value: " + found(v) + ", expected " + std::string(width));
        out = v.as_uint();
        return true;
    // An Int is refused whatever its value, so a number must arrive as UInt to be accepted.
    case tree::Kind::Int: return r.fail("invalid value: " + found(v) + ", expected " + std::string(width));
    default: return invalid_type(r, v, width);
    }
}

// A map key is read as the number its text spells, with the text following
// the JSON number grammar; anything else is no number at all.
bool read_u32_key(Reader& r, const std::string& key, std::uint32_t& out) {
    static const std::string not_a_number = "invalid value: expected key to be a number in quotes";
    const char* s = key.c_str();
    std::size_t n = key.size(), i = 0;
    auto digit = [&](std::size_t at) { return at < n && s[at] >= '0' && s[at] <= '9'; };
    bool negative = false;
    if (i < n && s[i] == '-') {
        negative = true;
        ++i;
    }
    if (!digit(i)) return r.fail(not_a_number);
    // A leading zero stands alone: for "01" the scan stops at 1, short of the end, and the key is
    // refused.
    if (s[i] == '0') ++i;
    else
        while (digit(i)) ++i;
    bool fraction = false;
    if (i < n && s[i] == '.') {
        fraction = true;
        ++i;
        if (!digit(i)) return r.fail(not_a_number);
        while (digit(i)) ++i;
    }
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        fraction = true;
        ++i;
        if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
        if (!digit(i)) return r.fail(not_a_number);
        while (digit(i)) ++i;
    }
    // The whole key must be consumed. This also rejects a key with an embedded NUL, where the C
    // conversions below would stop early.
    if (i != n) return r.fail(not_a_number);

    // strtoll and strtoull set errno on overflow but do not clear it on success, so an old ERANGE
    // would be misread.
    errno = 0;
    if (!fraction) {
        if (negative) {
            long long v = std::strtoll(s, nullptr, 10);
            if (errno == ERANGE) fraction = true;  // too large for an integer: read as a float
            else if (v == 0) {
                // Only "-0" gets here; "-5" is reported as an integer that is no u32.
                out = 0;
                return true;
            } else
                return r.fail("invalid value: integer `" + std::to_string(v) + "`, expected u32");
        } else {
            unsigned long long v = std::strtoull(s, nullptr, 10);
            // "4294967296" fits 64 bits and is reported as an integer, while
            // "99999999999999999999" overflows and is reported as a floating point number.
            if (errno == ERANGE) fraction = true;
            else if (v > 0xffffffffULL)
                return r.fail("invalid value: integer `" + std::to_string(v) + "`, expected u32");
            else {
                out = static_cast<std::uint32_t>(v);
                return true;
            }
        }
    }
    // Reaching this point means failure, even for a whole value such as "1e2"; the conversion only
    // supplies the number shown in the message.
    double d = std::strtod(s, nullptr);
    return r.fail("invalid type: floating point `" + core::numtext::found_f64(d) + "`, expected u32");
}

}  // namespace data::model::codec
