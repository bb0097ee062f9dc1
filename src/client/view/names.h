// Player names come from the lobby and the server, so every screen shows
// them through this one rule: as plain text, never markup, and at most
// 32 characters.
#pragma once

#include <string>
#include <string_view>

namespace client::view {

inline constexpr std::size_t shown_name_chars = 32;

// The name cut to its first 32 characters (UTF-8 sequences are kept whole).
std::string shown_name(std::string_view name);

}  // namespace client::view
