// The interface icon atlas: white glyphs whose alpha is their coverage in
// 64-pixel cells, 16 to a row, with the index of names to cells.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "data/model/game_data.h"
#include "image.h"
#include "pack.h"

namespace art {

inline constexpr int icon_cell = 64;
inline constexpr int icon_columns = 16;
inline constexpr int icon_margin = 7;

// The names the interface asks for, then the game data's icon names (power,
// card buff and stronghold icons, and powers without one by their key), each once.
std::vector<std::string> icon_names(const data::model::GameData& gd);

struct Atlas {
    Image image;
    int rows = 0;
    std::map<std::string, int> index;
    std::vector<std::string> runes;  // names drawn as generated runes
};
Atlas build_atlas(const std::vector<std::string>& names);

// Adds ui/icons.json and ui/icons.dds.
void add_icons(Pack& pack, const data::model::GameData& gd);

}  // namespace art
