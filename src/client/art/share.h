#pragma once

// The unit model files repeat the same part geometry from file to file (a
// class's body is the same in every faction and tier; only materials and
// side files differ). Each file's parts arrive as meshes of their own, and
// every distinct mesh the field shows costs the renderer a vertex buffer
// with its buffer objects and an index buffer, out of a fixed supply. So
// once a model file is loaded, each of its parts that is identical to a
// part already seen is pointed at that one mesh, and its own copy goes.
// Units spawned from the file then share it.

#include <cstdint>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

#include "client/art/art.h"
#include "engine/engine.h"
#include "render/mesh.h"

namespace client::art {

// Whether two meshes hold the same vertices, attributes and triangles.
bool same_mesh(const ::render::Mesh& a, const ::render::Mesh& b);
// A hash of everything same_mesh compares.
std::uint64_t mesh_hash(const ::render::Mesh& m);

struct MeshShare {
    // Meshes seen, by hash; a mesh is shared while some file still holds it.
    std::unordered_map<std::uint64_t, std::vector<std::weak_ptr<engine::detail::StrongRef>>> seen;
    std::set<engine::AssetId> done;  // glTF files already gone through
    std::uint64_t shared = 0;        // parts pointed at an earlier mesh
};

// Goes through each unit model file once its meshes are all in the store
// (every frame, before the scenes are spawned).
void share_meshes(engine::World& w);

}  // namespace client::art
