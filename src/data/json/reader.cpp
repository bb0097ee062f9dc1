/*
 * Reads JSON straight from the text without building a tree: the caller asks for the type it
 * expects next, and the cursor i_ moves over that value. On success the cursor stands just past
 * what was read; a fault is kept once in message_ and where_, and error() turns it into text.
 * Containers call back for each member, and the callback has to read that member's value with the
 * same Reader. After the outermost value, end() catches leftover text. append_string goes the
 * other way and writes a string literal that Reader::string can read.
 */
#include "data/json/reader.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "data/model/codec.h"
#include "core/numtext.h"
#include "data/text.h"
#include "data/tree/value.h"

namespace data::json {

namespace {

// Picks the shortest UTF-8 form. cp has to be at most 0x10FFFF and no surrogate, which
// Reader::string sees to before calling. U+1F600 takes the last branch and gives the bytes F0 9F
// 98 80.
void append_utf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string ticked(std::string_view name) { return "`" + std::string(name) + "`"; }

std::string one_of(std::span<const std::string_view> names) {
    if (names.empty()) return "nothing";
    if (names.size() == 1) return ticked(names[0]);
    if (names.size() == 2) return ticked(names[0]) + " or " + ticked(names[1]);
    std::string out = "one of ";
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i) out += ", ";
        out += ticked(names[i]);
    }
    return out;
}

}  // namespace

Reader::Reader(std::string_view text) : s_(text) {
    // Steps over a UTF-8 byte order mark. The mark stays in s_, so offsets kept for errors still
    // count its three bytes.
    if (s_.substr(0, 3) == "\xEF\xBB\xBF") i_ = 3;
}

// To be called after the outermost value: the other methods stop right behind what they read, so
// the second number in `1 2` is only refused here.
bool Reader::end() {
    ws();
    if (i_ < s_.size()) return fail("trailing characters", i_);
    return true;
}

std::string Reader::error() const { return message_ + text::at(s_, where_); }

// Answers false on both paths, so callers can return its result directly. Nothing in these methods
// clears failed_, so a Reader that has failed keeps its first message.
bool Reader::fail(std::string message, std::size_t at) {
    if (failed_) return false;  // the first fault is the one to report
    failed_ = true;
    message_ = std::move(message);
    where_ = at;
    return false;
}

bool Reader::end_of_input() { return fail("unexpected end of input", s_.size()); }

void Reader::ws() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r')) ++i_;
}

// After true, s_[i_] is in bounds and is not whitespace. Methods that index s_[i_] without a check
// of their own, such as key() and number(), count on this call having come first.
bool Reader::more() {
    ws();
    return i_ < s_.size() || end_of_input();
}

// ---- syntax ----

bool Reader::hex4(std::uint32_t& out) {
    out = 0;
    for (int k = 0; k < 4; ++k) {
        if (i_ >= s_.size()) return end_of_input();
        const char c = s_[i_];
        std::uint32_t d;
        if (c >= '0' && c <= '9') d = static_cast<std::uint32_t>(c - '0');
        else if (c >= 'a' && c <= 'f') d = static_cast<std::uint32_t>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F') d = static_cast<std::uint32_t>(c - 'A' + 10);
        else return fail("invalid escape", i_);
        out = out * 16 + d;
        ++i_;
    }
    return true;
}

bool Reader::string(std::string& out) {
    out.clear();
    ++i_;  // the opening quote
    for (;;) {
        if (i_ >= s_.size()) return end_of_input();
        const char c = s_[i_];
        if (c == '"') {
            ++i_;
            return true;
        }
        if (static_cast<unsigned char>(c) < 0x20) return fail("control character in string", i_);
        if (c != '\\') {
            // Copies a whole run of plain bytes at once. The byte at i_ has passed the tests
            // above, so the run holds at least one byte and the loop makes progress.
            std::size_t run = i_;
            while (run < s_.size() && s_[run] != '"' && s_[run] != '\\' && static_cast<unsigned char>(s_[run]) >= 0x20)
                ++run;
            out.append(s_.substr(i_, run - i_));
            i_ = run;
            continue;
        }
        const std::size_t escape = i_++;
        if (i_ >= s_.size()) return end_of_input();
        switch (s_[i_++]) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
            std::uint32_t cp;
            if (!hex4(cp)) return false;
            if (cp >= 0xDC00 && cp <= 0xDFFF) return fail("lone surrogate in unicode escape", escape);
            if (cp >= 0xD800 && cp <= 0xDBFF) {
                std::uint32_t low;
                if (s_.substr(i_, 2) != "\\u") return fail("lone surrogate in unicode escape", escape);
                i_ += 2;
                if (!hex4(low)) return false;
                if (low < 0xDC00 || low > 0xDFFF) return fail("lone surrogate in unicode escape", escape);
                // Each half carries ten bits. D83D followed by DE00 gives 0x10000 + (0x3D << 10) +
                // 0x200 = 0x1F600.
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            }
            append_utf8(out, cp);
            break;
        }
        default: return fail("invalid escape", escape);
        }
    }
}

