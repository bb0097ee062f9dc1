// The puddles: the lattice noise, the places chosen on the shipped map
// (the same every time, one per cell at most, seeded by cell), the disc
// mesh, and the two entities of each puddle.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "battle_helpers.h"
#include "client/battle/land/land.h"
#include "client/battle/water/water.h"
#include "data/model/game_data.h"
#include "render/components.h"

namespace {

namespace water = client::battle::water;
using client::battle::land::Land;

// The first three cases pin exact values, one of them at a negative x, and the sweep after them
// checks only the range.
TEST(WaterNoise, LandNoiseAsAnIndependentReckoningGivesIt) {
    struct Case {
        float x, y;
        std::uint32_t seed;
        float value;
    };
    for (const Case k : {Case{3.3f, 2.9f, 132, 0.5069368f}, {-1.25f, 0.5f, 7, 0.4713225f}, {0, 0, 1, 0.00296f}})
        EXPECT_NEAR(water::land_noise(k.x, k.y, k.seed), k.value, 2e-5) << k.x << ", " << k.y;
    // The sweep takes x from -30 to about 43.6 and y from 0 to about 21.9, so it crosses many
    // lattice cells and the change of sign in x. Both ends of 0 to 1 are allowed.
    for (int i = 0; i < 200; ++i) {
        const float v = water::land_noise(0.37f * static_cast<float>(i) - 30, 0.11f * static_cast<float>(i), 9);
        EXPECT_GE(v, 0.0f);
        EXPECT_LE(v, 1.0f);
    }
}

// Cells are 9 m wide and samples lie 0.5 m apart, so 18 samples span 17 * 0.5 = 8.5 m and no whole
// cell fits. The empty list of spots must then pass through puddles as a count of 0.
TEST(WaterPuddles, ABattlefieldNarrowerThanACellHasNone) {
    const auto& data = battle_test::game().world->data();
    const client::view::ViewRotation view{battle_test::game().world->map().centre, 0};
    const client::battle::land::Sampler sampler(data, view);
    const Land narrow = Land::flat(-4, -4, 18);  // 8.5 m
    EXPECT_TRUE(water::puddle_spots(narrow, sampler).empty());
    engine::World w;
    engine::CommandQueue queue;
    engine::Commands commands(w, queue);
    EXPECT_EQ(water::puddles(commands, {}, narrow, water::puddle_spots(narrow, sampler)), 0u);
}

// Works backwards from each spot to its cell, then recomputes the seed and the two noise draws
// that let the cell have a puddle. A change to the cell size, the seed formula or the scan order
// shows here.
TEST(WaterPuddles, TheSameSpotsInTheSameOrderSeededByCell) {
    const auto& data = battle_test::game().world->data();
    const client::view::ViewRotation view{battle_test::game().world->map().centre, 1};
    const Land land = client::battle::land::build(data, view);
    const client::battle::land::Sampler sampler(data, view);
    const auto spots = water::puddle_spots(land, sampler);
    ASSERT_FALSE(spots.empty());
    EXPECT_EQ(water::puddle_spots(land, sampler), spots);
    std::uint32_t last = 0;
    bool first = true;
    for (const auto& s : spots) {
        // The cell back from the centre, and its seed.
        const float c = (s.x - land.origin_x) / 9 - 0.5f, r = (s.z - land.origin_z) / 9 - 0.5f;
        // A spot sits at the middle of its cell: with an origin of -20, column 2 gives x = -20 +
        // 2.5 * 9 = 2.5, and (2.5 + 20) / 9 - 0.5 is 2 again. The asserts end the test before a
        // position off the centres is rounded to a wrong cell.
        ASSERT_NEAR(c, std::round(c), 1e-3);
        ASSERT_NEAR(r, std::round(r), 1e-3);
        const auto ci = static_cast<std::uint32_t>(std::lround(c)), ri = static_cast<std::uint32_t>(std::lround(r));
        EXPECT_EQ(s.seed, 977 * ri + 131 * ci);
        // Two separate draws at the same point gate a cell: seed + 1 must give at most 0.42 and
        // seed + 2 at least 0.5. For row 1, column 2 the seed is 977 + 262 = 1239, so the draws
        // use 1240 and 1241.
        const float nx = 3.3f * static_cast<float>(ci), ny = 2.9f * static_cast<float>(ri);
        EXPECT_LE(water::land_noise(nx, ny, s.seed + 1), 0.42f);
        EXPECT_GE(water::land_noise(nx, ny, s.seed + 2), 0.5f);
        EXPECT_GE(s.radius, 0.6f);
        EXPECT_LE(s.radius, 1.4f);
        EXPECT_GE(s.angle, 0.0f);
        EXPECT_LE(s.angle, 2 * std::numbers::pi_v<float>);
        // Puddles lie only where the bed is within 5 cm of height 0.
        EXPECT_LE(std::fabs(land.bed_at(s.x, s.z)), 0.05f);
        // Row by row, then column by column: one spot a cell.
        const std::uint32_t index = ri * 1000 + ci;
        // A strictly rising index rules out two spots in one cell as well as a wrong order; it
        // holds for fewer than 1000 columns. The first spot is exempt because cell (0, 0) has
        // index 0, which is not above the starting value of last.
        if (!first) EXPECT_GT(index, last);
        last = index;
        first = false;
    }
}

// The mesh is a fan: vertex 0 is the centre, the other 24 form the rim, and 24 triangles of three
// indices make 72.
TEST(WaterPuddles, ABlobIsAnIrregularDiscFacingUp) {
    const render::Mesh m = water::blob(1.0f, 1234);
    ASSERT_EQ(m.positions.size(), 25u);
    ASSERT_EQ(m.indices.size(), 72u);
    ASSERT_EQ(m.normals.size(), 25u);
    ASSERT_EQ(m.uvs.size(), 25u);
    EXPECT_EQ(m.positions[0], (engine::Vec3{0, 0, 0}));
    EXPECT_EQ(m.uvs[0], (std::array<float, 2>{0.5f, 0.5f}));
    float smallest = 10, largest = 0;
    for (std::size_t k = 1; k < 25; ++k) {
        const float rho = std::hypot(m.positions[k].x, m.positions[k].z);
        smallest = std::fmin(smallest, rho);
        largest = std::fmax(largest, rho);
        EXPECT_EQ(m.positions[k].y, 0.0f);
    }
    // With a radius of 1 the rim may wander from 0.7 to 1.2 of the nominal radius; the margin
    // absorbs float rounding.
    EXPECT_GE(smallest, 0.7f - 1e-5f);
    EXPECT_LE(largest, 1.2f + 1e-5f);
    EXPECT_GT(largest - smallest, 0.02f);  // not a circle
    for (const auto& n : m.normals) EXPECT_EQ(n, (engine::Vec3{0, 1, 0}));
    for (std::size_t i = 0; i < m.indices.size(); i += 3) {
        const auto a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]], c = m.positions[m.indices[i + 2]];
        // With a at the centre, b at (0, 0, 1) and c at (1, 0, 0) this gives 1 * 1 - 0 = 1, so the
        // triangle faces up. A reversed winding gives a negative value and a degenerate triangle
        // gives 0; both fail.
        const float up = (b.z - a.z) * (c.x - a.x) - (b.x - a.x) * (c.z - a.z);
        EXPECT_GT(up, 0.0f) << i;  // the y of (b - a) × (c - a)
    }
}

