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

    // The smallest box holding every position (nullopt when there is none).
    std::optional<Bounds> bounds() const;
    // Whether the attribute arrays and indices agree.
    bool valid() const;

    // An axis-aligned box centred on the origin.
    static Mesh box(Vec3 half_extents);
    // A square in the x-z plane facing +y, centred on the origin.
    static Mesh plane(float size);
};

}  // namespace render
