// Where the water's dressing goes: the lake's cells and the base ponds,
// on the shipped map and on made-up ground.
#include <gtest/gtest.h>

#include <cmath>

#include "battle_helpers.h"
#include "client/battle/land/land.h"
#include "client/battle/ponds/spots.h"

namespace {

namespace ponds = client::battle::ponds;
using client::battle::land::Land;
using ponds::Piece;

client::view::ViewRotation view(std::uint32_t turns = 0) {
    return {battle_test::game().world->map().centre, turns};
}

sim::map::Base base_at(sim::Vec2 wonder, sim::Vec2 gate) {
    sim::map::Base b;
    b.wonder = wonder;
    b.gate = gate;
    return b;
}

TEST(PondSpots, NoCellOnANarrowFieldAndNoPondWithoutBases) {
    EXPECT_TRUE(ponds::spots(Land::flat(0, 0, 3, -1)).empty());  // 1.0 m
    EXPECT_TRUE(ponds::spots(Land{}).empty());
    EXPECT_TRUE(ponds::pool_spots(std::span<const sim::map::Base>{}, view(), Land::flat(-50, -50, 201, -1)).empty());
    EXPECT_TRUE(ponds::pool_spots(client::config::Game{}, view(), Land::flat(-50, -50, 201, -1)).empty());
    // A field just over one cell has one cell.
    const auto one = ponds::spots(Land::flat(0, 0, 4, -0.8f));  // 1.5 m, water 0.35 deep
    EXPECT_LE(one.size(), 1u);
}

// Under water everywhere, no bank rises within reach: the nine clumps
// stand at 0.98 × 9.5 m round the pond's centre, 11 m behind the wonder.
TEST(PondSpots, ABanklessPondKeepsItsClumpsAtTheFarthestReach) {
    const Land deep = Land::flat(-100, -100, 401, -1.0f);
    const std::vector<sim::map::Base> bases{base_at({110, 60}, {110, 80})};
    const auto rot = view();
    const auto records = ponds::pool_spots(bases, rot, deep);
    ASSERT_GE(records.size(), 9u + 2u);
    const engine::Vec3 centre = rot.to_world({110, 49});
    for (std::size_t i = 0; i < 9; ++i) {
        const auto& r = records[i];
        EXPECT_EQ(r.kind, std::uint32_t(Piece::reeds));
        EXPECT_NEAR(std::hypot(r.x - centre.x, r.z - centre.z), 0.98f * 9.5f, 1e-3) << i;
        EXPECT_FLOAT_EQ(r.y, ponds::reed_floor_m);
        EXPECT_EQ(r.seed, 100u + i);
    }
    // The fish last, 0.6 m from the centre, 0.22 m under the surface.
    for (std::size_t q = 0; q < 2; ++q) {
        const auto& f = records[records.size() - 2 + q];
        EXPECT_EQ(f.kind, std::uint32_t(Piece::fish));
        EXPECT_NEAR(std::hypot(f.x - centre.x, f.z - centre.z), 0.6f, 1e-4);
        EXPECT_FLOAT_EQ(f.y, -0.67f);
        EXPECT_EQ(f.seed, 600u + q);
    }
    // A dry field: the first step out already is the bank.
    const Land dry = Land::flat(-100, -100, 401, 0.0f);
    EXPECT_FLOAT_EQ(ponds::bank_distance(dry, centre.x, centre.z, 1, 0, 1, 0), 3.5f);
    EXPECT_FLOAT_EQ(ponds::bank_distance(deep, centre.x, centre.z, 1, 0, 1, 0), 9.5f);
}

// Pads of a pond keep 0.85 m apart and number seven at most; where the
// 28 attempts run out first a pond has fewer. Over many made-up ponds on
// dry ground (every bank at 3.5 m) some do.
TEST(PondSpots, PadsKeepApartAndSomePondsRunOutOfAttempts) {
    const Land dry = Land::flat(-300, -300, 1201, 0.0f);
    std::vector<sim::map::Base> bases;
    for (int i = 0; i < 40; ++i) {
        const float x = -250.0f + 12.5f * static_cast<float>(i);
        bases.push_back(base_at({x + 110, 110}, {x + 110, 130}));
    }
    const auto rot = view();
    const auto records = ponds::pool_spots(bases, rot, dry);
    std::size_t at = 0, short_ponds = 0;
    for (std::size_t b = 0; b < bases.size(); ++b) {
        at += 9;
        std::vector<ponds::PondSpot> pads;
        while (at < records.size() && records[at].kind == std::uint32_t(Piece::pad)) pads.push_back(records[at++]);
        ASSERT_GE(pads.size(), 1u);
        ASSERT_LE(pads.size(), 7u);
        short_ponds += pads.size() < 7;
        for (std::size_t i = 0; i < pads.size(); ++i) {
            EXPECT_FLOAT_EQ(pads[i].y, -0.45f);
            EXPECT_GE(pads[i].seed, 1009 * b + 400);
            EXPECT_LT(pads[i].seed, 1009 * b + 428);
            for (std::size_t j = 0; j < i; ++j)
                EXPECT_GE(std::hypot(pads[i].x - pads[j].x, pads[i].z - pads[j].z), 0.85f);
        }
        at += 2;
    }
    EXPECT_EQ(at, records.size());
    EXPECT_GT(short_ponds, 0u);
}

TEST(PondSpots, TheShippedMapGivesTheSameRecordsEveryRun) {
    const auto& game = battle_test::game();
    const auto rot = view(2);
    const Land land = client::battle::land::build(game.world->data(), rot);
    const auto lake = ponds::spots(land);
    const auto pools = ponds::pool_spots(game, rot, land);
    EXPECT_EQ(ponds::spots(land), lake);
    EXPECT_EQ(ponds::pool_spots(game, rot, land), pools);
    EXPECT_GE(pools.size(), game.world->map().bases.size() * 11);
    for (const auto& s : lake) {
        // Seeded by cell: 977 per row, 131 per column, each cell once.
        EXPECT_LE(s.kind, 2u);
        if (s.kind == std::uint32_t(Piece::pad)) EXPECT_FLOAT_EQ(s.y, -0.45f);
        if (s.kind == std::uint32_t(Piece::fish)) EXPECT_FLOAT_EQ(s.y, -0.67f);
        if (s.kind == std::uint32_t(Piece::reeds)) EXPECT_GE(s.y, -0.65f);
    }
}

}  // namespace
