/*
 * Builds simple solids by appending vertices and triangles to a primitive, on top of a small set
 * of vector and quaternion operations. A builder notes the current vertex count, pushes its shape
 * unturned, then passes that count to finish, which turns the new vertices about an anchor and
 * stamps the pen's texel and joint on them. Indices count from the start of the primitive, so
 * shapes can follow one another in the same lists without disturbing earlier ones. Triangles wind
 * counter-clockwise seen from outside, and both caps and sides depend on that order.
 */
#include "geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace art {

Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
Vec3 mul(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
// A vector of almost no length becomes straight up instead of dividing by zero, so a collapsed
// quad still gets a unit normal and a zero axis turns about +y.
Vec3 normalised(Vec3 a) {
    float l = std::sqrt(dot(a, a));
    return l > 1e-12f ? a * (1.0f / l) : Vec3{0, 1, 0};
}

Quat axis_angle(Vec3 axis, float radians) {
    Vec3 n = normalised(axis);
    float s = std::sin(radians * 0.5f);
    return {n.x * s, n.y * s, n.z * s, std::cos(radians * 0.5f)};
}

// The order matters: rotating by a * b turns by b first and then by a.
Quat operator*(Quat a, Quat b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Expects a unit quaternion, as axis_angle returns. A quarter turn about +y is (0, 0.707, 0,
// 0.707); for v = +x, t is (0, 0, -1.414), and the sum (1, 0, 0) + (0, 0, -1) + (-1, 0, 0) gives
// -z.
Vec3 rotate(Quat q, Vec3 v) {
    Vec3 u{q.x, q.y, q.z};
    Vec3 t = cross(u, v) * 2.0f;
    return v + t * q.w + cross(u, t);
}

namespace {

constexpr float tau = 2.0f * std::numbers::pi_v<float>;

// Appends the vertices [first, end) turned about `anchor` by the pen.
void finish(Prim& p, std::size_t first, Vec3 anchor, const Pen& pen) {
    // Rewrites vertices that are already in the list, so a builder calls it once, after its last
    // push; a second call would turn the shape again. Normals are directions and turn without the
    // anchor.
    for (std::size_t i = first; i < p.vertices.size(); ++i) {
        Vertex& v = p.vertices[i];
        v.pos = anchor + rotate(pen.turn, v.pos - anchor);
        v.normal = rotate(pen.turn, v.normal);
        v.uv = pen.uv;
        v.joint = pen.joint;
    }
}

std::uint32_t push(Prim& p, Vec3 pos, Vec3 normal) {
    p.vertices.push_back({pos, normal, {}, 0});
    return static_cast<std::uint32_t>(p.vertices.size() - 1);
}

// The normal comes from the first three corners, so the fourth must lie in their plane. The four
// vertices are new for each quad, which keeps the edges between neighbouring faces hard.
void quad(Prim& p, Vec3 a, Vec3 b, Vec3 c, Vec3 d) {  // counter-clockwise seen from outside
    Vec3 n = normalised(cross(b - a, c - a));
    std::uint32_t i = push(p, a, n);
    push(p, b, n);
    push(p, c, n);
    push(p, d, n);
    p.indices.insert(p.indices.end(), {i, i + 1, i + 2, i, i + 2, i + 3});
}

}  // namespace

void add_box(Prim& p, Vec3 c, Vec3 s, const Pen& pen) {
    std::size_t first = p.vertices.size();
    Vec3 h = s * 0.5f;
    auto at = [&](float x, float y, float z) { return Vec3{c.x + x * h.x, c.y + y * h.y, c.z + z * h.z}; };
    quad(p, at(-1, -1, 1), at(1, -1, 1), at(1, 1, 1), at(-1, 1, 1));      // +z
    quad(p, at(1, -1, -1), at(-1, -1, -1), at(-1, 1, -1), at(1, 1, -1));  // -z
    quad(p, at(1, -1, 1), at(1, -1, -1), at(1, 1, -1), at(1, 1, 1));      // +x
    quad(p, at(-1, -1, -1), at(-1, -1, 1), at(-1, 1, 1), at(-1, 1, -1));  // -x
    quad(p, at(-1, 1, 1), at(1, 1, 1), at(1, 1, -1), at(-1, 1, -1));      // +y
    quad(p, at(-1, -1, -1), at(1, -1, -1), at(1, -1, 1), at(-1, -1, 1));  // -y
    finish(p, first, c, pen);
}

void add_cylinder(Prim& p, Vec3 base, float height, float r0, float r1, int sides, const Pen& pen) {
    std::size_t first = p.vertices.size();
    sides = std::max(sides, 3);
    // Radius lost per unit of height, used as the upward part of the side normal. With r0 = 1, r1
    // = 0 and height 1 it is 1, so the normal leans up by 45 degrees; a straight cylinder gives 0.
    float slope = (r0 - r1) / std::max(height, 1e-6f);
    auto n = static_cast<std::uint32_t>(sides);
    // Each cap is a fan over its own rim (flat, so its rim does not share the
    // side's normals); a zero radius leaves the cap out.
    for (int end = 0; end < 2; ++end) {
        float r = end == 0 ? r1 : r0;
        if (r <= 1e-6f) continue;
        float y = end == 0 ? height : 0.0f;
        Vec3 up{0, end == 0 ? 1.0f : -1.0f, 0};
        std::uint32_t rim = static_cast<std::uint32_t>(p.vertices.size());
        for (int i = 0; i < sides; ++i) {
            float a = tau * static_cast<float>(i) / static_cast<float>(sides);
            push(p, base + Vec3{std::sin(a) * r, y, std::cos(a) * r}, up);
        }
        for (std::uint32_t i = 1; i + 1 < n; ++i) {
            if (end == 0) p.indices.insert(p.indices.end(), {rim, rim + i, rim + i + 1});
            else p.indices.insert(p.indices.end(), {rim, rim + i + 1, rim + i});
        }
    }
    // The side: a ring of shared vertices at each end.
    std::uint32_t ring = static_cast<std::uint32_t>(p.vertices.size());
    for (int i = 0; i < sides; ++i) {
        float a = tau * static_cast<float>(i) / static_cast<float>(sides);
        Vec3 d{std::sin(a), 0, std::cos(a)};
        Vec3 nr = normalised(Vec3{d.x, slope, d.z});
        push(p, base + d * r0, nr);
        push(p, base + d * r1 + Vec3{0, height, 0}, nr);
    }
    for (std::uint32_t i = 0; i < n; ++i) {
        std::uint32_t j = (i + 1) % n;
        std::uint32_t b0 = ring + 2 * i, t0 = b0 + 1, b1 = ring + 2 * j, t1 = b1 + 1;
        // Where an end has shrunk to a point, its two ring vertices coincide and the triangle
        // using both would have no area. A cone therefore keeps one side triangle per facet.
        if (r0 > 1e-6f) p.indices.insert(p.indices.end(), {b0, b1, t1});
        if (r1 > 1e-6f) p.indices.insert(p.indices.end(), {b0, t1, t0});
    }
    finish(p, first, base, pen);
}

void add_cone(Prim& p, Vec3 base, float height, float radius, int sides, const Pen& pen) {
    add_cylinder(p, base, height, radius, 0.0f, sides, pen);
}

void add_sphere(Prim& p, Vec3 c, Vec3 r, int sides, int rings, const Pen& pen, std::span<const float> jitter) {
    std::size_t first = p.vertices.size();
    sides = std::max(sides, 3);
    rings = std::max(rings, 2);
    // On an ellipsoid the normal follows the direction divided by the radii, not the direction
    // itself, so no radius may be zero.
    auto normal_at = [&](Vec3 d) { return normalised(Vec3{d.x / r.x, d.y / r.y, d.z / r.z}); };
    // One vertex per pole and no seam column: a shape takes one texel, so
    // nothing differs between the copies a wrapped layout would need.
    auto north = push(p, c + Vec3{0, r.y, 0}, {0, 1, 0});
    // The grid's first row belongs to the pole, which takes no bump. With 8 sides, ring 1 reads
    // values 8 to 15 and ring 2 reads 16 to 23; the modulo below starts over when the span is
    // shorter.
    std::size_t k = static_cast<std::size_t>(sides);  // bumps are taken per ring of the full grid
    for (int j = 1; j < rings; ++j) {
        float v = std::numbers::pi_v<float> * static_cast<float>(j) / static_cast<float>(rings);
        for (int i = 0; i < sides; ++i) {
            float u = tau * static_cast<float>(i) / static_cast<float>(sides);
            Vec3 d{std::sin(v) * std::sin(u), std::cos(v), std::sin(v) * std::cos(u)};
            float bump = jitter.empty() ? 1.0f : 1.0f + jitter[(k + static_cast<std::size_t>(i)) % jitter.size()];
            push(p, c + mul(d, r) * bump, normal_at(d));
        }
        k += static_cast<std::size_t>(sides);
    }
    auto south = push(p, c - Vec3{0, r.y, 0}, {0, -1, 0});
    // Skips the north pole and wraps i, so i = sides is the first vertex of the ring again and the
    // last facet closes.
    auto at = [&](int j, int i) {  // ring j in 1..rings-1
        return static_cast<std::uint32_t>(first + 1 + static_cast<std::size_t>((j - 1) * sides + i % sides));
    };
    for (int i = 0; i < sides; ++i) {
        p.indices.insert(p.indices.end(), {north, at(1, i), at(1, i + 1)});
        p.indices.insert(p.indices.end(), {at(rings - 1, i + 1), at(rings - 1, i), south});
    }
    for (int j = 1; j + 1 < rings; ++j)
        for (int i = 0; i < sides; ++i)
            p.indices.insert(p.indices.end(), {at(j, i + 1), at(j, i), at(j + 1, i), at(j, i + 1), at(j + 1, i), at(j + 1, i + 1)});
    finish(p, first, c, pen);
}

void add_extrusion(Prim& p, std::span<const std::array<float, 2>> outline, float z0, float z1, Vec3 off,
                   const Pen& pen) {
    std::size_t first = p.vertices.size();
    std::size_t n = outline.size();
    if (n < 3) return;
    for (std::size_t i = 0; i < n; ++i) {
        auto a = outline[i], b = outline[(i + 1) % n];
        quad(p, off + Vec3{a[0], a[1], z1}, off + Vec3{a[0], a[1], z0}, off + Vec3{b[0], b[1], z0},
             off + Vec3{b[0], b[1], z1});
    }
    // Caps as fans: the outlines used here are star-shaped about their first point.
    for (float z : {z0, z1}) {
        Vec3 nz{0, 0, z == z1 ? 1.0f : -1.0f};
        std::uint32_t base = static_cast<std::uint32_t>(p.vertices.size());
        for (auto q : outline) push(p, off + Vec3{q[0], q[1], z}, nz);
        for (std::uint32_t i = 1; i + 1 < n; ++i) {
            if (z == z1) p.indices.insert(p.indices.end(), {base, base + i, base + i + 1});
            else p.indices.insert(p.indices.end(), {base, base + i + 1, base + i});
        }
    }
    // The turn pivots about the offset, that is about the outline's own origin at z = 0, which
    // need not be the middle of the solid.
    finish(p, first, off, pen);
}

void add_card(Prim& p, Vec3 c, float w, float h, bool upright, const Pen& pen) {
    std::size_t first = p.vertices.size();
    float a = w * 0.5f, b = h * 0.5f;
    // The same four corners are pushed twice in opposite order. Each side has its own normal, so
    // the card is lit properly and survives back-face culling from either side.
    if (upright) {
        quad(p, c + Vec3{-a, -b, 0}, c + Vec3{a, -b, 0}, c + Vec3{a, b, 0}, c + Vec3{-a, b, 0});
        quad(p, c + Vec3{a, -b, 0}, c + Vec3{-a, -b, 0}, c + Vec3{-a, b, 0}, c + Vec3{a, b, 0});
    } else {
        quad(p, c + Vec3{-a, 0, b}, c + Vec3{a, 0, b}, c + Vec3{a, 0, -b}, c + Vec3{-a, 0, -b});
        quad(p, c + Vec3{-a, 0, -b}, c + Vec3{a, 0, -b}, c + Vec3{a, 0, b}, c + Vec3{-a, 0, b});
    }
    finish(p, first, c, pen);
}

void Bounds::add(Vec3 v) {
    lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
    hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
}
void Bounds::add(const Bounds& b) {
    // An empty box holds lo = 1e30 and hi = -1e30; adding those corners as points would blow this
    // one up to the full range.
    if (b.empty()) return;
    add(b.lo);
    add(b.hi);
}
Vec3 Bounds::size() const { return empty() ? Vec3{} : hi - lo; }

Bounds bounds_of(const Prim& p) {
    Bounds b;
    for (const Vertex& v : p.vertices) b.add(v.pos);
    return b;
}

std::size_t triangle_count(std::span<const Prim> prims) {
    std::size_t n = 0;
    for (const Prim& p : prims) n += p.indices.size() / 3;
    return n;
}

}  // namespace art
