// A model as the tool builds it: named nodes with primitives, materials by
// name, an optional rigid skin and animation clips; written as a glTF binary.
//
//   art::Scene s;
//   int root = s.add_node("Crate");
//   art::add_box(s.nodes[root].prims.emplace_back(art::Prim{"Wood"}), {0, 0.5f, 0}, {1, 1, 1});
//   std::string glb = art::write_glb(s);
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "geometry.h"

namespace art {

struct Material {
    std::string name;
    std::array<float, 4> colour{1, 1, 1, 1};  // linear base colour factor
    float roughness = 0.8f;
    float metallic = 0.0f;
    std::array<float, 3> emissive{0, 0, 0};
    std::string alpha = "OPAQUE";  // OPAQUE, MASK or BLEND
    float cutoff = 0.5f;
    bool double_sided = false;
};

struct Node {
    std::string name;
    int parent = -1;
    Vec3 t;
    Quat r;
    Vec3 s{1, 1, 1};
    std::vector<Prim> prims;
    bool skinned = false;  // its vertices follow the scene's joints, one joint each
};

// Keys of one joint property over time: translations (3 values per key) or
// rotations (4 values per key).
struct Channel {
    int node = 0;
    bool rotation = true;
    std::vector<float> times;
    std::vector<float> values;
};

struct Clip {
    std::string name;
    std::vector<Channel> channels;
    float seconds() const;
};

struct Scene {
    std::vector<Node> nodes;
    std::vector<Material> materials;
    std::vector<int> joints;  // node indices; a vertex's joint indexes this list
    std::vector<Clip> clips;

    int add_node(std::string name, int parent = -1, Vec3 t = {});
    int find(const std::string& name) const;  // -1 when absent
    // The material of that name, added with the colour when new.
    void material(const Material& m);
};

// Where a node sits in model space at rest (its parents' transforms applied).
struct Affine {
    std::array<float, 9> m{1, 0, 0, 0, 1, 0, 0, 0, 1};  // column-major 3x3
    Vec3 t;
    Vec3 apply(Vec3 v) const;
};
Affine rest_global(const Scene& s, int node);
Affine compose(const Affine& a, const Affine& b);
Affine trs(Vec3 t, Quat r, Vec3 s);

// Bounds of every primitive in model space, the rest pose.
Bounds scene_bounds(const Scene& s);
std::size_t scene_triangles(const Scene& s);

// The glTF binary container bytes; the same scene gives the same bytes.
std::string write_glb(const Scene& s);

}  // namespace art