bool Reader::digits() {
    const std::size_t start = i_;
    while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') ++i_;
    return i_ > start;
}

bool Reader::number(Number& out) {
    const std::size_t start = i_;
    if (s_[i_] == '-') ++i_;
    // A leading zero ends the whole part. Of `01` only the 0 is read, and the 1 is left for the
    // caller, which finds it where a comma, a bracket or the end should be.
    if (i_ < s_.size() && s_[i_] == '0') ++i_;
    else if (!digits()) return fail("invalid number", start);
    out.integral = true;
    if (i_ < s_.size() && s_[i_] == '.') {
        ++i_;
        out.integral = false;
        if (!digits()) return fail("invalid number", start);
    }
    if (i_ < s_.size() && (s_[i_] == 'e' || s_[i_] == 'E')) {
        ++i_;
        out.integral = false;
        if (i_ < s_.size() && (s_[i_] == '+' || s_[i_] == '-')) ++i_;
        if (!digits()) return fail("invalid number", start);
    }
    out.spelled = s_.substr(start, i_ - start);
    out.at = start;
    return true;
}

bool Reader::number_value(const Number& n, double& out) {
    const char* b = n.spelled.data();
    const char* e = b + n.spelled.size();
    auto [end, ec] = std::from_chars(b, e, out);
    // from_chars stores nothing when the number is out of range and does not say which end was
    // passed; strtod answers plus or minus HUGE_VAL for too large. It needs a terminated string,
    // hence the copy.
    if (ec == std::errc::result_out_of_range) {
        // Too small to hold is zero (or nearly); too large is an error.
        const std::string copy(n.spelled);
        out = std::strtod(copy.c_str(), nullptr);
        if (out == HUGE_VAL || out == -HUGE_VAL) return fail("number out of range", n.at);
    } else if (ec != std::errc() || end != e) {
        return fail("invalid number", n.at);
    }
    return true;
}

// Compares only the word's own length: `truex` passes, and the x is left to the check for a comma,
// bracket or end that follows.
bool Reader::literal(std::string_view word) {
    if (s_.substr(i_, word.size()) != word) return fail("expected a value", i_);
    i_ += word.size();
    return true;
}

bool Reader::key(std::string& out) {
    if (s_[i_] != '"') return fail("expected a string key", i_);
    if (!string(out)) return false;
    if (!more()) return false;
    if (s_[i_] != ':') return fail("expected `:`", i_);
    ++i_;
    return true;
}

// Walks over one value of any kind, with a list of awaited brackets in place of recursion, so deep
// nesting does not use up the call stack. Strings, numbers and commas are checked as strictly as
// in values that are kept. For `{"a":[1]}` the list holds `}` and `]` at the 1; the inner loop
// then closes both, and the empty list ends the walk.
bool Reader::skip_value() {
    std::vector<char> open;  // the closing brackets still awaited
    std::string scratch;
    for (;;) {
        if (!more()) return false;
        const char c = s_[i_];
        bool done = true;
        if (c == '{' || c == '[') {
            const char close = c == '{' ? '}' : ']';
            ++i_;
            if (!more()) return false;
            if (s_[i_] == close) {
                ++i_;
            } else {
                open.push_back(close);
                if (close == '}' && !key(scratch)) return false;
                // A container just opened is not complete: the cursor stands before its first
                // value, for an object behind the first key, and the outer loop reads on. An empty
                // one is complete at once.
                done = false;
            }
        } else if (c == '"') {
            if (!string(scratch)) return false;
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            Number n;
            double d;
            if (!number(n) || !number_value(n, d)) return false;
        } else if (c == 't') {
            if (!literal("true")) return false;
        } else if (c == 'f') {
            if (!literal("false")) return false;
        } else if (c == 'n') {
            if (!literal("null")) return false;
        } else {
            return fail("expected a value", i_);
        }
        if (!done) continue;
        // After a complete value: close what ends here, up to the next value.
        for (;;) {
            if (open.empty()) return true;
            if (!more()) return false;
            const char close = open.back();
            if (s_[i_] == close) {
                ++i_;
                open.pop_back();
                continue;
            }
            if (s_[i_] != ',') return fail(close == '}' ? "expected `,` or `}`" : "expected `,` or `]`", i_);
            ++i_;
            if (!more()) return false;
            if (s_[i_] == close) return fail("trailing comma", i_);
            if (close == '}' && !key(scratch)) return false;
            break;
        }
    }
}

