// "island.json" of the asset pack's terrain folder: per faction, the ground
// layers its carousel islands paint differently (textures, tile size, tint).
// The text's form only; swaps.h turns it into materials. The art tool
// writes this file and its tests read it back with this parser.
//
//   {"factions": {"orcs": [{"layer": 2, "base": "moba/textures/Ground_05.dds",
//                           "normal": "moba/textures/Ground_05_nmp.dds",
//                           "tile_m": 4, "tint": [1, 0.9, 0.9]}]}}
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/json/value.h"

namespace client::island::swaps {

struct Swap {
    std::uint64_t layer = 0;  // 0 to 7 for layers a to h
    std::string base;         // asset path of the colour texture
    std::string normal;       // asset path of the normal map
    float tile_m = 1;
    std::array<float, 3> tint{1, 1, 1};
    bool operator==(const Swap&) const = default;
};

struct IslandSpec {
    std::map<std::string, std::vector<Swap>> factions;  // of a name given twice the last
    bool operator==(const IslandSpec&) const = default;
};

// Every swap needs its five keys, "tint" exactly three numbers; unknown keys
// are skipped; a swap's key given twice is an error.
data::json::Read<IslandSpec> parse(std::string_view text);

// A texture path from the file as an asset path inside the art folder, or
// none when it is empty, absolute or holds a ".." component.
std::optional<std::string> inside_art(std::string_view path);

}  // namespace client::island::swaps
