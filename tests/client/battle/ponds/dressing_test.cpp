// The water's dressing pieces: their meshes from the seed alone, and the
// entities the build spawns for the records.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>

#include "battle_helpers.h"
#include "client/battle/ponds/ponds.h"
#include "client/battle/shapes/shapes.h"
#include "client/battle/water/water.h"
#include "render/components.h"

namespace {

namespace ponds = client::battle::ponds;
using client::battle::land::Land;

// Tries seeds upward from 0 and returns the first that want accepts, so a test gets the same seed
// each run and states the property it needs instead of a bare number.
std::uint32_t seed_with(const std::function<bool(std::uint32_t)>& want) {
    for (std::uint32_t s = 0; s < 100000; ++s)
        if (want(s)) return s;
    // A value-returning function cannot use ASSERT, so the failure is recorded and the caller
    // carries on with seed 0; mismatches after this message may only follow from it.
    ADD_FAILURE() << "no seed found";
    return 0;
}

TEST(PondMeshes, APadIsANotchedDiscOf88VerticesAnd140UpwardTriangles) {
    // 401 and 3454 (1009 * 3 + 427) are seeds a base pond's pads can have: spots_test.cpp bounds
    // them from 1009 * b + 400 to below 1009 * b + 428, here for ponds 0 and 3.
    for (std::uint32_t seed : {0u, 401u, 1009u * 3 + 427}) {
        const render::Mesh m = ponds::pad_disc(seed);
        // Both sizes are asserted, not expected, because the loops below index positions up to 87
        // and take the indices in threes.
        ASSERT_EQ(m.positions.size(), 88u);
        ASSERT_EQ(m.indices.size(), 140u * 3);
        EXPECT_TRUE(m.uvs.empty());
        EXPECT_TRUE(m.valid());
        for (std::size_t t = 0; t < m.indices.size(); t += 3) {
            const auto a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]], c = m.positions[m.indices[t + 2]];
            // The normal's y is positive only when a, b, c wind so that the face looks up. A
            // triangle with no area gives 0 and fails too; the message is the triangle's number.
            EXPECT_GT(cross(b - a, c - a).y, 0) << t / 3;
        }
        // No vertex in the notch about angle 0.
        for (std::size_t v = 1; v < 88; ++v)
            EXPECT_GT(std::fabs(std::atan2(m.positions[v].z, m.positions[v].x)), 0.27f);
    }
}

// The flower shows exactly when the seed's corner value is below 0.22:
// 19 petals of two triangles and a heart more.
TEST(PondMeshes, APadFlowersBelowTheThreshold) {
    const std::size_t heart = render::Mesh::icosphere(0.025f, 1).positions.size();
    // The seed serves as both coordinates and as the noise's own seed. Seeds under 100000 convert
    // to float exactly, so no two of them share a corner.
    auto corner = [](std::uint32_t s) {
        const float o = static_cast<float>(s);
        return client::battle::water::land_noise(o, o, s);
    };
    // One seed on each side of the threshold; a corner of exactly 0.22 belongs to the side without
    // a flower.
    const std::uint32_t with = seed_with([&](std::uint32_t s) { return corner(s) < 0.22f; });
    const std::uint32_t without = seed_with([&](std::uint32_t s) { return corner(s) >= 0.22f; });
    EXPECT_TRUE(ponds::flowering(with));
    EXPECT_FALSE(ponds::flowering(without));
    // Petals share no vertices: two triangles are 6 each, so 19 petals add 114 to the pad's 88,
    // and the heart comes on top of 202.
    EXPECT_EQ(ponds::pad(with).positions.size(), 88u + 19 * 6 + heart);
    EXPECT_EQ(ponds::pad(without).positions.size(), 88u);
}

// Six vertices a blade; a stem and a head on blades 0, 3, 6, 9.
TEST(PondMeshes, ClumpsOfTenAndSixBladesHaveFourAndTwoCattails) {
    // Stem and head sizes are measured on meshes built here, so the sum below holds only while
    // clump() uses the same segment counts.
    const std::size_t stem = render::Mesh::cylinder(0.008f, 1, 4, 1).positions.size();
    const std::size_t head = client::battle::shapes::capsule(0.025f, 0.06f, 32, 8).positions.size();
    for (const auto& [blades, cattails] : {std::pair{10u, 4u}, std::pair{6u, 2u}}) {
        const std::uint32_t s = seed_with([&](std::uint32_t x) { return ponds::blade_count(x) == blades; });
        const render::Mesh m = ponds::clump(s);
        // Every third blade from 0 carries a cattail, so six blades have them on 0 and 3 only: 36
        // blade vertices and two stems with heads.
        EXPECT_EQ(m.positions.size(), blades * 6 + cattails * (stem + head)) << blades;
        EXPECT_EQ(m.colors.size(), m.positions.size());
    }
    for (std::uint32_t s = 0; s < 300; ++s) {
        EXPECT_GE(ponds::blade_count(s), 6u);
        EXPECT_LE(ponds::blade_count(s), 10u);
    }
}

