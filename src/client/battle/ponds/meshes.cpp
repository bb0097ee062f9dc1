/*
 * Shapes the water's dressing out of small coloured parts. Most builders take primitives or
 * triangles, strip and paint them and join them through merged, while pad_disc writes its own
 * vertices and indices for pad to lay petals over. Variation is drawn from land_noise with the
 * seed plus a fixed salt, so a seed gives the same mesh on every call. Merging needs parts with
 * the same vertex attributes, so a new part has to carry colours and no texture coordinates too.
 */
#include "client/battle/ponds/meshes.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "client/battle/shapes/projectiles.h"
#include "client/battle/shapes/shapes.h"
#include "client/battle/water/water.h"

namespace client::battle::ponds {

namespace {

using ::render::Color;
using ::render::Mesh;
using engine::Quat;
using engine::Transform;
using engine::Vec3;
using water::land_noise;

constexpr float two_pi = 6.2831855f;

struct Srgb {
    float r, g, b;
};
// Blends in sRGB, before colour converts, so a halfway mix is halfway in sRGB and not in linear
// light.
Srgb mix(Srgb a, Srgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
Color colour(Srgb c) { return Color::srgb(c.r, c.g, c.b); }

constexpr Srgb reed_green{0.36f, 0.52f, 0.20f}, reed_straw{0.72f, 0.68f, 0.38f}, cattail{0.36f, 0.22f, 0.12f};
constexpr Srgb pad_a{0.18f, 0.27f, 0.10f}, pad_b{0.11f, 0.22f, 0.09f}, pad_c{0.20f, 0.22f, 0.08f};
constexpr Srgb petal_pink{0.95f, 0.55f, 0.72f}, petal_pale{1.0f, 0.86f, 0.92f}, heart{0.98f, 0.84f, 0.30f};

// The primitives come with texture coordinates; the dressing's material
// has no texture, and parts must agree to be merged.
Mesh bare(Mesh m) {
    m.uvs.clear();
    m.uvs2.clear();
    return m;
}

// The cross product makes the normal face the side from which a, b, c run anticlockwise. Three
// points on a line have no normal, so up is used instead of dividing by zero.
Mesh triangle(Vec3 a, Vec3 b, Vec3 c) {
    Mesh m;
    m.positions = {a, b, c};
    const Vec3 n = cross(b - a, c - a);
    const float l = std::sqrt(dot(n, n));
    const Vec3 up = l > 0 ? n * (1.0f / l) : Vec3{0, 1, 0};
    m.normals = {up, up, up};
    m.indices = {0, 1, 2};
    return m;
}

Mesh painted(Mesh m, Srgb c, const Transform& at = {}) { return shapes::painted(bare(std::move(m)), colour(c), at); }
Mesh painted(Mesh m, const Color& c, const Transform& at = {}) { return shapes::painted(bare(std::move(m)), c, at); }

Quat turn(Vec3 axis, float angle) { return Quat::from_axis_angle(axis, angle); }

// Floats hold whole numbers exactly only up to 16,777,216. Larger seeds may share a coordinate,
// but the integer salt passed beside it still tells them apart.
float seed_f(std::uint32_t seed) { return static_cast<float>(seed); }

}  // namespace

const std::array<Color, 3>& fish_palette() {
    static const std::array<Color, 3> palette{Color::srgb(0.95f, 0.5f, 0.18f), Color::srgb(0.55f, 0.58f, 0.6f),
                                              Color::srgb(0.85f, 0.82f, 0.75f)};
    return palette;
}

::render::StandardMaterial material() {
    ::render::StandardMaterial m;
    m.base_color = Color::white();
    m.perceptual_roughness = 0.8f;
    m.metallic = 0;
    m.reflectance = 0.5f;
    m.alpha_mode = ::render::AlphaMode::opaque;
    // Blades, petals and the tail fin are single sheets without a back, so they would vanish from
    // behind if culled.
    m.double_sided = true;
    m.culling = ::render::Culling::none;
    return m;
}

Mesh merged(const std::vector<Mesh>& parts) {
    if (parts.empty()) return bare(Mesh::box({0.05f, 0.05f, 0.05f}));
    Mesh out = parts.front();
    for (std::size_t i = 1; i < parts.size(); ++i)
        if (out.merge(parts[i])) return bare(Mesh::box({0.05f, 0.05f, 0.05f}));
    return out;
}

Mesh fish(const Color& c) {
    // Scaled in linear light with the alpha left alone; the fin is a quarter darker than the body.
    const Color fin = Color::linear(0.75f * c.r, 0.75f * c.g, 0.75f * c.b, c.a);
    // The ball of radius 0.5 is squeezed to reach from z = -0.17 to 0.17. The fin starts at -0.16,
    // a little inside the body, so no gap shows at the joint.
    return merged({painted(Mesh::icosphere(0.5f, 1), c, {{}, {}, {0.06f, 0.07f, 0.34f}}),
                   painted(triangle({0, 0, -0.16f}, {0, 0.06f, -0.26f}, {0, -0.06f, -0.26f}), fin)});
}

std::uint32_t blade_count(std::uint32_t seed) {
    const float n = land_noise(0.11f * seed_f(seed), 1.7f, seed + 1);
    // The clamp and the cap hold the result in 6 to 10: a noise of 0.5 gives 6 + 2 = 8, and a
    // noise of exactly 1 would give 6 + 5 without the cap.
    return 6 + std::min<std::uint32_t>(4, static_cast<std::uint32_t>(std::floor(5 * std::clamp(n, 0.0f, 1.0f))));
}

Mesh clump(std::uint32_t seed) {
    const float o = seed_f(seed);
    // Blade i draws each property at i + s. The salts lie 20 apart and there are at most 10
    // blades, so the draws of two properties never share a value of i + s; keep that gap when
    // adding a property.
    auto N = [&](std::uint32_t i, std::uint32_t s) {
        return land_noise(0.11f * o, 1.7f * static_cast<float>(i + s), seed + s);
    };
    const Srgb tip_colour = mix(reed_green, reed_straw, 0.6f);
    std::vector<Mesh> parts;
    const std::uint32_t blades = blade_count(seed);
    for (std::uint32_t i = 0; i < blades; ++i) {
        const float theta = two_pi * N(i, 10), r = 0.05f + 0.22f * N(i, 30), h = 0.7f + 0.7f * N(i, 50);
        const float lean_x = 0.35f * (N(i, 70) - 0.5f), lean_z = 0.35f * (N(i, 90) - 0.5f), yaw = two_pi * N(i, 110);
        // The lean is a share of the height, so tall and short blades tilt alike: with lean_x =
        // 0.1 a 1.2 m blade has its tip 0.12 m to the side.
        const Vec3 tip{lean_x * h, h, lean_z * h};
        const Vec3 mid = tip * 0.5f;
        // A blade is two triangles: the lower one tapers from 0.08 m at the foot to a point at
        // mid, where the upper one starts again 0.032 m wide and runs to the tip.
        Mesh blade = painted(triangle({-0.04f, 0, 0}, {0.04f, 0, 0}, mid), reed_green);
        blade.merge(painted(triangle({mid.x - 0.016f, mid.y, mid.z}, {mid.x + 0.016f, mid.y, mid.z}, tip), tip_colour));
        const Vec3 foot{r * std::cos(theta), 0, r * std::sin(theta)};
        const Quat yawed = turn({0, 1, 0}, yaw);
        // Built about the origin and only then turned and moved, so the yaw also swings the
        // direction of the lean.
        blade.transform({foot, yawed, {1, 1, 1}});
        parts.push_back(std::move(blade));
        // Blades 0, 3, 6 and 9 go on to get a stem and a cattail: 6 blades give two cattails, 10
        // give four.
        if (i % 3 != 0) continue;
        // Upright, whatever the blade leans: only the turn and the foot.
        parts.push_back(painted(Mesh::cylinder(0.008f, 0.55f * h, 4, 1), reed_green,
                                {foot + yawed.rotate({0, 0.55f * h, 0}), yawed, {1, 1, 1}}));
        parts.push_back(painted(shapes::capsule(0.025f, 0.06f, 32, 8), cattail,
                                {foot + yawed.rotate({0, 1.1f * h, 0}), yawed, {1, 1, 1}}));
    }
    return merged(parts);
}

bool flowering(std::uint32_t seed) {
    const float o = seed_f(seed);
    return land_noise(o, o, seed) < 0.22f;
}

Mesh pad_disc(std::uint32_t seed) {
    const float o = seed_f(seed);
    // The base radius is 0.32 m plus up to 0.3 m for noise between 0 and 1.
    const float R = 0.32f + 0.3f * land_noise(0.3f * o, 0.3f * o, seed);
    Mesh m;
    auto linear = [](Srgb c, float dark) {
        const Color l = colour(c);
        return std::array<float, 4>{l.r * dark, l.g * dark, l.b * dark, 1};
    };
    m.positions.push_back({0, 0.016f, 0});
    m.colors.push_back(linear(pad_a, 1));
    for (int w = 1; w <= 3; ++w) {
        const float f = static_cast<float>(w) / 3.0f;
        // 29 vertices make 28 steps. The last angle is 0.275 short of a full turn, so first and
        // last must stay separate vertices for the notch to stay open.
        for (int k = 0; k <= 28; ++k) {
            // The notch: 0.55 rad left open about angle 0.
            const float a = 0.275f + 5.7331853f * static_cast<float>(k) / 28.0f;
            // Sampled on a circle by direction alone, so the three rings of a pad bulge at the
            // same angles.
            const float q = land_noise(1.7f * std::cos(a) + 0.13f * o, 1.7f * std::sin(a), seed);
            const float g = (1 + 0.16f * std::cos(2 * a + o)) * (0.82f + 0.3f * q);
            // The outline's irregularity grows with f: where g is 1.2, that factor is about 1.07
            // on the inner ring and the full 1.2 at the rim.
            const float rho = (1 + 0.05f * f * std::sin(o + 7 * a)) * f * R * (1 + (g - 1) * f);
            m.positions.push_back({rho * std::cos(a), 0.016f + 0.012f * f * f, rho * std::sin(a)});
            // The third colour enters only past f = 0.8, so of the three rings only the rim gets
            // it, at 4 * 0.2 = 80 percent.
            const Srgb c = mix(mix(pad_a, pad_b, std::min(f, 0.85f)), pad_c, 4 * std::max(f - 0.8f, 0.0f));
            // The high power keeps the darkening close to angles where cos(9a) is 1 or -1. It is
            // at most 15 percent on the inner ring and 9 at the rim.
            const float vein = 1 - 0.18f * std::pow(std::fabs(std::cos(9 * a)), 12.0f) * (1 - 0.5f * f);
            m.colors.push_back(linear(c, vein));
        }
    }
    m.normals.assign(m.positions.size(), {0, 1, 0});
    // The larger angle comes first because angles run from x to z, which is clockwise seen from
    // above; this order makes the triangles face up.
    for (std::uint32_t k = 1; k <= 28; ++k) m.indices.insert(m.indices.end(), {0, k + 1, k});
    for (std::uint32_t ring = 0; ring < 2; ++ring)
        for (std::uint32_t k = 0; k < 28; ++k) {
            // Vertex k of a ring, counted past the centre vertex; adding 29 gives its neighbour
            // one ring out. Stopping at k = 27 keeps v + 1 in the same ring and leaves the notch
            // unbridged.
            const std::uint32_t v = 29 * ring + k + 1;
            m.indices.insert(m.indices.end(), {v, v + 1, v + 29, v + 1, v + 30, v + 29});
        }
    return m;
}

Mesh pad(std::uint32_t seed) {
    std::vector<Mesh> parts{pad_disc(seed)};
    if (flowering(seed)) {
        const float o = seed_f(seed);
        const float phi = two_pi * land_noise(0.4f * o, 0.4f * o, seed + 3);
        struct Ring {
            int petals;
            float length, tilt, height;
        };
        // From the outer ring to the inner one the petals get fewer, shorter, steeper and higher.
        // The lowest starts at 0.030 m, just over the pad's rim at 0.028 m.
        constexpr Ring rings[] = {{8, 0.16f, 1.05f, 0.030f}, {6, 0.14f, 0.6f, 0.042f}, {5, 0.11f, 0.3f, 0.054f}};
        for (int w = 0; w < 3; ++w) {
            const Ring& ring = rings[w];
            const float L = ring.length;
            const Srgb inner = mix(petal_pink, petal_pale, 0.25f * static_cast<float>(w));
            for (int j = 0; j < ring.petals; ++j) {
                // The middle ring is shifted by half its own step, 30 of 60 degrees, so its petals
                // do not simply repeat the outer ring's directions.
                const float psi =
                    two_pi * (static_cast<float>(j) + 0.5f * static_cast<float>(w)) / static_cast<float>(ring.petals) + phi;
                // A petal is modelled upright along y. The tilt applies first and lays it outward,
                // then the turn about y sends it to its place in the ring; swapped, the petals
                // would all lean the same way.
                const Transform at{{0, ring.height, 0}, turn({0, 1, 0}, -psi) * turn({1, 0, 0}, ring.tilt), {1, 1, 1}};
                parts.push_back(painted(triangle({0, 0, 0}, {0.035f, 0.45f * L, 0}, {-0.035f, 0.45f * L, 0}), inner, at));
                parts.push_back(
                    painted(triangle({-0.035f, 0.45f * L, 0}, {0.035f, 0.45f * L, 0}, {0, L, 0}), petal_pale, at));
            }
        }
        parts.push_back(painted(Mesh::icosphere(0.025f, 1), heart, Transform::from_translation({0, 0.07f, 0})));
    }
    return merged(parts);
}

}  // namespace client::battle::ponds
