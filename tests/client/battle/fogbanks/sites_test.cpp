// Where the mist stands: tree cells, thinning, the water grid and the
// bases' circles.
#include <gtest/gtest.h>

#include <cmath>

#include "battle_helpers.h"
#include "client/battle/fogbanks/sites.h"

namespace {

namespace fogbanks = client::battle::fogbanks;
using client::battle::land::Land;
using engine::Vec3;

const fogbanks::GroundHeight flat = [](float, float) { return 0.5f; };

std::vector<Vec3> cluster(float x, float z, int n) {
    std::vector<Vec3> out;
    for (int i = 0; i < n; ++i) out.push_back({x + 0.5f * static_cast<float>(i % 3), 0, z + 0.5f * static_cast<float>(i / 3)});
    return out;
}

TEST(FogSites, TheGeneratorIsTheFixedLcgOfTheTop24Bits) {
    std::uint64_t s = fogbanks::battle_seed;
    const std::uint64_t next = fogbanks::battle_seed * 6364136223846793005ULL + 1442695040888963407ULL;
    EXPECT_FLOAT_EQ(fogbanks::draw(s), static_cast<float>(next >> 40) / 16777216.0f);
    EXPECT_EQ(s, next);
    for (int i = 0; i < 1000; ++i) {
        const float u = fogbanks::draw(s);
        EXPECT_GE(u, 0.0f);
        EXPECT_LT(u, 1.0f);
    }
    const auto fresh = fogbanks::FogSites::fresh();
    EXPECT_EQ(fresh.seed, 0x5EEDF06u);
    EXPECT_FALSE(fresh.surveyed);
    EXPECT_EQ(fogbanks::FogSites{}.seed, 0u);
}

// Within 6 m of the edge a tree is outer.
TEST(FogSites, TreesNearTheEdgeAreOuter) {
    struct Case {
        float x, y;
        bool outer;
    };
    for (const Case c : {Case{6, 6, false}, {5.99f, 100, true}, {100, 214, false}, {100, 214.01f, true}, {-3, 50, true},
                         {110, 110, false}})
        EXPECT_EQ(fogbanks::outer_tree(c.x, c.y, 220), c.outer) << c.x << ", " << c.y;
}

TEST(FogSites, ACellOfSixTreesIsASiteAndOfFiveIsNot) {
    EXPECT_TRUE(fogbanks::forest_spots(cluster(1, 1, 5), flat, 12).empty());
    const auto six = fogbanks::forest_spots(cluster(1, 1, 6), flat, 12);
    ASSERT_EQ(six.size(), 1u);
    EXPECT_FLOAT_EQ(six[0].x, 1.5f);
    EXPECT_FLOAT_EQ(six[0].z, 1.25f);
    EXPECT_FLOAT_EQ(six[0].y, 0.5f);
    // Six trees across two cells are two cells of three.
    auto split = cluster(10.5f, 1, 3);
    for (const Vec3& t : cluster(12.5f, 1, 3)) split.push_back(t);
    EXPECT_TRUE(fogbanks::forest_spots(split, flat, 12).empty());
    EXPECT_TRUE(fogbanks::forest_spots({}, flat, 12).empty());
}

// Forest sites keep 26 m apart, the denser first; the count caps them.
TEST(FogSites, ForestSitesKeep26MetresApart) {
    auto trees = cluster(1, 1, 7);
    for (const Vec3& t : cluster(25, 1, 8)) trees.push_back(t);   // 24 m on: too near the denser
    for (const Vec3& t : cluster(61, 1, 6)) trees.push_back(t);   // 36 m on from it
    const auto sites = fogbanks::forest_spots(trees, flat, 12);
    ASSERT_EQ(sites.size(), 2u);
    EXPECT_NEAR(sites[0].x, 25.4375f, 1e-4);  // eight trees first
    EXPECT_NEAR(sites[1].x, 61.5f, 1e-4);
    EXPECT_EQ(fogbanks::forest_spots(trees, flat, 1).size(), 1u);
    // Equal counts fall in cell order, whatever order the trees came in.
    auto a = cluster(1, 1, 6), b = cluster(97, 1, 6);
    std::vector<Vec3> ab = a, ba = b;
    ab.insert(ab.end(), b.begin(), b.end());
    ba.insert(ba.end(), a.begin(), a.end());
    EXPECT_EQ(fogbanks::forest_spots(ab, flat, 1), fogbanks::forest_spots(ba, flat, 1));
}

TEST(FogSites, SpreadIsStableAndKeepsTheGap) {
    const std::vector<fogbanks::Candidate> c{{0, {0, 0, 0}}, {0, {10, 0, 0}}, {0, {16, 0, 0}}, {1, {40, 0, 0}},
                                             {0, {20, 0, 12}}};
    const auto kept = fogbanks::spread(c, 16, 10);
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept[0], (Vec3{40, 0, 0}));
    EXPECT_EQ(kept[1], (Vec3{0, 0, 0}));
    EXPECT_EQ(kept[2], (Vec3{16, 0, 0}));
    EXPECT_EQ(fogbanks::spread(c, 16, 2).size(), 2u);
}