TEST(WaterPuddles, TheStainFromTheSeedAndTheWaterFromTheSeedPlusSeven) {
    engine::World w;
    engine::Assets<render::Mesh> meshes;
    engine::Assets<render::StandardMaterial> materials;
    engine::Assets<client::live::LiveMaterial> lives;
    engine::Assets<render::Image> images;
    const client::battle::scenery::Stores stores{&meshes, &materials, &lives, &images, nullptr};
    const Land land = Land::flat(-20, -20, 81, 0.2f);
    const water::PuddleSpot spot{3, 4, 1.1f, 5000, 0.5f};
    {
        engine::CommandQueue queue;
        engine::Commands commands(w, queue);
        // The count comes back at once, but the entities can be queried only after the queue is
        // applied.
        EXPECT_EQ(water::puddles(commands, stores, land, std::span(&spot, 1)), 1u);
        queue.apply(w);
    }
    auto positions = [](const render::Mesh& m) { return m.positions; };
    std::size_t stains = 0, wets = 0;
    // The material type tells the two entities apart: the stain has a StandardMaterial, the water
    // a LiveMaterial.
    for (auto [mesh, mat, tf] : w.query<const render::Mesh3d, const render::MeshMaterial<render::StandardMaterial>,
                                        const engine::Transform>()) {
        ++stains;
        // The stain is 1.35 times as wide as the water, here 1.485 against 1.1, so it shows as a
        // border around it. Exact equality works because blob gives the same points for the same
        // radius and seed.
        EXPECT_EQ(positions(*meshes.get(mesh.handle)), positions(water::blob(1.35f * 1.1f, 5000)));
        EXPECT_FLOAT_EQ(tf.translation.y, 0.225f);
        EXPECT_EQ(materials.get(mat.handle)->alpha_mode, render::AlphaMode::blend);
    }
    for (auto [mesh, mat, tf, wet] : w.query<const render::Mesh3d, const render::MeshMaterial<client::live::LiveMaterial>,
                                             const engine::Transform, const water::Water>()) {
        ++wets;
        EXPECT_EQ(positions(*meshes.get(mesh.handle)), positions(water::blob(1.1f, 5007)));
        // Over ground at 0.2 the stain lies 25 mm up and the water 31 mm, which keeps the water on
        // top of the stain.
        EXPECT_FLOAT_EQ(tf.translation.y, 0.231f);
        EXPECT_EQ(tf.rotation, engine::Quat::from_axis_angle({0, 1, 0}, 0.5f));
        EXPECT_EQ(wet.material, mat.handle);
        EXPECT_FLOAT_EQ(wet.tiling, 0.3f);
        const auto* m = lives.get(mat.handle);
        EXPECT_FLOAT_EQ(m->base.perceptual_roughness, 0.04f);
        EXPECT_EQ(m->base.uv_transform, (render::UvTransform{0.3f, 0, 0, 0.3f, 0, 0}));
    }
    EXPECT_EQ(stains, 1u);
    EXPECT_EQ(wets, 1u);
    // Without this, a blob that ignored its seed would pass both position checks above.
    EXPECT_NE(positions(water::blob(1, 5000)), positions(water::blob(1, 5007)));
}

}  // namespace
