// Naming places in data files, shared by the TOML and JSON readers of the
// loader (the files themselves are read with data::file::read_text).
//
//   auto at = data::text::position(*text, offset);    // 1-based line and column
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace data::text {

struct Position {
    std::size_t line = 1;    // 1-based
    std::size_t column = 1;  // 1-based, in characters
};

// The line and column of byte `offset` of `text`; an offset at the end names
// the place just after the last character.
Position position(std::string_view text, std::size_t offset);

// " at line {} column {}" for byte `offset` of `text`.
std::string at(std::string_view text, std::size_t offset);

}  // namespace data::text
