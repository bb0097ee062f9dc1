// The strict JSON reader of everything the project reads as JSON from outside
// (lobby messages, the player's profile, the reference unit table): the whole text is one
// value, every object member is kept in text order (a key given twice is
// seen, not silently replaced), numbers keep their text so that 64-bit
// integers are read exactly, and every value knows where it stood, so that
// an error can say where the text went wrong.
//
//   auto v = data::json::parse(R"({"type":"queued"})");
//   if (!v) log(v.error().message());  // "... at line 1 column 9"
//
// Typed reading with the shared error texts is in data/json/read.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace data::json {

// A place in the text: line from 1, column from 1 counted in characters.
struct Pos {
    std::uint32_t line = 1;
    std::uint32_t column = 1;
    bool operator==(const Pos&) const = default;
};

// Why a text could not be read, and where.
struct ReadError {
    std::string what;
    Pos pos;

    // "{what} at line {} column {}"
    std::string message() const;
    bool operator==(const ReadError&) const = default;
};

template <class T>
using Read = core::Result<T, ReadError>;

struct Value {
    enum class Kind : std::uint8_t { null, boolean, number, string, array, object };

    Kind kind = Kind::null;
    bool boolean = false;
    // A string's value (valid UTF-8, escapes resolved), or a number's text
    // exactly as written.
    std::string text;
    // An array's elements, or an object's member values.
    std::vector<Value> items;
    // An object's keys beside `items`, in text order, duplicates included.
    std::vector<std::string> keys;
    std::vector<Pos> key_pos;
    Pos pos;  // the first byte of the value
    Pos end;  // the last byte of the value (the closing bracket of a container)
};

// Nesting deeper than this is refused before it can exhaust the stack.
inline constexpr int max_depth = 64;

// The whole text as one value. White space (space, tab, line feed, carriage
// return) may surround it; anything else after it is an error. Strings must
// be valid UTF-8 and escapes must name Unicode scalar values.
Read<Value> parse(std::string_view text, int depth_limit = max_depth);

// `text` without the byte-order mark some editors put before a file's text.
std::string_view without_bom(std::string_view text);

}  // namespace data::json
