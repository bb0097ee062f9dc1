// The island's painted sky: an unlit dome section 240 m round the island,
// from 8° above the horizon down to straight below, textured with the art
// folder's "sky/backdrop.dds". The render look's island follower is look.h.
//
//   const bool backdrop = sky::spawn_backdrop(commands, meshes, materials, server, root);
//   clouds::spawn(..., backdrop);   // the cloud floor only without it
#pragma once

#include <filesystem>

#include "engine/engine.h"
#include "render/image.h"
#include "render/material.h"
#include "render/mesh.h"

namespace client::island::sky {

inline constexpr const char* painting_path = "sky/backdrop.dds";

// 65 rows × 193 columns, radius 240, normals inward; u spans 2.4 widths of
// the painting round the circle (−0.7 to 1.7), v 0 at the top row.
::render::Mesh backdrop_mesh();
// Mirrored along u so that the widths join without seams, clamped along v.
::render::ImageSettings painting();
// Unlit, masked at 0.5, both faces, white over the painting.
::render::StandardMaterial backdrop_material(engine::Handle<::render::Image> painting);

// Spawns the dome at (0, 40, 1480), removed on leaving the match; false with
// a warning naming the tool when the painting is missing.
bool spawn_backdrop(engine::Commands& commands, engine::Assets<::render::Mesh>& meshes,
                    engine::Assets<::render::StandardMaterial>& materials, engine::AssetServer& server,
                    const std::filesystem::path& root);

}  // namespace client::island::sky
