// Shapes built in code: boxes, cylinders, cones, spheres and extruded
// outlines, gathered into primitives (one material each) of a mesh.
//
//   art::Prim p{"Rocks"};
//   art::add_sphere(p, {0, 0.5f, 0}, {0.6f, 0.5f, 0.6f}, 8, 6);
//   art::Bounds b = art::bounds_of(p);
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace art {

struct Vec3 {
    float x = 0, y = 0, z = 0;
};
Vec3 operator+(Vec3 a, Vec3 b);
Vec3 operator-(Vec3 a, Vec3 b);
Vec3 operator*(Vec3 a, float s);
Vec3 mul(Vec3 a, Vec3 b);
float dot(Vec3 a, Vec3 b);
Vec3 cross(Vec3 a, Vec3 b);
Vec3 normalised(Vec3 a);

// Rotation quaternion (x, y, z, w).
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
};
Quat axis_angle(Vec3 axis, float radians);
Quat operator*(Quat a, Quat b);
Vec3 rotate(Quat q, Vec3 v);

struct Vertex {
    Vec3 pos;
    Vec3 normal;
    std::array<float, 2> uv{};
    std::uint8_t joint = 0;  // the one joint a skinned vertex follows
};

// One primitive: triangles of one material.
struct Prim {
    std::string material;
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
};

// Where new shapes' vertices go and what they carry.
struct Pen {
    std::array<float, 2> uv{0.5f, 0.5f};  // every vertex of the shape gets this texel
    std::uint8_t joint = 0;
    Quat turn{};  // applied about the shape's centre before it is placed
};

// Axis-aligned box of the given full size centred on `centre`.
void add_box(Prim& p, Vec3 centre, Vec3 size, const Pen& pen = {});
// Upright cylinder (or frustum) from `base` up by `height`; radii at bottom
// and top; `sides` facets; capped.
void add_cylinder(Prim& p, Vec3 base, float height, float r_bottom, float r_top, int sides, const Pen& pen = {});
void add_cone(Prim& p, Vec3 base, float height, float radius, int sides, const Pen& pen = {});
// Ellipsoid of radii `radii` around `centre`; `jitter` (0..1) bumps each
// vertex by the caller's noise values, one per vertex, taken in order.
void add_sphere(Prim& p, Vec3 centre, Vec3 radii, int sides, int rings, const Pen& pen = {},
                std::span<const float> jitter = {});
// Outline in the xy plane (counter-clockwise), extruded from z = z0 to z1.
void add_extrusion(Prim& p, std::span<const std::array<float, 2>> outline, float z0, float z1, Vec3 offset,
                   const Pen& pen = {});
// Flat quad facing up (+y) or, with `upright`, facing +z; double-faced.
void add_card(Prim& p, Vec3 centre, float width, float height, bool upright, const Pen& pen = {});

struct Bounds {
    Vec3 lo{1e30f, 1e30f, 1e30f};
    Vec3 hi{-1e30f, -1e30f, -1e30f};
    void add(Vec3 v);
    void add(const Bounds& b);
    bool empty() const { return lo.x > hi.x; }
    Vec3 size() const;
};
Bounds bounds_of(const Prim& p);
std::size_t triangle_count(std::span<const Prim> prims);

}  // namespace art
