// Paints the island's ground from the asset pack's layered terrain: bakes
// the four maps of the ground model, builds the ground material (one per
// faction of "island.json" beside the default) and lays one textured top
// per disc. Without the pack's terrain description nothing is spawned and
// the caller builds its plain tops.
//
//   const bool painted = maps::spawn(commands, game, meshes, images, grounds, root, server);
#pragma once

#include <filesystem>

#include "client/config/game.h"
#include "client/kit/terrain/material.h"
#include "engine/engine.h"
#include "render/image.h"
#include "render/mesh.h"

namespace client::island::maps {

// True when the tops were spawned (each removed on leaving the match); false
// with a warning when the caller must keep its plain tops.
bool spawn(engine::Commands& commands, const config::Game& game, engine::Assets<render::Mesh>& meshes,
           engine::Assets<render::Image>& images, engine::Assets<kit::terrain::TerrainMaterial>& grounds,
           const std::filesystem::path& root, engine::AssetServer& server);

}  // namespace client::island::maps
