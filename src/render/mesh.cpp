/*
 * Measures and checks triangle meshes, and builds the basic solids and flat shapes from formulas.
 * Each builder appends positions, normals and texture coordinates in step, one of each per vertex,
 * then indices that wind counter-clockwise seen from the front or outside. Vertices are shared
 * where the surface is smooth and repeated where a normal or texture coordinate has to jump. The
 * builders keep no state and return the mesh by value.
 */
#include "render/mesh.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace render {

std::optional<Bounds> Mesh::bounds() const {
    if (positions.empty()) return std::nullopt;
    // Starts from the first position, not from zero, so a mesh away from the origin gets a tight
    // box: (2,0,0) and (5,1,0) give exactly those two corners.
    Bounds b{positions[0], positions[0]};
    for (const Vec3& p : positions) {
        // The running value has to stay the first argument: std::min and std::max return it when
        // the comparison fails, so a NaN in a later position is passed over. A NaN in the first
        // position stays.
        b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y), std::min(b.min.z, p.z)};
        b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y), std::max(b.max.z, p.z)};
    }
    return b;
}

// An empty optional array passes, since it means the attribute is absent. A mesh with nothing in
// it passes too, though bounds() has no box for it, so callers that need geometry must check for
// that themselves.
bool Mesh::valid() const {
    if (!normals.empty() && normals.size() != positions.size()) return false;
    if (!uvs.empty() && uvs.size() != positions.size()) return false;
    if (!uvs2.empty() && uvs2.size() != positions.size()) return false;
    if (!colors.empty() && colors.size() != positions.size()) return false;
    // Compared with each other first, so that joints without weights, or weights without joints,
    // fail; the next check then covers both arrays.
    if (joints.size() != weights.size()) return false;
    if (!joints.empty() && joints.size() != positions.size()) return false;
    if (indices.size() % 3 != 0) return false;
    return std::all_of(indices.begin(), indices.end(), [&](std::uint32_t i) { return i < positions.size(); });
}

// Makes 24 vertices and 36 indices: each face has four corners of its own, because a corner shared
// by three faces could hold only one normal. The half extents should be positive, as a single
// negative one mirrors the box and turns its winding inside out.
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
            // Gives a corner of the cube from -1 to 1, which the half extents then stretch. On the
            // +y face, c = (1, -1) gives (1, 1, 1), and with h = (2, 1, 3) the corner (2, 1, 3).
            Vec3 p = f.n + f.u * c[0] + f.v * c[1];
            m.positions.push_back(p * h);
            m.normals.push_back(f.n);
            // v runs downwards: corner (-1, -1) gets (0, 1) and corner (-1, 1) gets (0, 0).
            m.uvs.push_back({(c[0] + 1) * 0.5f, (1 - c[1]) * 0.5f});
        }
        for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
    }
    return m;
}

Mesh Mesh::plane(float size) {
    const float s = size * 0.5f;
    Mesh m;
    // Starting on the +z side and going towards +x makes the winding counter-clockwise from above,
    // in keeping with the +y normals.
    m.positions = {{-s, 0, s}, {s, 0, s}, {s, 0, -s}, {-s, 0, -s}};
    m.normals.assign(4, Vec3{0, 1, 0});
    m.uvs = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    m.indices = {0, 1, 2, 0, 2, 3};
    return m;
}

