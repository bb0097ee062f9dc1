// The verge: an empty land's count line, the model picks of the sprinkles
// and edge pieces, a bare cell's spill, the pieces round a trunk at their
// own positions, the stake rows before the gates, and none of the verge
// casting shadows.
#include "client/battle/verge/verge.h"

#include <gtest/gtest.h>

#include <cmath>

#include "../jungle/forest_helpers.h"
#include "logging/logging.h"

namespace {

using namespace forest_test;
namespace verge = client::battle::verge;
using verge::Pick;

// Checks the verge from whole to part: the props of a complete land with the count line they log,
// then the rules that pick a model from noise values, and last the builders that place stump
// pieces and gate stakes. The picking rules are fed plain numbers, with values on either side of
// their thresholds. The placement tests use sloping ground, so that a height taken at the wrong
// spot gives a different result.
TEST(VergeProps, ALandOfOneVertexGivesFourZeros) {
    // Sides of 0 and 1 have no cell between vertices, so there is nowhere to place anything. The
    // capture is made anew for each side, and each call must log its one line even with nothing
    // placed.
    for (const std::size_t side : {0u, 1u}) {
        logging::Capture log;
        EXPECT_TRUE(verge::props(land::Land::flat(0, 0, side), default_sampler()).empty());
        const auto lines = log.at(logging::Level::info, "client::battle::verge");
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].message, "verge: 0 sprinkled, 0 edge pieces, 0 stump pieces, 0 creepers");
    }
}

TEST(VergeProps, TheDefaultMapsVergeCastsNoShadowAndCountsItsPasses) {
    logging::Capture log;
    const auto props = verge::props(default_land(), default_sampler());
    ASSERT_FALSE(props.empty());
    for (const auto& p : props) {
        EXPECT_TRUE(p.shadeless) << p.model;
        EXPECT_FALSE(p.fades || p.tint) << p.model;
    }
    const auto lines = log.at(logging::Level::info, "client::battle::verge");
    ASSERT_EQ(lines.size(), 1u);
    unsigned a = 0, b = 0, c = 0, d = 0;
    // sscanf returns the number of fields it filled, so 4 means the line's wording matched up to
    // the last number.
    ASSERT_EQ(std::sscanf(lines[0].message.c_str(), "verge: %u sprinkled, %u edge pieces, %u stump pieces, %u creepers",
                          &a, &b, &c, &d),
              4);
    // The four passes together account for every prop, so none is left out of the log or counted
    // twice.
    EXPECT_EQ(a + b + c + d, props.size());
    EXPECT_GT(a, 0u);
    EXPECT_GT(b, 0u);
    EXPECT_EQ(c % 5, 0u);  // a trunk and its four pieces
    EXPECT_GT(c, 0u);
    EXPECT_GT(d, 0u);
}

TEST(VergePicks, SprinklesOnGrassAndBareGround) {
    struct Case {
        bool grassy;
        float h3;
        // On grass, low values choose among decals: 0.1 gives 4 x 0.1 = 0.4 and so the first. The
        // growth names change between 0.83 and 0.84. On bare ground the lower values give rocks
        // and those from 0.6 give leaves.
        Pick want;
    } cases[] = {
        {true, 0.1f, {"Ground_Decal1", 0.5f, 0.6f}},
        {true, 0.6f, {"Ground_Decal3", 0.5f, 0.6f}},  // 4 h3 = 2.4, capped at the third decal
        {true, 0.75f, {"Ivy3", 0.5f, 0.6f}},          // high h3: the last two of the growth list only
        {true, 0.83f, {"Ivy3", 0.5f, 0.6f}},
        {true, 0.84f, {"Plant_04", 0.5f, 0.6f}},
        {true, 0.999f, {"Plant_04", 0.5f, 0.6f}},
        {false, 0.0f, {"Rock_17A", 0.2f, 0.22f}},
        {false, 0.5f, {"Rock_17C", 0.2f, 0.22f}},
        {false, 0.6f, {"Ground_Decal_Leaves1", 0.45f, 0.5f}},
        {false, 0.8f, {"Ground_Decal_Leaves2", 0.45f, 0.5f}},
    };
    for (const auto& c : cases) EXPECT_EQ(verge::sprinkle(c.grassy, c.h3), c.want) << c.grassy << " " << c.h3;
}

