// Full Unicode case mapping in the root locale: "ß" becomes "SS", accents
// are kept. Invalid UTF-8 comes out as U+FFFD.
#pragma once

#include <string>
#include <string_view>

namespace ui::text {

std::string to_upper(std::string_view utf8);
std::string to_lower(std::string_view utf8);

}  // namespace ui::text