Mesh Mesh::icosahedron(float radius) {
    // Flat faces: three corners of its own per face, so the normals are the
    // faces'.
    const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
    const Vec3 v[12] = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                        {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    // The winding matters twice, as the normal is taken from the same corner order: swapping two
    // corners would turn both the face and its normal inwards.
    const std::uint32_t f[20][3] = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                    {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                    {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                    {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
    // The corners above lie sqrt(1 + t * t), about 1.902, from the origin, so radius 1 gives a
    // factor of about 0.526.
    const float k = radius / std::sqrt(1 + t * t);
    Mesh m;
    for (const auto& face : f) {
        const Vec3 a = v[face[0]] * k, b = v[face[1]] * k, c = v[face[2]] * k;
        Vec3 n = cross(b - a, c - a);
        const float len = std::sqrt(dot(n, n));
        n = n * (1.0f / len);
        for (const Vec3& p : {a, b, c}) {
            m.indices.push_back(static_cast<std::uint32_t>(m.positions.size()));
            m.positions.push_back(p);
            m.normals.push_back(n);
            // A flat projection along z, so front and back show the same part of the image. The
            // radius must not be zero, here or for the normal's length above.
            m.uvs.push_back({0.5f + p.x / (2 * radius), 0.5f - p.y / (2 * radius)});
        }
    }
    return m;
}

// Both loops include their last step, which doubles the seams so that texture coordinates can
// reach 1 where they also start at 0. The defaults give 25 × 13 = 325 vertices and 576 triangles.
// Neither count is clamped, and both are divided by, so they must be at least 1, and at least 3 to
// enclose a volume.
Mesh Mesh::torus(float minor, float major, std::uint32_t rings, std::uint32_t sides) {
    Mesh m;
    const float tau = 2 * std::numbers::pi_v<float>;
    for (std::uint32_t i = 0; i <= rings; ++i) {
        const float u = tau * static_cast<float>(i) / static_cast<float>(rings);
        const Vec3 centre{major * std::cos(u), 0, major * std::sin(u)};
        for (std::uint32_t j = 0; j <= sides; ++j) {
            const float a = tau * static_cast<float>(j) / static_cast<float>(sides);
            // Already of unit length, so it serves as the normal and, times the tube radius, as
            // the offset from the centre circle.
            const Vec3 n{std::cos(a) * std::cos(u), std::sin(a), std::cos(a) * std::sin(u)};
            m.positions.push_back(centre + n * minor);
            m.normals.push_back(n);
            m.uvs.push_back({static_cast<float>(i) / static_cast<float>(rings), static_cast<float>(j) / static_cast<float>(sides)});
        }
    }
    const std::uint32_t row = sides + 1;
    for (std::uint32_t i = 0; i < rings; ++i)
        for (std::uint32_t j = 0; j < sides; ++j) {
            // The same point of the tube on two neighbouring rings: with 12 sides a row is 13
            // long, so i = 1, j = 2 gives a = 15 and b = 28.
            const std::uint32_t a = i * row + j, b = (i + 1) * row + j;
            for (std::uint32_t k : {a, a + 1, b, b, a + 1, b + 1}) m.indices.push_back(k);
        }
    return m;
}

Mesh Mesh::uv_sphere(float radius, std::uint32_t sectors, std::uint32_t stacks) {
    // Fewer would enclose nothing, and zero would divide by zero below.
    sectors = std::max<std::uint32_t>(sectors, 3);
    stacks = std::max<std::uint32_t>(stacks, 2);
    Mesh m;
    const float pi = std::numbers::pi_v<float>;
    for (std::uint32_t i = 0; i <= stacks; ++i) {
        const float phi = pi * static_cast<float>(i) / static_cast<float>(stacks);
        for (std::uint32_t j = 0; j <= sectors; ++j) {
            const float theta = 2 * pi * static_cast<float>(j) / static_cast<float>(sectors);
            const Vec3 n{std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta)};
            m.positions.push_back(n * radius);
            m.normals.push_back(n);
            m.uvs.push_back({static_cast<float>(j) / static_cast<float>(sectors), static_cast<float>(i) / static_cast<float>(stacks)});
        }
    }
    const std::uint32_t row = sectors + 1;
    // Yields 2 * sectors * (stacks - 1) triangles: the smallest sphere, 3 by 2, has 6 over its 12
    // vertices.
    for (std::uint32_t i = 0; i < stacks; ++i)
        for (std::uint32_t j = 0; j < sectors; ++j) {
            const std::uint32_t a = i * row + j, b = (i + 1) * row + j;
            // Counter-clockwise seen from outside; the pole rows keep one
            // triangle of each quad, the other has no area.
            if (i != 0) m.indices.insert(m.indices.end(), {a, a + 1, b});
            if (i + 1 != stacks) m.indices.insert(m.indices.end(), {a + 1, b + 1, b});
        }
    return m;
}

Mesh Mesh::cone(float radius, float height, std::uint32_t sides) {
    Mesh m;
    const float tau = 2 * std::numbers::pi_v<float>;
    const float h = height / 2;
    // The outward normal leans up by radius over height: radius 1 and height 2 give (1, 0.5)
    // before normalising, about (0.894, 0.447). The height must not be zero.
    const float slope = radius / height;
    for (std::uint32_t i = 0; i < sides; ++i) {
        const float a0 = tau * static_cast<float>(i) / static_cast<float>(sides);
        const float a1 = tau * static_cast<float>(i + 1) / static_cast<float>(sides);
        // The tip has no single normal, so each side gives its own copy the direction halfway
        // between its two edges.
        const float am = (a0 + a1) / 2;
        auto side_normal = [&](float a) {
            Vec3 n{std::cos(a), slope, std::sin(a)};
            return n * (1.0f / std::sqrt(dot(n, n)));
        };
        const Vec3 p0{radius * std::cos(a0), -h, radius * std::sin(a0)}, p1{radius * std::cos(a1), -h, radius * std::sin(a1)};
        const auto base = static_cast<std::uint32_t>(m.positions.size());
        // Side (counter-clockwise from outside), then the bottom cap.
        m.positions.insert(m.positions.end(), {p0, Vec3{0, h, 0}, p1, p0, p1, Vec3{0, -h, 0}});
        m.normals.insert(m.normals.end(), {side_normal(a0), side_normal(am), side_normal(a1), Vec3{0, -1, 0},
                                           Vec3{0, -1, 0}, Vec3{0, -1, 0}});
        for (int k = 0; k < 6; ++k) m.uvs.push_back({0, 0});
        for (std::uint32_t k : {0u, 1u, 2u, 3u, 4u, 5u}) m.indices.push_back(base + k);
    }
    return m;
}

Mesh Mesh::circle(float radius, std::uint32_t sides) {
    sides = std::max<std::uint32_t>(sides, 3);
    Mesh m;
    const float tau = 2 * std::numbers::pi_v<float>;
    m.positions.push_back({0, 0, 0});
    m.normals.push_back({0, 0, 1});
    m.uvs.push_back({0.5f, 0.5f});
    for (std::uint32_t i = 0; i < sides; ++i) {
        const float a = tau * static_cast<float>(i) / static_cast<float>(sides);
        const float c = std::cos(a), s = std::sin(a);
        m.positions.push_back({radius * c, radius * s, 0});
        m.normals.push_back({0, 0, 1});
        m.uvs.push_back({0.5f + 0.5f * c, 0.5f - 0.5f * s});
    }
    // Counter-clockwise seen from +z.
    for (std::uint32_t i = 0; i < sides; ++i) {
        // The centre is vertex 0 and the rim starts at 1, so the last triangle has to wrap to 1,
        // not 0: with 4 sides, i = 0 gives (0, 1, 2) and i = 3 gives (0, 4, 1).
        const std::uint32_t next = i + 1 == sides ? 1 : i + 2;
        for (std::uint32_t k : {0u, i + 1, next}) m.indices.push_back(k);
    }
    return m;
}

}  // namespace render
