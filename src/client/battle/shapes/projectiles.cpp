#include "client/battle/shapes/projectiles.h"

#include <cmath>
#include <cstdint>
#include <numbers>

#include "client/battle/shapes/shapes.h"
#include "logging/logging.h"

namespace client::battle::shapes {

namespace {

using engine::Quat;
using engine::Transform;
using engine::Vec3;
using render::Color;
using render::Mesh;

constexpr std::uint32_t missile_sides = 6;

Transform at(Vec3 where) { return Transform::from_translation(where); }

// A prism along y, `length` long and centred on the origin.
Mesh prism(float radius, float length) { return Mesh::cylinder(radius, length / 2, missile_sides, 1); }

// The shaft, head and vanes of a bolt or an arrow.
struct Fletched {
    float shaft_radius, shaft_length;
    Color shaft_colour;
    float head_radius, head_height, head_y;
    std::uint32_t vanes;
    Vec3 vane_size;
    float vane_y, vane_r;
    Color vane_colour;
};

Mesh fletched(const Fletched& f, const Color& metal) {
    std::vector<Mesh> parts;
    parts.push_back(painted(prism(f.shaft_radius, f.shaft_length), f.shaft_colour));
    parts.push_back(painted(Mesh::cone(f.head_radius, f.head_height, missile_sides), metal, at({0, f.head_y, 0})));
    // Thin plates standing out from the shaft, the first one toward +z and
    // red, so that a spinning missile shows its turn.
    const Color red = Color::srgb(0.72f, 0.18f, 0.14f);
    for (std::uint32_t i = 0; i < f.vanes; ++i) {
        const float a = static_cast<float>(i) / static_cast<float>(f.vanes) * 2 * std::numbers::pi_v<float>;
        const Transform place{{f.vane_r * std::sin(a), f.vane_y, f.vane_r * std::cos(a)},
                              Quat::from_axis_angle({0, 1, 0}, a),
                              {1, 1, 1}};
        parts.push_back(painted(box(f.vane_size.x, f.vane_size.y, f.vane_size.z), i == 0 ? red : f.vane_colour, place));
    }
    return joined(parts);
}

}  // namespace

Mesh painted(Mesh mesh, const Color& colour, const Transform& placement) {
    mesh.transform(placement);
    mesh.colors.assign(mesh.positions.size(), {colour.r, colour.g, colour.b, colour.a});
    return mesh;
}

Mesh joined(const std::vector<Mesh>& parts) {
    if (parts.empty()) return box(0.1f, 0.1f, 0.1f);
    Mesh out = parts.front();
    for (std::size_t i = 1; i < parts.size(); ++i) {
        if (auto error = out.merge(parts[i]))
            logging::warn("client::battle::shapes", "projectile part not merged: " + error->message);
    }
    return out;
}

Mesh axe(const Color& metal) {
    return joined({
        painted(prism(0.025f, 0.56f), Color::srgb(0.60f, 0.43f, 0.26f)),
        painted(box(0.025f, 0.2f, 0.2f), metal, at({0, 0.18f, 0.11f})),
        // A taller, thicker strip along the blade's outer side.
        painted(box(0.02f, 0.26f, 0.05f), metal, at({0, 0.18f, 0.22f})),
    });
}

Mesh bolt(const Color& metal) {
    const Color wood = Color::srgb(0.42f, 0.29f, 0.17f);
    // The head's base (1.12 - 0.17) sits on the shaft's end (1.9 / 2).
    return fletched({0.05f, 1.9f, wood, 0.12f, 0.34f, 1.12f, 4, {0.012f, 0.36f, 0.14f}, -0.72f, 0.1f, wood}, metal);
}

Mesh arrow(const Color& metal) {
    return fletched({0.02f, 0.86f, Color::srgb(0.60f, 0.43f, 0.26f), 0.05f, 0.16f, 0.5f, 3, {0.006f, 0.16f, 0.06f},
                     -0.33f, 0.04f, Color::srgb(0.92f, 0.90f, 0.84f)},
                    metal);
}

Mesh stone() {
    Mesh m = painted(Mesh::icosphere(0.32f, 2), Color::srgb(0.55f, 0.52f, 0.47f), {{}, {}, {1, 0.82f, 0.92f}});
    // Fixed lumps, so that every stone is the same stone.
    for (Vec3& p : m.positions) {
        const float lump = 1 + 0.09f * (std::sin(3.1f * p.x + 8.7f * p.z) + std::cos(7.3f * p.y) * std::sin(9.1f * p.x));
        p = p * lump;
    }
    m.compute_smooth_normals();
    return m;
}

}  // namespace client::battle::shapes
