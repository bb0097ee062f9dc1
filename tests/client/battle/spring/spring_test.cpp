// The springs: what the jungle keeps clear of, the two textures made in
// code, the ribbon over land and pool bed, the entities per line and the
// scroll of their textures.
#include <gtest/gtest.h>

#include <cmath>

#include "battle_helpers.h"
#include "client/battle/land/land.h"
#include "client/battle/spring/spring.h"
#include "client/kit/effects/effects.h"
#include "render/components.h"

namespace {

namespace spring = client::battle::spring;
using client::battle::land::Land;
using spring::Line;

// A line blocks everything up to and including 2 m from its nearest point, ends counted. Past the
// end at x = 10, (12.001, 0) is just clear, while (-2, 0) is exactly 2 m from the start and still
// blocked. The second line has no length, so it acts as a single point: 52 is blocked, 52.01 is
// clear.
TEST(SpringClearance, TwoMetresFromALineIsNotClear) {
    const std::vector<Line> lines{{0, 0, 10, 0}, {50, 50, 50, 50}};
    struct Case {
        float x, y;
        bool clear;
    };
    for (const Case k : {Case{5, 2, false}, {5, -2, false}, {5, 2.001f, true}, {-2, 0, false}, {12.001f, 0, true},
                         {50, 52, false}, {50, 52.01f, true}}) {
        SCOPED_TRACE(testing::Message() << k.x << ", " << k.y);
        EXPECT_EQ(spring::clear_of(lines, k.x, k.y), k.clear);
    }
    // With no lines there is nothing to keep away from, so every spot counts as clear.
    EXPECT_TRUE(spring::clear_of({}, 0, 0));
}

// The wrap modes follow the way each texture scrolls. The streak runs along v, so v repeats and u,
// across the ribbon, clamps; the foam drifts along u, so it is the other way round. Changing a
// scroll axis means changing the wrap with it.
TEST(SpringTextures, BytesAsAnIndependentReckoningGivesThem) {
    const render::Image streak = spring::streak_texture();
    ASSERT_EQ(streak.width, 64u);
    ASSERT_EQ(streak.height, 256u);
    EXPECT_EQ(streak.encoding, render::Encoding::srgb);
    EXPECT_EQ(streak.sampler.wrap_u, render::Wrap::clamp);
    EXPECT_EQ(streak.sampler.wrap_v, render::Wrap::repeat);
    struct Texel {
        std::uint32_t c, r;
        int grey, alpha;
    };
    const auto& s = streak.levels[0];
    for (const Texel t : {Texel{0, 0, 254, 40}, {32, 0, 184, 56}, {20, 100, 184, 52}, {40, 255, 184, 54}, {31, 128, 187, 65}}) {
        // Four bytes per texel, row by row: column 20 of row 100 starts at byte (100 * 64 + 20) *
        // 4 = 25680. Grey and alpha may be one step off for rounding, but the three colour bytes
        // must agree exactly.
        const std::uint8_t* p = &s[(t.r * 64 + t.c) * 4];
        SCOPED_TRACE(testing::Message() << t.c << ", " << t.r);
        EXPECT_NEAR(p[0], t.grey, 1);
        EXPECT_EQ(p[0], p[1]);
        EXPECT_EQ(p[0], p[2]);
        EXPECT_NEAR(p[3], t.alpha, 1);
    }
    const render::Image foam = spring::foam_texture();
    ASSERT_EQ(foam.width, 128u);
    ASSERT_EQ(foam.height, 128u);
    EXPECT_EQ(foam.sampler.wrap_u, render::Wrap::repeat);
    EXPECT_EQ(foam.sampler.wrap_v, render::Wrap::clamp);
    const auto& f = foam.levels[0];
    // The grey field is not read here. The colour is the same at each sampled texel, even where
    // alpha is 0, so alpha alone gives the foam its shape.
    for (const Texel t : {Texel{72, 53, 0, 197}, {64, 64, 0, 0}, {0, 0, 0, 0}, {70, 2, 0, 1}}) {
        const std::uint8_t* p = &f[(t.r * 128 + t.c) * 4];
        SCOPED_TRACE(testing::Message() << t.c << ", " << t.r);
        EXPECT_EQ(p[0], 240);
        EXPECT_EQ(p[1], 248);
        EXPECT_EQ(p[2], 250);
        EXPECT_NEAR(p[3], t.alpha, 1);
    }
}

// The bed lies at -1, which with the 0.07 m lift that the test below shows over land would put the
// ribbon at -0.93. It stays at -0.38 instead, that is -0.45 + 0.07.
TEST(SpringRibbon, OverThePoolBedItStaysAtTheWaterPlusItsLift) {
    const Land bed = Land::flat(-20, -20, 81, -1.0f);
    const render::Mesh m = spring::ribbon(bed, {0, 0, 6, 0});
    // 18 rows of two vertices, joined by 17 quads of six indices each.
    ASSERT_EQ(m.positions.size(), 36u);
    ASSERT_EQ(m.indices.size(), 17u * 6);
    ASSERT_EQ(m.normals.size(), 36u);
    for (const auto& p : m.positions) EXPECT_FLOAT_EQ(p.y, -0.38f);
    // 0.45 m either side at the source, 0.95 m at the mouth; the streak
    // repeats every 1.6 m of flow.
    EXPECT_FLOAT_EQ(std::fabs(m.positions[0].z), 0.45f);
    EXPECT_FLOAT_EQ(std::fabs(m.positions[35].z), 0.95f);
    // Vertices 34 and 35 are the last row, at the mouth. Here v is 6 / 1.6 = 3.75: it counts
    // repeats and is not wrapped, so it relies on the texture repeating in v.
    EXPECT_FLOAT_EQ(m.uvs[34][1], 6.0f / 1.6f);
    EXPECT_EQ(m.uvs[0][0], 0.0f);
    EXPECT_EQ(m.uvs[1][0], 1.0f);
    // Faded in over the first 30 %, 40 % at the mouth.
    EXPECT_EQ(m.colors[0][3], 0.0f);
    EXPECT_FLOAT_EQ(m.colors[35][3], 0.4f);
    for (const auto& n : m.normals) EXPECT_NEAR(std::fabs(n.y), 1.0f, 1e-5);
}

// With source and mouth on one spot the flow has no direction, and normalising it without a guard
// would give NaN. The mesh must keep its 36 vertices, all collapsed onto the wonder, with finite
// normals.
TEST(SpringRibbon, ABaseWhoseGateIsOnItsWonderHasASpringOfNoLength) {
    const auto& shipped = battle_test::game();
    sim::map::MapGeometry map = shipped.world->map();
    ASSERT_FALSE(map.bases.empty());
    map.bases[0].gate = map.bases[0].wonder;
    client::config::Game game = shipped;
    // The shipped world is shared and const, so the changed map goes into a new World held by a
    // copy of the game.
    game.world = std::make_shared<const sim::world::World>(shipped.world->data(), map);
    const client::view::ViewRotation view{map.centre, 0};
    const auto lines = spring::lines(game, view);
    ASSERT_EQ(lines.size(), map.bases.size());
    // Source and mouth on the wonder, the pool's centre without a direction.
    const auto w = view.to_world(map.bases[0].wonder);
    EXPECT_EQ(lines[0], (Line{w.x, w.z, w.x, w.z}));
    // Only base 0 was changed; the next base's spring still runs from one x to another.
    EXPECT_NE(lines[1].x0, lines[1].x1);

    const Land land = Land::flat(-200, -200, 801, 0.3f);
    const render::Mesh m = spring::ribbon(land, lines[0]);
    ASSERT_EQ(m.positions.size(), 36u);
    for (const auto& p : m.positions) {
        EXPECT_EQ(p.x, w.x);
        EXPECT_EQ(p.z, w.z);
        EXPECT_FLOAT_EQ(p.y, 0.37f);
    }
    for (const auto& n : m.normals) EXPECT_TRUE(std::isfinite(n.x) && std::isfinite(n.y) && std::isfinite(n.z));
}

// The offset is speed times time with whole repeats dropped and the sign kept: -1.2 after one
// second becomes -0.2, not 0.8, and -1.2 * 2.5 = -3 comes back to 0. Keeping it small stops
// precision from fading in a long battle.
TEST(SpringFlow, TranslationsAtZeroAndOneSecond) {
    struct Case {
        std::array<float, 2> speed;
        float t;
        std::array<float, 2> want;
    };
    for (const Case k : {Case{{0, -1.2f}, 0, {0, 0}}, {{0.05f, 0}, 0, {0, 0}}, {{0, -1.2f}, 1, {0, -0.2f}},
                         {{0.05f, 0}, 1, {0.05f, 0}}, {{0, -1.2f}, 2.5f, {0, 0}}}) {
        const auto o = spring::flow_offset(k.speed, k.t);
        EXPECT_NEAR(o[0], k.want[0], 1e-6) << k.t;
        EXPECT_NEAR(o[1], k.want[1], 1e-6) << k.t;
    }
}

TEST(SpringSpawn, ARibbonAMistMarkerAndAFoamDiscPerLine) {
    engine::World w;
    engine::Assets<render::Mesh> meshes;
    engine::Assets<render::StandardMaterial> materials;
    engine::Assets<client::live::LiveMaterial> lives;
    engine::Assets<render::Image> images;
    const client::battle::scenery::Stores stores{&meshes, &materials, &lives, &images, nullptr};
    const Land land = Land::flat(-30, -30, 121, -0.2f);
    const std::vector<Line> lines{{0, 0, 5, 0}, {10, 10, 10, 15}};
    {
        engine::CommandQueue queue;
        engine::Commands commands(w, queue);
        spring::spawn(commands, stores, land, lines);
        // Spawning only records commands; the entities exist for the queries below once the queue
        // is applied.
        queue.apply(w);
    }
    std::size_t ribbons = 0, discs = 0, mists = 0;
    engine::AssetId streak = 0, foam = 0;
    // Ribbons and discs both carry a Cascade, so the scroll speed tells them apart. An id of 0
    // means none seen yet: the first of each sort sets it and the second must match, which proves
    // that the lines share one streak and one foam material.
    for (auto [e, c, mat] : w.query<engine::Entity, const spring::Cascade, const render::MeshMaterial<client::live::LiveMaterial>>()) {
        EXPECT_EQ(c.material, mat.handle);
        const auto* m = lives.get(c.material);
        ASSERT_TRUE(m);
        if (c.speed == std::array<float, 2>{0, -1.2f}) {
            ++ribbons;
            if (streak) EXPECT_EQ(c.material.id(), streak);
            streak = c.material.id();
            EXPECT_TRUE(m->base.double_sided);
            EXPECT_TRUE(w.get<render::NotShadowReceiver>(e));
            // The ribbon's vertices are already in world coordinates, so any other transform would
            // shift it off its line.
            EXPECT_EQ(*w.get<engine::Transform>(e), engine::Transform{});
        } else {
            ++discs;
            if (foam) EXPECT_EQ(c.material.id(), foam);
            foam = c.material.id();
            EXPECT_EQ(c.speed, (std::array<float, 2>{0.05f, 0}));
            const auto tf = *w.get<engine::Transform>(e);
            // Disc and mist sit at -0.42 although this land is at -0.2, so their height does not
            // come from the ground.
            EXPECT_FLOAT_EQ(tf.translation.y, -0.42f);
            // Laid flat: the disc's +z faces up.
            const auto up = tf.rotation.rotate({0, 0, 1});
            EXPECT_NEAR(up.y, 1.0f, 1e-5);
        }
        EXPECT_EQ(m->base.alpha_mode, render::AlphaMode::blend);
        EXPECT_TRUE(images.get(m->base.base_color_texture));
    }
    for (auto [k, tf] : w.query<const client::kit::effects::KitEffect, const engine::Transform>()) {
        EXPECT_EQ(k, client::kit::effects::KitEffect::Mist);
        EXPECT_FLOAT_EQ(tf.translation.y, -0.42f);
        ++mists;
    }
    EXPECT_EQ(ribbons, 2u);
    EXPECT_EQ(discs, 2u);
    EXPECT_EQ(mists, 2u);
    EXPECT_NE(streak, foam);
}

}  // namespace
