#pragma once

// Small glTF files written by the kit tests: named nodes with their
// transforms and children, box-like primitives with positions, normals and
// indices, and named or unnamed materials. Read with the engine's glTF
// reader into a world's stores, as a load would.

#include <optional>
#include <string>
#include <vector>

#include "engine/world.h"
#include "render/gltf/gltf.h"

namespace kit_test {

struct Prim {
    std::vector<engine::Vec3> positions;
    std::vector<engine::Vec3> normals;
    std::vector<std::uint32_t> indices;
    std::optional<int> material;  // index into File::materials
    bool short_indices = false;   // written as 16-bit indices
};

struct NodeSpec {
    std::string name;
    engine::Transform local;
    std::vector<Prim> prims;
    std::vector<int> children;
};

struct File {
    std::vector<std::string> materials;  // "" is a material without a name
    std::vector<NodeSpec> nodes;
};

// An axis-aligned box (twelve triangles, normals along the faces).
Prim box(engine::Vec3 centre, engine::Vec3 half, std::optional<int> material = std::nullopt);

// The file as glTF JSON text with its buffer embedded.
std::string gltf_json(const File& file);

// The stores a load fills: glTF files, meshes, images, materials, clips.
void add_stores(engine::World& w);

// Reads the file and puts it and its parts into the world's stores.
engine::Handle<render::gltf::Gltf> add_file(engine::World& w, const File& file);

}  // namespace kit_test
