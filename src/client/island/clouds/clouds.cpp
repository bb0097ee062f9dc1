/*
 * Generates the cloud images and the disc they lie on, spawns the layers and moves their textures.
 * Each image is built from wrapping value noise, so it can repeat across the disc and slide
 * without a seam. The spawn step gives every layer its own material and stores the handle in
 * CloudLayer, through which the per-frame step finds it again. The shift is worked out afresh from
 * the clock each time, so nothing accumulates between frames.
 */
#include "client/island/clouds/clouds.h"

#include <algorithm>
#include <cmath>

#include "client/states/app_state.h"
#include "engine/state.h"
#include "render/components.h"

namespace client::island::clouds {

namespace {

constexpr std::uint32_t side = 512;

float smooth(float t) { return t * t * (3.0f - 2.0f * t); }
float mix(float a, float b, float t) { return a + (b - a) * t; }

// The % operator keeps the sign of v, so negatives need the extra step: -1 with period 4 gives 3.
std::uint32_t wrap(std::int64_t v, std::int64_t p) {
    const std::int64_t m = v % p;
    return static_cast<std::uint32_t>(m < 0 ? m + p : m);
}

// Clamps before the cast, since converting a float outside the byte's range is undefined. The
// fraction is cut off: 0.5 gives 127.
std::uint8_t channel(float v) { return static_cast<std::uint8_t>(std::clamp(v * 255.0f, 0.0f, 255.0f)); }

engine::DespawnOnExit<states::AppState> on_exit() { return {states::AppState::InGame}; }

}  // namespace

// The layers run from the lowest to the highest. Drift counts in repeats, so the speed in metres
// is drift times size: 0.0035 * 130 is about 0.46 m/s along u for the first.
const std::array<Recipe, 3>& recipes() {
    static const std::array<Recipe, 3> table{{
        {{1.0f, 1.02f, 1.05f, 0.8f}, 40, 130, {0.0035f, 0.0012f}, 3, 0.36f},
        {{1.04f, 1.05f, 1.08f, 0.75f}, 24, 85, {0.006f, -0.002f}, 11, 0.30f},
        {{1.08f, 1.08f, 1.10f, 0.5f}, 14, 55, {0.009f, 0.004f}, 23, 0.22f},
    }};
    return table;
}

float cell_hash(std::uint32_t seed, std::uint32_t i, std::uint32_t k, std::uint32_t octave) {
    // Seed and octave enter only as their sum, so seed 3 octave 1 equals seed 4 octave 0. Recipe
    // seeds must lie at least 5 apart to share no lattice; 3, 11 and 23 do.
    std::uint32_t x = (k * 73856093u) ^ (i * 19349663u) ^ ((seed + octave) * 83492791u);
    x = ((x >> 13) ^ (x * 2654435761u)) * 1597334677u;
    return static_cast<float>(x % 100000u) / 100000.0f;
}

namespace {

// The five octaves' lattices of one seed (4 × 4 up to 64 × 64 cells),
// hashed once for the whole image.
struct Lattice {
    // Holds 5456 values in all, while one image makes over ten million lookups.
    std::array<std::vector<float>, 5> cells;
    explicit Lattice(std::uint32_t seed) {
        for (std::uint32_t o = 0; o < 5; ++o) {
            const std::uint32_t p = 4u << o;
            cells[o].resize(std::size_t(p) * p);
            for (std::uint32_t i = 0; i < p; ++i)
                for (std::uint32_t k = 0; k < p; ++k) cells[o][std::size_t(i) * p + k] = cell_hash(seed, i, k, o);
        }
    }
    // Does no range check: i and k must be below 4 << o, which the wrapping in octaves ensures.
    float at(std::uint32_t o, std::uint32_t i, std::uint32_t k) const { return cells[o][std::size_t(i) * (4u << o) + k]; }
};

// Blends the four lattice corners around the point in each octave and adds the octaves up, each
// with half the weight of the one before. The weights sum to about 1.066, so the result can pass
// 1. The hash is a parameter so that direct hashing and the stored lattice share this code.
template <class Hash>
float octaves(float a, float b, Hash h) {
    float sum = 0;
    for (std::uint32_t o = 0; o < 5; ++o) {
        const auto period = static_cast<std::int64_t>(4u << o);
        const float w = 0.55f * std::ldexp(1.0f, -static_cast<int>(o));
        const float A = a * static_cast<float>(period), B = b * static_cast<float>(period);
        const float fi = std::floor(A), fk = std::floor(B);
        const auto i = static_cast<std::int64_t>(fi), k = static_cast<std::int64_t>(fk);
        const float sa = smooth(A - fi), sb = smooth(B - fk);
        // Wrapping i + 1 at the period makes the last cell blend into the first, which closes the
        // tile.
        const auto at = [&](std::int64_t I, std::int64_t K) { return h(o, wrap(I, period), wrap(K, period)); };
        sum += mix(mix(at(i, k), at(i, k + 1), sb), mix(at(i + 1, k), at(i + 1, k + 1), sb), sa) * w;
    }
    return sum;
}

}  // namespace

float tile_fbm(std::uint32_t seed, float a, float b) {
    return octaves(a, b, [seed](std::uint32_t o, std::uint32_t i, std::uint32_t k) { return cell_hash(seed, i, k, o); });
}

::render::Image cloud_image(const Recipe& recipe) {
    ::render::Image img;
    img.width = img.height = side;
    img.encoding = ::render::Encoding::srgb;
    img.sampler = ::render::Sampler{::render::Filter::linear, ::render::Filter::linear, false,
                                    ::render::Wrap::repeat,  ::render::Wrap::repeat,  ::render::Wrap::repeat, 1};
    std::vector<std::uint8_t> px(std::size_t(side) * side * 4);
    // Noise above this level shows as cloud. A coverage of 0.36 gives 0.64; it is a threshold, not
    // an exact share of the area.
    const float thr = 1.0f - recipe.coverage;
    const Lattice lattice(recipe.seed);
    const auto noise = [&](float a, float b) {
        return octaves(a, b, [&](std::uint32_t o, std::uint32_t i, std::uint32_t k) { return lattice.at(o, i, k); });
    };
    for (std::uint32_t y = 0; y < side; ++y)
        for (std::uint32_t x = 0; x < side; ++x) {
            const float u = static_cast<float>(x) / side, v = static_cast<float>(y) / side;
            const float p = noise(v, u);
            // A second sample about 6 texels up and to the left, for the shading below. It goes
            // negative at the image border, which the wrapping handles.
            const float q = noise(v - 0.012f, u - 0.012f);
            // The cloud's edge spans 0.07 of noise: with thr 0.64, p = 0.675 gives d = 0.5 and
            // half alpha.
            const float d = std::clamp((p - thr) / 0.07f, 0.0f, 1.0f);
            const float alpha = smooth(d);
            // Noise that rises from the upper left brightens the texel, and noise that falls
            // darkens it; denser cloud is slightly brighter too.
            const float sh = std::clamp(0.8f + 9.0f * (p - q) + 1.2f * (p - thr), 0.0f, 1.0f);
            std::uint8_t* o = &px[(std::size_t(y) * side + x) * 4];
            // Colour runs from a bluish (0.66, 0.75, 0.9) in shade to a warm (1, 0.98, 0.94) in
            // light. It is written under zero alpha too, so linear filtering draws no dark fringe.
            o[0] = channel(std::min(1.0f, 0.66f + 0.34f * sh));
            o[1] = channel(std::min(1.0f, 0.75f + 0.23f * sh));
            o[2] = channel(std::min(1.0f, 0.9f + 0.04f * sh));
            o[3] = channel(alpha);
        }
    img.levels.push_back(std::move(px));
    return img;
}

::render::Mesh disc_mesh() {
    ::render::Mesh m;
    for (int i = 0; i <= 16; ++i) {
        const float t = static_cast<float>(i) / 16.0f;
        // Rings 0 to 7 stay opaque; ring 12, at t = 0.75, has an alpha of about 0.43.
        const float s = 1.0f - std::clamp((t - 0.45f) / 0.55f, 0.0f, 1.0f);
        const float alpha = smooth(s);
        // Column 64 repeats column 0's place, so the index pattern needs no wrap-around and each
        // ring has a stride of 65.
        for (int j = 0; j <= 64; ++j) {
            const float theta = static_cast<float>(j) * 6.2831855f / 64.0f;
            const float x = 200.0f * t * std::cos(theta), z = 200.0f * t * std::sin(theta);
            m.positions.push_back({x, 0, z});
            m.normals.push_back({0, 1, 0});
            // Texture coordinates follow x and z flat over the 400 m square around the disc, which
            // is why spawn divides 400 by the repeat size.
            m.uvs.push_back({x / 400.0f + 0.5f, z / 400.0f + 0.5f});
            m.colors.push_back({1, 1, 1, alpha});
        }
    }
    for (std::uint32_t i = 0; i < 16; ++i)
        for (std::uint32_t j = 0; j < 64; ++j) {
            const std::uint32_t a = 65 * i + j;
            // Both triangles run counter-clockwise seen from above, matching the upward normals.
            // In the innermost ring the first one has no area, as its inner vertices coincide.
            m.indices.insert(m.indices.end(), {a, a + 1, a + 65, a + 1, a + 66, a + 65});
        }
    return m;
}

std::array<float, 2> offset(std::array<float, 2> drift, float now) {
    std::array<float, 2> out{};
    for (int k = 0; k < 2; ++k) {
        const float w = drift[k] * now;
        // Whole repeats can be dropped unseen because the sampler repeats. Truncation keeps the
        // sign: a drift of -0.002 after 600 s is -1.2 and gives -0.2.
        out[k] = w - std::trunc(w);
    }
    return out;
}

void spawn(engine::Commands& commands, engine::Assets<::render::Mesh>& meshes,
           engine::Assets<::render::StandardMaterial>& materials, engine::Assets<::render::Image>& images,
           engine::Assets<live::LiveMaterial>& lives, bool backdrop) {
    const auto disc = meshes.add(disc_mesh());
    if (!backdrop) {
        ::render::StandardMaterial floor;
        floor.base_color = ::render::Color::srgb(0.62f, 0.86f, 0.92f, 1);
        floor.unlit = true;
        // The floor lies at -46, under the lowest layer at -40.
        commands.spawn(::render::Mesh3d{disc}, ::render::MeshMaterial<::render::StandardMaterial>{materials.add(floor)},
                       engine::Transform::from_translation({0, -46, 1500}), on_exit());
    }
    for (const Recipe& r : recipes()) {
        const float tiling = 400.0f / r.size;
        live::LiveMaterial m;
        m.base.base_color = ::render::Color::srgb(r.colour[0], r.colour[1], r.colour[2], r.colour[3]);
        m.base.base_color_texture = images.add(cloud_image(r));
        m.base.uv_transform = ::render::UvTransform{tiling, 0, 0, tiling, 0, 0};
        m.base.alpha_mode = ::render::AlphaMode::blend;
        m.base.unlit = true;
        const auto handle = lives.add(std::move(m));
        // The mesh's material and CloudLayer share one handle, so changing that material moves
        // this layer alone.
        commands.spawn(::render::Mesh3d{disc}, ::render::MeshMaterial<live::LiveMaterial>{handle},
                       engine::Transform::from_translation({0, -r.depth, 1480}), CloudLayer{handle, r.drift, tiling},
                       ::render::NotShadowCaster{}, ::render::NotShadowReceiver{}, on_exit());
    }
}

void drift(engine::Res<engine::Time> time, engine::Query<const battle::camera::RtsCamera> cameras,
           engine::Query<const CloudLayer> layers, engine::ResMut<engine::Assets<live::LiveMaterial>> lives) {
    bool shown = false;
    for (auto [camera] : cameras) shown = shown || camera.on_island;
    // One camera on the island is enough. After a pause the layers appear where the clock puts
    // them, not where they stopped.
    if (!shown) return;
    const auto now = static_cast<float>(time->real().elapsed_secs());
    for (auto [layer] : layers) {
        auto* m = lives->get_mut(layer.material);
        // A layer whose material is gone is skipped.
        if (!m) continue;
        const auto o = offset(layer.drift, now);
        // The whole transform is replaced, so the tiling has to be written again with the offset.
        m->base.uv_transform = ::render::UvTransform{layer.tiling, 0, 0, layer.tiling, o[0], o[1]};
    }
}

}  // namespace client::island::clouds