client::view::ViewRotation view() { return {battle_test::game().world->map().centre, 0}; }

// The grid starts at the land's corner, without a half-cell offset.
TEST(FogSites, TheWaterGridStartsAtTheLandOrigin) {
    const auto& game = battle_test::game();
    const auto spots = fogbanks::mist_spots(game, view(), Land::flat(-20, -30, 81, -1));
    ASSERT_FALSE(spots.empty());
    EXPECT_EQ(spots[0], (Vec3{-20, -0.45f, -30}));
    EXPECT_LE(spots.size(), 10u);
    for (std::size_t i = 0; i < spots.size(); ++i)
        for (std::size_t j = 0; j < i; ++j) EXPECT_GE(std::hypot(spots[i].x - spots[j].x, spots[i].z - spots[j].z), 16.0f);
    // Ground above -0.55 m is no water.
    EXPECT_TRUE(fogbanks::mist_spots(game, view(), Land::flat(-20, -30, 81, -0.55f)).empty());
}

// Over a base, the ten thinned sites lose those within its circle.
TEST(FogSites, WaterInsideABaseCircleIsDroppedAfterThinning) {
    const auto& game = battle_test::game();
    const auto& base = game.world->map().bases.front();
    const Vec3 w = view().to_world(base.wonder);
    const Land land = Land::flat(w.x - 40, w.z - 40, 161, -1);
    std::vector<fogbanks::Candidate> grid;
    const std::int64_t k = 20;  // 80 m / 4
    for (std::int64_t i = 0; i < k * k; ++i)
        grid.push_back({0, {static_cast<float>(i % k) * 4 + land.origin_x, -0.45f, static_cast<float>(i / k) * 4 + land.origin_z}});
    const auto thinned = fogbanks::spread(grid, 16, 10);
    const auto spots = fogbanks::mist_spots(game, view(), land);
    ASSERT_EQ(thinned.size(), 10u);
    EXPECT_LT(spots.size(), thinned.size());
    std::size_t at = 0;
    for (const Vec3& t : thinned) {
        const sim::Vec2 m = view().to_sim(t);
        if (!fogbanks::outside_bases(game, m.x, m.y)) continue;
        ASSERT_LT(at, spots.size());
        EXPECT_EQ(spots[at++], t);
    }
    EXPECT_EQ(at, spots.size());
    // The circle's rim: wonder-to-gate distance plus 6 m, exclusive.
    const float reach = std::hypot(base.gate.x - base.wonder.x, base.gate.y - base.wonder.y) + 6;
    EXPECT_FALSE(fogbanks::outside_bases(game, base.wonder.x, base.wonder.y));
    EXPECT_FALSE(fogbanks::outside_bases(game, base.wonder.x + reach - 0.01f, base.wonder.y));
    EXPECT_TRUE(fogbanks::outside_bases(game, game.world->map().centre.x, game.world->map().centre.y));
}

}  // namespace
