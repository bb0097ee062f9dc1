/*
 * Parses JSON text into a tree of Values in one pass of recursive descent, with a line and column
 * for each fault. parse runs a Parser over the text: whole reads one value, value picks a reader
 * by the first character, and array and object call value again for their contents. The readers
 * share the cursor i_ and the line counters, and each leaves the cursor just past what it
 * consumed. The first fault is stored in error_ and ends the parse as false travels up.
 */
#include "data/json/value.h"

namespace data::json {

std::string ReadError::message() const {
    return what + " at line " + std::to_string(pos.line) + " column " + std::to_string(pos.column);
}

namespace {

class Parser {
public:
    Parser(std::string_view text, int depth_limit) : s_(text), depth_limit_(depth_limit) {}

    // Meant to run once per Parser, since the cursor is not reset and the error is moved out.
    // Anything but white space after the value is refused, so "1 2" fails at column 3.
    Read<Value> whole() {
        skip_space();
        Value v;
        if (!value(v, 0)) return core::unexpected(std::move(error_));
        skip_space();
        if (i_ < s_.size()) return core::unexpected(ReadError{"trailing characters", here()});
        return v;
    }

private:
    std::string_view s_;
    int depth_limit_;
    // Byte index of the next unread character. It can equal s_.size(), so reads of s_[i_] are
    // preceded by a bounds check.
    std::size_t i_ = 0;
    std::uint32_t line_ = 1;
    std::size_t line_start_ = 0;
    // Bytes of the current line that continue a UTF-8 character: outside
    // strings the grammar is ASCII, so columns count characters, as editors do.
    std::size_t continuation_ = 0;
    // Has meaning only after a reader has returned false.
    ReadError error_;

    // Valid only for an index on the current line. In `"é" x` the x is byte 5 and é has added one
    // continuation byte, so its column is 5 - 0 - 1 + 1 = 5.
    Pos at(std::size_t index) const { return Pos{line_, std::uint32_t(index - line_start_ - continuation_ + 1)}; }
    Pos here() const { return at(i_); }

    bool fail(std::string what) { return fail_at(std::move(what), here()); }
    bool fail_at(std::string what, Pos pos) {
        error_ = ReadError{std::move(what), pos};
        return false;
    }
    bool fail_end() { return fail("unexpected end of text"); }

    void skip_space() {
        while (i_ < s_.size()) {
            const char c = s_[i_];
            // The one place where lines advance. That is enough because string refuses a raw
            // newline, so none can be passed elsewhere. In "\r\n" the "\r" counts as a space and
            // the line is counted once.
            if (c == '\n') {
                ++i_;
                ++line_;
                line_start_ = i_;
                continuation_ = 0;
            } else if (c == ' ' || c == '\t' || c == '\r') {
                ++i_;
            } else {
                break;
            }
        }
    }

    // depth is the number of arrays and objects around this value; a container passes depth + 1 to
    // its own contents.
    bool value(Value& v, int depth) {
        if (i_ >= s_.size()) return fail_end();
        v.pos = here();
        switch (s_[i_]) {
        case '{': return object(v, depth + 1);
        case '[': return array(v, depth + 1);
        case '"': v.kind = Value::Kind::string; return string(v.text);
        case 't': v.kind = Value::Kind::boolean; v.boolean = true; return literal("true", v);
        case 'f': v.kind = Value::Kind::boolean; return literal("false", v);
        case 'n': v.kind = Value::Kind::null; return literal("null", v);
        default:
            if (s_[i_] == '-' || (s_[i_] >= '0' && s_[i_] <= '9')) return number(v);
            return fail("expected a value");
        }
    }

    // Compares one character at a time so that the fault points at the first wrong one: "trve"
    // fails at column 3. What follows the word is left to the caller, so "truex" fails there.
    bool literal(std::string_view word, Value& v) {
        for (char c : word) {
            if (i_ >= s_.size()) return fail_end();
            if (s_[i_] != c) return fail("expected a value");
            ++i_;
        }
        v.end = at(i_ - 1);
        return true;
    }

    bool digits() {
        const std::size_t from = i_;
        while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') ++i_;
        if (i_ > from) return true;
        return i_ >= s_.size() ? fail_end() : fail("expected a digit");
    }

