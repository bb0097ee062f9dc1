/*
 * Builds a closed cylinder standing along y and centred on the origin, as one indexed triangle
 * mesh. The wall goes in first, then the top and bottom caps, each part appending its vertices
 * before the indices that refer to them. Wall and caps share no vertices, because their normals
 * differ at the rim.
 */
#include <algorithm>
#include <cmath>
#include <numbers>

#include "client/battle/shapes/shapes.h"

namespace client::battle::shapes {

render::Mesh cylinder(float radius, float height, std::uint32_t segments) {
    // With 0 the angle would divide by zero, and 1 or 2 would enclose no volume.
    segments = std::max(segments, 3u);
    constexpr float tau = 2.0f * std::numbers::pi_v<float>;
    const float h = height * 0.5f;
    render::Mesh m;
    // The wall: a column of two rows per step round, normals outward.
    for (std::uint32_t s = 0; s <= segments; ++s) {
        // The last step repeats the first column's place with u at 1, so the texture does not run
        // backwards across the final face.
        const float a = tau * static_cast<float>(s) / static_cast<float>(segments);
        const float x = std::sin(a), z = std::cos(a);
        const float u = static_cast<float>(s) / static_cast<float>(segments);
        m.positions.push_back({x * radius, h, z * radius});
        m.positions.push_back({x * radius, -h, z * radius});
        m.normals.push_back({x, 0, z});
        m.normals.push_back({x, 0, z});
        m.uvs.push_back({u, 0});
        m.uvs.push_back({u, 1});
    }
    for (std::uint32_t s = 0; s < segments; ++s) {
        const std::uint32_t i = 2 * s;
        // Counter-clockwise seen from outside.
        m.indices.insert(m.indices.end(), {i, i + 1, i + 2, i + 2, i + 1, i + 3});
    }
    // The caps: a centre and a ring each, facing up and down.
    for (const float side : {1.0f, -1.0f}) {
        // Must be read before the centre is pushed: with 6 segments the wall holds 14 vertices, so
        // the caps start at 14 and 22.
        const auto centre = static_cast<std::uint32_t>(m.positions.size());
        m.positions.push_back({0, side * h, 0});
        m.normals.push_back({0, side, 0});
        m.uvs.push_back({0.5f, 0.5f});
        for (std::uint32_t s = 0; s <= segments; ++s) {
            const float a = tau * static_cast<float>(s) / static_cast<float>(segments);
            const float x = std::sin(a), z = std::cos(a);
            m.positions.push_back({x * radius, side * h, z * radius});
            m.normals.push_back({0, side, 0});
            m.uvs.push_back({0.5f + 0.5f * x, 0.5f + 0.5f * z});
        }
        for (std::uint32_t s = 0; s < segments; ++s) {
            const std::uint32_t a = centre + 1 + s, b = a + 1;
            // The bottom swaps a and b so that it winds counter-clockwise seen from below.
            if (side > 0) m.indices.insert(m.indices.end(), {centre, a, b});
            else m.indices.insert(m.indices.end(), {centre, b, a});
        }
    }
    return m;
}

}  // namespace client::battle::shapes
