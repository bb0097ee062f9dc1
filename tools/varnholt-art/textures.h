// Ground, stone and rock textures of the asset pack (DDS with mips), its
// terrain folder, effect images, sky strips, the plain tiling textures, the
// rune sheet and the island backdrop.
#pragma once

#include <string>
#include <vector>

#include "image.h"
#include "pack.h"

namespace art {

// Adds every texture file; `terrain` adds moba/terrain/ too, whose island
// swaps name the given playable factions.
void add_textures(Pack& pack, bool terrain, const std::vector<std::string>& playable);

// Stone map of Voronoi cells: red and green the offset to the cell's
// centre, blue a per-stone variation, alpha the whole-stone mask.
Image stone_map(const std::string& path, int size, int cells);
// A seamless ground colour map.
Image ground(const std::string& path, int size, std::array<float, 3> base, std::array<float, 3> alt, float scale);

}  // namespace art
