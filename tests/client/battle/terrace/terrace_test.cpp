// The terrace and pool dressing: the site's pool edge and fall line, the
// ring and flight of steps, the bed rings and the rim.
#include "client/battle/terrace/terrace.h"

#include <gtest/gtest.h>

#include <cmath>

#include "../basekit/base_fixture.h"
#include "battle_helpers.h"
#include "client/battle/spring/lines.h"
#include "sim/map/land.h"

namespace {

namespace basekit = client::battle::basekit;
namespace terrace = client::battle::terrace;
namespace geo = sim::map::geometry;
using basekit::Piece;
using basekit_test::plain_base;
using basekit_test::plain_frame;
using terrace::Site;

std::vector<Piece> dressed(const sim::map::Base& base) {
    std::vector<Piece> out;
    terrace::dress(plain_frame(), base, out);
    return out;
}

sim::Vec2 at(const Piece& p) { return {p.transform.translation.x, -p.transform.translation.z}; }

std::size_t count(const std::vector<Piece>& v, std::string_view model) {
    return static_cast<std::size_t>(std::count_if(v.begin(), v.end(), [&](const Piece& p) { return p.model == model; }));
}

TEST(TerraceRot, SinglePrecisionTurns) {
    // 180 degrees through 0.017453292 is the float nearest pi, whose sine is
    // not zero.
    EXPECT_EQ(terrace::rot({1, 0}, 180), (sim::Vec2{-1, -8.742278e-8f}));
    EXPECT_EQ(terrace::rot({0, 0}, 37), (sim::Vec2{0, 0}));
    const sim::Vec2 q = terrace::rot({1, 0}, 90);
    EXPECT_NEAR(q.x, 0, 1e-7f);
    EXPECT_EQ(q.y, 1.0f);
}

TEST(TerraceSite, PoolBehindTheWonderAndTheFallAcrossItsRim) {
    const Site s = Site::of(plain_base());
    EXPECT_EQ(s.toward_gate, (sim::Vec2{0, 1}));
    EXPECT_EQ(s.across, (sim::Vec2{-1, 0}));
    EXPECT_EQ(s.axis, s.across);
    EXPECT_EQ(s.pool, (sim::Vec2{60, 29}));
    const auto [A, B] = Site::fall(s);
    EXPECT_NEAR(geo::length(A - B), 2.8f, 1e-4f);
    // The source outside the edge by 2 m, the mouth inside by 0.8 m.
    const sim::Vec2 u = geo::unit_or_zero(A - s.pool);
    EXPECT_NEAR(geo::length(A - s.pool), Site::edge(s, u) + 2, 1e-4f);
    EXPECT_FALSE(Site::in_pool(s, A.x, A.y, 0));
    EXPECT_TRUE(Site::in_pool(s, B.x, B.y, 0));
    // The wider axis lies across the gate's direction.
    EXPECT_GT(Site::edge(s, s.across), Site::edge(s, s.toward_gate) * 1.3f);
    // A gate on the wonder: no direction, the fall shrinks onto the pool.
    sim::map::Base same = plain_base();
    same.gate = same.wonder;
    const Site z = Site::of(same);
    EXPECT_EQ(z.pool, same.wonder);
    const auto [a, b] = Site::fall(z);
    EXPECT_EQ(a, z.pool);
    EXPECT_EQ(b, z.pool);
}

TEST(TerraceSite, SpringLinesAreTheFallTurnedIntoTheView) {
    const auto& game = battle_test::game();
    const auto& map = game.world->map();
    for (std::uint32_t turns = 0; turns < 4; ++turns) {
        const client::view::ViewRotation view{map.centre, turns};
        const auto lines = client::battle::spring::lines(game, view);
        ASSERT_EQ(lines.size(), map.bases.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const auto [A, B] = Site::fall(Site::of(map.bases[i]));
            const auto a = view.to_world(A), b = view.to_world(B);
            EXPECT_EQ(lines[i], (client::battle::spring::Line{a.x, a.z, b.x, b.z})) << turns << " " << i;
        }
    }
}

TEST(TerraceDress, TenRingStepsThreeFlightStepsAndTheirSizes) {
    const auto out = dressed(plain_base());
    EXPECT_EQ(count(out, "Stair_el2"), 10u);
    EXPECT_EQ(count(out, "Stair_el1"), 3u);
    for (std::size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(out[i].model, "Stair_el2");
        EXPECT_EQ(out[i].transform.scale, (engine::Vec3{1.0003834f, 1, 1}));
        EXPECT_EQ(out[i].transform.translation.y, -0.3f);
        EXPECT_TRUE(out[i].tint);
        // Off the gate's lane: behind the wonder or 3 m aside.
        const sim::Vec2 o = at(out[i]) - sim::Vec2{60, 40};
        EXPECT_TRUE(o.y <= 0 || std::fabs(o.x) >= 3) << i;
    }
    for (std::size_t i = 10; i < 13; ++i) {
        EXPECT_EQ(out[i].model, "Stair_el1");
        EXPECT_EQ(out[i].transform.scale, (engine::Vec3{1.5548782f, 1, 1}));
        EXPECT_EQ(out[i].transform.translation.y, -0.22f);
    }
    EXPECT_EQ(count(out, "Column2") + count(out, "Column3A") + count(out, "Column3B"), 3u);
    EXPECT_EQ(out.back().model, "Rock_16");
    EXPECT_EQ(out.back().transform.translation.y, -0.2275f);
}

TEST(TerraceDress, BedSlotsCountWhetherPlacedOrNotAndPadsAtEightPointEightSkip) {
    const sim::map::Base plain = plain_base();
    const auto all = dressed(plain);
    // The beds follow the 13 steps and 2 ferns; the rim rocks begin with
    // the first "Rock_17".
    const auto first_rock =
        std::find_if(all.begin(), all.end(), [](const Piece& p) { return p.model.starts_with("Rock_17"); });
    const std::vector<Piece> beds(all.begin() + 15, first_rock);
    ASSERT_GT(beds.size(), 20u);
    const sim::Vec2 q = at(beds[5]);
    struct Case {
        float r;
        bool kept;
    } cases[] = {{8.8f, false}, {8.8001f, true}};
    for (const Case& c : cases) {
        sim::map::Base base = plain;
        base.spawn_pads = {basekit_test::at_distance(q, c.r)};
        const auto out = dressed(base);
        const bool found = std::any_of(out.begin(), out.end(), [&](const Piece& p) { return at(p) == q; });
        EXPECT_EQ(found, c.kept) << c.r;
        // The beds the pad leaves keep their plants and turns.
        std::vector<Piece> want;
        for (const Piece& p : beds)
            if (geo::length(at(p) - base.spawn_pads[0]) > 8.8f) want.push_back(p);
        std::vector<Piece> got;
        for (const Piece& p : out)
            if (std::find(beds.begin(), beds.end(), p) != beds.end()) got.push_back(p);
        EXPECT_EQ(got, want) << c.r;
    }
}

TEST(TerraceDress, AGateOnTheWonderCollapsesEverything) {
    sim::map::Base base = plain_base();
    base.gate = base.wonder;
    const auto out = dressed(base);
    // Twelve ring steps (no lane without a direction), three flight steps,
    // two ferns, up to sixty beds, up to 21 rim rocks, 16 plants, three
    // columns and five source rocks, all on the wonder.
    EXPECT_EQ(count(out, "Stair_el2"), 12u);
    for (const Piece& p : out) {
        EXPECT_EQ(at(p), base.wonder) << p.model;
        if (!p.model.starts_with("Plant_") && !p.model.starts_with("Fern") && !p.model.starts_with("Bush") &&
            !p.model.starts_with("pxl_")) {
            EXPECT_EQ(p.transform.rotation, engine::Quat::identity()) << p.model;
        }
    }
}

TEST(TerraceDress, PoolPlantsAreAllPlacedFromFourNames) {
    const auto out = dressed(plain_base());
    std::size_t plants = 0;
    const Site s = Site::of(plain_base());
    for (const Piece& p : out) {
        const sim::Vec2 m = at(p);
        // The plants stand round the edge, 0.3 m in to 0.6 m out.
        const sim::Vec2 v = geo::unit_or_zero(m - s.pool);
        const float off = geo::length(m - s.pool) - Site::edge(s, v);
        if (p.transform.scale.x >= 0.8f && off > -0.32f && off < 0.6f && p.transform.translation.y == 0 &&
            (p.model == "Plant_06" || p.model == "Plant_07" || p.model == "Fern1" || p.model == "Plant_03"))
            ++plants;
    }
    EXPECT_GE(plants, 16u);
    // Never past the table's last row, whatever the value.
    for (std::size_t c = 0; c < 4000; ++c)
        ASSERT_LT(std::floor(4 * basekit::hash(c, 76)), 4.0f) << c;
}

}  // namespace
