/*
 * Turns a radius, depth and seed into vertex lists, which finish makes into a mesh. top and
 * underside take their rim from the same wobble at the same 48 angles, so the cone's edge follows
 * the disc's. Nothing is stored between calls: equal inputs give equal meshes.
 */
#include "client/island/shape.h"

#include <cmath>

#include "client/island/ground/noise.h"

namespace client::island::shape {

using ground::body_key;
using ground::sector_noise;
using ground::sector_value;
using ground::two_pi;

namespace {

// The rim's scale at turn fraction `u`: noise of 0 gives 0.94, 0.5 gives 1 and 1 gives 1.06.
float wobble(std::uint32_t seed, float u) { return 0.94f + 0.12f * sector_noise(body_key(seed), 7, u); }

// One ring of the cone: f scales the radius, y is the depth below the top, a is the strength of
// the roughness.
struct Ring {
    float f, y, a;
};

}  // namespace

float outline(float radius, std::uint32_t seed, float angle) {
    return wobble(seed, ground::turn_fraction(angle)) * radius;
}

render::Mesh finish(std::vector<std::array<float, 3>> positions, std::vector<std::array<float, 2>> uvs,
                    std::vector<std::uint32_t> indices) {
    render::Mesh mesh;
    mesh.positions.reserve(positions.size());
    for (const auto& p : positions) mesh.positions.push_back({p[0], p[1], p[2]});
    mesh.uvs = std::move(uvs);
    mesh.indices = std::move(indices);
    mesh.compute_smooth_normals();
    return mesh;
}

render::Mesh top(float radius, std::uint32_t seed) {
    std::vector<std::array<float, 3>> positions{{0, 0, 0}};
    std::vector<std::array<float, 2>> uvs{{0, 0}};
    for (std::uint32_t b = 0; b < 48; ++b) {
        const float theta = static_cast<float>(b) * two_pi / 48.0f;
        const float r = outline(radius, seed, theta);
        const float x = std::cos(theta) * r, z = std::sin(theta) * r;
        positions.push_back({x, 0, z});
        uvs.push_back({x / 3.0f, z / 3.0f});
    }
    std::vector<std::uint32_t> indices;
    for (std::uint32_t i = 0; i < 48; ++i) {
        indices.push_back(0);
        // The next rim vertex goes before the current one so that the face points to +y; the
        // modulo leads from vertex 48 back to 1.
        indices.push_back((i + 1) % 48 + 1);
        indices.push_back(i + 1);
    }
    return finish(std::move(positions), std::move(uvs), std::move(indices));
}

render::Mesh underside(float radius, float depth, std::uint32_t seed) {
    std::vector<Ring> rings{{0.985f, 0.12f, 0.0f}, {1.025f, 0.32f, 0.03f}, {1.02f, 0.75f, 0.06f},
                            {0.99f, 1.2f, 0.08f},  {0.95f, 1.55f, 0.1f},   {0.84f, 1.85f, 0.14f}};
    // The depth left below the six fixed rings, at least 0.5: a depth of 5 leaves 3.15, while a
    // depth of 2 still puts the tip near 2.35.
    const float d = std::fmax(depth - 1.85f, 0.5f);
    for (int e = 1; e <= 6; ++e) {
        const float t = static_cast<float>(e) / 6.0f;
        rings.push_back({0.03f + 0.97f * 0.84f * std::pow(1.0f - t, 0.7f), 1.85f + std::pow(t, 1.25f) * d, 0.18f});
    }
    const std::uint32_t h = body_key(seed);
    std::vector<std::array<float, 3>> positions;
    std::vector<std::array<float, 2>> uvs;
    positions.reserve(12 * 49);
    uvs.reserve(12 * 49);
    for (std::uint32_t g = 0; g < 12; ++g) {
        const Ring ring = rings[g];
        const float m = g < 6 ? 0.15f : 0.4f;
        const std::uint32_t k41 = (13u * g + seed) * 19349663u;
        const std::uint32_t k29 = (7u * g + seed) * 19349663u + 58048989u;
        for (std::uint32_t i = 0; i <= 48; ++i) {
            const float theta = static_cast<float>(i) * two_pi / 48.0f;
            const float u = std::fmod(theta, two_pi) / two_pi;
            // Column 48 lies on column 0, so it takes the same key (31 * 0 + g), and its `u` has
            // wrapped to 0; otherwise the seam would gape.
            const std::uint32_t k = i == 48 ? g : 31u * i + g;
            const float v = sector_value(h, k);
            // Centred on 1: with a = 0.18 a blend from 0 to 1 gives 0.82 to 1.18. The first ring's
            // a of 0 keeps it on the outline.
            const float jitter = 1.0f + 2.0f * ring.a * (m * v + (1.0f - m) * sector_noise(k41, 41, u) - 0.5f);
            const float down = ring.a * (sector_noise(k29, 29, u) - 0.5f) * 1.6f + ring.y;
            const float reach = wobble(seed, u) * radius * ring.f * jitter;
            positions.push_back({std::cos(theta) * reach, -down, std::sin(theta) * reach});
            uvs.push_back({(static_cast<float>(i) / 48.0f) * radius * two_pi / 2.5f, down / 2.5f});
        }
    }
    std::vector<std::uint32_t> indices;
    indices.reserve(11 * 48 * 6);
    for (std::uint32_t l = 0; l < 11; ++l)
        for (std::uint32_t j = 0; j < 48; ++j) {
            // Rings start 49 vertices apart. The last quad has q = 490 + 47 = 537 and reaches q +
            // 50 = 587, the last of the 588 vertices.
            const std::uint32_t q = 49 * l + j;
            for (std::uint32_t x : {q, q + 1, q + 49, q + 1, q + 50, q + 49}) indices.push_back(x);
        }
    return finish(std::move(positions), std::move(uvs), std::move(indices));
}

float drape(float angle, std::uint32_t seed) {
    const float u = ground::turn_fraction(angle);
    const std::uint32_t h = body_key(seed);
    const float mix = 0.65f * sector_noise(h + 96748315u, 23, u) + 0.35f * sector_noise(h + 174146967u, 57, u);
    // The power keeps 0 and 1 but lowers what lies between: 0.5 becomes about 0.33.
    return std::pow(mix, 1.6f);
}

}  // namespace client::island::shape
