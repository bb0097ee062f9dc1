#include "render/mesh.h"

#include <algorithm>

namespace render {

std::optional<Bounds> Mesh::bounds() const {
    if (positions.empty()) return std::nullopt;
    Bounds b{positions[0], positions[0]};
    for (const Vec3& p : positions) {
        b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y), std::min(b.min.z, p.z)};
        b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y), std::max(b.max.z, p.z)};
    }
    return b;
}

bool Mesh::valid() const {
    if (!normals.empty() && normals.size() != positions.size()) return false;
    if (!uvs.empty() && uvs.size() != positions.size()) return false;
    if (indices.size() % 3 != 0) return false;
    return std::all_of(indices.begin(), indices.end(), [&](std::uint32_t i) { return i < positions.size(); });
}

Mesh Mesh::box(Vec3 h) {
    Mesh m;
    // Per face: the normal and two axes spanning it, counter-clockwise seen
    // from outside.
    struct Face {
        Vec3 n, u, v;
    };
    const Face faces[] = {
        {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
    };
    for (const Face& f : faces) {
        auto base = static_cast<std::uint32_t>(m.positions.size());
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& c : corners) {
            Vec3 p = f.n + f.u * c[0] + f.v * c[1];
            m.positions.push_back(p * h);
            m.normals.push_back(f.n);
            m.uvs.push_back({(c[0] + 1) * 0.5f, (1 - c[1]) * 0.5f});
        }
        for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
    }
    return m;
}

Mesh Mesh::plane(float size) {
    const float s = size * 0.5f;
    Mesh m;
    m.positions = {{-s, 0, s}, {s, 0, s}, {s, 0, -s}, {-s, 0, -s}};
    m.normals.assign(4, Vec3{0, 1, 0});
    m.uvs = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    m.indices = {0, 1, 2, 0, 2, 3};
    return m;
}

}  // namespace render