// Answers false on every path. A scalar is read through first so that the message can name it; if
// it is malformed, that fault is recorded instead. An array or object is judged by its opening
// bracket alone.
bool Reader::wrong_type(std::string_view expected) {
    if (!more()) return false;
    const std::size_t start = i_;
    const char c = s_[i_];
    tree::Value found;
    if (c == '"') {
        std::string t;
        if (!string(t)) return false;
        found = tree::Value(std::move(t));
    } else if (c == '-' || (c >= '0' && c <= '9')) {
        Number n;
        double d;
        if (!number(n) || !number_value(n, d)) return false;
        found = tree::Value(d);
        std::int64_t si;
        std::uint64_t ui;
        const char* b = n.spelled.data();
        const char* e = b + n.spelled.size();
        // The double stays for fractions, exponents and integers that fit neither type:
        // 18446744073709551616 is one past the largest 64-bit value. -5 skips the unsigned try and
        // lands in the signed one.
        if (n.integral && n.spelled[0] != '-' && std::from_chars(b, e, ui).ec == std::errc()) found = tree::Value(ui);
        else if (n.integral && std::from_chars(b, e, si).ec == std::errc()) found = tree::Value(si);
    } else if (c == 't' || c == 'f') {
        if (!literal(c == 't' ? "true" : "false")) return false;
        found = tree::Value(c == 't');
    } else if (c == 'n') {
        if (!literal("null")) return false;
    } else if (c == '[') {
        found = tree::Value::array();
    } else if (c == '{') {
        found = tree::Value::table();
    } else {
        return fail("expected a value", i_);
    }
    return fail("invalid type: " + model::codec::found(found) + ", expected " + std::string(expected), start);
}

// ---- values ----

bool Reader::text(std::string& out) {
    if (!more()) return false;
    if (s_[i_] != '"') return wrong_type("a string");
    return string(out);
}

bool Reader::boolean(bool& out) {
    if (!more()) return false;
    // Only a full match moves the cursor, so on `tru` wrong_type starts from the same place and
    // reports "expected a value".
    if (s_.substr(i_, 4) == "true") {
        i_ += 4;
        out = true;
        return true;
    }
    if (s_.substr(i_, 5) == "false") {
        i_ += 5;
        out = false;
        return true;
    }
    return wrong_type("a boolean");
}

bool Reader::f64(double& out) {
    if (!more()) return false;
    const char c = s_[i_];
    if (c != '-' && (c < '0' || c > '9')) return wrong_type("a number");
    Number n;
    return number(n) && number_value(n, out);
}

bool Reader::f32(float& out) {
    if (!more()) return false;
    const char c = s_[i_];
    if (c != '-' && (c < '0' || c > '9')) return wrong_type("f32");
    Number n;
    double d;
    // The double comes first so that a number past even its range fails as "number out of range".
    // d is also needed below, to tell too large from too small when the float conversion fails.
    if (!number(n) || !number_value(n, d)) return false;
    // Read from the digits straight to a float, not through the double: the
    // shortest digits a float is written with then always read back to it.
    float f = 0;
    const char* b = n.spelled.data();
    const char* e = b + n.spelled.size();
    auto [end, ec] = std::from_chars(b, e, f);
    if (ec == std::errc() && end == e) {
        out = f;
        return true;
    }
    // Past the largest float it would read back as infinity; below the
    // smallest it is zero, with its sign.
    if (std::fabs(d) > 1.0)
        return fail("invalid value: floating point `" + std::string(n.spelled) + "`, expected f32", n.at);
    out = static_cast<float>(d);
    return true;
}

