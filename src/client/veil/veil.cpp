#include "client/veil/veil.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace client::veil {

namespace {

// How much of its colour a veil at full strength adds: the stand-in's
// average of the bands, footing and sparks of the real shader.
constexpr float glow_share = 0.25f;

}  // namespace

render::Mesh wall(float radius, float height) {
    render::Mesh m;
    constexpr std::uint32_t columns = 96;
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
    for (std::uint32_t i = 0; i < columns; ++i)
        m.indices.insert(m.indices.end(), {2 * i, 2 * i + 1, 2 * i + 2, 2 * i + 1, 2 * i + 3, 2 * i + 2});
    return m;
}

VeilSettings settings(render::Color colour, float speed, float sparkle, float base) {
    VeilSettings v;
    v.colour = render::Color{colour.r, colour.g, colour.b, 1};
    v.speed = speed;
    v.sparkle = sparkle;
    v.base = base;
    return v;
}

render::StandardMaterial material(const VeilSettings& v) {
    render::StandardMaterial m;
    const float s = std::clamp(v.strength, 0.0f, 1.0f) * glow_share;
    // The additive variant multiplies the colour by its alpha.
    m.base_color = render::Color{v.colour.r, v.colour.g, v.colour.b, s};
    m.alpha_mode = render::AlphaMode::premultiplied_additive;
    m.unlit = true;
    m.double_sided = true;
    m.culling = render::Culling::none;
    return m;
}

}  // namespace client::veil
