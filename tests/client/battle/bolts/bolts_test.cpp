// Lightning bolts: the jagged paths, the strips, the light over a bolt's
// life, and the system that rebuilds and removes them.
#include <gtest/gtest.h>

#include <cmath>

#include "battle_helpers.h"
#include "client/battle/bolts/bolts.h"
#include "engine/state.h"
#include "engine/time.h"

namespace {

namespace bolts = client::battle::bolts;
using bolts::Vec3;
using namespace battle_test;

float dist(Vec3 a, Vec3 b) {
    const Vec3 d = a - b;
    return std::sqrt(engine::dot(d, d));
}

// Each level splits every segment in two, so a path has 2^levels + 1 points: 2, 9 and 33 here. The
// ends are compared exactly because they must come through the splitting unchanged.
TEST(BoltPaths, LevelsGiveTheirPointCountsWithExactEnds) {
    const Vec3 from{1, 8, -2}, to{4, 0.5f, 3};
    struct Case {
        std::uint32_t levels;
        std::size_t points;
    };
    for (const Case c : {Case{0, 2}, Case{3, 9}, Case{5, 33}}) {
        const auto p = bolts::jagged(from, to, 77, 2, c.levels);
        ASSERT_EQ(p.size(), c.points) << c.levels;
        EXPECT_EQ(p.front(), from);
        EXPECT_EQ(p.back(), to);
    }
    // One seed, ends and variant: one path on every client; another
    // variant re-rolls it.
    EXPECT_EQ(bolts::jagged(from, to, 77, 2, 5), bolts::jagged(from, to, 77, 2, 5));
    EXPECT_NE(bolts::jagged(from, to, 77, 2, 5), bolts::jagged(from, to, 77, 3, 5));
    // The first split is at most the amplitude (0.12 L, 0.15 to 1.1 m) off the midpoint.
    const auto one = bolts::jagged(from, to, 5, 0, 1);
    // The length here is sqrt(9 + 56.25 + 25) = 9.5 m, so 0.12 L = 1.14 m is cut to 1.1 m. The
    // midpoint can move by that much along two perpendicular axes at once, hence the factor
    // sqrt(2) and a limit of about 1.56 m.
    const float L = dist(from, to);
    EXPECT_LE(dist(one[1], (from + to) * 0.5f), std::min(1.1f, 0.12f * L) * std::sqrt(2.0f) + 1e-4f);
}

// Equal ends have no direction to build sideways axes from, and normalising a zero vector would
// spread NaN through the path and into the mesh.
TEST(BoltPaths, APointToItselfUsesTheFallbackAxes) {
    const Vec3 p{3, 2, 1};
    const auto path = bolts::jagged(p, p, 9, 0, 5);
    ASSERT_EQ(path.size(), 33u);
    for (const Vec3& q : path) {
        EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z));
        // Amplitude 0.15 halving by 0.55: the path stays within 0.15 * sqrt(2) / 0.45.
        EXPECT_LT(dist(q, p), 0.5f);
    }
    EXPECT_NE(path[16], p);  // the minimum amplitude still bends it
    // Its branches have length 0 and the mesh is finite.
    bolts::Bolt b{{}, p, p, 0, 9, 1};
    const auto mesh = bolts::shape(b, 0.01f, {0, 50, 0});
    EXPECT_TRUE(mesh.valid());
    for (const Vec3& q : mesh.positions) EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z));
}

