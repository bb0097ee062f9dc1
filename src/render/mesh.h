// Meshes: triangle lists kept on the CPU (positions, normals, texture
// coordinates, indices) with their bounds. The renderer uploads each mesh
// once into one vertex and one index buffer shared by every renderable
// that shows it, and again whenever the asset is modified.
#pragma once

#include "engine/transform.h"

#include <array>
#include <cstdint>
#include <optional>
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

struct Mesh {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;                   // one per position, or empty (then flat up)
    std::vector<std::array<float, 2>> uvs;       // one per position, or empty (then zero)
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
};

}  // namespace render
