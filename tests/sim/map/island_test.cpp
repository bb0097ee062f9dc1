// The floating islands: where islands, pedestals and level centres lie,
// which ground can be walked, the avatar's paths and how long they take.
#include "sim/map/island.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "data/load.h"
#include "sim/map/geometry.h"
#include "sim/map/map.h"
#include "sim/world.h"

namespace {

using sim::Vec2;
using sim::map::island::Path;
using sim::map::island::Spot;
using sim::map::island::Step;
using sim::world::World;

// Checks the island map functions on a small hand-made world, then on the data on disk. The layout
// tests pin points, the ground tests say which points and walks are allowed, and the path tests
// chain island and level centres into steps that are then measured in metres and seconds. Most
// cases sit in tables whose loop passes a label to the assertion, so a failure names its case. The
// fixture world is built on first use and handed out as const, so tests don't depend on each
// other's order. NaN cases pin what comes out when every comparison is false.
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

Spot centre(std::uint32_t level) { return Spot{Spot::Centre{level}}; }
Spot pedestal(std::uint32_t level, std::uint64_t index) { return Spot{Spot::Pedestal{level, index}}; }

// Counter-clockwise from +x, in [0, 360).
double degrees(Vec2 v) {
    // atan2 gives -180 to 180 degrees, so the lower half plane comes out negative and is moved up
    // a full turn: straight down is -90 and becomes 270.
    double a = std::atan2(static_cast<double>(v.y), static_cast<double>(v.x)) * 180.0 / std::numbers::pi;
    if (a < 0) a += 360.0;
    return a;
}

// Shortest way round between two angles, from 0 to 180. Plain subtraction would put 359 and 1 at
// 358 apart; here 358 is over 180 and becomes 2. The fmod also takes angles outside one turn,
// which callers rely on when they add an offset: 315 against 45 - 90 = -45 differs by 360 and
// gives 0.
double angle_gap(double a, double b) {
    const double d = std::fmod(std::fabs(a - b), 360.0);
    return d > 180.0 ? 360.0 - d : d;
}

// Levels 1 and 2 have four islands holding 3, 1, 0 and 2 unit kinds; no
// other level is in the data, so those have the one fallback island.
// Plaza radius 6, islands of radius 5 at 40 m from the centre, pedestals 3 m
// from their island's centre, three pedestal numbers per island.
World fixture_world() {
    // No bridge width is set here, yet the ground cases expect bridges reaching 1 m to each side
    // of their axis. That number comes from outside this function, so a change to it breaks those
    // cases and not the layout ones.
    data::model::GameData data;
    auto& isl = data.map.island;
    isl.centre_radius_m = 6.0f;
    isl.island_distance_m = 40.0f;
    isl.island_radius_m = 5.0f;
    isl.pedestal_ring_m = 3.0f;
    isl.pedestals_per_island = 3;
    // Level centres are thus 40 m apart in the same plane, as far as an island is from its own
    // centre. A point alone doesn't tell its level, which is why the ground queries and path steps
    // carry the level number too.
    isl.level_rise_m = 40.0f;
    isl.avatar_speed_mps = 4.0f;
    isl.teleport_s = 1.5f;
    data::model::progression::Level level;
    level.islands = {{"a", {"a1", "a2", "a3"}}, {"b", {"b1"}}, {"c", {}}, {"d", {"d1", "d2"}}};
    data.levels[1] = level;
    data.levels[2] = level;
    return World(std::move(data), {});
}

// The static is initialised once, on the first call, and every later call returns the same world.
// A test that needs other settings has to copy the data and build its own World.
const World& fixture() {
    static const World w = fixture_world();
    return w;
}

// The bound is inclusive, so a tolerance of 0 demands equal coordinates. A NaN result fails at any
// tolerance.
void expect_near(Vec2 got, Vec2 want, float tol, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, tol) << what;
    EXPECT_NEAR(got.y, want.y, tol) << what;
}