TEST(BoltStrips, EachPointGivesTwoVerticesAcrossTheViewAndEachSegmentTwoTriangles) {
    bolts::Buffers out;
    // A single point has no segment, so it must leave the buffers untouched, without stray
    // vertices.
    bolts::ribbon(out, {{0, 0, 0}}, {0, 0, 10}, {1, {1, 1, 1, 1}});
    EXPECT_TRUE(out.positions.empty());
    bolts::ribbon(out, {{0, 0, 0}, {0, 1, 0}, {0, 2, 0}}, {0, 0, 10}, {0.5f, {1, 0.5f, 0.25f, 0.75f}});
    ASSERT_EQ(out.positions.size(), 6u);
    // Points own the vertex pairs (0, 1), (2, 3) and (4, 5), and neighbouring segments share the
    // pair between them. The first segment gives 0 1 2 and 1 3 2; the second is the same shifted
    // by 2.
    EXPECT_EQ(out.indices, (std::vector<std::uint32_t>{0, 1, 2, 1, 3, 2, 2, 3, 4, 3, 5, 4}));
    // A vertical strip seen from +z lies across x, 0.25 m each side.
    EXPECT_NEAR(std::abs(out.positions[0].x), 0.25f, 1e-6);
    EXPECT_NEAR(out.positions[0].x, -out.positions[1].x, 1e-6);
    EXPECT_EQ(out.colours[3], (std::array<float, 4>{1, 0.5f, 0.25f, 0.75f}));
    // A second strip continues the numbering.
    bolts::ribbon(out, {{0, 0, 0}, {1, 0, 0}}, {0, 0, 10}, {0.1f, {1, 1, 1, 1}});
    // The first strip left 6 vertices, so this one uses 6 to 9 and its triangles are 6 7 8 and 7 9
    // 8. Without the offset its indices would point into the first strip.
    EXPECT_EQ(out.indices.back(), 8u);
}

TEST(BoltLight, FlickersAndFadesWithAgeAndBrightnessSetsItsFloor) {
    // Brightness 0 still draws at 35 % light and 55 % width; above 1 like 1.
    EXPECT_EQ(bolts::power(0), (std::pair{0.35f, 0.55f}));
    EXPECT_EQ(bolts::power(-3), bolts::power(0));
    EXPECT_EQ(bolts::power(4), (std::pair{1.0f, 1.0f}));
    EXPECT_EQ(bolts::power(1), (std::pair{1.0f, 1.0f}));
    for (std::uint32_t seed : {1u, 99u, 123456u}) {
        EXPECT_EQ(bolts::brightness(0.1f, seed, 2), bolts::brightness(0.1f, seed, 2));
        EXPECT_GE(bolts::brightness(0.0f, seed, 0), 0.55f);
        EXPECT_LE(bolts::brightness(0.0f, seed, 0), 1.0f);
        EXPECT_EQ(bolts::brightness(0.32f, seed, 7), 0.0f);
        // Seed and variant are the same on both sides, so the two values differ by age alone:
        // shortly before the end less than a tenth of the light is left.
        EXPECT_LT(bolts::brightness(0.3f, seed, 6), bolts::brightness(0.0f, seed, 6) * 0.1f);
    }
}

TEST(BoltLight, OneShapeWithinEachStepOf45Milliseconds) {
    // The variant is the age divided by 0.045 s, rounded down: 0.31 / 0.045 = 6.9 gives 6. Ages
    // below zero give 0 and huge ones stop at the largest 32-bit value, since converting an
    // out-of-range float to an unsigned integer is undefined in C++.
    EXPECT_EQ(bolts::variant_at(0), 0u);
    EXPECT_EQ(bolts::variant_at(0.044f), 0u);
    EXPECT_EQ(bolts::variant_at(0.046f), 1u);
    EXPECT_EQ(bolts::variant_at(0.31f), 6u);
    EXPECT_EQ(bolts::variant_at(-1), 0u);
    EXPECT_EQ(bolts::variant_at(1e12f), 4294967295u);
    bolts::Bolt b{{}, {0, 10, 0}, {3, 0, 2}, 0, 42, 1};
    const Vec3 eye{20, 30, 20};
    // Both ages lie in variant 0, so the positions must match exactly; 0.05 s below is already
    // variant 1 and has another path.
    const auto early = bolts::shape(b, 0.001f, eye), late = bolts::shape(b, 0.044f, eye);
    EXPECT_EQ(early.positions, late.positions);
    EXPECT_NE(early.colors, late.colors);  // the light fades within the step
    EXPECT_NE(bolts::shape(b, 0.05f, eye).positions, early.positions);
    // 33 + 2 * 9 path points in two strips each, and four star strips.
    EXPECT_EQ(early.positions.size(), 220u);
    EXPECT_TRUE(early.valid());
}

