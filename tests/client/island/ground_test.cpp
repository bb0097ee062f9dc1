// The island ground model: which disc holds a point, its height, the marks,
// flow and layer weights, on the default data and on small data sets.
#include "client/island/ground/model.h"

#include <gtest/gtest.h>

#include <cmath>

#include "client/island/layout.h"
#include "island_fixture.h"

namespace {

namespace ground = client::island::ground;
using ground::Disc;
using ground::DiscKind;

Disc disc_at(float x, float z, float radius, std::uint32_t seed, DiscKind kind = DiscKind::hub()) {
    Disc d;
    d.kind = std::move(kind);
    d.centre = {x, 0, z};
    d.radius = radius;
    d.seed = seed;
    return d;
}

TEST(IslandGround, DiscsOfTheDefaultDataInListOrder) {
    const auto& game = battle_test::game();
    const auto& data = game.world->data();
    const auto discs = ground::discs(game);
    std::size_t islands = 0;
    for (const auto& [key, level] : data.levels) islands += level.islands.size();
    ASSERT_EQ(discs.size(), data.levels.size() + islands + 2);
    std::size_t at = 0;
    for (const auto& [key, level] : data.levels) {
        const Disc& hub = discs[at++];
        EXPECT_EQ(hub.kind, DiscKind::hub());
        EXPECT_EQ(hub.seed, 97u * key);
        EXPECT_EQ(hub.spokes.size(), level.islands.size());
        EXPECT_FLOAT_EQ(hub.centre[2], client::island::layout::level_z(game, key));
        for (std::uint32_t i = 0; i < level.islands.size(); ++i) {
            const Disc& d = discs[at++];
            EXPECT_EQ(d.kind, DiscKind::island(level.islands[i].faction));
            EXPECT_EQ(d.seed, 97u * key + 5u + 13u * i);
            const auto c = client::island::layout::island_centre(game, key, i);
            EXPECT_NEAR(d.centre[0], c.x, 1e-4f);
            EXPECT_NEAR(d.centre[2], c.z, 1e-3f);
            ASSERT_EQ(d.spokes.size(), 1u);
            // The island's spoke points home, the hub's out to it.
            EXPECT_NEAR(d.spokes[0][0], -hub.spokes[i][0], 1e-5f);
        }
    }
    EXPECT_EQ(discs[at].seed, 701u);
    EXPECT_LT(discs[at].centre[0], 0);
    EXPECT_EQ(discs[at + 1].seed, 708u);
    EXPECT_EQ(discs[at + 1].kind, DiscKind::shop());
}

TEST(IslandGround, HolderAndHeightByDistance) {
    const std::vector<Disc> discs{disc_at(0, 0, 10, 7)};
    const Disc& d = discs[0];
    struct Case {
        float x, z;
        bool held, high;
    };
    // The reach is 0.94 to 1.06 of the radius: 1.1 lies beyond it, 1.25
    // beyond every candidate.
    const Case cases[] = {{0, 0, true, true},     {5, 0, true, true},   {0, -9.3f, true, true},
                          {11, 0, true, false},   {0, 12.4f, true, false}, {12.6f, 0, false, false},
                          {-30, 40, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.z);
        EXPECT_EQ(ground::holder(discs, c.x, c.z) != nullptr, c.held);
        const auto h = ground::height(discs, c.x, c.z);
        EXPECT_EQ(h.has_value(), c.high);
        if (h) EXPECT_FLOAT_EQ(*h, d.centre[1] + ground::relief(d, c.x, c.z));
    }
}

TEST(IslandGround, TheEarlierDiscHoldsATie) {
    // Two discs alike but for their kind: every ratio ties.
    const std::vector<Disc> discs{disc_at(0, 0, 6, 3, DiscKind::island("orcs")),
                                  disc_at(0, 0, 6, 3, DiscKind::island("elves"))};
    for (const float x : {0.0f, 2.0f, 5.5f}) EXPECT_EQ(ground::holder(discs, x, 1), &discs[0]);
    // A later disc that is really nearer wins.
    const std::vector<Disc> apart{disc_at(0, 0, 6, 3), disc_at(8, 0, 6, 3)};
    EXPECT_EQ(ground::holder(apart, 6.5f, 0), &apart[1]);
}

TEST(IslandGround, ALevelWithoutIslandsHasItsHubWithoutPaths) {
    const auto game = island_test::small();
    const auto discs = ground::discs(game);
    ASSERT_EQ(discs.size(), 1u + 2u + 1u + 2u);
    const Disc& hub = discs[3];
    EXPECT_EQ(hub.kind, DiscKind::hub());
    EXPECT_TRUE(hub.spokes.empty());
    EXPECT_TRUE(hub.paths().empty());
    for (const float x : {0.0f, 1.0f, 2.5f})
        for (const float dz : {-2.0f, 0.0f, 3.0f}) {
            EXPECT_EQ(ground::marks(hub, x, hub.centre[2] + dz).path, 0.0f);
            // No path, and the centre has no tangent: no direction at all.
        }
    const auto f = ground::flow(hub, hub.centre[0], hub.centre[2]);
    EXPECT_EQ(f.dir, (ground::Vec2{0, 0}));
    EXPECT_FLOAT_EQ(f.strength, 0.55f);
}

TEST(IslandGround, PadsAdvanceByTheFullPedestalsPerIsland) {
    const auto game = island_test::edited([](data::model::GameData& d) {
        d.map.island.pedestals_per_island = 5;
        auto level = d.levels.begin()->second;
        const std::string unit = level.islands.at(0).units.at(0);
        level.islands = {{"orcs", {unit, unit}}, {"dwarves", {unit, unit, unit, unit, unit, unit, unit}}};
        d.levels.clear();
        d.levels.emplace(1, level);
    });
    const auto discs = ground::discs(game);
    ASSERT_EQ(discs[1].pads.size(), 2u);
    ASSERT_EQ(discs[2].pads.size(), 5u);
    for (std::uint64_t j = 0; j < 5; ++j) {
        const auto p = client::island::layout::pedestal(game, 1, 5 + j);
        EXPECT_NEAR(discs[2].pads[j][0], p.x, 1e-4f);
        EXPECT_NEAR(discs[2].pads[j][1], p.z, 1e-3f);
    }
    // One path to the junction per pad, besides the spoke.
    EXPECT_EQ(discs[2].paths().size(), 6u);
}

TEST(IslandGround, TheFlowAtACentreFollowsItsSpoke) {
    const auto discs = ground::discs(island_test::small());
    const Disc& island = discs[1];
    const auto f = ground::flow(island, island.centre[0], island.centre[2]);
    // The spoke's segment runs from the rim to the centre: against the spoke.
    EXPECT_NEAR(f.dir[0], -island.spokes[0][0], 1e-5f);
    EXPECT_NEAR(f.dir[1], -island.spokes[0][1], 1e-5f);
    EXPECT_NEAR(f.strength, 0.95f, 1e-5f);
}

TEST(IslandGround, ReliefIsZeroFromTheReachOn) {
    for (const auto& d : ground::discs(battle_test::game()))
        for (const float a : {0.0f, 1.0f, 2.5f, 4.0f})
            for (const float s : {1.0f, 1.05f, 1.2f}) {
                const float r = d.reach(a) * s;
                const float x = d.centre[0] + std::cos(a) * r, z = d.centre[2] + std::sin(a) * r;
                EXPECT_EQ(ground::relief(d, x, z), 0.0f) << d.seed << " " << a << " " << s;
            }
}

TEST(IslandGround, WeightsRowOfEveryFaction) {
    // On open ground (no pad, no path) and on a pad's middle: which layers
    // each faction paints there.
    Disc d = disc_at(0, 0, 8, 11);
    d.pads = {{3, 0}};
    const float open_x = -2.0f, open_z = 3.0f;  // far from the pad, no spokes
    struct Row {
        const char* faction;
        std::vector<int> open;  // layers that may be non-zero on open ground (g aside)
        int pad;                // the layer that is 1 on the pad
    };
    const Row rows[] = {
        {"orcs", {1, 5, 7}, 2},         {"elves", {0, 7}, 3},       {"undead", {0, 1, 5, 7}, 2},
        {"dwarves", {0, 1, 5}, 2},      {"western_kingdoms", {0, 4}, 3}, {"Orcs", {0}, 2},
        {"pirates", {0}, 2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.faction);
        d.kind = DiscKind::island(row.faction);
        const auto m = ground::marks(d, open_x, open_z);
        ASSERT_EQ(m.pad, 0.0f);
        ASSERT_EQ(m.path, 0.0f);
        const auto w = ground::weights(d, open_x, open_z);
        float sum = 0;
        for (int k = 0; k < 8; ++k) {
            sum += w[k];
            if (k == 6) continue;  // the rim term
            const bool allowed = std::find(row.open.begin(), row.open.end(), k) != row.open.end();
            if (!allowed) EXPECT_EQ(w[k], 0.0f) << "layer " << k;
        }
        EXPECT_GT(sum, 0.3f);
        const auto on_pad = ground::weights(d, 3, 0);
        EXPECT_FLOAT_EQ(on_pad[row.pad], 1.0f);
    }
    // The plain row is the whole open ground on layer a.
    d.kind = DiscKind::island("Orcs");
    EXPECT_FLOAT_EQ(ground::weights(d, open_x, open_z)[0], 1.0f);
}

TEST(IslandGround, HubAndShopPaveTheirPlazas) {
    const Disc hub = disc_at(0, 0, 8, 5, DiscKind::hub());
    const Disc shop = disc_at(0, 0, 4.6f, 701, DiscKind::shop());
    // The hub's middle is layer d, its ring layer c; a shop's middle is c.
    EXPECT_FLOAT_EQ(ground::weights(hub, 0.2f, 0.1f)[3], 1.0f);
    EXPECT_FLOAT_EQ(ground::weights(shop, 0.2f, 0.1f)[2], 1.0f);
    // Flat plazas: no relief in the middle.
    EXPECT_EQ(ground::relief(hub, 1, 1), 0.0f);
    EXPECT_EQ(ground::relief(shop, 1, 1), 0.0f);
}

}  // namespace
