#pragma once

// A piece cut off a mesh entity: a new entity drawn as its source was, with
// a mesh of the piece's triangles centred on the piece, placed where the
// piece stood.

#include <optional>
#include <vector>

#include "client/battle/dissect/debris.h"
#include "engine/engine.h"
#include "render/mesh.h"

namespace client::battle::dissect {

// Spawns the piece of `source` (drawn from `mesh`, placed by `placed`) made
// of `triangles` round `centre`, with debris when given; none when its mesh
// cannot be built. The piece copies what draws the source: its material of
// whatever kind, render layers, shadow markers, visibility, and its dye
// and fading marks.
std::optional<engine::Entity> spawn_piece(engine::Commands& commands, engine::Assets<::render::Mesh>& meshes,
                                          const ::render::Mesh& mesh, engine::Entity source,
                                          const engine::GlobalTransform& placed,
                                          const std::vector<Triangle>& triangles, engine::Vec3 centre,
                                          std::optional<Debris> debris);

}  // namespace client::battle::dissect