// `max` is the largest value taken, and `width` only names the type in messages. A negative
// integer or one above `max` is an invalid value, while a fraction, an exponent or an integer too
// long for 64 bits is an invalid type: for u32, `4294967296` is the first kind and `1.0` the
// second.
bool Reader::unsigned_int(std::uint64_t& out, std::uint64_t max, std::string_view width) {
    if (!more()) return false;
    const char c = s_[i_];
    if (c != '-' && (c < '0' || c > '9')) return wrong_type(width);
    Number n;
    if (!number(n)) return false;
    const char* b = n.spelled.data();
    const char* e = b + n.spelled.size();
    auto invalid_value = [&](std::string_view spelled) {
        return fail("invalid value: integer `" + std::string(spelled) + "`, expected " + std::string(width), n.at);
    };
    if (n.integral) {
        if (n.spelled[0] != '-') {
            std::uint64_t v = 0;
            if (std::from_chars(b, e, v).ec == std::errc()) {
                if (v > max) return invalid_value(n.spelled);
                out = v;
                return true;
            }
        } else {
            std::int64_t v = 0;
            if (std::from_chars(b, e, v).ec == std::errc()) {
                if (v != 0) return invalid_value(n.spelled);
                out = 0;  // "-0"
                return true;
            }
        }
    }
    // A fraction, an exponent or more digits than 64 bits hold: a float,
    // which no whole-number field takes.
    double d;
    if (!number_value(n, d)) return false;
    return fail("invalid type: floating point `" + core::numtext::found_f64(d) + "`, expected " + std::string(width),
                n.at);
}

bool Reader::u32(std::uint32_t& out) {
    // Read wide and held to the u32 limit, so the cast below loses nothing and `out` is untouched
    // on failure.
    std::uint64_t v = 0;
    if (!unsigned_int(v, std::numeric_limits<std::uint32_t>::max(), "u32")) return false;
    out = static_cast<std::uint32_t>(v);
    return true;
}

bool Reader::u64(std::uint64_t& out) { return unsigned_int(out, std::numeric_limits<std::uint64_t>::max(), "u64"); }

// `out` becomes an index into `names`, so callers depend on the order of that list. Names match
// byte for byte, and `out` is left alone on failure.
bool Reader::variant(std::size_t& out, std::span<const std::string_view> names) {
    if (!more()) return false;
    const std::size_t start = i_;
    std::string t;
    if (!text(t)) return false;
    for (std::size_t k = 0; k < names.size(); ++k) {
        if (names[k] == t) {
            out = k;
            return true;
        }
    }
    return fail("unknown variant `" + t + "`, expected " + one_of(names), start);
}

// A false here is no fault: nothing is recorded and only whitespace is passed, so the caller can
// go on to read the value as another type.
bool Reader::null() {
    ws();
    if (s_.substr(i_, 4) != "null") return false;
    i_ += 4;
    return true;
}

// ---- containers ----

bool Reader::map(const std::function<bool(const std::string&)>& entry) {
    if (!more()) return false;
    if (s_[i_] != '{') return wrong_type("a map");
    ++i_;
    if (!more()) return false;
    if (s_[i_] == '}') {
        ++i_;
        return true;
    }
    // One buffer serves all keys: the text handed to `entry` is overwritten when the next key is
    // read, so a callback that keeps the key has to copy it.
    std::string k;
    for (;;) {
        if (!key(k)) return false;
        // The cursor stands right behind the colon, so the callback has to read exactly one value;
        // otherwise the comma test below meets the wrong character. A repeated key is passed on
        // each time.
        if (!entry(k)) return false;
        if (!more()) return false;
        if (s_[i_] == '}') {
            ++i_;
            return true;
        }
        if (s_[i_] != ',') return fail("expected `,` or `}`", i_);
        ++i_;
        if (!more()) return false;
        if (s_[i_] == '}') return fail("trailing comma", i_);
    }
}