// With n islands the step is 360 / n and island i lies at (i + 0.5) steps. Four islands give 45,
// 135, 225 and 315; a lone one gives half of 360, which is 180. Island 5 of four is at 5.5 * 90 =
// 495, the same direction as 135.
TEST(IslandLayout, IslandsSitOnARingAtHalfSteps) {
    const World& w = fixture();
    struct Case {
        std::uint32_t level;
        std::vector<double> degrees;
    };
    const Case cases[] = {
        {1, {45, 135, 225, 315}},
        {2, {45, 135, 225, 315}},
        {5, {180}},  // missing from the data: one island
    };
    for (const Case& c : cases) {
        const Vec2 origin = sim::map::island::position(w.data(), centre(c.level));
        const std::vector<Vec2> got = sim::map::island::islands(w.data(), c.level);
        // Must stop the test on a mismatch, because the loop below indexes c.degrees by the size
        // of got.
        ASSERT_EQ(got.size(), c.degrees.size()) << c.level;
        for (std::size_t i = 0; i < got.size(); ++i) {
            const std::string what = "level " + std::to_string(c.level) + " island " + std::to_string(i);
            EXPECT_EQ(got[i], sim::map::island::island_centre(w.data(), c.level, i)) << what;
            EXPECT_NEAR(sim::map::geometry::length(got[i] - origin), 40.0f, 1e-4f) << what;
            EXPECT_LT(angle_gap(degrees(got[i] - origin), c.degrees[i]), 1e-4) << what;
        }
    }
    // Island numbers past the count keep turning by the same step.
    EXPECT_LT(angle_gap(degrees(sim::map::island::island_centre(w.data(), 1, 5)), 135.0), 1e-4);
}

// From level 1 on, the centre is at y = (level - 1) * 40, so level 3 is at 80 although the data
// has no level 3. Level 0 shares level 1's centre; the level is unsigned, so a bare level - 1
// would wrap round to a huge number there.
TEST(IslandLayout, LevelCentresRiseAlongY) {
    const World& w = fixture();
    struct Case {
        std::uint32_t level;
        Vec2 want;
    };
    const Case cases[] = {{0, {0, 0}}, {1, {0, 0}}, {2, {0, 40}}, {3, {0, 80}}};
    for (const Case& c : cases) EXPECT_EQ(sim::map::island::position(w.data(), centre(c.level)), c.want) << c.level;
}

// A pedestal number splits into island = index / 3 and slot = index % 3. Several kinds spread
// evenly from -90 to 90 degrees about the outward direction: number 10 is island 3, slot 1, the
// second of two kinds, so +90. A single kind, an empty island or an island past the last one puts
// the tested slots straight outward.
TEST(IslandLayout, PedestalsFanOverTheOuterHalfOfTheirIsland) {
    const World& w = fixture();
    struct Case {
        std::uint64_t index;
        std::uint64_t island;
        double offset_degrees;  // from the outward direction
    };
    const Case cases[] = {
        {0, 0, -90}, {1, 0, 0}, {2, 0, 90},  // three kinds
        {3, 1, 0},   {4, 1, 0},             // one kind, and a slot past it
        {6, 2, 0},   {8, 2, 0},             // no kinds
        {9, 3, -90}, {10, 3, 90},           // two kinds
        {12, 4, 0},                         // past the last island
    };
    // Level 1's centre is the origin, so a forgotten level offset would go unnoticed there. Level
    // 2, moved 40 m along y, shows it.
    for (const std::uint32_t level : {1u, 2u}) {
        const Vec2 origin = sim::map::island::position(w.data(), centre(level));
        for (const Case& c : cases) {
            const std::string what = "level " + std::to_string(level) + " pedestal " + std::to_string(c.index);
            const auto place = sim::map::island::pedestal(w.data(), level, c.index);
            EXPECT_EQ(place.island_centre, sim::map::island::island_centre(w.data(), level, c.island)) << what;
            // Compared exactly: both ways of asking for a pedestal's place must give the same
            // bits, since the path tests compare points with ==.
            EXPECT_EQ(sim::map::island::position(w.data(), pedestal(level, c.index)), place.point) << what;
            const Vec2 out = place.point - place.island_centre;
            EXPECT_NEAR(sim::map::geometry::length(out), 3.0f, 1e-5f) << what;
            // Outward is measured from the level's centre and not from the world origin; the two
            // differ on level 2.
            const double outward = degrees(place.island_centre - origin);
            EXPECT_LT(angle_gap(degrees(out), outward + c.offset_degrees), 1e-3) << what;
        }
    }
}