TEST(PondMeshes, AFishPointsItsNoseToPlusZ) {
    // The swimming relies on this direction: motion_test.cpp turns {0, 0, 1} by the rotation from
    // swim_at and expects it to follow the path. A mesh built the other way would swim tail first.
    const render::Mesh m = ponds::fish(ponds::fish_palette()[0]);
    const auto b = *m.bounds();
    EXPECT_NEAR(b.max.z, 0.17f, 1e-3);
    EXPECT_NEAR(b.min.z, -0.26f, 1e-3);
    EXPECT_NEAR(b.max.x, 0.03f, 1e-3);
    EXPECT_TRUE(m.uvs.empty());
    EXPECT_EQ(m.colors.size(), m.positions.size());
}

// One seed, one piece: where it stands changes nothing of its shape or its
// motion but the centre.
TEST(PondDressing, TheSameSeedGivesTheSamePieceAnywhere) {
    // Same kind, height and seed; only x and z differ. The comparisons are exact because the place
    // must not enter the sums at all.
    const ponds::PondSpot a{2, 10, -0.67f, 4, 1234}, b{2, -80, -0.67f, 33, 1234};
    const ponds::Swim fa = ponds::swim_of(a), fb = ponds::swim_of(b);
    EXPECT_EQ(fa.radius, fb.radius);
    EXPECT_EQ(fa.speed, fb.speed);
    EXPECT_EQ(fa.phase, fb.phase);
    EXPECT_GE(fa.radius, 0.5f);
    EXPECT_LE(fa.radius, 1.7f);
    // The sign of the speed is the way round the circle, so the range is checked on its size.
    EXPECT_GE(std::fabs(fa.speed), 0.35f);
    EXPECT_LE(std::fabs(fa.speed), 0.85f);
    const ponds::Drift da = ponds::drift_of({0, 1, -0.45f, 2, 77}), db = ponds::drift_of({0, 50, -0.45f, 9, 77});
    EXPECT_EQ(da.yaw, db.yaw);
    EXPECT_EQ(da.phase, db.phase);
    // The pad rests 0.012 above its record's height, at -0.438.
    EXPECT_FLOAT_EQ(da.y, -0.45f + 0.012f);
    EXPECT_EQ(ponds::clump(77).positions, ponds::clump(77).positions);
    EXPECT_NE(ponds::clump(77).positions, ponds::clump(78).positions);
}

// Every record is one piece and counts, whatever its kind: the lake's
// first, then the base ponds'.
TEST(PondDressing, EveryRecordCountsAndBecomesItsPiece) {
    engine::App app;
    battle_test::battle_app(app);
    auto& w = app.world();
    const auto& game = battle_test::game();
    const client::view::ViewRotation rot{game.world->map().centre, 1};
    // The same rotation and land go to spots, pool_spots and spawn; with another turn the records
    // counted here need not match the pieces spawned.
    const Land land = client::battle::land::build(game.world->data(), rot);
    const auto records = ponds::spots(land);
    const auto pools = ponds::pool_spots(game, rot, land);
    std::map<std::uint32_t, std::size_t> kinds;
    for (const auto* list : {&records, &pools})
        for (const auto& r : *list) kinds[r.kind] += 1;
    // The app may already hold materials, so the test compares the growth: one material is added
    // for all pieces together.
    const std::size_t materials_before = w.resource<engine::Assets<render::StandardMaterial>>().size();
    engine::CommandQueue queue;
    std::size_t n = 0;
    {
        // Spawning only fills the queue. The block ends the use of commands and stores before the
        // queue is applied to the world, and the query below has to come after that.
        engine::Commands commands(w, queue);
        client::battle::scenery::Stores stores;
        stores.meshes = &*w.resource_mut<engine::Assets<render::Mesh>>();
        stores.materials = &*w.resource_mut<engine::Assets<render::StandardMaterial>>();
        n = ponds::spawn(commands, stores, game, rot, land);
    }
    queue.apply(w);
    EXPECT_EQ(n, records.size() + pools.size());
    EXPECT_EQ(w.resource<engine::Assets<render::StandardMaterial>>().size(), materials_before + 1);
    std::size_t fish = 0, pads = 0, all = 0;
    // Swim marks the fish and Drift the pads; what has neither is a clump. The total matches n
    // only while nothing else in this app carries a Mesh3d.
    for (auto [e, mesh] : w.query<engine::Entity, const render::Mesh3d>()) {
        ++all;
        if (w.contains<ponds::Swim>(e)) {
            ++fish;
            EXPECT_TRUE(w.contains<render::NotShadowCaster>(e));
        }
        if (w.contains<ponds::Drift>(e)) {
            ++pads;
            EXPECT_TRUE(w.contains<render::NotShadowCaster>(e));
        }
    }
    EXPECT_EQ(fish, kinds[2]);
    EXPECT_EQ(pads, kinds[0]);
    EXPECT_EQ(all, n);
    // Without the stores nothing is spawned, and the records still count.
    engine::Commands bare(w, queue);
    EXPECT_EQ(ponds::spawn(bare, {}, game, rot, land), n);
}

}  // namespace