    bool number(Value& v) {
        const std::size_t from = i_;
        if (s_[i_] == '-') ++i_;
        if (i_ >= s_.size()) return fail_end();
        // A leading zero stands alone: for "01" the number ends after 0, and the caller then meets
        // the 1 as trailing characters or as a missing comma.
        if (s_[i_] == '0') {
            ++i_;
        } else if (!digits()) {
            return false;
        }
        if (i_ < s_.size() && s_[i_] == '.') {
            ++i_;
            if (!digits()) return false;
        }
        if (i_ < s_.size() && (s_[i_] == 'e' || s_[i_] == 'E')) {
            ++i_;
            if (i_ < s_.size() && (s_[i_] == '+' || s_[i_] == '-')) ++i_;
            if (!digits()) return false;
        }
        v.kind = Value::Kind::number;
        // Kept as written and not converted, so no digits are lost and no range is checked here.
        v.text.assign(s_.substr(from, i_ - from));
        v.end = at(i_ - 1);
        return true;
    }

    bool hex4(std::uint32_t& out) {
        out = 0;
        for (int k = 0; k < 4; ++k) {
            if (i_ >= s_.size()) return fail_end();
            const char c = s_[i_];
            std::uint32_t d;
            if (c >= '0' && c <= '9') d = std::uint32_t(c - '0');
            else if (c >= 'a' && c <= 'f') d = std::uint32_t(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') d = std::uint32_t(c - 'A' + 10);
            else return fail("invalid escape");
            out = out * 16 + d;
            ++i_;
        }
        return true;
    }

    // Splits the code point into groups of six bits, the lowest last. For U+00E9 the two-byte case
    // gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
    static void put_utf8(std::string& out, std::uint32_t cp) {
        if (cp < 0x80) {
            out.push_back(char(cp));
        } else if (cp < 0x800) {
            out.push_back(char(0xC0 | (cp >> 6)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(char(0xE0 | (cp >> 12)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(char(0xF0 | (cp >> 18)));
            out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        }
    }

    // One escape after the backslash.
    bool escape(std::string& out) {
        if (i_ >= s_.size()) return fail_end();
        // The cursor is already past the backslash; faults of the escape as a whole are reported
        // at the backslash, a bad hex digit at the digit itself.
        const std::size_t start = i_ - 1;
        const char c = s_[i_++];
        switch (c) {
        case '"': out.push_back('"'); return true;
        case '\\': out.push_back('\\'); return true;
        case '/': out.push_back('/'); return true;
        case 'b': out.push_back('\b'); return true;
        case 'f': out.push_back('\f'); return true;
        case 'n': out.push_back('\n'); return true;
        case 'r': out.push_back('\r'); return true;
        case 't': out.push_back('\t'); return true;
        case 'u': break;
        default: return fail_at("invalid escape", at(start));
        }
        std::uint32_t cp;
        if (!hex4(cp)) return false;
        if (cp >= 0xDC00 && cp <= 0xDFFF) return fail_at("lone surrogate in an escape", at(start));
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            std::uint32_t low;
            if (i_ + 1 >= s_.size() || s_[i_] != '\\' || s_[i_ + 1] != 'u')
                return fail_at("lone surrogate in an escape", at(start));
            i_ += 2;
            if (!hex4(low)) return false;
            if (low < 0xDC00 || low > 0xDFFF) return fail_at("lone surrogate in an escape", at(start));
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        }
        put_utf8(out, cp);
        return true;
    }

    // One UTF-8 sequence of two to four bytes whose lead byte is at i_:
    // no overlong forms, no surrogates, nothing past U+10FFFF.
    bool utf8(std::string& out) {
        const auto b = [&](std::size_t k) { return std::uint8_t(s_[i_ + k]); };
        const std::uint8_t lead = b(0);
        std::size_t n;
        std::uint8_t lo = 0x80, hi = 0xBF;
        // lo and hi narrow the second byte where the lead alone is not enough: E0 and F0 would
        // allow overlong forms, ED surrogates, and F4 values past U+10FFFF. C0, C1 and leads from
        // F5 up fall through to the error.
        if (lead >= 0xC2 && lead <= 0xDF) n = 2;
        else if (lead == 0xE0) n = 3, lo = 0xA0;
        else if (lead >= 0xE1 && lead <= 0xEC) n = 3;
        else if (lead == 0xED) n = 3, hi = 0x9F;
        else if (lead >= 0xEE && lead <= 0xEF) n = 3;
        else if (lead == 0xF0) n = 4, lo = 0x90;
        else if (lead >= 0xF1 && lead <= 0xF3) n = 4;
        else if (lead == 0xF4) n = 4, hi = 0x8F;
        else return fail("invalid utf-8 in a string");
        for (std::size_t k = 1; k < n; ++k) {
            if (i_ + k >= s_.size()) return fail_end();
            const std::uint8_t c = b(k);
            const std::uint8_t min = k == 1 ? lo : 0x80, max = k == 1 ? hi : 0xBF;
            if (c < min || c > max) return fail("invalid utf-8 in a string");
        }
        // Appended only after the whole sequence has passed, and the extra bytes are then taken
        // out of the column count: a four-byte character adds 3.
        out.append(s_.substr(i_, n));
        i_ += n;
        continuation_ += n - 1;
        return true;
    }

    // Expects the cursor on the opening quote and appends to out, so callers hand in an empty
    // string.
    bool string(std::string& out) {
        ++i_;  // the opening quote
        while (true) {
            if (i_ >= s_.size()) return fail_end();
            const std::uint8_t c = std::uint8_t(s_[i_]);
            if (c == '"') {
                ++i_;
                return true;
            }
            if (c < 0x20) return fail("control character in a string");
            if (c == '\\') {
                ++i_;
                if (!escape(out)) return false;
            } else if (c < 0x80) {
                out.push_back(char(c));
                ++i_;
            } else if (!utf8(out)) {
                return false;
            }
        }
    }

    // Bounds the recursion of value, array and object, and with it the stack used. With a limit of
    // 1, "[1]" passes and "[[1]]" fails at the second bracket, since the check runs before the
    // cursor moves.
    bool deeper(int depth) {
        if (depth <= depth_limit_) return true;
        return fail("nesting deeper than " + std::to_string(depth_limit_) + " levels");
    }

    bool array(Value& v, int depth) {
        if (!deeper(depth)) return false;
        v.kind = Value::Kind::array;
        ++i_;
        skip_space();
        // An empty array is settled here because the loop below demands a value on each turn.
        if (i_ < s_.size() && s_[i_] == ']') {
            v.end = here();
            ++i_;
            return true;
        }
        while (true) {
            v.items.emplace_back();
            if (!value(v.items.back(), depth)) return false;
            skip_space();
            if (i_ >= s_.size()) return fail_end();
            if (s_[i_] == ']') {
                v.end = here();
                ++i_;
                return true;
            }
            if (s_[i_] != ',') return fail("expected `,` or `]`");
            ++i_;
            skip_space();
            // Caught here to name the fault; otherwise value would report "expected a value" at
            // the bracket.
            if (i_ < s_.size() && s_[i_] == ']') return fail("trailing comma");
        }
    }

    bool object(Value& v, int depth) {
        if (!deeper(depth)) return false;
        v.kind = Value::Kind::object;
        ++i_;
        skip_space();
        if (i_ < s_.size() && s_[i_] == '}') {
            v.end = here();
            ++i_;
            return true;
        }
        while (true) {
            if (i_ >= s_.size()) return fail_end();
            if (s_[i_] != '"') return fail("expected a key in quotes");
            // key_pos, keys and items grow together, so one index finds a key, its position and
            // its value. A repeated key is kept as another entry, in the order written, and is
            // left to the code that reads the tree.
            v.key_pos.push_back(here());
            v.keys.emplace_back();
            if (!string(v.keys.back())) return false;
            skip_space();
            if (i_ >= s_.size()) return fail_end();
            if (s_[i_] != ':') return fail("expected `:`");
            ++i_;
            skip_space();
            v.items.emplace_back();
            if (!value(v.items.back(), depth)) return false;
            skip_space();
            if (i_ >= s_.size()) return fail_end();
            if (s_[i_] == '}') {
                v.end = here();
                ++i_;
                return true;
            }
            if (s_[i_] != ',') return fail("expected `,` or `}`");
            ++i_;
            skip_space();
            if (i_ < s_.size() && s_[i_] == '}') return fail("trailing comma");
        }
    }
};

}  // namespace

Read<Value> parse(std::string_view text, int depth_limit) { return Parser(text, depth_limit).whole(); }

// A text shorter than three bytes is no problem, since substr(0, 3) then yields what there is. The
// result is a view into the same text and must not outlive it.
std::string_view without_bom(std::string_view text) {
    return text.substr(0, 3) == "\xEF\xBB\xBF" ? text.substr(3) : text;
}

}  // namespace data::json
