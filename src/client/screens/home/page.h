// The front-end page shown in the menu. It keeps its value when the menu is
// left, so a match returns the player to the page last chosen.
#pragma once

#include <cstdint>

namespace client::screens::home {

enum class Page : std::uint8_t { Front, Modes, Profile, Collection, Almanac, Guide, Store, Settings, Credits };

inline constexpr std::uint8_t page_count = 9;

}  // namespace client::screens::home
