// A strict reader of JSON text that knows the shape it expects, shared by
// every file and message the project reads as JSON into its own records
// (the reference unit table, the player profile, lobby messages).
//
// General JSON libraries keep the last of two equal keys and forget where a
// value stood; this reader reports a record key given twice, a missing
// required key and a value of the wrong kind at the place they stand, and
// reads integers exactly, never through a double:
//
//   data::json::Reader r(text);
//   static constexpr data::json::Key keys[] = {{"volume", true}, {"name", false}};
//   bool ok = r.object("struct Settings", keys, [&](std::size_t f) {
//       return f == 0 ? r.f32(s.volume) : r.text(s.name);
//   }) && r.end();
//   if (!ok) return r.error();   // "missing field `volume` at line 3 column 1"
//
// Every reading function returns false after recording the first fault;
// nothing is read after it. Unknown keys of a record are skipped whatever
// they hold, without recursion, so no nesting depth can exhaust the stack.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace data::json {

// One key of a record, in the record's declared order.
struct Key {
    std::string_view name;
    bool required;
};

class Reader {
public:
    // A byte-order mark some editors write is skipped.
    explicit Reader(std::string_view text);

    // Only white space is left; otherwise "trailing characters".
    bool end();

    // The first fault followed by " at line {} column {}".
    std::string error() const;
    bool failed() const { return failed_; }
    // Records a fault at byte `at` of the text; returns false.
    bool fail(std::string message, std::size_t at);
    // Byte offset of the next character to read.
    std::size_t offset() const { return i_; }

    // ---- values ----
    bool text(std::string& out);
    bool boolean(bool& out);
    // Any JSON number, as the nearest double; a magnitude past the double
    // range is an error.
    bool f64(double& out);
    // The same as a 32-bit float; a magnitude past its range is an error,
    // since it would read back as infinity.
    bool f32(float& out);
    // A whole number from 0 to `max`, read from its digits; `width` names the
    // type in error texts ("u32"). A fraction or exponent is a float, a minus
    // sign or a larger value out of range.
    bool unsigned_int(std::uint64_t& out, std::uint64_t max, std::string_view width);
    bool u32(std::uint32_t& out);
    bool u64(std::uint64_t& out);
    // A text that is one of `names`; the index of the one it is. Errors read
    // "unknown variant `x`, expected `a` or `b`".
    bool variant(std::size_t& out, std::span<const std::string_view> names);

    // A null, which is consumed; false (without a fault) for anything else.
    bool null();
    // A value of any shape, skipped.
    bool skip_value();

    // ---- containers ----
    // A JSON object of any keys; `entry` reads the value after each key. A
    // key given twice is read twice: the caller decides which value stays.
    bool map(const std::function<bool(const std::string&)>& entry);
    bool list(const std::function<bool()>& element);
    // A record as a JSON object of its keys: keys in any order, unknown ones
    // skipped, "duplicate field `{}`" and "missing field `{}`" for a key twice
    // or a required key absent. `field(i)` reads the value of key number i.
    // `expected` names the record in type errors ("struct Profile").
    bool object(std::string_view expected, std::span<const Key> keys, const std::function<bool(std::size_t)>& field);
    // The same, or a JSON array of the values in declared order, which may
    // leave off trailing optional ones.
    bool record(std::string_view expected, std::span<const Key> keys, const std::function<bool(std::size_t)>& field);

    // What stands at the current place, consumed and reported as
    // "invalid type: {found}, expected {expected}".
    bool wrong_type(std::string_view expected);

private:
    // The spelling of one number by the JSON grammar, read.
    struct Number {
        std::string_view spelled;
        std::size_t at = 0;
        bool integral = false;  // no fraction or exponent
    };

    void ws();
    bool more();
    bool end_of_input();
    bool string(std::string& out);
    bool hex4(std::uint32_t& out);
    bool digits();
    bool number(Number& out);
    bool number_value(const Number& n, double& out);
    bool literal(std::string_view word);
    bool key(std::string& out);
    bool object_body(std::span<const Key> keys, const std::function<bool(std::size_t)>& field);
    bool array_body(std::string_view expected, std::span<const Key> keys,
                    const std::function<bool(std::size_t)>& field);

    std::string_view s_;
    std::size_t i_ = 0;
    bool failed_ = false;
    std::string message_;
    std::size_t where_ = 0;
};

// Writing: `text` as a JSON string with the standard escapes (quote,
// backslash, the short control escapes, other control characters as
// \u00XX); everything else, non-ASCII included, as it is.
void append_string(std::string& out, std::string_view text);

}  // namespace data::json
