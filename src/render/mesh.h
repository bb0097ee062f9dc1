// Meshes: triangle lists kept on the CPU (positions, normals, texture
// coordinates, vertex colours, indices) with their bounds. The renderer uploads each mesh
// once into one vertex and one index buffer shared by every renderable
// that shows it, and again whenever the asset is modified.
#pragma once

#include "engine/transform.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace render {

using engine::Vec3;

struct Bounds {
    Vec3 min;
    Vec3 max;
    friend bool operator==(const Bounds&, const Bounds&) = default;
    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 half_extents() const { return (max - min) * 0.5f; }
};

// Why a mesh could not take another one in.
struct MergeError {
    std::string message;
};

struct Mesh {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;                   // one per position, or empty (then flat up)
    std::vector<std::array<float, 2>> uvs;       // one per position, or empty (then zero)
    // A second texture-coordinate set, one per position, or empty (then the
    // mesh has none): materials that ask for it read it as their second UV.
    std::vector<std::array<float, 2>> uvs2;
    // Linear RGBA, one per position, or empty (then white). The standard
    // material multiplies its base colour by it.
    std::vector<std::array<float, 4>> colors;
    std::vector<std::uint32_t> indices;          // triangles
    // Skinning: four joints (indices into the skin's joint list) and their
    // weights per position, or both empty for a rigid mesh.
    std::vector<std::array<std::uint16_t, 4>> joints;
    std::vector<std::array<float, 4>> weights;

    bool skinned() const { return !joints.empty(); }

    // The smallest box holding every position (nullopt when there is none).
    std::optional<Bounds> bounds() const;
    // Whether the attribute arrays and indices agree.
    bool valid() const;

    // Scales, rotates and then moves every position by the placement; the
    // normals turn with it (and stay at right angles to a scaled surface).
    void transform(const engine::Transform& placement);
    // Appends the other mesh's vertices and triangles. Both must carry the
    // same vertex attributes; when they do not, this mesh is left as it was
    // and the error names the attribute.
    std::optional<MergeError> merge(const Mesh& other);
    // Smooth normals: per vertex the normalised sum of the normals of the
    // triangles that use it, each weighted by its area.
    void compute_smooth_normals();

    // An axis-aligned box centred on the origin.
    static Mesh box(Vec3 half_extents);
    // A square in the x-z plane facing +y, centred on the origin.
    static Mesh plane(float size);
    // An icosahedron (twelve corners, twenty faces) of this radius.
    static Mesh icosahedron(float radius);
    // A ring about the y axis: tube radius `minor`, centre circle `major`.
    static Mesh torus(float minor, float major, std::uint32_t rings = 24, std::uint32_t sides = 12);
    // A cone standing on y = -height / 2 with its tip at +height / 2.
    static Mesh cone(float radius, float height, std::uint32_t sides = 24);
    // A flat disc in the x-y plane facing +z, centred on the origin.
    static Mesh circle(float radius, std::uint32_t sides = 32);
    // A cylinder along y with both end caps, `half_length` each side of the
    // origin: `sides` around (at least 3; six make a prism), `segments` along
    // its length (at least 1). Smooth sides, flat caps.
    static Mesh cylinder(float radius, float half_length, std::uint32_t sides = 24, std::uint32_t segments = 1);
    // A cone cut flat at the top: radius `bottom` at y = -height / 2,
    // `top` at +height / 2, both ends capped, `sides` around (at least 3).
    // Smooth sides sloped as the surface is, flat caps.
    static Mesh frustum(float top, float bottom, float height, std::uint32_t sides = 24);
    // A sphere of `sectors` columns round the y axis (at least 3) and
    // `stacks` rows from the top pole to the bottom one (at least 2):
    // (sectors + 1) × (stacks + 1) vertices with the seam doubled, outward
    // normals, u round and v down, no triangle of zero area at the poles.
    static Mesh uv_sphere(float radius, std::uint32_t sectors, std::uint32_t stacks);
    // A sphere made from an icosahedron whose edges are each split into
    // `level` + 1 equal pieces, every vertex pushed out to the radius: level
    // 0 is the icosahedron (12 vertices, 20 triangles), level 2 has 92
    // vertices and 180 triangles. Vertices are shared, normals smooth.
    static Mesh icosphere(float radius, std::uint32_t level);
};

}  // namespace render
