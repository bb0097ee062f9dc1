// The icon atlas's index, ui/icons.json: cells per row, rows, and each
// icon name's cell, as an object {"columns": 8, "rows": 4, "icons":
// {"gold": 10}} or as the array [8, 4, {"gold": 10}]. All three members are
// required; a member or an icon named twice is refused, with its place.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/result.h"

namespace client::hud::icon {

struct AtlasIndex {
    std::uint32_t columns = 0;
    std::uint32_t rows = 0;
    std::unordered_map<std::string, std::uint32_t> icons;
    bool operator==(const AtlasIndex&) const = default;
};

inline constexpr std::string_view index_file = "ui/icons.json";
inline constexpr std::string_view atlas_file = "ui/icons.dds";

// The index, or the reader's error with its line and column.
core::Result<AtlasIndex, std::string> read_index(std::string_view text);

}  // namespace client::hud::icon
