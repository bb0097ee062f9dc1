#pragma once

// The asset pack's terrain as one entity, for the demo scene: its mesh
// from the height grid and the plain four-layer material.
//
//   auto placed = terrain::spawn(commands, "moba/terrain", root, meshes, materials, server);
//   if (!placed) log "no kit terrain";     // the demo says so itself

#include <filesystem>
#include <optional>
#include <string>

#include "client/kit/terrain/files.h"
#include "client/kit/terrain/material.h"
#include "engine/engine.h"
#include "render/mesh.h"

namespace client::kit::terrain {

struct Placed {
    engine::Entity entity;
    Heightfield heights;
};

// Reads the terrain file and heights from `root`/`dir`, builds the material and the
// mesh, adds both to their stores and spawns one entity with them at the
// origin. Nothing (and nothing spawned) when the terrain file, the heights or the
// material is missing, or the grid has no surface (fewer than 2 × 2
// samples).
std::optional<Placed> spawn(engine::Commands& commands, const std::string& dir, const std::filesystem::path& root,
                            engine::Assets<::render::Mesh>& meshes, engine::Assets<TerrainMaterial>& materials,
                            engine::AssetServer& assets);

}  // namespace client::kit::terrain
