// The forest: the same list for the same land, where the outer and the
// inner forest may stand (on maps of other sides too), the stream's stones
// at the stream floor, what `grown` tilts and resizes, the hash's range and
// the name-table rule.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "client/battle/jungle/jungle.h"
#include "data/model/game_data.h"
#include "forest_helpers.h"
#include "logging/logging.h"

namespace {

using namespace forest_test;
using jungle::Prop;

float angle(const engine::Quat& a, const engine::Quat& b) {
    const float d = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    return 2 * std::acos(std::fmin(d, 1.0f));
}

TEST(JungleForest, SameLandAndSamplerGiveTheSameListInOrderAndTheMapIsDressed) {
    logging::Capture quiet;
    const auto a = jungle::props(default_land(), default_sampler());
    // A land and sampler built anew for the same map and seat.
    const land::Land again = land::build(battle_test::game().world->data(), seat_view());
    const land::Sampler sampler(battle_test::game().world->data(), seat_view());
    const auto b = jungle::props(again, sampler);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i], b[i]) << i << " " << a[i].model;
    // Every transform is finite, every scale uniform and positive.
    std::size_t trees = 0;
    for (const Prop& p : a) {
        const auto& t = p.transform;
        ASSERT_TRUE(std::isfinite(t.translation.x) && std::isfinite(t.translation.y) && std::isfinite(t.translation.z))
            << p.model;
        ASSERT_GT(t.scale.x, 0) << p.model;
        ASSERT_EQ(t.scale.x, t.scale.y);
        ASSERT_EQ(t.scale.x, t.scale.z);
        if (p.fades) {
            ++trees;
            EXPECT_TRUE(p.model.starts_with("Tree")) << p.model;
        }
    }
    EXPECT_GT(trees, 1000u);
}

TEST(JungleForest, OuterForestOnlyBeyondAMetreOutsideInnerOnlyInside) {
    // Deep forest ground everywhere: the inner forest's tests pass wherever
    // the map is, the outer forest's wherever it is not.
    const land::Land l = level(321, 6.0f, 1.0f, 0.5f);
    const float half = 40;
    std::vector<Prop> out;
    jungle::forest(l, far(), half, out);
    std::size_t outer = 0, inner = 0, band = 0;
    for (const Prop& p : out) {
        if (!p.fades) continue;
        const float e = outside(p.transform.translation, half);
        EXPECT_FALSE(e > 0 && e < 1) << p.model << " at " << e;
        (e >= 1 ? outer : inner) += 1;
        band += e >= 1 && e < 3.6f;
    }
    EXPECT_GT(outer, 100u);
    EXPECT_GT(inner, 50u);
    EXPECT_GT(band, 20u);  // the outer forest closes up to the map's side
}

TEST(JungleForest, OuterForestFollowsTheMapsSide) {
    // A map of 180 m: the forest closes round it, not round 220 m.
    data::model::GameData game = battle_test::game().world->data();
    game.map.size_m = 180;
    const client::view::ViewRotation view{{90, 90}, 0};
    const land::Land l = land::build(game, view);
    const land::Sampler sampler(game, view);
    std::vector<Prop> out;
    jungle::forest(l, jungle::Zoner::of(sampler), sampler.size_m() / 2, out);
    std::size_t near_edge = 0;
    for (const Prop& p : out) {
        if (!p.fades) continue;
        const float e = outside(p.transform.translation, 90);
        EXPECT_FALSE(e > 0 && e < 1) << p.model << " at " << e;
        near_edge += e >= 1 && e < 12;
    }
    EXPECT_GT(near_edge, 200u);
}

TEST(JungleForest, RiverStonesLieAtTheStreamFloorWhateverTheGround) {
    for (const float height : {-3.0f, 0.0f, 2.5f}) {
        // Stream bed everywhere, too near open ground for bushes or trees.
        land::Land l = level(121, -0.5f, -1.0f, height);
        for (std::size_t i = 0; i < l.height.size(); ++i) l.height[i] += 0.01f * static_cast<float>(i % 97);
        std::vector<Prop> out;
        jungle::forest(l, far(), 1000, out);
        std::size_t stones = 0;
        for (const Prop& p : out) {
            ASSERT_TRUE(p.model.starts_with("Rock_17")) << p.model;
            EXPECT_EQ(p.transform.translation.y, -0.57f);
            ++stones;
        }
        EXPECT_GT(stones, 5u) << height;
    }
}

TEST(JungleGrown, RocksAndDecalsResizedButNeverTilted) {
    struct Case {
        const char* model;
        bool tilts;
    } cases[] = {{"Rock_01", false},   {"Rock_17B", false}, {"Ground_Decal1", false}, {"Ground_Decal_grass1", false},
                 {"Plant_06", true},   {"Tree_01", true},   {"Ivy2", true},           {"Roc", true}};
    for (const auto& c : cases) {
        for (const auto [x, z] : {std::pair{3.3f, -7.9f}, {41.2f, 12.6f}, {-60.4f, 80.1f}}) {
            Prop p;
            p.model = c.model;
            p.transform.rotation = jungle::turn(0.3f);
            p.transform.scale = {2, 2, 2};
            const Prop g = jungle::grown(p, x, z, 0.2f);
            EXPECT_EQ(g.model, p.model);
            EXPECT_EQ(g.transform.translation, p.transform.translation);
            if (c.tilts) {
                EXPECT_GT(angle(g.transform.rotation, p.transform.rotation), 1e-4f) << c.model;
                EXPECT_LE(angle(g.transform.rotation, p.transform.rotation), 0.4f + 1e-4f);
            } else {
                EXPECT_EQ(g.transform.rotation, p.transform.rotation) << c.model;
            }
            // The same resizing for every model at a point.
            Prop plain = p;
            plain.model = "Rock_01";
            EXPECT_EQ(g.transform.scale, jungle::grown(plain, x, z, 0.2f).transform.scale);
            EXPECT_NE(g.transform.scale, p.transform.scale);
            EXPECT_EQ(g.transform.scale.x, g.transform.scale.y);
        }
    }
}

TEST(JungleHash, ValuesInTheUnitRangeForAnyCellAndSeed) {
    const std::uint32_t edges[] = {0, 1, 7, 1000, 0x7FFFFFFFu, 0xFFFFFFFFu};
    for (const auto a : edges)
        for (const auto b : edges)
            for (const std::uint32_t seed : {0u, 41u, 0xFFFFFFFFu}) {
                const float h = jungle::hash(a, b, seed);
                EXPECT_TRUE(h >= 0 && h < 1) << a << " " << b << " " << seed << " " << h;
            }
    // Neighbouring cells and seeds are not the same draw.
    EXPECT_NE(jungle::hash(3, 4, 42), jungle::hash(4, 3, 42));
    EXPECT_NE(jungle::hash(3, 4, 42), jungle::hash(3, 4, 43));
}

TEST(JungleNames, TableIndexIsTheTruncationCappedAtTheLastEntry) {
    const std::array<std::string_view, 3> t{"A", "B", "C"};
    struct Case {
        float x;
        std::string_view want;
    } cases[] = {{0, "A"},   {0.99f, "A"}, {1, "B"},   {2.5f, "C"},       {3, "C"},
                 {1e9f, "C"}, {-0.5f, "A"}, {-7, "A"}, {NAN, "A"}, {INFINITY, "C"}};
    for (const auto& c : cases) EXPECT_EQ(jungle::pick(t, c.x), c.want) << c.x;
}

}  // namespace