TEST(VergePicks, EdgePiecesByNoiseBandAndThirdsOfH3) {
    struct Case {
        float m, h3;
        std::optional<Pick> want;
    } cases[] = {
        {0.2f, 0.05f, Pick{"Ground_Decal_grass1", 0.5f, 0.7f}},
        {0.2f, 0.2f, Pick{"Plant_06", 0.55f, 0.42f}},  // first third
        {0.2f, 0.5f, Pick{"Plant_07", 0.55f, 0.42f}},  // second third
        {0.2f, 0.9f, Pick{"Plant_06", 0.55f, 0.42f}},  // the last third repeats the first name
        {0.8f, 0.5f, Pick{"Plant_07", 0.55f, 0.42f}},
        {0.5f, 0.05f, Pick{"Plant_01", 0.36f, 0.42f}},
        {0.5f, 0.45f, Pick{"Plant_04", 0.36f, 0.42f}},
        {0.5f, 0.6f, Pick{"Ground_Decal2", 0.4f, 0.55f}},
        {0.5f, 0.8f, Pick{"Plant_06", 0.35f, 0.3f}},
        {0.5f, 0.5f, Pick{"Ground_Decal1", 0.4f, 0.55f}},
        {0.65f, 0.1f, Pick{"Mushroom1", 0.45f, 0.45f}},
        {0.65f, 0.4f, Pick{"Ivy2", 0.45f, 0.55f}},
        {0.65f, 0.5f, Pick{"Ivy4", 0.45f, 0.55f}},
        {0.65f, 0.7f, Pick{"Rock_17C", 0.2f, 0.28f}},
        {0.65f, 0.9f, Pick{"Plant_06", 0.4f, 0.32f}},
        {0.9f, 0.1f, Pick{"Plant_06", 0.36f, 0.28f}},
        {0.9f, 0.2f, Pick{"Plant_07", 0.36f, 0.28f}},
        {0.9f, 0.45f, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(verge::edge_grassy(c.m, c.h3), c.want) << c.m << " " << c.h3;
    EXPECT_EQ(verge::edge_bare(0.1f), (Pick{"Rock_17A", 0.22f, 0.24f}));
    EXPECT_EQ(verge::edge_bare(0.4f), (Pick{"Rock_17C", 0.22f, 0.24f}));
    EXPECT_EQ(verge::edge_bare(0.7f), (Pick{"Ground_Decal_Leaves1", 0.4f, 0.5f}));
    EXPECT_EQ(verge::edge_bare(0.75f), (Pick{"Ground_Decal_Leaves2", 0.4f, 0.5f}));
}

TEST(VergePicks, ABareCellWithoutGrassRoundItSpillsOnlyAtZero) {
    const std::array<float, 4> none{0, 0, 0, 0}, below{-1, -0.5f, 0, -2}, some{0, 0.5f, 0, 0.1f};
    struct Case {
        float h2;
        const std::array<float, 4>& shares;
        bool want;
    } cases[] = {
        {0, none, true},      {1e-7f, none, false}, {0.01f, none, false}, {0, below, true},
        {0.01f, below, false}, {0.1f, some, true},  {0.11f, some, false}, {0.21f, some, false},
    };
    for (const auto& c : cases) EXPECT_EQ(verge::spills(c.h2, 0.2f, c.shares), c.want) << c.h2;
}

TEST(VergeStumps, FourPiecesRoundATrunkEachAtItsOwnPosition) {
    // Sloping ground: each piece takes the height under itself.
    land::Land l = level(81, 2.0f, 0.0f);
    // The height differs along both axes, so a piece given the trunk's height instead of its own
    // would miss the tight tolerance below.
    for (std::size_t r = 0; r < l.side; ++r)
        for (std::size_t c = 0; c < l.side; ++c)
            l.height[r * l.side + c] = 0.1f * static_cast<float>(c) + 0.05f * static_cast<float>(r);
    // Each value sets the distance of one piece: 0.13 gives 0.5 x 0.13 + 0.55 = 0.615. The second
    // one also sets the sizes, 0.4 x 0.71 + 0.7 = 0.984 for the trunk.
    const std::array<float, 4> h{0.13f, 0.71f, 0.42f, 0.9f};
    const float x = 1.3f, z = -2.1f;
    const auto props = verge::stump(l, x, z, h);
    ASSERT_EQ(props.size(), 5u);
    EXPECT_EQ(props[0].model, "Trunk_03");
    EXPECT_NEAR(props[0].transform.translation.y, l.height_at(x, z) - 0.06f, 1e-5f);
    EXPECT_NEAR(props[0].transform.scale.x, 0.4f * h[1] + 0.7f, 1e-6f);
    const char* models[] = {"Mushroom3A", "Mushroom4A", "Mushroom1", "Ivy4"};
    for (std::size_t i = 0; i < 4; ++i) {
        const auto& p = props[i + 1];
        const auto& t = p.transform.translation;
        EXPECT_EQ(p.model, models[i]) << i;
        EXPECT_NEAR(std::hypot(t.x - x, t.z - z), 0.5f * h[i] + 0.55f, 1e-5f) << i;
        EXPECT_NEAR(t.y, l.height_at(t.x, t.z) - 0.02f, 1e-5f) << i;
        // Grown where it stands.
        jungle::Prop unit;
        // Only the model is set, so the scale that comes back is the growth factor alone. It is
        // taken at the piece's position, which tells it apart from a factor taken at the trunk.
        unit.model = p.model;
        const float f = jungle::grown(unit, t.x, t.z, 0.22f).transform.scale.x;
        EXPECT_NEAR(p.transform.scale.x, (0.35f * h[1] + 0.45f) * f, 1e-5f) << i;
    }
}

TEST(VergeStakes, RowsBeforeEachGateThreeStakesEachOnTheGround) {
    // Sloping ground outside walkable ground.
    land::Land l = level(161, 0.0f, 0.0f);
    for (std::size_t r = 0; r < l.side; ++r)
        for (std::size_t c = 0; c < l.side; ++c) l.height[r * l.side + c] = 0.02f * static_cast<float>(c + 2 * r);
    EXPECT_TRUE(verge::stakes(l, {}).empty());
    // Gate first, then wonder. The rows are laid out away from the wonder, and the third pair has
    // no such direction because both points coincide.
    const std::vector<verge::GateWonder> pairs{{{10, 5}, {-5, 5}}, {{-3, -20}, {-3, 0}}, {{7, 7}, {7, 7}}};
    const auto stakes = verge::stakes(l, pairs);
    // Six rows of three stakes make 18 a pair and 54 in all, kept in the order of the pairs. The
    // index ranges further down rely on that order.
    ASSERT_EQ(stakes.size(), pairs.size() * 6 * 3);
    for (const auto& s : stakes) {
        EXPECT_EQ(s.model, "Barricade1_stake");
        EXPECT_FALSE(s.fades || s.shadeless || s.tint);
        const auto& t = s.transform.translation;
        // Normalising the zero-length direction of the third pair would give NaN, so this is
        // asserted before the position is used to look up a height.
        ASSERT_TRUE(std::isfinite(t.x) && std::isfinite(t.z));
        EXPECT_NEAR(t.y, l.height_at(t.x, t.z) - 0.15f, 1e-4f);
    }
    // The first pair's rows stand out beyond its gate (+x), the second's
    // below it (-z); the third pair's gate and wonder coincide, so its rows
    // stand round the gate.
    for (std::size_t i = 0; i < 18; ++i) EXPECT_GT(stakes[i].transform.translation.x, 12) << i;
    for (std::size_t i = 18; i < 36; ++i) EXPECT_LT(stakes[i].transform.translation.z, -22) << i;
    for (std::size_t i = 36; i < 54; ++i)
        EXPECT_LT(std::hypot(stakes[i].transform.translation.x - 7, stakes[i].transform.translation.z - 7), 2) << i;
    // Rows inside walkable ground are left out, whole.
    land::Land inside = l;
    // Splits the walk field at x = 17, which cuts through the rows that run out along +x from the
    // gate at x = 10. Some rows must then go and some stay, and a count divisible by three shows
    // that no row lost single stakes.
    for (std::size_t r = 0; r < inside.side; ++r)
        for (std::size_t c = 0; c < inside.side; ++c)
            inside.walk[r * inside.side + c] = inside.origin_x + 0.5f * static_cast<float>(c) < 17 ? -1.0f : 0.0f;
    const auto some = verge::stakes(inside, std::span(pairs).first(1));
    EXPECT_EQ(some.size() % 3, 0u);
    EXPECT_LT(some.size(), 18u);
    EXPECT_GT(some.size(), 0u);
}

}  // namespace