bool Reader::list(const std::function<bool()>& element) {
    if (!more()) return false;
    if (s_[i_] != '[') return wrong_type("a sequence");
    ++i_;
    if (!more()) return false;
    if (s_[i_] == ']') {
        ++i_;
        return true;
    }
    for (;;) {
        // The callback has to read exactly one element and is not called for an empty array.
        if (!element()) return false;
        if (!more()) return false;
        if (s_[i_] == ']') {
            ++i_;
            return true;
        }
        if (s_[i_] != ',') return fail("expected `,` or `]`", i_);
        ++i_;
        if (!more()) return false;
        if (s_[i_] == ']') return fail("trailing comma", i_);
    }
}

bool Reader::object(std::string_view expected, std::span<const Key> keys,
                    const std::function<bool(std::size_t)>& field) {
    if (!more()) return false;
    if (s_[i_] != '{') return wrong_type(expected);
    return object_body(keys, field);
}

bool Reader::record(std::string_view expected, std::span<const Key> keys,
                    const std::function<bool(std::size_t)>& field) {
    // The first character tells the two forms of a record apart; object() is the stricter entry
    // that refuses an array.
    if (!more()) return false;
    if (s_[i_] == '{') return object_body(keys, field);
    if (s_[i_] == '[') return array_body(expected, keys, field);
    return wrong_type(expected);
}

bool Reader::object_body(std::span<const Key> keys, const std::function<bool(std::size_t)>& field) {
    std::vector<bool> seen(keys.size(), false);
    ++i_;
    std::string k;
    if (!more()) return false;
    bool first = true;
    // Each turn begins on a character that is not whitespace: the closing brace, or what follows
    // the opening one or a finished member. `first` lets the opening member go without a comma.
    for (;;) {
        if (s_[i_] == '}') {
            const std::size_t close = i_++;
            for (std::size_t f = 0; f < keys.size(); ++f)
                if (keys[f].required && !seen[f])
                    return fail("missing field `" + std::string(keys[f].name) + "`", close);
            return true;
        }
        if (!first) {
            if (s_[i_] != ',') return fail("expected `,` or `}`", i_);
            ++i_;
            if (!more()) return false;
            if (s_[i_] == '}') return fail("trailing comma", i_);
        }
        first = false;
        const std::size_t key_at = i_;
        if (!key(k)) return false;
        std::size_t f = 0;
        while (f < keys.size() && keys[f].name != k) ++f;
        if (f == keys.size()) {
            // Even an unknown key's value has to be walked over to find where it ends, and a
            // syntax error in it still fails the whole object.
            if (!skip_value()) return false;
        } else {
            // Tested before the value is read, so a repeated key does not reach `field` twice and
            // the error is placed at the second key.
            if (seen[f]) return fail("duplicate field `" + k + "`", key_at);
            seen[f] = true;
            if (!field(f)) return false;
        }
        if (!more()) return false;
    }
}

bool Reader::array_body(std::string_view expected, std::span<const Key> keys,
                        const std::function<bool(std::size_t)>& field) {
    ++i_;
    std::size_t count = 0;
    const std::size_t n = keys.size();
    if (!more()) return false;
    while (s_[i_] != ']') {
        if (count > 0) {
            if (s_[i_] != ',') return fail("expected `,` or `]`", i_);
            ++i_;
            if (!more()) return false;
            if (s_[i_] == ']') return fail("trailing comma", i_);
        }
        // Elements past the last key are still walked over and counted, so with two keys
        // `[1,2,3,4]` reports length 4 at the closing bracket.
        if (count < n ? !field(count) : !skip_value()) return false;
        ++count;
        if (!more()) return false;
    }
    const std::size_t close = i_++;
    if (count > n) return fail("invalid length " + std::to_string(count) + ", expected fewer elements in array", close);
    // Position stands for the key, so elements can be left off only at the end, and only when no
    // key from there on is required.
    for (std::size_t f = count; f < n; ++f)
        if (keys[f].required)
            return fail("invalid length " + std::to_string(f) + ", expected " + std::string(expected) + " with " +
                            std::to_string(n) + (n == 1 ? " element" : " elements"),
                        close);
    return true;
}

// ---- writing ----

void append_string(std::string& out, std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    for (const char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                out += "\\u00";
                out += hex[(static_cast<unsigned char>(c) >> 4) & 0xF];
                out += hex[static_cast<unsigned char>(c) & 0xF];
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

}  // namespace data::json
