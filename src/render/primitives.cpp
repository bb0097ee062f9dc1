// Primitive solids built from many faces: the capped cylinder (also the
// prism) and the icosphere.
#include "render/mesh.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

namespace render {

Mesh Mesh::cylinder(float radius, float half_length, std::uint32_t sides, std::uint32_t segments) {
    sides = std::max(sides, 3u);
    segments = std::max(segments, 1u);
    const float tau = 2 * std::numbers::pi_v<float>;
    auto angle = [&](std::uint32_t s) { return tau * static_cast<float>(s) / static_cast<float>(sides); };
    Mesh m;
    // The side: rings from the bottom up, one extra column so that the
    // texture wraps without a seam of shared vertices. Angle 0 is +z.
    for (std::uint32_t g = 0; g <= segments; ++g) {
        const float f = static_cast<float>(g) / static_cast<float>(segments);
        const float y = -half_length + 2 * half_length * f;
        for (std::uint32_t s = 0; s <= sides; ++s) {
            const float a = angle(s);
            const Vec3 n{std::sin(a), 0, std::cos(a)};
            m.positions.push_back({n.x * radius, y, n.z * radius});
            m.normals.push_back(n);
            m.uvs.push_back({static_cast<float>(s) / static_cast<float>(sides), 1 - f});
        }
    }
    const std::uint32_t row = sides + 1;
    for (std::uint32_t g = 0; g < segments; ++g)
        for (std::uint32_t s = 0; s < sides; ++s) {
            const std::uint32_t a = g * row + s, b = a + 1, c = a + row, d = c + 1;
            // Counter-clockwise seen from outside.
            m.indices.insert(m.indices.end(), {a, b, d, a, d, c});
        }
    // The caps: a centre and a ring of their own, so that their normals are
    // flat.
    for (const float side : {1.0f, -1.0f}) {
        const auto centre = static_cast<std::uint32_t>(m.positions.size());
        const float y = side * half_length;
        m.positions.push_back({0, y, 0});
        m.normals.push_back({0, side, 0});
        m.uvs.push_back({0.5f, 0.5f});
        for (std::uint32_t s = 0; s < sides; ++s) {
            const float a = angle(s);
            const float x = std::sin(a), z = std::cos(a);
            m.positions.push_back({x * radius, y, z * radius});
            m.normals.push_back({0, side, 0});
            m.uvs.push_back({0.5f + x * 0.5f, 0.5f - z * 0.5f});
        }
        for (std::uint32_t s = 0; s < sides; ++s) {
            const std::uint32_t p = centre + 1 + s, q = centre + 1 + (s + 1) % sides;
            if (side > 0) m.indices.insert(m.indices.end(), {centre, p, q});
            else m.indices.insert(m.indices.end(), {centre, q, p});
        }
    }
    return m;
}

Mesh Mesh::frustum(float top, float bottom, float height, std::uint32_t sides) {
    sides = std::max(sides, 3u);
    const float tau = 2 * std::numbers::pi_v<float>;
    const float half = height / 2;
    // The side's normal leans up by the slope: outward (sin, cos) scaled by
    // the height, plus the narrowing per metre of rise.
    const float rise = bottom - top;
    const float len = std::sqrt(height * height + rise * rise);
    const float out = len > 0 ? height / len : 1.0f, up = len > 0 ? rise / len : 0.0f;
    Mesh m;
    for (std::uint32_t ring = 0; ring < 2; ++ring) {
        const float y = ring == 0 ? -half : half;
        const float r = ring == 0 ? bottom : top;
        for (std::uint32_t s = 0; s <= sides; ++s) {
            const float a = tau * static_cast<float>(s) / static_cast<float>(sides);
            const float x = std::sin(a), z = std::cos(a);
            m.positions.push_back({x * r, y, z * r});
            m.normals.push_back({x * out, up, z * out});
            m.uvs.push_back({static_cast<float>(s) / static_cast<float>(sides), ring == 0 ? 1.0f : 0.0f});
        }
    }
    const std::uint32_t row = sides + 1;
    for (std::uint32_t s = 0; s < sides; ++s) {
        const std::uint32_t a = s, b = a + 1, c = a + row, d = c + 1;
        m.indices.insert(m.indices.end(), {a, b, d, a, d, c});
    }
    for (const float side : {1.0f, -1.0f}) {
        const auto centre = static_cast<std::uint32_t>(m.positions.size());
        const float y = side * half;
        const float r = side > 0 ? top : bottom;
        m.positions.push_back({0, y, 0});
        m.normals.push_back({0, side, 0});
        m.uvs.push_back({0.5f, 0.5f});
        for (std::uint32_t s = 0; s < sides; ++s) {
            const float a = tau * static_cast<float>(s) / static_cast<float>(sides);
            const float x = std::sin(a), z = std::cos(a);
            m.positions.push_back({x * r, y, z * r});
            m.normals.push_back({0, side, 0});
            m.uvs.push_back({0.5f + x * 0.5f, 0.5f - z * 0.5f});
        }
        for (std::uint32_t s = 0; s < sides; ++s) {
            const std::uint32_t p = centre + 1 + s, q = centre + 1 + (s + 1) % sides;
            if (side > 0) m.indices.insert(m.indices.end(), {centre, p, q});
            else m.indices.insert(m.indices.end(), {centre, q, p});
        }
    }
    return m;
}

Mesh Mesh::icosphere(float radius, std::uint32_t level) {
    const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
    const Vec3 v[12] = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                        {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    // Counter-clockwise seen from outside.
    const std::uint32_t faces[20][3] = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                        {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                        {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                        {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
    const std::uint32_t f = level + 1;  // pieces per edge
    Mesh m;
    // A grid point is a weighted sum of corners; keyed by its corners and
    // weights in corner order, points on shared edges and corners are made
    // once and used by every face that meets there.
    using Key = std::array<std::uint32_t, 6>;
    std::map<Key, std::uint32_t> made;
    auto point = [&](const std::uint32_t (&face)[3], std::uint32_t i, std::uint32_t j) {
        const std::uint32_t w[3] = {f - i - j, i, j};
        std::array<std::pair<std::uint32_t, std::uint32_t>, 3> terms{};
        std::uint32_t n = 0;
        for (int k = 0; k < 3; ++k)
            if (w[k] != 0) terms[n++] = {face[k], w[k]};
        // At most three terms: sorted by hand (std::sort over so few trips a
        // false bounds warning in GCC 12).
        for (std::uint32_t a = 1; a < n; ++a)
            for (std::uint32_t b = a; b > 0 && terms[b] < terms[b - 1]; --b) std::swap(terms[b], terms[b - 1]);
        Key key{};
        key.fill(0xffffffffu);
        for (std::uint32_t k = 0; k < n; ++k) {
            key[2 * k] = terms[k].first;
            key[2 * k + 1] = terms[k].second;
        }
        auto [it, fresh] = made.try_emplace(key, static_cast<std::uint32_t>(m.positions.size()));
        if (fresh) {
            Vec3 p = v[face[0]] * static_cast<float>(w[0]) + v[face[1]] * static_cast<float>(w[1]) +
                     v[face[2]] * static_cast<float>(w[2]);
            const Vec3 n = p * (1.0f / std::sqrt(dot(p, p)));
            p = n * radius;
            m.positions.push_back(p);
            m.normals.push_back(n);
            m.uvs.push_back({0.5f + n.x * 0.5f, 0.5f - n.y * 0.5f});
        }
        return it->second;
    };
    for (const auto& face : faces) {
        for (std::uint32_t i = 0; i < f; ++i)
            for (std::uint32_t j = 0; i + j < f; ++j) {
                const std::uint32_t a = point(face, i, j), b = point(face, i + 1, j), c = point(face, i, j + 1);
                m.indices.insert(m.indices.end(), {a, b, c});
                if (i + j + 2 <= f) {
                    const std::uint32_t d = point(face, i + 1, j + 1);
                    m.indices.insert(m.indices.end(), {b, d, c});
                }
            }
    }
    return m;
}

}  // namespace render
