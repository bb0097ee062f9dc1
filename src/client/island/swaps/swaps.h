// Each faction's own island ground: the island's layered ground material
// with the layers "island.json" names swapped for the faction's textures,
// tile sizes and tints. The file is optional; without it every island top
// shares the base material.
//
//   auto by_faction = swaps::faction_materials(base, root / "moba/terrain", server, materials);
//   auto m = by_faction.find(island.faction);   // exact names
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "client/island/swaps/file.h"
#include "client/kit/terrain/material.h"
#include "engine/engine.h"

namespace client::island::swaps {

using GroundMaterial = kit::terrain::TerrainMaterial;

// `dir`/"island.json", or none after a warning (missing or unreadable) or
// an error (does not parse).
std::optional<IslandSpec> read(const std::filesystem::path& dir);

// A copy of `base` with the swaps applied in order (a later one of a layer
// wins). A swap is skipped with a warning when its layer is 8 or more, a
// texture path leaves the art folder, or its tile size or tint is not
// finite. A swap of layer c or d turns the brush strokes off.
GroundMaterial swapped(const GroundMaterial& base, const std::vector<Swap>& list, engine::AssetServer& server);

// One material per faction of the file, added to `materials`; empty
// without a readable file.
std::map<std::string, engine::Handle<GroundMaterial>> faction_materials(const GroundMaterial& base,
                                                                        const std::filesystem::path& dir,
                                                                        engine::AssetServer& server,
                                                                        engine::Assets<GroundMaterial>& materials);

}  // namespace client::island::swaps
