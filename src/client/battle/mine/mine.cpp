/*
 * Builds the scenery round a mine gate and the dark tunnel behind its doorway. The dressing is
 * computed from the gate's position and rotation alone and handed back as a list of pieces,
 * without touching the world. The tunnel is instead spawned by dig as a child of each newly added
 * prop with the gate's name, from the mesh and material built here. The pieces are therefore
 * placed in the same coordinates as the gate, while the tunnel is given in the gate's own frame.
 * The two paths share no state and need no order between them.
 */
#include "client/battle/mine/mine.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string_view>

#include "render/components.h"

namespace client::battle::mine {

namespace {

using basekit::Piece;

// A turn about the vertical axis in x, y, z, w order, hence the half angles; a yaw of pi gives
// about {0, 1, 0, 0}.
engine::Quat yaw_of(float yaw) { return {0, std::sin(yaw / 2), 0, std::cos(yaw / 2)}; }

Piece plain(std::string_view model, engine::Vec3 at, engine::Quat rotation, float scale) {
    Piece p;
    p.model = std::string(model);
    p.transform = {at, rotation, {scale, scale, scale}};
    return p;
}

// a and b are offsets along the gate's right and doorway directions, multiplied by 1.25 when
// placed. c is a height added unscaled, s the uniform size and theta the yaw in radians.
struct Rock {
    std::string_view model;
    float a, b, c, s, theta;
};

constexpr std::array<Rock, 8> rocks{{{"Rock_07", -1.55f, -1.45f, 0, 0.72f, 0.4f},
                                     {"Rock_09", -0.7f, -1.75f, 0, 0.9f, 1.7f},
                                     {"Rock_10", 0.75f, -1.8f, 0, 0.85f, 3.4f},
                                     {"Rock_06", -1.45f, -1.45f, 0, 0.95f, 1.1f},
                                     {"Rock_03", 1.3f, -0.7f, 0, 0.7f, 4.0f},
                                     {"Rock_15", 0, -2.05f, 0, 1.05f, 0.7f},
                                     {"Rock_04", 0.35f, -1.75f, 1.2f, 0.75f, 2.9f},
                                     {"Rock_14B", 1.25f, 0.95f, 0, 1.0f, 5.1f}}};

}  // namespace

std::vector<Piece> dressing(const engine::Transform& gate) {
    const engine::Quat q = gate.rotation;
    const engine::Vec3 G = gate.translation;
    const engine::Vec3 F = q.rotate({0, 0, -1}), R = q.rotate({1, 0, 0});
    // The yaw that turns +z onto F. An unrotated gate has F = (0, 0, -1), so its pieces are turned
    // by half a turn. A tilt of the gate does not reach their rotation.
    const float yaw = std::atan2(F.x, F.z);
    const engine::Quat Y = yaw_of(yaw);
    // The offsets were measured on a gate at the base kit's scale of 1.25.
    constexpr float k = 1.25f;
    std::vector<Piece> out;
    out.reserve(13);
    // Lies 1.25 * 0.45 = 0.5625 behind the gate's origin, just above its height.
    const engine::Vec3 T1 = G - F * (k * 0.45f) + engine::Vec3{0, 0.02f, 0};
    out.push_back(plain("Wagon_Tracks1", T1, Y, 0.75f));
    // The second length bends away by 14 degrees.
    out.push_back(plain("Wagon_Tracks1", T1, yaw_of(yaw + std::numbers::pi_v<float> + 14 * 0.017453292f), 0.75f));
    // The 3 is not multiplied by k, so the wagon stands 3 - 0.5625 = 2.4375 in front of the gate.
    out.push_back(plain("Wagon_wagon", T1 + F * 3 + engine::Vec3{0, 0.075f, 0}, Y, 1));
    const ::render::Color beam = ::render::Color::srgb(0.42f, 0.36f, 0.30f, 1);
    for (const float back : {0.18f, 0.62f}) {
        Piece p = plain("Wagon_beam1", G - F * (k * back) + engine::Vec3{0, 2.3f, 0}, Y, 0.775f);
        p.tint = beam;
        out.push_back(std::move(p));
    }
    for (const Rock& r : rocks) {
        // Each rock keeps its own absolute turn, whatever the gate's.
        Piece p = plain(r.model, G + (R * r.a + F * r.b) * k + engine::Vec3{0, r.c, 0}, yaw_of(r.theta), r.s);
        p.tint = basekit::stone_tint();
        out.push_back(std::move(p));
    }
    return out;
}

::render::Mesh tunnel_mesh() {
    using V = engine::Vec3;
    // The colour ramp below repeats z1 as 0.84 and the depth z1 - z0 as 1.58; change them
    // together.
    static constexpr float x0 = -0.84f, x1 = 0.84f, y0 = 0.03f, y1 = 2.02f, z0 = -0.74f, z1 = 0.84f;
    const std::array<std::array<V, 4>, 5> faces{{
        {{{x0, y0, z1}, {x1, y0, z1}, {x1, y0, z0}, {x0, y0, z0}}},  // floor
        {{{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0}}},  // back wall
        {{{x0, y0, z1}, {x0, y0, z0}, {x0, y1, z0}, {x0, y1, z1}}},  // left wall
        {{{x1, y0, z0}, {x1, y0, z1}, {x1, y1, z1}, {x1, y1, z0}}},  // right wall
        {{{x0, y1, z0}, {x1, y1, z0}, {x1, y1, z1}, {x0, y1, z1}}},  // ceiling
    }};
    ::render::Mesh m;
    for (std::uint32_t f = 0; f < faces.size(); ++f) {
        const auto& v = faces[f];
        // The corner order of each face makes this product point into the box: for the floor, +x
        // cross -z gives +y.
        const V n = engine::cross(v[1] - v[0], v[3] - v[0]);
        const float l = std::sqrt(engine::dot(n, n));
        const V unit = l > 0 && std::isfinite(l) ? n * (1 / l) : V{0, 1, 0};
        for (const V& p : v) {
            // Corners are not shared between faces, so each face keeps its own flat normal.
            m.positions.push_back(p);
            m.normals.push_back(unit);
            // Darkest at the back: the doorway's brown falls off as the
            // square root of the depth.
            const float t = std::clamp((0.84f - p.z) / 1.58f, 0.0f, 1.0f);
            // Corners lie only at the two ends, so k is 1 at the doorway and about 0 at the back.
            const float k = 1 - std::sqrt(t);
            m.colors.push_back({0.022f * k, 0.017f * k, 0.013f * k, 1});
        }
        const std::uint32_t b = 4 * f;
        // These triangles run against the corner order that gave the normal; with culling off in
        // tunnel_material, both sides are drawn.
        for (const std::uint32_t i : {b, b + 2, b + 1, b, b + 3, b + 2}) m.indices.push_back(i);
    }
    return m;
}

::render::StandardMaterial tunnel_material() {
    ::render::StandardMaterial m;
    // Without lighting, the fade in the vertex colours is shown as it was computed.
    m.unlit = true;
    m.culling = ::render::Culling::none;
    return m;
}

void dig(engine::Commands commands,
         engine::Query<engine::Entity, const kit::KitProp, engine::Added<kit::KitProp>> added,
         engine::ResMut<engine::Assets<::render::Mesh>> meshes,
         engine::ResMut<engine::Assets<::render::StandardMaterial>> materials) {
    for (auto [gate, prop] : added) {
        if (prop.name != gate_model) continue;
        // The gate's doorway faces its local -z: the tunnel, open toward its
        // own +z, is turned a half turn to meet it.
        const engine::Transform at{{0, 0, 0}, {0, 1, 0, -4.371139e-8f}, {1, 1, 1}};
        commands
            .spawn(Tunnel{}, ::render::Mesh3d{meshes->add(tunnel_mesh())},
                   ::render::MeshMaterial<::render::StandardMaterial>{materials->add(tunnel_material())}, at,
                   engine::Visibility::inherited)
            .set_parent(gate);
    }
}

}  // namespace client::battle::mine
