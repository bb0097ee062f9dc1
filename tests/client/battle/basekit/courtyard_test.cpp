// The courtyard of a base: flower beds along its edges, hedges toward the
// wall ends, the heaps inside them and the ruined pieces along the wall.
#include "client/battle/basekit/courtyard.h"

#include <gtest/gtest.h>

#include <cmath>

#include "base_fixture.h"
#include "client/battle/terrace/terrace.h"

namespace {

namespace basekit = client::battle::basekit;
namespace geo = sim::map::geometry;
using basekit::Piece;
using basekit_test::plain_base;
using basekit_test::plain_frame;

using Maker = void (*)(const basekit::Frame&, const sim::map::Base&, std::vector<Piece>&);

std::vector<Piece> run(Maker make, const sim::map::Base& base) {
    std::vector<Piece> out;
    make(plain_frame(), base, out);
    return out;
}

// The match point of a piece (the fixture's frame is exact).
sim::Vec2 at(const Piece& p) { return {p.transform.translation.x, -p.transform.translation.z}; }

bool has_piece_at(const std::vector<Piece>& out, sim::Vec2 q) {
    return std::any_of(out.begin(), out.end(), [&](const Piece& p) { return at(p) == q; });
}

TEST(BasekitBeds, ShortEdgesLeaveTheCounterAlone) {
    // Two corners added 4 m from two opposite corners, on their edges and
    // mirrored through the middle, so the middle stays where it was.
    const sim::map::Base square = plain_base();
    sim::map::Base cut = square;
    cut.courtyard = {{30, 24}, {30, 20}, {90, 20}, {90, 66}, {90, 70}, {30, 70}};
    ASSERT_EQ(basekit::middle(cut), basekit::middle(square));
    const auto a = run(basekit::beds, square), b = run(basekit::beds, cut);
    // The first long edge, y = 20, comes after a 4 m edge in the cut
    // courtyard: its beds are the same.
    std::size_t back = 0;
    while (back < a.size() && at(a[back]).y < 23 && at(a[back]).x < 87) ++back;
    ASSERT_GT(back, 3u);
    ASSERT_GE(b.size(), back);
    for (std::size_t i = 0; i < back; ++i) EXPECT_EQ(b[i], a[i]) << i;
}

TEST(BasekitBeds, EveryBedSlotCountsWhetherPlacedOrNot) {
    const sim::map::Base plain = plain_base();
    const auto all = run(basekit::beds, plain);
    ASSERT_GT(all.size(), 20u);
    // A pad near the first edge drops the beds round it; the others keep
    // their plants, turns and sizes.
    sim::map::Base padded = plain;
    padded.spawn_pads = {{40, 24}};
    std::vector<Piece> kept;
    for (const Piece& p : all)
        if (!(geo::length(at(p) - padded.spawn_pads[0]) < 8.8f)) kept.push_back(p);
    ASSERT_LT(kept.size(), all.size());
    EXPECT_EQ(run(basekit::beds, padded), kept);
}

TEST(BasekitBeds, APadAtExactlyEightPointEightMetresKeepsTheFlower) {
    const auto all = run(basekit::beds, plain_base());
    ASSERT_FALSE(all.empty());
    const sim::Vec2 q = at(all[3]);
    struct Case {
        float r;
        bool kept;
    } cases[] = {{8.8f, true}, {8.79f, false}, {8.81f, true}};
    for (const Case& c : cases) {
        sim::map::Base base = plain_base();
        base.spawn_pads = {basekit_test::at_distance(q, c.r)};
        ASSERT_EQ(geo::length(base.spawn_pads[0] - q), c.r);
        EXPECT_EQ(has_piece_at(run(basekit::beds, base), q), c.kept) << c.r;
    }
}

TEST(BasekitBeds, ThePoolAndItsRimStayBare) {
    // The pool's centre on the origin, the gate straight ahead along +y.
    sim::map::Base base = plain_base();
    base.wonder = {0, 11};
    base.gate = {0, 41};
    const auto site = client::battle::terrace::Site::of(base);
    ASSERT_EQ(site.pool, (sim::Vec2{0, 0}));
    for (const sim::Vec2 v : {sim::Vec2{0, 1}, sim::Vec2{1, 0}, sim::Vec2{0, -1}}) {
        const float r = client::battle::terrace::Site::edge(site, v) + 1.2f;
        const sim::Vec2 on = v * r;
        ASSERT_EQ(geo::length(on), r);
        // Exactly on the widened rim: outside, so the plant stays.
        EXPECT_FALSE(client::battle::terrace::Site::in_pool(site, on.x, on.y, 1.2f));
        const sim::Vec2 in = v * std::nextafter(r, 0.0f);
        EXPECT_TRUE(client::battle::terrace::Site::in_pool(site, in.x, in.y, 1.2f));
    }
    // A courtyard round the pool: none of its beds stands in it.
    base.courtyard = {{-6, -4}, {6, -4}, {6, 4}, {-6, 4}};
    base.wall = {sim::Vec2{-6, 4}, sim::Vec2{6, 4}};
    for (const Piece& p : run(basekit::beds, base))
        EXPECT_FALSE(client::battle::terrace::Site::in_pool(site, at(p).x, at(p).y, 1.2f)) << p.model;
}

TEST(BasekitWallLines, NoPlantsOnLinesOfSeventeenAndAHalfMetres) {
    sim::map::Base base = plain_base();
    // The free corner 17.5 m from the wall's start and 62.5 m from its end.
    base.courtyard = {{30, 52.5f}, {30, 70}, {90, 70}};
    const auto out = run(basekit::wall_lines, base);
    ASSERT_FALSE(out.empty());
    for (const Piece& p : out) {
        EXPECT_LT(geo::distance_to_segment(at(p), {30, 52.5f}, {90, 70}), 1.6f) << p.model;
        EXPECT_GT(geo::length(at(p) - sim::Vec2{30, 52.5f}), 14.0f);
    }
}

TEST(BasekitWallLines, CornersOnTheWallEndsSkipOnlyTheLines) {
    sim::map::Base base = plain_base();
    base.courtyard = {{30.2f, 70.3f}, {89.7f, 69.9f}};
    EXPECT_TRUE(run(basekit::wall_lines, base).empty());
    // Without corners the lines go too, but the heaps and the wall's ruins
    // still stand: the inside test holds everywhere.
    base.courtyard.clear();
    EXPECT_TRUE(run(basekit::wall_lines, base).empty());
    const auto ends = run(basekit::wall_ends, base), debris = run(basekit::wall_debris, base);
    EXPECT_EQ(ends.size(), 2u * 23u);
    EXPECT_FALSE(debris.empty());
    std::vector<Piece> all;
    basekit::courtyard(plain_frame(), base, all);
    EXPECT_TRUE(std::search(all.begin(), all.end(), ends.begin(), ends.end()) != all.end());
    EXPECT_TRUE(std::equal(debris.rbegin(), debris.rend(), all.rbegin()));
}

TEST(BasekitWallEnds, TheTwoHeapsDifferOnlyInTheirEndSalts) {
    sim::map::Base base = plain_base();
    base.courtyard.clear();
    const auto out = run(basekit::wall_ends, base);
    ASSERT_EQ(out.size(), 46u);
    const sim::Vec2 C{0, 0};
    for (std::size_t i = 0; i < 23; ++i) {
        const Piece &a = out[i], &b = out[23 + i];
        EXPECT_EQ(a.model, b.model) << i;
        EXPECT_EQ(a.transform.scale, b.transform.scale) << i;
        if (i == 22) {
            EXPECT_EQ(a.model, "Lantern1");
            EXPECT_TRUE(a.light && a.effect);
            EXPECT_EQ(a.light->intensity, 40000);
            continue;
        }
        EXPECT_NE(a.transform.rotation, b.transform.rotation) << i;
        // The jitter, measured in each end's own frame, differs.
        auto jitter = [&](const Piece& p, sim::Vec2 E) {
            const sim::Vec2 dir = geo::unit_or_zero(C - E), side{-dir.y, dir.x};
            const sim::Vec2 off = at(p) - E;
            return sim::Vec2{geo::dot(off, dir), geo::dot(off, side)};
        };
        const sim::Vec2 ja = jitter(a, base.wall[0]), jb = jitter(b, base.wall[1]);
        EXPECT_GT(std::fabs(ja.x - jb.x) + std::fabs(ja.y - jb.y), 1e-4f) << i;
    }
}

TEST(BasekitWallDebris, OnlyWallsOfFifteenMetresOrMoreCrumble) {
    struct Case {
        float length;
        bool some;
    } cases[] = {{14.99f, false}, {7.0f, false}, {0.0f, false}, {60.0f, true}};
    for (const Case& c : cases) {
        sim::map::Base base = plain_base();
        base.courtyard.clear();
        base.wall = {sim::Vec2{30, 70}, sim::Vec2{30 + c.length, 70}};
        base.gate = {200, 200};
        const auto out = run(basekit::wall_debris, base);
        EXPECT_EQ(!out.empty(), c.some) << c.length;
        // A ruined piece and its three small ones.
        EXPECT_EQ(out.size() % 4, 0u);
        for (std::size_t i = 0; i < out.size(); i += 4) EXPECT_TRUE(out[i].tint) << out[i].model;
    }
}

TEST(BasekitYard, StrictDistances) {
    sim::map::Base base = plain_base();
    base.towers = {{40, 40}};
    base.shops = {{{70, 40}, 3}};
    base.spawn_pads = {{50, 30}};
    struct Case {
        sim::Vec2 p;
        bool open;
    } cases[] = {{{40, 43.61f}, true}, {{40, 43.59f}, false}, {{70, 45.21f}, true}, {{70, 45.19f}, false},
                 {{50, 38.81f}, true}, {{50, 38.79f}, false}, {{60, 62.49f}, true}, {{60, 62.5f}, false}};
    for (const Case& c : cases) EXPECT_EQ(basekit::yard(base, c.p), c.open) << c.p.x << "," << c.p.y;
    // Inside with a margin, on the middle's side of every edge.
    EXPECT_TRUE(basekit::inside(base, {31, 21}, 1));
    EXPECT_FALSE(basekit::inside(base, {30.9f, 50}, 1));
    EXPECT_FALSE(basekit::inside(base, {95, 50}, 0));
}

}  // namespace