// Having a place doesn't mean holding a unit. Number 4 is island 1, slot 1, but that island has
// one kind; 6 is the first slot of the empty island; 12 is past the last island; levels 5 and 0
// are not in the data. All of these give a null pointer, so callers must test before reading the
// name.
TEST(IslandLayout, UnitsStandOnPedestalsOfKnownLevels) {
    const World& w = fixture();
    struct Case {
        std::uint32_t level;
        std::uint64_t index;
        const char* kind;  // nullptr: none
    };
    const Case cases[] = {
        {1, 0, "a1"}, {1, 2, "a3"}, {1, 3, "b1"}, {1, 4, nullptr}, {1, 6, nullptr},
        {2, 10, "d2"}, {1, 12, nullptr}, {5, 0, nullptr}, {0, 0, nullptr},
    };
    for (const Case& c : cases) {
        const std::string* got = sim::map::island::unit_at(w.data(), c.level, c.index);
        const std::string what = std::to_string(c.level) + "/" + std::to_string(c.index);
        if (c.kind == nullptr) {
            EXPECT_EQ(got, nullptr) << what;
        } else {
            // An ASSERT and not an EXPECT, because the next line dereferences the pointer.
            ASSERT_NE(got, nullptr) << what;
            EXPECT_EQ(*got, c.kind) << what;
        }
    }
}

TEST(IslandLayout, ZeroPedestalsPerIslandCountsAsOne) {
    // Copies the shared data, so the change below stays in this test.
    data::model::GameData data = fixture().data();
    data.map.island.pedestals_per_island = 0;
    const World w(std::move(data), {});
    // The count divides pedestal numbers, so a 0 used as it stands would mean division by zero.
    // Taken as 1, pedestal 1 splits into island 1, slot 0, where the fixture's three per island
    // would make it island 0, slot 1.
    EXPECT_EQ(sim::map::island::per_island(w.data()), 1u);
    // Pedestal 1 is then island 1's first (and only) slot.
    ASSERT_NE(sim::map::island::unit_at(w.data(), 1, 1), nullptr);
    EXPECT_EQ(*sim::map::island::unit_at(w.data(), 1, 1), "b1");
    EXPECT_EQ(sim::map::island::pedestal(w.data(), 1, 1).island_centre, sim::map::island::island_centre(w.data(), 1, 1));
}

// A point on the ground comes back unchanged; any other moves to the closest point of the plaza, a
// bridge or an island. From (-20, 3) the bridge edge at (-20, 1) is 2 m away and the plaza rim
// over 14 m, so the bridge wins.
TEST(IslandGround, NearestGroundPoint) {
    const World& w = fixture();
    // Level 5 has one island, at 180 degrees: its bridge runs along -x.
    // Points are given relative to their level's centre.
    const Vec2 lone = sim::map::island::island_centre(w.data(), 5, 0) - sim::map::island::position(w.data(), centre(5));
    struct Case {
        const char* name;
        std::uint32_t level;
        Vec2 point;
        Vec2 want;
        float tol;
    };
    const Case cases[] = {
        {"level centre", 1, {0, 0}, {0, 0}, 0},
        {"on a bridge", 5, {-20, 0.5f}, {-20, 0.5f}, 0},
        {"beside the middle of a bridge", 5, {-20, 3}, {-20, 1}, 1e-4f},
        {"below the middle of a bridge", 5, {-20, -3}, {-20, -1}, 1e-4f},
        {"beyond the plaza rim", 5, {9, 0}, {6, 0}, 1e-4f},
        {"beyond an island", 5, {-50, 0}, {lone.x - 5, lone.y}, 1e-4f},
        {"on the next level up", 2, {9, 0}, {6, 0}, 1e-6f},
        // Every distance is NaN: nothing is nearer than the first candidate.
        {"not a number", 2, {nan, 3}, {0, 0}, 0},
    };
    for (const Case& c : cases) {
        const Vec2 o = sim::map::island::position(w.data(), centre(c.level));
        // The offset is added before the call and taken off the result, so one table serves levels
        // with different centres. Level 5's centre is at y = 160, and 160.5 is exact in a float,
        // so the zero tolerance on the bridge case holds.
        expect_near(sim::map::island::ground_point(w.data(), c.level, c.point + o) - o, c.want, c.tol, c.name);
    }
}

