// Crystal shards: the crystal mesh, the seeded orbits, a dressed projectile
// and the shards' motion.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "client/battle/shards/shards.h"
#include "engine/time.h"
#include "render/components.h"
#include "render/particles/components.h"

namespace {

namespace shards = client::battle::shards;
using engine::Vec3;

// Checks two sizes. Flat shading needs each of the 12 faces to have three vertices of its own,
// hence 36 and no sharing. The apex stands at 0.65 of the height and the lower tip at -0.35, so
// the whole is exactly h tall: for 1.4 that is 0.91 up and 0.49 down.
TEST(Crystal, ThirtySixVerticesInOrderWithFlatOutwardNormals) {
    for (const auto [h, w] : {std::pair{1.4f, 0.3f}, std::pair{0.45f, 0.11f}}) {
        const auto m = shards::crystal(h, w);
        ASSERT_EQ(m.positions.size(), 36u);
        ASSERT_EQ(m.normals.size(), 36u);
        ASSERT_TRUE(m.valid());
        EXPECT_TRUE(m.colors.empty());
        EXPECT_TRUE(m.uvs.empty());
        for (std::uint32_t i = 0; i < 36; ++i) EXPECT_EQ(m.indices[i], i);  // drawn as listed
        EXPECT_EQ(m.positions[0], (Vec3{0, 0.65f * h, 0}));                 // the first upper face's apex
        EXPECT_EQ(m.positions[3], (Vec3{0, -0.35f * h, 0}));                // the first lower face's
        for (std::size_t f = 0; f < 12; ++f) {
            const Vec3 a = m.positions[3 * f], b = m.positions[3 * f + 1], c = m.positions[3 * f + 2];
            const Vec3 n = m.normals[3 * f];
            // All three corners carry one and the same normal, which keeps the face flat when the
            // light is interpolated across it.
            EXPECT_EQ(m.normals[3 * f + 1], n);
            EXPECT_EQ(m.normals[3 * f + 2], n);
            EXPECT_NEAR(engine::dot(n, n), 1.0f, 1e-5f);
            // Away from the axis: the face's centre pushed out from the axis.
            const Vec3 centre = (a + b + c) * (1.0f / 3.0f);
            // The height is left out of the centre, because the upper and lower faces slope in
            // opposite ways and only the sideways part shows outwards for both.
            EXPECT_GT(engine::dot(n, Vec3{centre.x, 0, centre.z}), 0.0f) << f;
            // And the listed order is counter-clockwise seen along the normal.
            EXPECT_GT(engine::dot(engine::cross(b - a, c - a), n), 0.0f) << f;
            // Perpendicular to the face.
            EXPECT_NEAR(engine::dot(b - a, n), 0.0f, 1e-5f);
        }
    }
    // A crystal of no width still has usable normals.
    for (const Vec3& n : shards::crystal(1, 0).normals) EXPECT_EQ(n, (Vec3{0, 1, 0}));
}

TEST(Orbits, OneSeedOneSetOfOrbitsWithinTheirRanges) {
    // The list includes 0 and the largest 32-bit value, the two ends of the seed's range.
    for (std::uint32_t seed : {0u, 1u, 77u, 123456u, 0xFFFFFFFFu}) {
        const auto o = shards::orbits(seed);
        // Asked twice with one seed, the answer must be identical, so the orbits may not depend on
        // earlier calls.
        EXPECT_EQ(o, shards::orbits(seed));
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_GE(o[i].radius, 0.34f);
            EXPECT_LE(o[i].radius, 0.52f);
            EXPECT_GE(o[i].speed, 1.2f);
            EXPECT_LE(o[i].speed, 2.4f);
            // About a quarter turn apart.
            const float base = float(i) * 1.5707964f;
            // The shift of at most 0.8 is smaller than the quarter turn of about 1.57, so
            // neighbours start at least 0.77 radians apart, and so do the last shard and the first
            // across the full turn.
            EXPECT_GE(o[i].phase, base);
            EXPECT_LE(o[i].phase, base + 0.8f);
        }
    }
    EXPECT_NE(shards::orbits(1), shards::orbits(2));
}

TEST(Orbits, APhaseZeroShardStartsOnTheXAxisUnturnedAndCircles) {
    // Radius 0.4, speed 2 radians a second, phase 0. At time pi / 8 the angle is therefore 2 × pi
    // / 8 = pi / 4.
    const shards::Revolve o{0.4f, 2.0f, 0.0f};
    const auto t0 = shards::place(o, 0);
    EXPECT_FLOAT_EQ(t0.translation.x, 0.4f);
    EXPECT_FLOAT_EQ(t0.translation.y, 0.0f);
    EXPECT_FLOAT_EQ(t0.translation.z, 0.0f);
    EXPECT_EQ(t0.rotation, engine::Quat::identity());
    EXPECT_EQ(t0.scale, (Vec3{1, 1, 1}));
    // A quarter of the way round (angle pi/4): the bob at its top.
    const auto t = shards::place(o, 3.14159265f / 8);
    // Only x and z are measured: the bob moves the shard up and down but must not change its
    // distance from the axis.
    EXPECT_NEAR(std::hypot(t.translation.x, t.translation.z), 0.4f, 1e-5f);
    EXPECT_NEAR(t.translation.y, 0.06f, 1e-5f);
}

