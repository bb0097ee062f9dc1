// Reading data files as text and naming places in them, shared by the TOML
// and JSON readers of the loader.
//
//   auto text = data::text::read_file(path);          // or the system's error text
//   auto at = data::text::position(*text, offset);    // 1-based line and column
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/result.h"

namespace data::text {

// The whole file, which must be UTF-8; otherwise a short description of why
// it could not be read (the system's error text where there is one).
core::Result<std::string, std::string> read_file(const std::filesystem::path& path);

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