// The inset comes off the plaza radius and off the bridge's half width alike: 6 - 0.5 = 5.5 and 1
// - 0.5 = 0.5. The result is the nearest point that keeps that distance from the edge.
TEST(IslandGround, InsetShrinksEveryPart) {
    const World& w = fixture();
    struct Case {
        const char* name;
        Vec2 point;
        Vec2 want;
    };
    const Case cases[] = {
        {"plaza", {9, 0}, {5.5f, 0}},
        {"bridge", {-20, 3}, {-20, 0.5f}},
    };
    const Vec2 o = sim::map::island::position(w.data(), centre(5));
    for (const Case& c : cases) {
        expect_near(sim::map::island::inset_ground_point(w.data(), 5, c.point + o, 0.5f) - o, c.want, 1e-4f, c.name);
    }
}

// The rim itself counts as ground. The point (8, 0) is 2 m past it and about 5.7 m from the axes
// of the bridges at 45 and 315 degrees, far outside their 1 m half width. NaN must give false.
TEST(IslandGround, OnGround) {
    const World& w = fixture();
    const Vec2 i0 = sim::map::island::island_centre(w.data(), 1, 0);
    struct Case {
        const char* name;
        Vec2 point;
        bool want;
    };
    const Case cases[] = {
        {"level centre", {0, 0}, true},
        {"2 m past the plaza rim, away from bridges", {8, 0}, false},
        {"on the plaza rim", {6, 0}, true},
        {"island centre", i0, true},
        {"half a bridge", i0 * 0.5f, true},
        {"between two islands", {0, 28}, false},
        {"not a number", {nan, nan}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(sim::map::island::on_ground(w.data(), 1, c.point), c.want) << c.name;
}

// A walk needs ground along its whole length, not just at its ends: both island centres are fine,
// but the straight line between them crosses the gap. A margin is kept from the edge. It is more
// than 0.15 m, as an end at 5.85 on a rim at 6 is refused, and no more than 1 m, as a bridge's
// axis passes.
TEST(IslandGround, ClearWalk) {
    const World& w = fixture();
    const Vec2 i0 = sim::map::island::island_centre(w.data(), 1, 0);
    const Vec2 i1 = sim::map::island::island_centre(w.data(), 1, 1);
    struct Case {
        const char* name;
        Vec2 from;
        Vec2 to;
        bool want;
    };
    // Because only the end is held to the margin, someone already standing too near the edge can
    // still walk back in. A walk of length 0 has its end where it starts, so it is refused there.
    const Case cases[] = {
        {"along a bridge's axis", {0, 0}, i0, true},
        {"back along it", i0, {0, 0}, true},
        {"across the gap between two islands", i0, i1, false},
        {"length 0 on the ground", {1, 1}, {1, 1}, true},
        {"length 0 off the ground", {8, 0}, {8, 0}, false},
        {"length 0 inside the margin", {5.9f, 0}, {5.9f, 0}, false},
        // The start is not checked, the end is.
        {"from inside the margin", {5.85f, 0}, {0, 0}, true},
        {"to inside the margin", {0, 0}, {5.85f, 0}, false},
        {"off the plaza", {0, 0}, {8, 0}, false},
        {"not a number", {nan, 0}, {0, 0}, false},
        {"to infinity", {0, 0}, {std::numeric_limits<float>::infinity(), 0}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(sim::map::island::clear_walk(w.data(), 1, c.from, c.to), c.want) << c.name;
}

// Reach is the island's radius plus 1 m, here 6 m. The cases at 5.99 and 6.01 stay clear of the
// exact limit so that float rounding can't decide them. No hub means the point is treated as
// belonging to the plaza side, which walkway depends on.
TEST(IslandGround, HubIsTheNearestIslandWithinReach) {
    const World& w = fixture();
    const Vec2 i0 = sim::map::island::island_centre(w.data(), 1, 0);
    // Dividing by 40 makes a unit vector only because level 1's centre is the origin and its
    // islands are 40 m out.
    const Vec2 out = i0 * (1.0f / 40.0f);  // outward unit of island 0
    struct Case {
        const char* name;
        Vec2 point;
        std::optional<Vec2> want;
    };
    const Case cases[] = {
        {"island centre", i0, i0},
        {"at the edge plus 1 m", i0 + out * 5.99f, i0},
        {"past the edge plus 1 m", i0 + out * 6.01f, std::nullopt},
        {"plaza", {0, 0}, std::nullopt},
        {"not a number", {nan, 0}, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(sim::map::island::hub_of(w.data(), 1, c.point), c.want) << c.name;
}

// Two points sharing a hub, or both on the plaza, are joined directly. Otherwise the route goes
// through the start's hub, the level centre and the goal's hub, leaving out a hub the point lacks.
// A start that is itself a hub isn't listed twice, but standing still yields the same point twice,
// so a walkway here has at least two points.
TEST(IslandPaths, Walkway) {
    const World& w = fixture();
    const Vec2 o{0, 0};
    const Vec2 i0 = sim::map::island::island_centre(w.data(), 1, 0);
    const Vec2 i1 = sim::map::island::island_centre(w.data(), 1, 1);
    const Vec2 a0 = sim::map::island::pedestal(w.data(), 1, 0).point;
    const Vec2 b0 = sim::map::island::pedestal(w.data(), 1, 2).point;
    const Vec2 c1 = sim::map::island::pedestal(w.data(), 1, 3).point;
    struct Case {
        const char* name;
        Vec2 from;
        Vec2 to;
        std::vector<Vec2> want;
    };
    const Case cases[] = {
        {"one island", a0, b0, {a0, b0}},
        {"one plaza", {1, 1}, {-2, 3}, {{1, 1}, {-2, 3}}},
        {"standing still on the plaza", {1, 1}, {1, 1}, {{1, 1}, {1, 1}}},
        {"standing still on an island", a0, a0, {a0, a0}},
        {"plaza to island", {1, 1}, c1, {{1, 1}, o, i1, c1}},
        {"island to plaza", a0, {1, 1}, {a0, i0, o, {1, 1}}},
        {"island to island", a0, c1, {a0, i0, o, i1, c1}},
        {"from a hub", i0, c1, {i0, o, i1, c1}},
        {"off the ground to the centre", {8, 0}, o, {{8, 0}, o}},
    };
    for (const Case& c : cases) EXPECT_EQ(sim::map::island::walkway(w.data(), 1, c.from, c.to), c.want) << c.name;
}

// The point is projected on the line and the share along it held to 0 to 1. For (2, 5) the share
// is 8 / 16 = 0.5, giving (2, 0); for (9, -1) it is 36 / 16 = 2.25, held to 1. A segment without
// length, where that division has no meaning, and a NaN point both give the start a.
TEST(IslandPaths, ClosestOnSegment) {
    struct Case {
        const char* name;
        Vec2 point, a, b, want;
    };
    const Case cases[] = {
        {"inside", {2, 5}, {0, 0}, {4, 0}, {2, 0}},
        {"before the start", {-3, 1}, {0, 0}, {4, 0}, {0, 0}},
        {"past the end", {9, -1}, {0, 0}, {4, 0}, {4, 0}},
        {"no length", {9, -1}, {2, 2}, {2, 2}, {2, 2}},
        {"not a number", {nan, 0}, {1, 0}, {4, 0}, {1, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sim::map::island::closest_on_segment(c.point, c.a, c.b), c.want) << c.name;
    }
}

// Levels are joined only at their centres, so a route between levels walks in to one centre,
// teleports, and walks out from the other. Steps compare by level as well as point: levels 0 and 1
// share a centre, yet going between them takes two steps. Centre to the same centre is a single
// step, while a pedestal to itself is two.
TEST(IslandPaths, PathsAcrossIslandsAndLevels) {
    const World& w = fixture();
    auto at = [&](const Spot& s) { return sim::map::island::position(w.data(), s); };
    auto hub = [&](std::uint32_t level, std::uint64_t i) { return sim::map::island::island_centre(w.data(), level, i); };
    const Vec2 o1 = at(centre(1));
    const Vec2 o2 = at(centre(2));
    struct Case {
        const char* name;
        Spot from, to;
        Path want;
    };
    const Case cases[] = {
        {"one island", pedestal(1, 0), pedestal(1, 2), {{1, at(pedestal(1, 0))}, {1, at(pedestal(1, 2))}}},
        {"the same pedestal", pedestal(1, 1), pedestal(1, 1), {{1, at(pedestal(1, 1))}, {1, at(pedestal(1, 1))}}},
        {"two islands",
         pedestal(1, 0),
         pedestal(1, 9),
         {{1, at(pedestal(1, 0))}, {1, hub(1, 0)}, {1, o1}, {1, hub(1, 3)}, {1, at(pedestal(1, 9))}}},
        {"the level centre", centre(1), centre(1), {{1, o1}}},
        {"centre to pedestal", centre(2), pedestal(2, 3), {{2, o2}, {2, hub(2, 1)}, {2, at(pedestal(2, 3))}}},
        {"two level centres", centre(1), centre(2), {{1, o1}, {2, o2}}},
        {"level 0 to level 1", centre(0), centre(1), {{0, o1}, {1, o1}}},
        {"pedestal to a pedestal a level up",
         pedestal(1, 0),
         pedestal(2, 0),
         {{1, at(pedestal(1, 0))}, {1, hub(1, 0)}, {1, o1}, {2, o2}, {2, hub(2, 0)}, {2, at(pedestal(2, 0))}}},
    };
    for (const Case& c : cases) EXPECT_EQ(sim::map::island::path(w.data(), c.from, c.to), c.want) << c.name;
}

// A free point is relative to the centre of the level named by the start spot, and replaces that
// spot's own place. Pedestal 7 is on island 2, but the point lies by island 0, so the route leaves
// through h0. Without a point the result equals that of path.
TEST(IslandPaths, PathFromAFreePoint) {
    const World& w = fixture();
    const Vec2 o2 = sim::map::island::position(w.data(), centre(2));
    const Vec2 h0 = sim::map::island::island_centre(w.data(), 2, 0);
    const Vec2 h1 = sim::map::island::island_centre(w.data(), 2, 1);
    const Vec2 p3 = sim::map::island::position(w.data(), pedestal(2, 3));
    const Vec2 near_h0 = h0 - o2 + Vec2{0.5f, 0};  // relative to the level centre
    struct Case {
        const char* name;
        std::optional<Vec2> point;
        Spot from, to;
        Path want;
    };
    const Case cases[] = {
        {"no free point", std::nullopt, pedestal(2, 0), centre(2), sim::map::island::path(w.data(), pedestal(2, 0), centre(2))},
        {"at the centre", Vec2{0, 0}, centre(2), centre(2), {{2, o2}}},
        // The start spot only names the level.
        {"on an island", near_h0, pedestal(2, 7), pedestal(2, 3),
         {{2, near_h0 + o2}, {2, h0}, {2, o2}, {2, h1}, {2, p3}}},
        {"on the plaza, to another level", Vec2{1, 2}, centre(2), centre(1),
         {{2, Vec2{1, 2} + o2}, {2, o2}, {1, {0, 0}}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sim::map::island::path_from(w.data(), c.point, c.from, c.to), c.want) << c.name;
    }
}

// Steps on one level are walked at 4 m/s; a change of level costs 1.5 s. The longest case walks 5
// + 8 = 13 m, so 13 / 4 + 1.5 = 4.75 s. These numbers are exact in binary, which allows EXPECT_EQ.
TEST(IslandPaths, TravelTime) {
    const World& w = fixture();
    struct Case {
        const char* name;
        Path path;
        float length;
        float seconds;
    };
    const Case cases[] = {
        {"empty", {}, 0, 0},
        {"one step", {{1, {3, 4}}}, 0, 0},
        {"a walk", {{1, {0, 0}}, {1, {3, 4}}, {1, {3, 10}}}, 11, 2.75f},
        // A teleport adds its time and no length, however far apart.
        {"walk, teleport, walk", {{1, {0, 0}}, {1, {3, 4}}, {2, {100, 100}}, {2, {100, 108}}}, 13, 4.75f},
        {"teleport in place", {{0, {0, 0}}, {1, {0, 0}}}, 0, 1.5f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sim::map::island::path_length(c.path), c.length) << c.name;
        EXPECT_EQ(sim::map::island::travel_seconds(w.data(), c.path), c.seconds) << c.name;
    }
    EXPECT_EQ(sim::map::island::walk_seconds(w.data(), centre(1), centre(2)), 1.5f);
    EXPECT_EQ(sim::map::island::walk_seconds(w.data(), centre(2), centre(2)), 0.0f);
    // The point is 5 m from level 2's centre, so 5 / 4 = 1.25 s. Read as a world position it would
    // be about 36 m away and take some 9 s.
    EXPECT_EQ(sim::map::island::walk_seconds_from(w.data(), Vec2{3, 4}, centre(2), centre(2)), 1.25f);
    EXPECT_EQ(sim::map::island::walk_seconds_from(w.data(), std::nullopt, centre(1), centre(2)), 1.5f);
}

// The shipped islands: every pedestal that holds a unit stands on its
// island, and every walk the avatar can be sent on keeps to the ground.
TEST(IslandDefaultData, EveryWalkKeepsToTheGround) {
    auto loaded = data::load::load(std::filesystem::path(VARNHOLT_SOURCE_DIR) / "data", {});
    // Stops here on a load error, because everything below reads the loaded value.
    ASSERT_TRUE(loaded) << loaded.error().message();
    auto built = sim::map::build(loaded->data);
    ASSERT_TRUE(built) << built.error().message();
    const World w(loaded->data, *built);
    const std::uint64_t per = sim::map::island::per_island(w.data());
    // Without any levels the loops below would check nothing and the test would pass.
    ASSERT_FALSE(w.data().levels.empty());

    for (const auto& [level, carousel] : w.data().levels) {
        const auto centres = sim::map::island::islands(w.data(), level);
        // A level listed without islands still gets the one fallback island, hence the floor of 1.
        ASSERT_EQ(centres.size(), std::max<std::size_t>(carousel.islands.size(), 1)) << level;
        for (std::size_t k = 0; k < carousel.islands.size(); ++k) {
            // Kinds past the per-island count have no pedestal. Without the s < per bound, k * per
            // + s would run on into the next island's numbers.
            for (std::size_t s = 0; s < carousel.islands[k].units.size() && s < per; ++s) {
                const std::uint64_t index = k * per + s;
                const std::string what = "level " + std::to_string(level) + " pedestal " + std::to_string(index);
                const std::string* kind = sim::map::island::unit_at(w.data(), level, index);
                ASSERT_NE(kind, nullptr) << what;
                EXPECT_EQ(*kind, carousel.islands[k].units[s]) << what;
                const Vec2 p = sim::map::island::position(w.data(), pedestal(level, index));
                // Ties the pedestal to its own island: it must be within reach of it and not
                // nearer to another, or walkway would lead through the wrong hub.
                EXPECT_EQ(sim::map::island::hub_of(w.data(), level, p), centres[k]) << what;

                const Path there = sim::map::island::path(w.data(), centre(level), pedestal(level, index));
                // Checks each leg between neighbouring points, starting at 1 because the first
                // point has none before it. The walks lead outward on a single level, so there is
                // no teleport among the legs and the end check falls on each hub and on the
                // pedestal.
                for (std::size_t i = 1; i < there.size(); ++i) {
                    EXPECT_TRUE(sim::map::island::clear_walk(w.data(), level, there[i - 1].point, there[i].point))
                        << what << " step " << i;
                }
            }
        }
    }

    // Pedestal to pedestal one level up: 5.5 m to the island centre, 20 m
    // of bridge, the teleport, then the same again.
    const auto& isl = w.data().map.island;
    // With the distances above, each level adds 5.5 + 20 = 25.5 m, so 51 m are walked in all and
    // the teleport's time is added once. Reading the settings from the data keeps the check valid
    // when they are tuned.
    const float want = isl.teleport_s + (2 * (isl.pedestal_ring_m + isl.island_distance_m)) / isl.avatar_speed_mps;
    EXPECT_NEAR(sim::map::island::walk_seconds(w.data(), pedestal(1, 0), pedestal(2, 0)), want, 1e-4f);
}

}  // namespace
