// The puddles: where they lie (flat open ground, at most one per 9 m
// cell, the same for a seat every time), their irregular discs, and their
// entities, a glossy water disc over a larger damp stain each.
#include <cmath>
#include <numbers>
#include <string>

#include <fmt/format.h>

#include "client/battle/water/water.h"
#include "client/kit/materials/materials.h"
#include "client/states/app_state.h"
#include "core/num.h"
#include "core/numtext.h"
#include "engine/state.h"
#include "logging/logging.h"
#include "render/components.h"

namespace client::battle::water {

namespace {

constexpr std::string_view log_target = "client::battle::water";
constexpr float cell_m = 9.0f;
constexpr float tau = 2 * std::numbers::pi_v<float>;

engine::DespawnOnExit<states::AppState> on_exit() { return {states::AppState::InGame}; }

// Hashes a lattice point and a seed to one of 100000 steps from 0 to 0.99999. The products wrap in
// unsigned arithmetic, so the result is the same on every run.
float corner(std::uint32_t i, std::uint32_t j, std::uint32_t s) {
    std::uint32_t k = (i * 73856093u) ^ (j * 19349663u) ^ (s * 83492791u);
    k = ((k >> 13) ^ (k * 2654435761u)) * 1597334677u;
    return static_cast<float>(k % 100000u) / 100000.0f;
}

std::string point_text(engine::Vec3 v) {
    return "(" + core::numtext::debug_f32(v.x) + ", " + core::numtext::debug_f32(v.y) + ", " +
           core::numtext::debug_f32(v.z) + ")";
}

}  // namespace

// Value noise: the four corners of the lattice square round the point are blended with smoothstep
// weights, so the result stays within the corners' range and has no creases at lattice lines. On a
// lattice point it is that corner's own value.
float land_noise(float x, float y, std::uint32_t s) {
    const float fx0 = std::floor(x), fy0 = std::floor(y);
    // Two's complement of the saturated lattice index.
    const auto i = static_cast<std::uint32_t>(core::num::floor_i32(x));
    const auto j = static_cast<std::uint32_t>(core::num::floor_i32(y));
    // Taken from the float floor, not from the saturated index, so the weights stay in 0..1 for
    // huge coordinates too.
    const float fx = x - fx0, fy = y - fy0;
    const float wx = fx * fx * (3 - 2 * fx), wy = fy * fy * (3 - 2 * fy);
    const float a = corner(i, j, s), b = corner(i + 1, j, s), c = corner(i, j + 1, s), d = corner(i + 1, j + 1, s);
    // Bilinear blend multiplied out: with both weights 1 the terms cancel down to d.
    return a + (b - a) * wx + (c - a) * wy + (a - b - c + d) * wx * wy;
}

// Each cell has to pass two noise draws, then the zone, bed and slope tests. The tests are written
// as negated conditions so that a NaN rejects the cell.
std::vector<PuddleSpot> puddle_spots(const land::Land& land, const land::Sampler& sampler) {
    std::vector<PuddleSpot> out;
    if (land.side < 2) return out;
    const float extent = static_cast<float>(land.side - 1) * land::Land::cell;
    const std::uint32_t n = core::num::sat_cast<std::uint32_t>(extent / cell_m);
    for (std::uint32_t r = 0; r < n; ++r) {
        for (std::uint32_t c = 0; c < n; ++c) {
            // A seed per cell; adding 1 to 4 gives separate draws at the same noise point. Row 2,
            // column 3 has 1954 + 393 = 2347.
            const std::uint32_t b = 977 * r + 131 * c;
            const float nx = 3.3f * static_cast<float>(c), ny = 2.9f * static_cast<float>(r);
            if (!(land_noise(nx, ny, b + 1) <= 0.42f)) continue;
            if (!(land_noise(nx, ny, b + 2) >= 0.5f)) continue;
            // Puddles sit at cell centres, so two are at least 9 m apart. The widest stain reaches
            // about 2.3 m, so neighbours cannot overlap.
            const float x = (static_cast<float>(c) + 0.5f) * cell_m + land.origin_x;
            const float z = (static_cast<float>(r) + 0.5f) * cell_m + land.origin_z;
            const sim::map::land::Zones zones = sampler.zones(x, z);
            if (!(zones.open < -1.5f && zones.courtyard > 2 && zones.middle > 2 && zones.forecourt > 1 &&
                  zones.spot > 4))
                continue;
            if (!(std::fabs(land.bed_at(x, z)) <= 0.05f)) continue;
            // The two samples are 1 m apart, so the difference is the slope itself; the limit
            // below allows a rise of 12 cm per metre.
            const float sx = land.height_at(x + 0.5f, z) - land.height_at(x - 0.5f, z);
            const float sz = land.height_at(x, z + 0.5f) - land.height_at(x, z - 0.5f);
            if (!(std::sqrt(sx * sx + sz * sz) <= 0.12f)) continue;
            // The radius runs from 0.6 to 1.4 m; a draw of 0.5 gives 1 m.
            out.push_back({x, z, 0.6f + 0.8f * land_noise(nx, ny, b + 3), b, tau * land_noise(nx, ny, b + 4)});
        }
    }
    return out;
}

::render::Mesh blob(float radius, std::uint32_t seed) {
    ::render::Mesh m;
    // Vertex 0 is the centre of the fan; the ring follows as vertices 1 to 24.
    m.positions.push_back({0, 0, 0});
    m.uvs.push_back({0.5f, 0.5f});
    const float s = static_cast<float>(seed);
    for (std::uint32_t k = 0; k < 24; ++k) {
        const float theta = static_cast<float>(k) / 24.0f * tau;
        const float cs = std::cos(theta), sn = std::sin(theta);
        // The noise is read along a circle, so the outline closes without a jump between the last
        // and the first ring vertex. The seed moves that circle elsewhere in the noise.
        const float q = land_noise(1.7f * cs + 3.1f * s, 1.7f * sn + 3.1f * s, seed);
        // The outline stays between 0.7 and 1.2 times the radius.
        const float rho = radius * (0.7f + 0.5f * q);
        m.positions.push_back({rho * cs, 0, rho * sn});
        m.uvs.push_back({0.5f + 0.5f * cs, 0.5f + 0.5f * sn});
    }
    m.normals.assign(m.positions.size(), {0, 1, 0});
    // The next ring vertex comes before the current one, which turns the faces up to match the
    // normals. The modulo closes the ring: k = 23 gives 0, 1, 24.
    for (std::uint32_t k = 0; k < 24; ++k)
        for (std::uint32_t i : {0u, 1 + (k + 1) % 24, 1 + k}) m.indices.push_back(i);
    return m;
}

// Returns how many puddles were spawned, 0 when a needed store is missing. Without an asset server
// the water merely goes without its normal map.
std::size_t puddles(engine::Commands& commands, const scenery::Stores& stores, const land::Land& land,
                    std::span<const PuddleSpot> spots) {
    if (spots.empty() || !stores.meshes || !stores.materials || !stores.live) return 0;
    // 1, 2. One water material for every puddle, so that they ripple in step.
    live::LiveMaterial water;
    if (stores.server) water.base.normal_map = kit::materials::linear(*stores.server, fmt::format("{}/fx/Water_n.png", "moba"));
    water.base.base_color = ::render::Color::srgb(0.18f, 0.26f, 0.28f, 0.85f);
    water.base.alpha_mode = ::render::AlphaMode::blend;
    water.base.perceptual_roughness = 0.04f;
    water.base.metallic = 0;
    water.base.reflectance = 0.45f;
    // The same tiling as in the Water component below, from which ripple() rebuilds this
    // transform; if they differed, the pattern would change scale at the first ripple.
    water.base.uv_transform = {0.3f, 0, 0, 0.3f, 0, 0};
    const auto wet = stores.live->add(std::move(water));
    // 3.
    ::render::StandardMaterial stain;
    stain.base_color = ::render::Color::srgb(0.12f, 0.09f, 0.06f, 0.3f);
    stain.alpha_mode = ::render::AlphaMode::blend;
    stain.perceptual_roughness = 0.3f;
    stain.reflectance = 0.5f;
    const auto damp = stores.materials->add(stain);
    // 4.
    for (const PuddleSpot& s : spots) {
        // One height serves the whole flat disc, which works because puddle_spots() takes only
        // nearly level ground.
        const float g = land.height_at(s.x, s.z);
        const engine::Quat turn = engine::Quat::from_axis_angle({0, 1, 0}, s.angle);
        // The stain lies 6 mm below the water disc, which keeps the two from fighting over the
        // same depth.
        const engine::Vec3 at{s.x, g + 0.025f, s.z};
        commands.spawn(::render::Mesh3d{stores.meshes->add(blob(1.35f * s.radius, s.seed))},
                       ::render::MeshMaterial<::render::StandardMaterial>{damp}, engine::Transform{at, turn, {1, 1, 1}},
                       engine::Visibility::inherited, ::render::NotShadowCaster{}, on_exit());
        // The shifted seed gives the water an outline of its own instead of a smaller copy of the
        // stain's.
        commands.spawn(::render::Mesh3d{stores.meshes->add(blob(s.radius, s.seed + 7))},
                       ::render::MeshMaterial<live::LiveMaterial>{wet},
                       engine::Transform{{s.x, g + 0.031f, s.z}, turn, {1, 1, 1}}, engine::Visibility::inherited,
                       ::render::NotShadowCaster{}, Water{wet, 0.3f}, on_exit());
        logging::debug(log_target, fmt::format("puddle at {}", point_text(at)));
    }
    return spots.size();
}

}  // namespace client::battle::water
