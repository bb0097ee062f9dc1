/*
 * Gives tapestry entities their meshes and materials, built in code. For each bare entity hang
 * looks up the cloth, the rod and the cloth's material in the Hangings caches, makes and stores
 * what is missing, puts the cloth on the entity and spawns the rod as its child. The builders
 * depend only on their arguments and on constants, so a cached result can stand for a new one. The
 * rod's length and place come from the half angle of the cloth's arc, so the arc in cloth and the
 * two constants must change together.
 */
#include "client/battle/tapestry/hang.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

#include "core/num.h"

namespace client::battle::tapestry {

namespace {

// cloth divides by 8 and 10, one less than these counts, so that its fractions run from 0 to 1; a
// new count needs a new divisor.
constexpr std::uint32_t rows = 9, columns = 11;
// The cloth spans ±0.45 rad around the axis: sin and cos of that half angle
// place the rod against the chord of the arc.
constexpr float half_sin = 0.43496552f, half_cos = 0.90044713f;
constexpr float rod_radius = 0.035f;

// Values outside 0 to 1 are clamped before scaling, so 1.2 gives 255; 0.5 becomes 127.5 and rounds
// to 128.
std::uint8_t byte_of(float unit) {
    const float c = std::clamp(core::num::fmax(unit, 0.0f), 0.0f, 1.0f);
    return core::num::sat_cast<std::uint8_t>(core::num::round_half_away(c * 255.0f));
}

}  // namespace

// Opaque pure red packs to 0xFF0000FF.
std::uint32_t packed_srgb(const render::Color& c) {
    return static_cast<std::uint32_t>(byte_of(render::linear_to_srgb(c.r))) << 24 |
           static_cast<std::uint32_t>(byte_of(render::linear_to_srgb(c.g))) << 16 |
           static_cast<std::uint32_t>(byte_of(render::linear_to_srgb(c.b))) << 8 | byte_of(c.a);
}

render::Mesh cloth(float r, float h, float a) {
    const float pi = std::numbers::pi_v<float>;
    render::Mesh m;
    m.positions.reserve(rows * columns);
    for (std::uint32_t c = 0; c < rows; ++c) {
        const float f = static_cast<float>(c) / 8.0f;
        // With a top of 5 and a drop of 2.4 the last row lies at 3.08, and the point lowers its
        // middle by another 0.48 to 2.6, the full drop.
        const float y = h - 0.8f * a * f;
        const float shade = (1 - f) * 0.18f + 0.82f;  // lighter toward the rod
        for (std::uint32_t k = 0; k < columns; ++k) {
            const float l = static_cast<float>(k) / 10.0f;
            const float theta = (l - 0.5f) * 0.9f;
            // Two waves across the width, none at the rod, most at the hem.
            const float q = 1 + 0.08f * f * std::sin(4 * pi * l);
            // The hem comes to a point: the middle hangs the full drop.
            const float point = c == rows - 1 ? (1 - std::fabs(2 * l - 1)) * 0.2f * a : 0.0f;
            m.positions.push_back({r * q * std::sin(theta), y - point, r * q * std::cos(theta)});
            // The normal is the plain cylinder's, of unit length; the waves move the positions but
            // do not tilt it.
            m.normals.push_back({std::sin(theta), 0, std::cos(theta)});
            // The outermost columns darken toward the edges.
            const float d = std::min(l, 1 - l);
            // Columns are 0.1 apart, so two on each side fall below 0.14: the edge itself gets
            // 0.45 and its neighbour about 0.84.
            const float edge = d < 0.14f ? d * 0.55f / 0.14f + 0.45f : 1.0f;
            const float v = shade * edge;
            m.colors.push_back({v, v, v, 1});
        }
    }
    for (std::uint32_t c = 0; c + 1 < rows; ++c)
        for (std::uint32_t k = 0; k + 1 < columns; ++k) {
            // Each cell becomes two triangles, counter-clockwise seen from outside; the first cell
            // gives 0, 11, 1 and 1, 11, 12.
            const std::uint32_t v = c * columns + k;
            m.indices.insert(m.indices.end(), {v, v + columns, v + 1, v + 1, v + columns, v + columns + 1});
        }
    return m;
}

render::Mesh rod(float radius) {
    render::Mesh m = render::Mesh::cylinder(rod_radius, radius * half_sin * 1.12f, 8, 1);
    // The quarter turn about z lays the cylinder's y axis along x.
    m.transform({{}, engine::Quat::from_axis_angle({0, 0, 1}, std::numbers::pi_v<float> / 2), {1, 1, 1}});
    return m;
}

render::StandardMaterial cloth_material(const render::Color& colour) {
    render::StandardMaterial m;
    m.base_color = colour;
    m.perceptual_roughness = 0.9f;
    m.metallic = 0;
    // The cloth is a single layer of triangles with no back of its own.
    m.double_sided = true;
    return m;
}

render::StandardMaterial rod_material() {
    render::StandardMaterial m;
    m.base_color = render::Color::srgb(0.95f, 0.74f, 0.36f, 1);
    m.perceptual_roughness = 0.35f;
    m.metallic = 0.7f;
    return m;
}

void hang(engine::Commands commands,
          engine::Query<engine::Entity, const Tapestry, engine::Without<render::Mesh3d>> bare,
          engine::ResMut<Hangings> hangings, engine::ResMut<engine::Assets<render::Mesh>> meshes,
          engine::ResMut<engine::Assets<render::StandardMaterial>> materials) {
    // Keys compare bits, not values: 0.0 and -0.0 get separate entries, while a NaN still finds
    // itself again.
    auto bits = [](float v) { return std::bit_cast<std::uint32_t>(v); };
    for (auto [entity, t] : bare) {
        const ClothKey ck{bits(t.radius), bits(t.top), bits(t.drop)};
        auto cloth_mesh = hangings->cloths.find(ck);
        if (cloth_mesh == hangings->cloths.end())
            cloth_mesh = hangings->cloths.emplace(ck, meshes->add(cloth(t.radius, t.top, t.drop))).first;
        const RodKey rk{bits(t.radius), bits(t.top)};
        auto rod_mesh = hangings->rods.find(rk);
        if (rod_mesh == hangings->rods.end()) rod_mesh = hangings->rods.emplace(rk, meshes->add(rod(t.radius))).first;
        // Colours that round to the same four bytes share one material, made from whichever came
        // first.
        const std::uint32_t colour = packed_srgb(t.colour);
        auto cloth_mat = hangings->cloth_materials.find(colour);
        if (cloth_mat == hangings->cloth_materials.end())
            cloth_mat = hangings->cloth_materials.emplace(colour, materials->add(cloth_material(t.colour))).first;
        if (!hangings->rod_material) hangings->rod_material = materials->add(rod_material());

        commands.entity(entity)
            .insert(render::Mesh3d{cloth_mesh->second})
            .insert(render::MeshMaterial<render::StandardMaterial>{cloth_mat->second});
        // Just in front of the line joining the cloth's two top corners.
        const engine::Transform at =
            engine::Transform::from_translation({0, t.top, t.radius * half_cos + rod_radius});
        // The rod is placed relative to the entity, whose origin is on the cloth's axis: a radius
        // of 2.1 puts it at z of about 1.926.
        commands.spawn(render::Mesh3d{rod_mesh->second},
                       render::MeshMaterial<render::StandardMaterial>{*hangings->rod_material}, at)
            .set_parent(entity);
    }
}

}  // namespace client::battle::tapestry
