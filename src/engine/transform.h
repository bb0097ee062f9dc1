// Placement of entities: a local Transform (translation, rotation, scale)
// relative to the parent, and the GlobalTransform the propagation derives
// from it in PostUpdate. Only entities whose transform or parent changed
// are recomputed, and below them only as far as a global map really
// changes: a map is written and marked changed only when its value differs.
#pragma once

#include "engine/resource.h"
#include "engine/world.h"

#include <cstdint>

namespace engine {

struct Vec3 {
    float x = 0, y = 0, z = 0;
    friend bool operator==(const Vec3&, const Vec3&) = default;
    Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vec3 operator*(Vec3 o) const { return {x * o.x, y * o.y, z * o.z}; }
};

inline float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 cross(Vec3 a, Vec3 b);

// A unit quaternion; w is the scalar part.
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
    friend bool operator==(const Quat&, const Quat&) = default;

    static Quat identity() { return {}; }
    // Right-handed rotation by angle (radians) about a unit axis.
    static Quat from_axis_angle(Vec3 axis, float angle);
    Quat operator*(Quat o) const;
    Vec3 rotate(Vec3 v) const;
};

struct Transform {
    Vec3 translation;
    Quat rotation;
    Vec3 scale{1, 1, 1};
    friend bool operator==(const Transform&, const Transform&) = default;

    static Transform from_translation(Vec3 t) { return {t, {}, {1, 1, 1}}; }
};

// The affine map from the entity's space to the world: columns of a 3x3
// matrix and the translation.
struct GlobalTransform {
    Vec3 x_axis{1, 0, 0};
    Vec3 y_axis{0, 1, 0};
    Vec3 z_axis{0, 0, 1};
    Vec3 translation;
    friend bool operator==(const GlobalTransform&, const GlobalTransform&) = default;

    static GlobalTransform from(const Transform& t);
    // This map followed by nothing else, applied after the child's local map.
    GlobalTransform operator*(const GlobalTransform& child) const;
    Vec3 transform_point(Vec3 p) const;
};

// Writes GlobalTransform for every entity with a Transform whose transform,
// or whose ancestors' transforms, changed since the last propagation, or
// whose parent was set or removed. Entities with a Transform and no
// GlobalTransform get one. What it needs between runs it keeps in a
// resource of its own, so that a frame allocates nothing once that has grown.
void propagate_transforms(World& world, std::uint64_t& last_run);

// The system the app runs in PostUpdate.
void propagate_transforms_system(World& world, Local<std::uint64_t> last_run);

}  // namespace engine