// Strikes bolts into a running match. The manual clock replaces the app's own once the match is
// entered, and the short frame after it lets the time resource read the new source before a test
// calls now().
struct Struck : ::testing::Test {
    Struck() {
        battle_in_game(app);
        app.world().resource_mut<engine::Time>()->set_source(clock.source());
        frame(0.01);
    }
    void frame(double s) {
        clock.advance(std::chrono::duration_cast<engine::Duration>(std::chrono::duration<double>(s)));
        app.update();
    }
    void strike(float at, float brightness = 1) {
        auto& w = app.world();
        engine::CommandQueue queue;
        engine::Commands c(w, queue);
        const auto* look = w.get_resource<bolts::BoltLook>();
        // ASSERT in a helper returns from the helper alone. A missing look marks the test as
        // failed, but its body runs on without a bolt.
        ASSERT_NE(look, nullptr);
        // The strike lists the seed before the time, while the Bolt values above have the birth
        // time before the seed; mind the order when copying one to the other.
        bolts::strike(c, *look, *w.resource_mut<engine::Assets<render::Mesh>>(), {{0, 12, 0}, {2, 0, 1}, 7, at},
                      brightness);
        // The spawn waits in the queue until it is applied here, so the bolt is in the world when
        // this helper returns, without a frame having run.
        queue.apply(w);
    }
    std::vector<bolts::Bolt> live() {
        std::vector<bolts::Bolt> out;
        for (auto [b] : app.world().query<const bolts::Bolt>()) out.push_back(b);
        return out;
    }
    const render::Mesh* mesh_of(const bolts::Bolt& b) {
        return app.world().resource<engine::Assets<render::Mesh>>().get(b.mesh.id());
    }
    float now() { return static_cast<float>(app.world().resource<engine::Time>().elapsed_secs()); }
    engine::App app;
    engine::ManualSource clock;
};

TEST_F(Struck, ABoltDrawsEveryFrameAndGoesWithItsMeshInTheFirstFramePastItsLife) {
    const float t = now();
    strike(t, 0.5f);
    auto b = live();
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0].born, t);
    EXPECT_EQ(b[0].brightness, 0.5f);
    EXPECT_TRUE(mesh_of(b[0])->positions.empty());
    frame(0.02);
    ASSERT_EQ(live().size(), 1u);
    EXPECT_EQ(mesh_of(b[0])->positions.size(), 220u);
    // Up to 0.32 s it stays; the first frame past it removes bolt and mesh.
    frame(0.29);
    ASSERT_EQ(live().size(), 1u);
    // The id is kept to look the mesh up later, while the copied bolts are dropped: they hold mesh
    // handles, and a handle held by the test could keep the mesh in the store.
    const auto id = b[0].mesh.id();
    b.clear();
    frame(0.02);
    EXPECT_TRUE(live().empty());
    EXPECT_EQ(app.world().resource<engine::Assets<render::Mesh>>().get(id), nullptr);
}

TEST_F(Struck, ABoltStruckForALaterMomentWaitsUnseenAndABoltWithoutMeshStillGoes) {
    // Born 0.12 s ahead, the bolt has a negative age of -0.07 s after the first frame and stays
    // empty. The next frame brings it to 0.03 s and it is drawn.
    strike(now() + 0.12f);
    frame(0.05);
    auto b = live();
    ASSERT_EQ(b.size(), 1u);
    EXPECT_TRUE(mesh_of(b[0])->positions.empty());
    frame(0.1);
    EXPECT_FALSE(mesh_of(b[0])->positions.empty());
    // With its mesh gone the bolt must neither crash the rebuild nor end early: it is still there
    // at an age of 0.13 s and removed at 0.43 s, by age alone.
    app.world().resource_mut<engine::Assets<render::Mesh>>()->remove(b[0].mesh.id());
    frame(0.1);
    EXPECT_EQ(live().size(), 1u);
    frame(0.3);
    EXPECT_TRUE(live().empty());
}

TEST_F(Struck, BoltsAreGoneWithTheMatch) {
    strike(now());
    // At 0.01 s the bolt is far from the end of its life and the clock stands still while the
    // state changes, so leaving the match is what removes it.
    frame(0.01);
    enter(app, client::states::AppState::Menu);
    EXPECT_TRUE(live().empty());
}

}  // namespace
