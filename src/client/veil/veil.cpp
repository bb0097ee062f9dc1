/*
 * Builds the veil's cylinder mesh and its material, and hands the settings to the shader. The
 * settings travel inside the material's extension, and write packs them into two vectors, so a
 * change to them needs no new mesh.
 */
#include "client/veil/veil.h"

#include <materials/veil.h>

#include <cmath>
#include <numbers>

namespace client::veil {

render::MaterialSource VeilLayers::source(const render::StandardMaterial&) const { return {embedded::veil()}; }

void VeilLayers::write(render::MaterialWriter& w) const {
    const VeilSettings& s = settings;
    w.set_vec4("veilColour", {s.colour.r, s.colour.g, s.colour.b, s.colour.a});
    // The shader sees these by position: x strength, y speed, z sparkle, w base.
    w.set_vec4("veilSettings", {s.strength, s.speed, s.sparkle, s.base});
}

render::Mesh wall(float radius, float height) {
    render::Mesh m;
    constexpr std::uint32_t columns = 96;
    // Inclusive, so a last column repeats the first position with u = 1; without it the closing
    // quad would run u from 95/96 back to 0.
    for (std::uint32_t k = 0; k <= columns; ++k) {
        const float t = static_cast<float>(k) / static_cast<float>(columns);
        const float a = t * 2.0f * std::numbers::pi_v<float>;
        const render::Vec3 n{std::cos(a), 0, std::sin(a)};
        m.positions.push_back({radius * n.x, 0, radius * n.z});
        m.positions.push_back({radius * n.x, height, radius * n.z});
        m.normals.push_back(n);
        m.normals.push_back(n);
        m.uvs.push_back({t, 0});
        m.uvs.push_back({t, 1});
    }
    // Column 0 gives triangles 0, 1, 2 and 1, 3, 2, both counter-clockwise seen from outside,
    // matching the normals.
    for (std::uint32_t i = 0; i < columns; ++i)
        m.indices.insert(m.indices.end(), {2 * i, 2 * i + 1, 2 * i + 2, 2 * i + 1, 2 * i + 3, 2 * i + 2});
    return m;
}

render::StandardMaterial base_material() {
    render::StandardMaterial m;
    m.base_color = render::Color::linear(1, 1, 1, 1);
    m.alpha_mode = render::AlphaMode::premultiplied_additive;
    m.unlit = true;
    m.double_sided = true;
    m.culling = render::Culling::none;
    return m;
}

VeilMaterial material(render::Color colour, float speed, float sparkle, float base) {
    VeilSettings s;
    // Strength is left at its default of 0.
    s.colour = render::Color{colour.r, colour.g, colour.b, 1};
    s.speed = speed;
    s.sparkle = sparkle;
    s.base = base;
    return VeilMaterial{base_material(), VeilLayers{s}};
}

void VeilPlugin::build(engine::App& app) { app.add_plugin(render::MaterialPlugin<VeilMaterial>{}); }

}  // namespace client::veil
