// The lobby protocol's rules for player names and player ids.
//
//   lobby::clean_name("  Ada Lovelace ")  // "Ada Lovelace"
//   lobby::is_player_id("0123456789abcdef0123456789abcdef")  // true
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace protocol::lobby {

// The most characters (Unicode scalar values) a player name may have.
inline constexpr std::size_t max_name_chars = 24;

// The name without white space at either end (every character with the
// Unicode White_Space property), or none when it is empty, longer than
// `max_name_chars`, holds a control, format, invisible or variation
// character, or is not valid UTF-8.
std::optional<std::string> clean_name(std::string_view name);

// Whether `text` is 32 lower-case hexadecimal digits (128 bits).
bool is_player_id(std::string_view text);

}  // namespace protocol::lobby
