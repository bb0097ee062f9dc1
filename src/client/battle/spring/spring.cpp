/*
 * Builds the springs' textures and geometry in code and spawns them for a match. Both textures
 * come from value_noise, which blends hashed lattice values, and the ribbon samples the land under
 * each line to lay its strip. spawn() creates one streak and one foam material for all lines and
 * tags the entities with a Cascade naming the material and its scroll speed. flow() later finds
 * the materials through those tags and sets their texture offset from the elapsed time, so nothing
 * accumulates between frames.
 */
#include "client/battle/spring/spring.h"

#include <algorithm>
#include <cmath>

#include "client/kit/effects/effects.h"
#include "client/states/app_state.h"
#include "core/num.h"
#include "engine/state.h"
#include "render/components.h"
#include "render/material.h"
#include "sim/map/geometry.h"
#include "sim/map/land.h"

namespace client::battle::spring {

namespace {

// The lowest ground the ribbon follows; with its lift of 0.07 the ribbon never goes below -0.38.
constexpr float water_level = -0.45f;

engine::DespawnOnExit<states::AppState> on_exit() { return {states::AppState::InGame}; }

// Out-of-range values are clamped first, then rounded, so 0.5 becomes 127.5 and then 128.
std::uint8_t byte_of(float v) {
    return core::num::sat_cast<std::uint8_t>(core::num::round_half_away(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// Noise cells are many across u and few along v (23 by 3 and 9 by 1.5), which draws them out into
// streaks along the flow. The weights add up to 1, so the result stays within 0 to 1.
float streak_field(float u, float v) {
    return 0.35f * value_noise(23 * u, 3 * v, 500956746u) + 0.65f * value_noise(9 * u, 1.5f * v, 417463955u);
}

// Truncation keeps the sign: -2.4 gives -0.4, not 0.6.
float fraction(float v) { return v - std::trunc(v); }

// The ground under a point, never under the water, plus the ribbon's lift.
float lifted(const land::Land& land, float x, float z) { return std::fmax(land.height_at(x, z), water_level) + 0.07f; }

}  // namespace

// The test is written as a negated "greater than", so a distance that is not a number counts as
// too close, as does one of exactly 2.0.
bool clear_of(std::span<const Line> lines, float x, float y) {
    for (const Line& l : lines)
        if (!(sim::map::geometry::distance_to_segment({x, y}, {l.x0, l.z0}, {l.x1, l.z1}) > 2.0f)) return false;
    return true;
}

// The arithmetic is unsigned so that negative cells and overflow wrap in a defined way. The result
// moves in steps of 1/100000 and stays below 1. Changing a constant here changes both textures.
float lattice(std::int32_t ix, std::int32_t iy, std::uint32_t seed) {
    std::uint32_t k = (static_cast<std::uint32_t>(ix) * 73856093u) ^ (static_cast<std::uint32_t>(iy) * 19349663u) ^ seed;
    k = (k * 2654435761u) ^ (k >> 13);
    k = k * 1597334677u;
    return static_cast<float>(k % 100000u) / 100000.0f;
}

float value_noise(float x, float y, std::uint32_t seed) {
    const std::int32_t ix = core::num::floor_i32(x), iy = core::num::floor_i32(y);
    const float fx = x - static_cast<float>(ix), fy = y - static_cast<float>(iy);
    // The weights 3f² - 2f³ have zero slope at 0 and 1, so neighbouring cells join without a
    // crease; a quarter of the way across, the weight is 0.156 instead of 0.25.
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    // Wrapping neighbours, as the unsigned arithmetic of the hash does.
    const auto next = [](std::int32_t i) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(i) + 1u); };
    const float a = lattice(ix, iy, seed), b = lattice(next(ix), iy, seed);
    const float c = lattice(ix, next(iy), seed), d = lattice(next(ix), next(iy), seed);
    // Bilinear blending of the four corners, multiplied out: with both weights 0 it gives a, and
    // with both 1 everything cancels but d.
    return a + (b - a) * sx + (c - a) * sy + (a - b - c + d) * sx * sy;
}

::render::Image streak_texture() {
    constexpr std::uint32_t w = 64, h = 256;
    ::render::Image img;
    img.width = w;
    img.height = h;
    img.encoding = ::render::Encoding::srgb;
    img.sampler.wrap_u = ::render::Wrap::clamp;
    // The ribbon's v runs on past 1 with its length and flow() shifts it further, so the texture
    // has to repeat this way; across the ribbon it is clamped.
    img.sampler.wrap_v = ::render::Wrap::repeat;
    img.sampler.wrap_w = ::render::Wrap::clamp;
    img.sampler.anisotropy = 1;
    std::vector<std::uint8_t> px;
    px.reserve(w * h * 4);
    for (std::uint32_t r = 0; r < h; ++r) {
        const float v = (static_cast<float>(r) + 0.5f) / h;
        for (std::uint32_t c = 0; c < w; ++c) {
            const float u = (static_cast<float>(c) + 0.5f) / w;
            // Seamless along v: the field blended with its copy one unit on.
            const float n = (1 - v) * streak_field(u, v) + v * streak_field(u, v - 1);
            // Noise below 0.42 counts as plain water and above 0.78 as full streak, with a soft
            // passage between.
            const float g = sim::map::land::smoothstep(0.42f, 0.78f, n);
            // A parabola across the ribbon, 0 at both edges and 1 in the middle, which fades the
            // sides out. In the middle, alpha runs from 0.22 between the streaks to 0.90 on them.
            const float s = std::clamp(4 * u * (1 - u), 0.0f, 1.0f);
            const float alpha = std::sqrt(s) * (0.22f + 0.68f * g);
            const std::uint8_t grey = byte_of(0.72f + 0.28f * g);
            for (std::uint8_t b : {grey, grey, grey, byte_of(alpha)}) px.push_back(b);
        }
    }
    img.levels.push_back(std::move(px));
    ::render::generate_mipmaps(img);
    // Mipmaps are sampled only if the generator really added levels.
    img.sampler.mipmaps = img.levels.size() > 1;
    return img;
}

::render::Image foam_texture() {
    constexpr std::uint32_t side = 128;
    ::render::Image img;
    img.width = img.height = side;
    img.encoding = ::render::Encoding::srgb;
    // The foam scrolls along u, so only u repeats. Its alpha is already 0 at the border, so the
    // repeat shows no seam.
    img.sampler.wrap_u = ::render::Wrap::repeat;
    img.sampler.wrap_v = img.sampler.wrap_w = ::render::Wrap::clamp;
    std::vector<std::uint8_t> px;
    px.reserve(side * side * 4);
    for (std::uint32_t r = 0; r < side; ++r) {
        const float v = (static_cast<float>(r) + 0.5f) / side;
        for (std::uint32_t c = 0; c < side; ++c) {
            const float u = (static_cast<float>(c) + 0.5f) / side;
            const float f = 0.4f * value_noise(31 * u, 31 * v, 751435119u) + 0.6f * value_noise(14 * u, 14 * v, 667942328u);
            const float q = sim::map::land::smoothstep(0.5f, 0.8f, f);
            // Twice the distance from the centre: 0 in the middle, 1 at the middle of each side,
            // where the foam is fully faded.
            const float ring = sim::map::land::smoothstep(0.2f, 1.0f, 2 * std::sqrt((u - 0.5f) * (u - 0.5f) + (v - 0.5f) * (v - 0.5f)));
            const float alpha = std::clamp(q * (1 - ring) * 0.8f, 0.0f, 1.0f);
            for (std::uint8_t b : {std::uint8_t{240}, std::uint8_t{248}, std::uint8_t{250}, byte_of(alpha)}) px.push_back(b);
        }
    }
    img.levels.push_back(std::move(px));
    ::render::generate_mipmaps(img);
    img.sampler.mipmaps = img.levels.size() > 1;
    return img;
}

::render::Mesh ribbon(const land::Land& land, const Line& line) {
    // Needs two points per cross-section, left and right of the centre line, giving 36 vertices
    // and 17 quads.
    const float dx = line.x1 - line.x0, dz = line.z1 - line.z0;
    const float len = std::sqrt(dx * dx + dz * dz);
    // A length of 0 makes this infinite rather than trapping, which the next check catches.
    const float inv = 1 / len;
    // A spring of no length has no side: it collapses to its centre line.
    const float nx = std::isfinite(inv) ? dz * inv : 0.0f, nz = std::isfinite(inv) ? -dx * inv : 0.0f;
    ::render::Mesh m;
    float s = 0, px = 0, py = 0, pz = 0;
    for (int i = 0; i < 18; ++i) {
        const float o = static_cast<float>(i) / 17.0f;
        const float cx = line.x0 + o * dx, cz = line.z0 + o * dz;
        const float hc = lifted(land, cx, cz);
        // The distance is measured along the slope, heights included, so the streaks are not
        // stretched where the land drops steeply.
        if (i > 0) s += std::sqrt((cx - px) * (cx - px) + (hc - py) * (hc - py) + (cz - pz) * (cz - pz));
        px = cx, py = hc, pz = cz;
        // Half the width, from 0.45 m at the source to 0.95 m at the mouth, where it equals the
        // radius of the foam disc.
        const float hw = 0.5f * (o + 0.9f);
        // Fades in over the first 30 percent of the line and drops to 0.4 at the mouth, so that
        // neither end shows a hard edge.
        const float a = sim::map::land::smoothstep(0, 0.3f, o) * (1 - 0.6f * sim::map::land::smoothstep(0.85f, 1, o));
        for (const float side : {1.0f, -1.0f}) {
            const float x = cx + side * hw * nx, z = cz + side * hw * nz;
            // The sides hug the ground but never sag far below the centre.
            m.positions.push_back({x, std::fmax(lifted(land, x, z), hc - 0.25f), z});
            // One texture length covers 1.6 m of ribbon, so 4 m of fall show it 2.5 times.
            m.uvs.push_back({side > 0 ? 0.0f : 1.0f, s / 1.6f});
            m.colors.push_back({1, 1, 1, a});
        }
    }
    for (std::uint32_t i = 0; i < 17; ++i) {
        const std::uint32_t b = 2 * i;
        // Even indices are one side, odd ones the other; two triangles join each section to the
        // next.
        for (std::uint32_t k : {b, b + 2, b + 1, b + 1, b + 2, b + 3}) m.indices.push_back(k);
    }
    m.compute_smooth_normals();
    return m;
}

// Dropping whole units does not show on a repeating texture, and it keeps the offset small however
// long the game has run. A speed of -1.2 after 2 s gives -2.4 and so -0.4.
std::array<float, 2> flow_offset(std::array<float, 2> speed, float t) {
    return {fraction(speed[0] * t), fraction(speed[1] * t)};
}

void spawn(engine::Commands& commands, const scenery::Stores& stores, const land::Land& land,
           std::span<const Line> lines) {
    // Nothing is created unless all three stores are there, so a partly built spring cannot occur.
    if (lines.empty() || !stores.meshes || !stores.live || !stores.images) return;
    live::LiveMaterial streak;
    streak.base.base_color = ::render::Color::srgb(0.66f, 0.86f, 0.90f, 0.90f);
    streak.base.base_color_texture = stores.images->add(streak_texture());
    streak.base.emissive = {0.04f, 0.07f, 0.08f, 1.0f};
    streak.base.alpha_mode = ::render::AlphaMode::blend;
    streak.base.perceptual_roughness = 0.15f;
    streak.base.metallic = 0;
    streak.base.reflectance = 0.3f;
    streak.base.double_sided = true;
    streak.base.culling = ::render::Culling::none;
    live::LiveMaterial foam;
    foam.base.base_color = ::render::Color::srgb(0.86f, 0.94f, 0.96f, 0.60f);
    foam.base.base_color_texture = stores.images->add(foam_texture());
    foam.base.alpha_mode = ::render::AlphaMode::blend;
    foam.base.perceptual_roughness = 0.6f;
    foam.base.metallic = 0;
    foam.base.reflectance = 0.5f;
    const auto streaks = stores.live->add(std::move(streak));
    const auto foams = stores.live->add(std::move(foam));
    const auto disc = stores.meshes->add(::render::Mesh::circle(0.95f));
    // The disc is made in the x-y plane facing +z: laid flat, facing up.
    const engine::Quat flat{-0.70710677f, 0, 0, 0.70710677f};
    for (const Line& l : lines) {
        // The vertices are already in view coordinates, hence the identity transform. The negative
        // v speed moves the pattern toward larger v, that is from source to mouth, at 1.2 x 1.6 =
        // 1.92 m/s.
        commands.spawn(::render::Mesh3d{stores.meshes->add(ribbon(land, l))},
                       ::render::MeshMaterial<live::LiveMaterial>{streaks}, engine::Transform{},
                       engine::Visibility::inherited, ::render::NotShadowCaster{}, ::render::NotShadowReceiver{},
                       Cascade{streaks, {0, -1.2f}}, on_exit());
        // Set 0.03 m above the water level, so that the foam disc does not lie in the same plane
        // as the water.
        const engine::Vec3 mouth{l.x1, -0.42f, l.z1};
        commands.spawn(engine::Transform::from_translation(mouth), engine::Visibility::inherited,
                       kit::effects::KitEffect::Mist, on_exit());
        commands.spawn(::render::Mesh3d{disc}, ::render::MeshMaterial<live::LiveMaterial>{foams},
                       engine::Transform{mouth, flat, {1, 1, 1}}, engine::Visibility::inherited,
                       Cascade{foams, {0.05f, 0}}, on_exit());
    }
}

void flow(engine::Res<engine::Time> time, engine::Query<const Cascade> cascades,
          engine::OptResMut<engine::Assets<live::LiveMaterial>> lives) {
    if (!lives) return;
    const auto t = static_cast<float>(time->real().elapsed_secs());
    // Springs share their materials, so a material may be written several times here; the time is
    // read once, so each write has the same value.
    for (auto [c] : cascades) {
        auto* m = lives->get_mut(c.material);
        if (!m) continue;
        const auto [u, v] = flow_offset(c.speed, t);
        m->base.uv_transform = {1, 0, 0, 1, u, v};
    }
}

}  // namespace client::battle::spring
