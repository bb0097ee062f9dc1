// TOML text to a document tree: tables become tables, arrays arrays, strings
// text, integers and floats numbers, booleans booleans; dates and times,
// which the tree has no kind for, become their TOML text.
//
//   auto doc = data::load::toml_tree::parse(text);   // or the reader's error text
#pragma once

#include <string>
#include <string_view>

#include "core/result.h"
#include "data/tree/value.h"

namespace data::load::toml_tree {

// Documents nested deeper than this are refused before they are parsed.
inline constexpr int max_depth = 128;

// The document, or the error text with its place: "{what} at line {} column {}".
// Text that is not UTF-8, that has characters past ASCII outside strings and
// comments, or control characters other than tab and line ends, is refused
// before it is parsed.
core::Result<tree::Value, std::string> parse(std::string_view text);

}  // namespace data::load::toml_tree
