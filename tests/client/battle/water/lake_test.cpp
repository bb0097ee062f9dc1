// The lake plane: its depth image (the ground under the level, the chamfer
// distance to the shore and the bytes), the plane the build spawns, and the
// ripple of the normal maps on the real clock.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "client/battle/land/land.h"
#include "client/battle/spring/spring.h"
#include "client/battle/water/water.h"
#include "engine/engine.h"
#include "engine/time.h"
#include "render/components.h"

namespace {

namespace water = client::battle::water;
using client::battle::land::Land;

constexpr float far = water::far_texels;

TEST(WaterDepth, GroundAboveTheLevelGivesNoWaterAnywhere) {
    Land land = Land::flat(-20, -20, 81, -0.449f);
    const render::Image img = water::depth_image(land, water::surface_m, 64);
    ASSERT_EQ(img.width, 64u);
    ASSERT_FALSE(img.levels.empty());
    const auto& px = img.levels[0];
    ASSERT_EQ(px.size(), 64u * 64 * 4);
    for (std::size_t i = 0; i < px.size(); i += 4) {
        ASSERT_EQ(px[i], 0) << i;
        ASSERT_EQ(px[i + 1], 0) << i;
        ASSERT_EQ(px[i + 2], 0);
        ASSERT_EQ(px[i + 3], 255);
    }
    EXPECT_EQ(img.encoding, render::Encoding::linear);
    EXPECT_EQ(img.sampler.wrap_u, render::Wrap::clamp);
    EXPECT_EQ(img.sampler.wrap_v, render::Wrap::clamp);
    EXPECT_EQ(img.sampler.mag, render::Filter::linear);
}

TEST(WaterDepth, GroundUnderTheSurfaceGivesItsDepth) {
    // Ground at -1.2 m under the -0.45 m surface: 0.75 m of water.
    Land land = Land::flat(-20, -20, 81, -1.2f);
    const render::Image img = water::depth_image(land, water::surface_m, 16);
    const auto want = water::depth_texel(0.75f, 0.0f)[0];
    EXPECT_EQ(want, 159);  // 0.75 / 1.2 of 255
    for (std::size_t i = 0; i < img.levels[0].size(); i += 4) ASSERT_EQ(img.levels[0][i], want) << i;
}

TEST(WaterDepth, TheChamferLooksOnlyInsideTheGrid) {
    // Wholly wet: nothing inside is dry, so every texel keeps the sentinel
    // (reading outside the grid as dry would make the edge 1).
    std::vector<float> wet(5 * 5, far);
    water::chamfer(wet, 5);
    for (float d : wet) EXPECT_EQ(d, far);
    // One dry texel in a corner: steps of 1 along the edges, √2 diagonally.
    std::vector<float> g(4 * 4, far);
    g[0] = 0;
    water::chamfer(g, 4);
    const float s = 1.4142135f;
    const std::vector<float> want{0, 1, 2, 3, 1, s, 1 + s, 2 + s, 2, 1 + s, 2 * s, 1 + 2 * s, 3, 2 + s, 1 + 2 * s, 3 * s};
    for (std::size_t i = 0; i < g.size(); ++i) EXPECT_FLOAT_EQ(g[i], want[i]) << i;
    // A dry texel at the far corner reaches back through the second sweep.
    std::vector<float> h(3 * 3, far);
    h[8] = 0;
    water::chamfer(h, 3);
    EXPECT_FLOAT_EQ(h[0], 2 * s);
    EXPECT_FLOAT_EQ(h[2], 2);
}

TEST(WaterDepth, DepthsAndShoresSaturate) {
    struct Case {
        float depth, shore;
        std::uint8_t red, green;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const Case k : {Case{0, 0, 0, 0}, {-1, 0, 0, 0}, {0.6f, 3, 128, 128}, {1.2f, 6, 255, 255},
                         {3, 7, 255, 255}, {1e30f, far * 0.1f, 255, 255}, {nan, nan, 0, 0}}) {
        const auto rg = water::depth_texel(k.depth, k.shore);
        EXPECT_EQ(rg[0], k.red) << k.depth;
        EXPECT_EQ(rg[1], k.green) << k.shore;
    }
}

// A 20 m square whose west half is a pool bed 1.45 m below the ground.
Land pit() {
    Land land = Land::flat(0, 0, 41, 0);
    for (std::size_t r = 0; r < land.side; ++r)
        for (std::size_t c = 0; c < 20; ++c) land.height[r * land.side + c] = -1.45f;
    return land;
}

TEST(WaterDepth, TheImageCoversTheLandRowsAlongZ) {
    const Land land = pit();
    const render::Image img = water::depth_image(land, water::surface_m, 40);
    const auto& px = img.levels[0];
    auto at = [&](std::size_t c, std::size_t r) { return &px[(r * 40 + c) * 4]; };
    // Texel (c, r) is 0.5 m wide: the bed is texels 0 to 18, texel 19 runs
    // from 9.5 m to 10 m where the ground climbs from the bed.
    EXPECT_NEAR(at(5, 3)[0], 213, 1);  // 1 m deep: 1 / 1.2 of 255
    EXPECT_EQ(at(25, 3)[0], 0);
    EXPECT_EQ(at(25, 3)[1], 0);
    // The shore: 0.5 m per texel to the first dry one.
    EXPECT_EQ(at(18, 7)[1], water::depth_texel(0, 1.0f)[1]);
    EXPECT_EQ(at(10, 7)[1], water::depth_texel(0, 5.0f)[1]);
    EXPECT_EQ(at(0, 0)[1], 255);
    // Every row alike: the pit runs the whole length of z.
    for (std::size_t r = 0; r < 40; ++r) EXPECT_EQ(at(12, r)[1], at(12, 0)[1]);
}

struct Built {
    engine::World world;
    engine::Assets<render::Mesh> meshes;
    engine::Assets<render::StandardMaterial> materials;
    engine::Assets<client::live::LiveMaterial> lives;
    engine::Assets<render::Image> images;
    engine::Assets<water::WaterMaterial> waters;
    client::battle::scenery::Stores stores() { return {&meshes, &materials, &lives, &images, nullptr}; }
};

TEST(WaterLake, OnePlaneOverTheWholeLandAtTheLevel) {
    Built b;
    const Land land = pit();
    const auto flow = b.images.add(render::Image::solid(1, 2, 3, 4, render::Encoding::linear));
    {
        engine::CommandQueue queue;
        engine::Commands commands(b.world, queue);
        water::spawn(commands, b.stores(), &b.waters, land, water::surface_m, flow);
        queue.apply(b.world);
    }
    std::size_t lakes = 0;
    for (auto [e, lake, tf, mesh] :
         b.world.query<engine::Entity, const water::Lake, const engine::Transform, const render::Mesh3d>()) {
        ++lakes;
        EXPECT_FLOAT_EQ(lake.tiling, 20.0f / 9);
        EXPECT_EQ(tf.translation, (engine::Vec3{10, -0.45f, 10}));
        const auto* m = b.waters.get(lake.material);
        ASSERT_TRUE(m);
        EXPECT_EQ(m->base.alpha_mode, render::AlphaMode::blend);
        EXPECT_FLOAT_EQ(m->base.perceptual_roughness, 0.62f);
        EXPECT_FLOAT_EQ(m->base.reflectance, 0.02f);
        EXPECT_EQ(m->base.uv_transform, (render::UvTransform{20.0f / 9, 0, 0, 20.0f / 9, 0, 0}));
        EXPECT_EQ(m->extension.settings.area, (std::array<float, 4>{0.05f, 0.05f, -0.0f, -0.0f}));
        EXPECT_EQ(m->extension.flow, flow);
        const auto* depth = b.images.get(m->extension.depth);
        ASSERT_TRUE(depth);
        EXPECT_EQ(depth->width, 2048u);
        EXPECT_EQ(depth->height, 2048u);
        const auto bounds = b.meshes.get(mesh.handle)->bounds();
        ASSERT_TRUE(bounds);
        EXPECT_FLOAT_EQ(bounds->max.x - bounds->min.x, 20);
        EXPECT_TRUE(b.world.get<render::NotShadowCaster>(e));
    }
    EXPECT_EQ(lakes, 1u);
}

TEST(WaterRipple, OffsetsWrapEveryWholeUnit) {
    struct Case {
        float t, u, v, tolerance;
    };
    for (const Case k : {Case{0, 0, 0, 0}, {1, 0.012f, 0.007f, 1e-6f}, {100, 0.2f, 0.7f, 1e-5f}, {1000, 0, 0, 1e-5f}}) {
        const auto o = water::ripple_offset(k.t);
        EXPECT_NEAR(o[0], k.u, k.tolerance) << k.t;
        EXPECT_NEAR(o[1], k.v, k.tolerance) << k.t;
    }
}

// The ripple and the springs' flow on a world whose game clock is paused.
TEST(WaterRipple, RippleAndFlowMoveOnWhileTheGameClockStandsStill) {
    namespace spring = client::battle::spring;
    engine::World w;
    engine::ManualSource clock;
    w.insert_resource(engine::Time(clock.source()));
    w.insert_resource(engine::Assets<client::live::LiveMaterial>{});
    w.insert_resource(engine::Assets<water::WaterMaterial>{});
    auto& lives = *w.resource_mut<engine::Assets<client::live::LiveMaterial>>();
    const auto puddle = lives.add({}), streak = lives.add({}), foam = lives.add({});
    const auto lake = w.resource_mut<engine::Assets<water::WaterMaterial>>()->add({});
    w.spawn(water::Water{puddle, 0.3f});
    w.spawn(water::Lake{lake, 24});
    w.spawn(spring::Cascade{streak, {0, -1.2f}});
    w.spawn(spring::Cascade{foam, {0.05f, 0}});
    // A puddle whose material is gone is passed by.
    w.spawn(water::Water{engine::Handle<client::live::LiveMaterial>{}, 0.3f});
    engine::Schedule frame("water");
    frame.add(ENGINE_SYSTEM(water::ripple));
    frame.add(ENGINE_SYSTEM(spring::flow));
    ASSERT_TRUE(frame.build());
    auto step = [&](double seconds) {
        clock.advance(std::chrono::duration_cast<engine::Duration>(std::chrono::duration<double>(seconds)));
        w.resource_mut<engine::Time>()->advance();
        frame.run(w);
    };
    step(0);
    const auto& l = w.resource<engine::Assets<client::live::LiveMaterial>>();
    EXPECT_EQ(l.get(streak)->base.uv_transform, render::UvTransform{});
    EXPECT_EQ(l.get(foam)->base.uv_transform, render::UvTransform{});
    EXPECT_EQ(l.get(puddle)->base.uv_transform, (render::UvTransform{0.3f, 0, 0, 0.3f, 0, 0}));
    w.resource_mut<engine::Time>()->pause();
    step(1);
    EXPECT_EQ(w.resource<engine::Time>().elapsed_secs(), 0.0);
    EXPECT_NEAR(l.get(streak)->base.uv_transform.ty, -0.2f, 1e-6);
    EXPECT_EQ(l.get(streak)->base.uv_transform.tx, 0.0f);
    EXPECT_NEAR(l.get(foam)->base.uv_transform.tx, 0.05f, 1e-6);
    EXPECT_NEAR(l.get(puddle)->base.uv_transform.tx, 0.012f, 1e-6);
    EXPECT_NEAR(l.get(puddle)->base.uv_transform.ty, 0.007f, 1e-6);
    const auto& lt = w.resource<engine::Assets<water::WaterMaterial>>().get(lake)->base.uv_transform;
    EXPECT_EQ(lt.a, 24.0f);
    EXPECT_NEAR(lt.tx, 0.012f, 1e-6);
}

}  // namespace
