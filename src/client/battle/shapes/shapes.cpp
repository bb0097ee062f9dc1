/*
 * Computes the vertices and triangle indices of simple solids and flat shapes as plain CPU meshes.
 * The builders don't depend on each other and keep nothing between calls. The round shapes walk
 * the circle in equal angular steps and repeat the first column at the end, so the texture
 * coordinate can run from 0 to 1 without jumping back across the seam.
 */
#include "client/battle/shapes/shapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace client::battle::shapes {

namespace {
constexpr float tau = 2.0f * std::numbers::pi_v<float>;
}

render::Mesh capsule(float radius, float half_length, std::uint32_t segments, std::uint32_t rings) {
    // Fewer than three columns enclose no volume, and zero rings would divide by zero in the
    // latitude below.
    segments = std::max(segments, 3u);
    rings = std::max(rings, 1u);
    render::Mesh m;
    // Latitude rows from the top pole to the bottom pole; the two rows at
    // the equator of each half sphere are shifted apart by the cylinder.
    const std::uint32_t rows = 2 * rings + 2;  // both equators doubled
    for (std::uint32_t r = 0; r < rows; ++r) {
        const bool upper = r <= rings;
        // With rings = 8 there are 18 rows, and r = 8 and r = 9 both get step 8, the equator. The
        // first is raised by half_length and the second lowered by it, so the quads between them
        // become the cylinder wall.
        const std::uint32_t k = upper ? r : r - 1;  // latitude step 0..2*rings
        const float phi = std::numbers::pi_v<float> * static_cast<float>(k) / static_cast<float>(2 * rings);
        const float ny = std::cos(phi), ring = std::sin(phi);
        const float y = ny * radius + (upper ? half_length : -half_length);
        for (std::uint32_t s = 0; s <= segments; ++s) {
            const float a = tau * static_cast<float>(s) / static_cast<float>(segments);
            const float nx = ring * std::sin(a), nz = ring * std::cos(a);
            m.positions.push_back({nx * radius, y, nz * radius});
            m.normals.push_back({nx, ny, nz});
            m.uvs.push_back({static_cast<float>(s) / static_cast<float>(segments),
                             static_cast<float>(r) / static_cast<float>(rows - 1)});
        }
    }
    const std::uint32_t stride = segments + 1;
    for (std::uint32_t r = 0; r + 1 < rows; ++r) {
        for (std::uint32_t s = 0; s < segments; ++s) {
            // Vertex b lies straight below a, one row down. At the poles a whole row falls on one
            // point, so one triangle of each quad there has practically no area.
            const std::uint32_t a = r * stride + s, b = a + stride;
            m.indices.insert(m.indices.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
    }
    return m;
}

// The mesh builder is given half extents, so the full sizes are halved here.
render::Mesh box(float width, float height, float length) {
    return render::Mesh::box({width * 0.5f, height * 0.5f, length * 0.5f});
}

render::Mesh plane(float half) {
    render::Mesh m;
    m.positions = {{-half, 0, -half}, {half, 0, -half}, {half, 0, half}, {-half, 0, half}};
    m.normals.assign(4, {0, 1, 0});
    m.uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Counter-clockwise seen from above.
    m.indices = {0, 2, 1, 0, 3, 2};
    return m;
}

render::Mesh annulus(float inner, float outer, std::uint32_t segments) {
    segments = std::max(segments, 3u);
    render::Mesh m;
    for (std::uint32_t s = 0; s <= segments; ++s) {
        const float a = tau * static_cast<float>(s) / static_cast<float>(segments);
        const float c = std::cos(a), n = std::sin(a);
        const float u = static_cast<float>(s) / static_cast<float>(segments);
        m.positions.push_back({c * inner, n * inner, 0});
        m.positions.push_back({c * outer, n * outer, 0});
        m.normals.push_back({0, 0, 1});
        m.normals.push_back({0, 0, 1});
        m.uvs.push_back({u, 0});
        m.uvs.push_back({u, 1});
    }
    for (std::uint32_t s = 0; s < segments; ++s) {
        // Each step pushed an inner and then an outer vertex: i and i + 1 belong to this column, i
        // + 2 and i + 3 to the next.
        const std::uint32_t i = 2 * s;
        // Counter-clockwise seen from +z.
        m.indices.insert(m.indices.end(), {i, i + 1, i + 3, i, i + 3, i + 2});
    }
    return m;
}

}  // namespace client::battle::shapes