// Runs the shard systems under a clock that moves only when a test advances it, so that a position
// can be compared with an exact time.
struct ShardDressing : ::testing::Test {
    engine::App app;
    engine::ManualSource clock;
    ShardDressing() {
        engine::init_asset<render::Mesh>(app);
        engine::init_asset<render::StandardMaterial>(app);
        // Set before the first update, so that no real time is ever counted.
        w().resource_mut<engine::Time>()->set_source(clock.source());
        app.add_systems(engine::Startup, ENGINE_SYSTEM(shards::prepare));
        app.add_systems(engine::Update, ENGINE_SYSTEM(shards::circle));
        // The first update runs the Startup system, which makes the ShardLook that dressed reads.
        // Without it the resource would not be there.
        app.update();
    }
    engine::World& w() { return app.world(); }
    // Dresses a new entity the way a system would, through queued commands. Nothing reaches the
    // world until the queue is applied, so that has to happen before the entity is returned. The
    // seed is fixed at 9, and the tests compare with orbits(9).
    engine::Entity dressed(std::optional<shards::Extra> extra) {
        const engine::Entity e = w().spawn(engine::Transform{});
        engine::CommandQueue queue;
        engine::Commands commands(w(), queue);
        shards::dress(commands, e, w().resource<shards::ShardLook>(), 9, extra);
        queue.apply(w());
        return e;
    }
    // Returns a copy of the list, and an empty one for an entity that has no Children component.
    std::vector<engine::Entity> children(engine::Entity e) {
        const auto* c = w().get<engine::Children>(e);
        return c ? c->entities : std::vector<engine::Entity>{};
    }
};

TEST_F(ShardDressing, TheProjectileIsTheBigCrystalWithFourShardsAndTheExtraGlow) {
    const auto& look = w().resource<shards::ShardLook>();
    const auto& meshes = w().resource<engine::Assets<render::Mesh>>();
    ASSERT_TRUE(meshes.get(look.big) && meshes.get(look.small));
    // The apex is the first vertex and stands at 0.65 of the height, so these two lines read the
    // crystals' heights back from the stored meshes: 1.4 for the big one and 0.45 for the small
    // one.
    EXPECT_FLOAT_EQ(meshes.get(look.big)->positions[0].y, 0.65f * 1.4f);
    EXPECT_FLOAT_EQ(meshes.get(look.small)->positions[0].y, 0.65f * 0.45f);
    const auto* m = w().resource<engine::Assets<render::StandardMaterial>>().get(look.material);
    ASSERT_TRUE(m);
    EXPECT_FALSE(m->unlit);
    EXPECT_EQ(m->alpha_mode, render::AlphaMode::opaque);
    EXPECT_FLOAT_EQ(m->emissive.b, 8.5f);

    const auto plain = dressed(std::nullopt);
    EXPECT_EQ(w().get<render::Mesh3d>(plain)->handle, look.big);
    const auto kids = children(plain);
    ASSERT_EQ(kids.size(), 4u);
    const auto orbits = shards::orbits(9);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(*w().get<shards::Revolve>(kids[i]), orbits[i]);
        EXPECT_EQ(w().get<render::Mesh3d>(kids[i])->handle, look.small);
        // No update has run since the dressing, so the shards must already be placed for time 0 by
        // dress itself and not wait for the circle system.
        EXPECT_EQ(*w().get<engine::Transform>(kids[i]), shards::place(orbits[i], 0));
    }

    const auto glowing = dressed(shards::Extra{});
    const auto more = children(glowing);
    ASSERT_EQ(more.size(), 5u);
    // The glow comes after the four shards, as a fifth child. Its Transform is the default one, so
    // it sits at the projectile's own centre and does not circle.
    EXPECT_TRUE(w().get<render::particles::Emitter>(more[4]));
    EXPECT_EQ(*w().get<engine::Transform>(more[4]), engine::Transform{});
}

TEST_F(ShardDressing, ShardsMoveAlongTheirOrbits) {
    const auto e = dressed(std::nullopt);
    const auto kid = children(e)[0];
    // Copied by value, because the update below changes the component in place.
    const auto start = *w().get<engine::Transform>(kid);
    clock.advance(std::chrono::milliseconds(500));
    app.update();
    const auto later = *w().get<engine::Transform>(kid);
    EXPECT_NE(later.translation, start.translation);
    // Setup ran with the clock at rest, so the time passed is exactly the 0.5 s added above. The
    // whole Transform is compared, which covers the shard's rotation as well as its place.
    EXPECT_EQ(later, shards::place(*w().get<shards::Revolve>(kid), 0.5f));
}

}  // namespace
