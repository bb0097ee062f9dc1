// The lake plane: its depth image (the ground under the water level and
// the distance to the nearest dry point), its material and its entity; and
// the ripple that drifts every water normal map.
#include <algorithm>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "client/battle/water/water.h"
#include "client/kit/materials/materials.h"
#include "client/states/app_state.h"
#include "core/num.h"
#include "engine/state.h"
#include "render/components.h"

namespace client::battle::water {

namespace {

// What a step to a diagonal neighbour costs in chamfer(), the square root of 2, where a step to a
// side neighbour costs 1.
constexpr float diagonal = 1.4142135f;

engine::DespawnOnExit<states::AppState> on_exit() { return {states::AppState::InGame}; }

// Values below 0 store 0 and values above 1 store 255, so dry ground with its negative depth reads
// as depth 0. In between it rounds: 0.5 gives 127.5, stored as 128.
std::uint8_t unit_byte(float v) {
    // NaN takes 0, as a missing depth would.
    const float u = v > 0 ? std::fmin(v, 1.0f) : 0.0f;
    return core::num::sat_cast<std::uint8_t>(core::num::round_half_away(u * 255.0f));
}

// Truncation keeps the sign, so -1.25 gives -0.25, unlike a floor-based fraction.
float fraction(float v) { return v - std::trunc(v); }

}  // namespace

// Distance transform in place, in texels: zeros are the sources, other entries start large and
// shrink to the cheapest path of side and diagonal steps. The first pass carries distances right
// and down, the second left and up; both are needed to reach a texel from every direction. A row
// of 0, far, far becomes 0, 1, 2. A span too short for side * side is left untouched.
void chamfer(std::span<float> g, std::size_t side) {
    if (side == 0 || g.size() < side * side) return;
    const std::size_t last = side - 1;
    for (std::size_t r = 0; r < side; ++r) {
        float* row = g.data() + r * side;
        const float* up = r > 0 ? row - side : nullptr;
        for (std::size_t c = 0; c < side; ++c) {
            float d = row[c];
            if (d == 0) continue;
            // The left neighbour was already updated in this pass, which is how one sweep carries
            // a distance along the whole row.
            if (c > 0) d = std::min(d, row[c - 1] + 1);
            if (up) {
                d = std::min(d, up[c] + 1);
                if (c > 0) d = std::min(d, up[c - 1] + diagonal);
                if (c < last) d = std::min(d, up[c + 1] + diagonal);
            }
            row[c] = d;
        }
    }
    // The test comes before the decrement, so the unsigned index still visits row 0 and the loop
    // then ends.
    for (std::size_t r = side; r-- > 0;) {
        float* row = g.data() + r * side;
        const float* down = r < last ? row + side : nullptr;
        for (std::size_t c = side; c-- > 0;) {
            float d = row[c];
            if (d == 0) continue;
            if (c < last) d = std::min(d, row[c + 1] + 1);
            if (down) {
                d = std::min(d, down[c] + 1);
                if (c < last) d = std::min(d, down[c + 1] + diagonal);
                if (c > 0) d = std::min(d, down[c - 1] + diagonal);
            }
            row[c] = d;
        }
    }
}

// The divisors equal the defaults of depth_scale and shore_scale in WaterSettings, by which the
// image is read back into metres; change them together. Water 0.6 m deep and 3 m from the shore
// gives 128 in both bytes; beyond 1.2 m or 6 m the byte stays at 255.
std::array<std::uint8_t, 2> depth_texel(float depth_m, float shore_m) {
    return {unit_byte(depth_m / 1.2f), unit_byte(shore_m / 6.0f)};
}

::render::Image depth_image(const land::Land& land, float level, std::size_t side) {
    side = std::max<std::size_t>(side, 1);
    const float extent = land.side > 1 ? static_cast<float>(land.side - 1) * land::Land::cell : 0.0f;
    const float texel = extent / static_cast<float>(side);
    const std::size_t n = side * side;
    std::vector<float> depth(n), shore(n);
    for (std::size_t r = 0; r < side; ++r) {
        // Samples sit at texel centres: with texels of 2 m, row 0 reads the ground 1 m in from the
        // origin.
        const float z = (static_cast<float>(r) + 0.5f) * texel + land.origin_z;
        for (std::size_t c = 0; c < side; ++c) {
            const float x = (static_cast<float>(c) + 0.5f) * texel + land.origin_x;
            const float d = level - land.bilinear(land.height, x, z);
            depth[r * side + c] = d;
            // Ground exactly at the water level counts as dry and becomes a source for chamfer().
            // If no texel is dry, every entry keeps far_texels.
            shore[r * side + c] = d > 0 ? far_texels : 0.0f;
        }
    }
    chamfer(shore, side);
    ::render::Image img;
    img.width = img.height = static_cast<std::uint32_t>(side);
    // The bytes are measurements, not colours, so no sRGB curve may be applied on reading.
    img.encoding = ::render::Encoding::linear;
    img.sampler.wrap_u = img.sampler.wrap_v = img.sampler.wrap_w = ::render::Wrap::clamp;
    img.sampler.anisotropy = 1;
    std::vector<std::uint8_t> bytes(n * 4);
    for (std::size_t i = 0; i < n; ++i) {
        // chamfer() counts in texels; the factor turns that into the metres depth_texel() expects.
        const auto rg = depth_texel(depth[i], shore[i] * texel);
        bytes[4 * i] = rg[0];
        bytes[4 * i + 1] = rg[1];
        bytes[4 * i + 2] = 0;
        bytes[4 * i + 3] = 255;
    }
    img.levels.push_back(std::move(bytes));
    ::render::generate_mipmaps(img);
    img.sampler.mipmaps = img.levels.size() > 1;
    return img;
}

// Spawns nothing when a needed store is missing or the land has fewer than two samples a side,
// whose extent would be no valid divisor below.
void spawn(engine::Commands& commands, const scenery::Stores& stores, engine::Assets<WaterMaterial>* waters,
           const land::Land& land, float level, const engine::Handle<::render::Image>& flow) {
    if (!stores.meshes || !stores.images || !waters || land.side < 2) return;
    const float extent = static_cast<float>(land.side - 1) * land::Land::cell;
    // 1. The pack's normal map; the flat default stands in while it loads
    //    or when the pack has none.
    engine::Handle<::render::Image> normal;
    if (stores.server) normal = kit::materials::linear(*stores.server, fmt::format("{}/fx/Water_n.png", "moba"));
    // 2 to 5.
    const auto depth = stores.images->add(depth_image(land, level));
    // 6.
    ::render::StandardMaterial base;
    base.normal_map = normal;
    base.uv_transform = {extent / 9, 0, 0, extent / 9, 0, 0};
    base.alpha_mode = ::render::AlphaMode::blend;
    base.perceptual_roughness = 0.62f;
    base.reflectance = 0.02f;
    WaterSettings settings;
    // Maps the land's square to 0..1, as depth_image() laid out its texels: with origin -45 and
    // extent 90, x = -45 gives 0 and x = 45 gives 1.
    settings.area = {1 / extent, 1 / extent, -land.origin_x / extent, -land.origin_z / extent};
    const auto material = waters->add(WaterMaterial{base, WaterLayers{settings, depth, flow}});
    // 7. The renderer makes the tangent frames from the normals and uvs.
    const auto mesh = stores.meshes->add(::render::Mesh::plane(extent));
    // 8.
    commands.spawn(::render::Mesh3d{mesh}, ::render::MeshMaterial<WaterMaterial>{material},
                   engine::Transform::from_translation({land.origin_x + extent / 2, level, land.origin_z + extent / 2}),
                   engine::Visibility::inherited, ::render::NotShadowCaster{}, Lake{material, extent / 9}, on_exit());
}

// Offsets are in tiles and drop whole ones: after 100 s they are about 0.2 and 0.7.
std::array<float, 2> ripple_offset(float t) { return {fraction(0.012f * t), fraction(0.007f * t)}; }

// The offset is computed from elapsed time, not accumulated, so writing a material shared by many
// puddles once for each of them gives the same result as writing it once.
void ripple(engine::Res<engine::Time> time, engine::Query<const Water> puddles, engine::Query<const Lake> lakes,
            engine::OptResMut<engine::Assets<live::LiveMaterial>> lives,
            engine::OptResMut<engine::Assets<WaterMaterial>> waters) {
    const auto [u, v] = ripple_offset(static_cast<float>(time->real().elapsed_secs()));
    auto drift = [&](::render::StandardMaterial& m, float tiling) { m.uv_transform = {tiling, 0, 0, tiling, u, v}; };
    if (lives)
        for (auto [w] : puddles)
            if (auto* m = lives->get_mut(w.material)) drift(m->base, w.tiling);
    if (waters)
        for (auto [l] : lakes)
            if (auto* m = waters->get_mut(l.material)) drift(m->base, l.tiling);
}

}  // namespace client::battle::water
