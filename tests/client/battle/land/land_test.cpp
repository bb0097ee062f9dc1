// The battlefield's height field: sampling at and past the grid's edge, the
// floor under the relief, the relief fading outside walkable ground, the
// middle's paving, the lane copies, and a threaded build equal to one
// thread.
#include "client/battle/land/land.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "client/battle/glade/glade.h"
#include "client/view/rotation.h"
#include "data/load.h"
#include "default_content.h"
#include "sim/map/geometry.h"
#include "sim/map/land.h"

namespace {

namespace land = client::battle::land;
using land::Land;

// Vertices stand 0.5 m apart, so this 3 by 3 grid spans -1 to 0 on both axes, with rows running
// along z. Each height is column + 10 x row, so a swapped axis or wrong clamp shows in the value:
// (-0.5, 50) clamps to row 2, keeps column 1 and reads 21.
TEST(LandSampling, EdgesAndLastVertexReadTheGrid) {
    auto l = Land::flat(-1, -1, 3, 0);
    l.height = {0, 1, 2, 10, 11, 12, 20, 21, 22};  // +1 a column, +10 a row
    struct Case {
        float x, z, want;
    } cases[] = {
        {-1, -1, 0},       // vertex (0, 0)
        {0, 0, 22},        // the last vertex: its neighbours clamp to itself
        {-0.75f, -1, 0.5f},
        {-1, -0.75f, 5},
        {50, -1, 2},       // right of the grid: the last column
        {-50, 50, 20},     // left and below: the corner
        {NAN, NAN, 22},    // NaN lands on the last vertex, as it always did
        {-0.5f, 50, 21},
    };
    for (const auto& c : cases) EXPECT_NEAR(l.height_at(c.x, c.z), c.want, 1e-5) << c.x << "," << c.z;
    EXPECT_EQ(Land{}.height_at(3, 3), 0.0f);
}

// The lower limit is -0.7: a level of -2 reads -0.7, while -0.3 and 1.5 pass unchanged. The y of
// 99 shows that the Vec3 form takes only x and z from its argument.
TEST(LandSampling, GroundNeverBelowTheLowestAndSlopeOverOneMetre) {
    for (auto [level, want] : {std::pair{-2.0f, -0.7f}, {-0.3f, -0.3f}, {1.5f, 1.5f}}) {
        const auto l = Land::flat(-10, -10, 41, level);
        EXPECT_EQ(l.ground(0, 0), want);
        EXPECT_EQ(l.ground(engine::Vec3{0, 99, 0}), want);
        EXPECT_EQ(l.slope(0, 0), 0.0f);
    }
    auto l = Land::flat(-10, -10, 41, 0);
    // Columns are 0.5 m apart, so a slope that forgot the spacing would give 0.25 here.
    for (std::size_t r = 0; r < l.side; ++r)
        for (std::size_t c = 0; c < l.side; ++c) l.height[r * l.side + c] = 0.25f * static_cast<float>(c);
    EXPECT_NEAR(l.slope(0, 0), 0.5f, 1e-5);  // 0.5 m rise per metre along x
}

// The rows fit max(bed + relief, min(bed, -0.28)). Bed 0.1 with relief -0.5 would reach -0.4 and
// stops at -0.28; bed -0.5 is under that already, so the relief may not dig it deeper.
TEST(LandRelief, FloorBelowDryGround) {
    struct Case {
        float bed, relief, want;
    } cases[] = {
        {-0.5f, -0.5f, -0.5f},  // already below the floor: kept
        {0.1f, -0.5f, -0.28f},  // dry ground stops at the floor
        {0.1f, -0.2f, -0.1f},
        {0.1f, 0.3f, 0.4f},
        {-1.0f, 0.2f, -0.8f},   // a bed's rise is kept
    };
    for (const auto& c : cases) EXPECT_NEAR(land::lay(c.bed, c.relief), c.want, 1e-6) << c.bed << " " << c.relief;
}

// Both sizes leave 70 m of land beyond each side of the map at two steps a metre: (200 + 140) x 2
// + 1 = 681. NaN and sizes too negative for any step come down to one vertex.
TEST(LandExtent, SideOfTheMap) {
    EXPECT_EQ(land::side_for(200), 681u);
    EXPECT_EQ(land::side_for(220), 721u);
    EXPECT_EQ(land::side_for(NAN), 1u);
    EXPECT_EQ(land::side_for(-1000), 1u);
}

TEST(Glade, PavingWithinSixMetresWhateverTheNoise) {
    for (float px : {0.0f, 17.3f, 110.0f, 911.7f})
        for (float a = 0; a < 6.283f; a += 0.7f)
            for (float r : {0.0f, 2.5f, 5.99f})
                EXPECT_EQ(client::battle::glade::paving(r * std::cos(a), r * std::sin(a), px + 3, px - 1), 1.0f);
    // Distances to the diagonals and to the spokes.
    EXPECT_NEAR(client::battle::glade::paved_distance(10, 0), 10 * std::sin(0.785398f), 1e-4);
    // The diagonals are the paved lines, so (5, 5) lies on one, while (10, 0) is 10 x sin 45° =
    // 7.07 m from the nearest.
    EXPECT_NEAR(client::battle::glade::paved_distance(5, 5), 0, 1e-4);
    // The spokes run along the axes instead: one point on x and one on z, both at distance 0.
    EXPECT_NEAR(client::battle::glade::spoke_distance(10, 0), 0, 1e-4);
    EXPECT_NEAR(client::battle::glade::spoke_distance(0, -7), 0, 1e-4);
    const float t = client::battle::glade::trodden(30, 0, 140, 110);
    EXPECT_GE(t, 0.0f);
    EXPECT_LE(t, 0.85f);
}

class BuiltLand : public ::testing::Test {
protected:
    // The static local is built on first use and then shared by the fixture's tests in this
    // process, as a 721 by 721 build is costly. It is const so that no test can alter it for the
    // next.
    static const Land& built() {
        static const Land l = land::build(sim_test::default_data(), view());
        return l;
    }
    // The sampler in the mesh test must use this same view as the build, or its zones would belong
    // to other points of the map.
    static client::view::ViewRotation view() { return client::view::ViewRotation{{110, 110}, 1}; }
};

TEST_F(BuiltLand, ReliefOnlyNearWalkableGround) {
    const Land& l = built();
    ASSERT_EQ(l.side, 721u);
    EXPECT_EQ(l.origin_x, -180.0f);
    std::size_t far = 0, reached = 0;
    // The outermost rows and columns are left out so that each vertex visited has all eight
    // neighbours.
    for (std::size_t r = 1; r + 1 < l.side; ++r) {
        for (std::size_t c = 1; c + 1 < l.side; ++c) {
            const std::size_t k = r * l.side + c;
            if (l.walk[k] < 0.9f) continue;
            bool all_far = true;
            // A negative dr or dc turns into a huge unsigned value in the index, but the sum wraps
            // back to the intended neighbour: dr = -1 gives k - side.
            for (int dr = -1; dr <= 1; ++dr)
                for (int dc = -1; dc <= 1; ++dc) all_far = all_far && l.walk[k + dr * l.side + dc] >= 0.9f;
            // With the whole 3 by 3 block at 0.9 or more there is no relief to smooth in, so
            // height must equal bed exactly, without a tolerance.
            if (all_far) {
                ++far;
                ASSERT_EQ(l.height[k], l.bed[k]) << r << "," << c;
            } else if (l.height[k] != l.bed[k]) {
                ++reached;  // a neighbour's relief smoothed into it
            }
        }
    }
    // These counts keep the test from passing emptily if the walk field had no far vertices or no
    // edge.
    EXPECT_GT(far, 1000u);
    EXPECT_GT(reached, 100u);
}

TEST_F(BuiltLand, MeshAndSamplerFollowTheGrid) {
    const Land& l = built();
    const auto m = land::mesh(l);
    ASSERT_EQ(m.positions.size(), l.side * l.side);
    ASSERT_EQ(m.normals.size(), m.positions.size());
    EXPECT_TRUE(m.uvs.empty());
    EXPECT_EQ(m.indices.size(), (l.side - 1) * (l.side - 1) * 6);
    EXPECT_TRUE(m.valid());
    // Row 300 is 150 m along z and column 400 is 200 m along x; unequal numbers expose a mesh with
    // its axes swapped.
    const std::size_t k = 300 * l.side + 400;
    EXPECT_EQ(m.positions[k].x, l.origin_x + 200);
    EXPECT_EQ(m.positions[k].y, l.height[k]);
    EXPECT_EQ(m.positions[k].z, l.origin_z + 150);
    for (const auto& n : m.normals) ASSERT_GT(n.y, 0.0f);

    // The sampler's zones are those of the land at the same point.
    const land::Sampler s(sim_test::default_data(), view());
    const float x = l.origin_x + 200, z = l.origin_z + 150;
    auto zs = s.zones(x, z);
    // The stored walk value is the open distance after this step, so the raw sample has to go
    // through it, at the sim position of the same world point, before the exact comparison.
    sim::map::land::visual(zs, view().to_sim({x, 0, z}));
    EXPECT_EQ(zs.open, l.walk[k]);
    const float g = s.grass(l, x, z);
    EXPECT_GE(g, 0.0f);
    EXPECT_LE(g, 1.0f);
}

TEST(LandSampler, FourLaneCopiesQuarterZeroFirst) {
    const auto& data = sim_test::default_data();
    const client::view::ViewRotation view{{110, 110}, 3};
    const auto shapes = sim::map::land::shapes(data);
    const auto lines = land::Sampler(data, view).lane_lines();
    const std::size_t n = shapes.lanes.size();
    ASSERT_GT(n, 0u);
    ASSERT_EQ(lines.size(), 4 * n);
    // The copies lie in blocks of n, one block a quarter turn: lane i of quarter q is at q * n +
    // i. The lane is turned in sim space first and taken to the world by the view after that.
    for (unsigned q = 0; q < 4; ++q) {
        for (std::size_t i = 0; i < n; ++i) {
            const auto& line = lines[q * n + i];
            EXPECT_EQ(line.half_width, shapes.lanes[i].half_width_m);
            ASSERT_EQ(line.points.size(), shapes.lanes[i].line.size());
            const auto v = view.to_world(
                sim::map::geometry::rotate_quarters(shapes.lanes[i].line.front(), {110, 110}, q));
            EXPECT_EQ(line.points.front().x, v.x);
            // Lane points are flat, so their y holds the world z.
            EXPECT_EQ(line.points.front().y, v.z);
        }
    }
}

TEST(LandThreads, ThreadedBuildEqualsOneThread) {
    const auto loaded = data::load::load(std::filesystem::path(VARNHOLT_FIXTURES) / "mini", {});
    ASSERT_TRUE(loaded) << loaded.error().message();
    const client::view::ViewRotation view{{110, 110}, 2};
    const Land one = land::build(loaded->data, view, 1);
    const Land four = land::build(loaded->data, view, 4);
    // Exact equality is meant: the thread count may change how the work is shared out, but not one
    // bit of the result.
    EXPECT_EQ(one.height, four.height);
    EXPECT_EQ(one.walk, four.walk);
    EXPECT_EQ(one.bed, four.bed);
    const auto a = land::splat(loaded->data, view, one, 1);
    const auto b = land::splat(loaded->data, view, one, 4);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(a[i].width, 1024u);
        EXPECT_EQ(a[i].encoding, render::Encoding::linear);
        EXPECT_EQ(a[i].sampler.wrap_u, render::Wrap::clamp);
        EXPECT_EQ(a[i].levels, b[i].levels);
    }
    // Every texel's eight channels sum to about 255 (each rounded).
    int bad = 0;
    // The step of 997 shares no factor with the width of 1024, so the roughly 1050 texels checked
    // spread over the columns instead of falling in a few.
    for (std::size_t t = 0; t < 1024 * 1024; t += 997) {
        int sum = 0;
        for (int k = 0; k < 4; ++k) sum += a[0].levels[0][t * 4 + k] + a[1].levels[0][t * 4 + k];
        // Eight channels rounded by up to 0.5 each can miss 255 by 4 at most. A texel with all
        // weights zero is accepted too.
        if (sum != 0 && std::abs(sum - 255) > 4) ++bad;
    }
    EXPECT_EQ(bad, 0);
}

}  // namespace
