// Island space, the avatar's journey and the client's own walk plan, on the
// game the client ships with (island distance 20 m, island radius 8 m).
#include "client/island/layout.h"

#include <gtest/gtest.h>

#include <cmath>

#include "battle_helpers.h"
#include "data/model/game_data.h"

namespace {

namespace layout = client::island::layout;
namespace isl = sim::map::island;
using engine::Vec3;
using State = sim::state::AvatarState;
using battle_test::game;

// Compares axis by axis, so a failure names the coordinate that is off; eps bounds each axis, not
// the distance between the points.
void expect_near(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// arrives is a tick, not a number of seconds, and the journey is worked out backwards from it. The
// outer nullopt is the stroll point, so no free position takes the place of the walk.
layout::AvatarView walking(isl::Spot from, isl::Spot to, std::uint64_t arrives) {
    return {State{State::Walking{from, to, arrives, std::nullopt}}, std::nullopt};
}

isl::Spot centre(std::uint32_t level) { return isl::Spot{isl::Spot::Centre{level}}; }
isl::Spot pedestal(std::uint32_t level, std::uint64_t i) { return isl::Spot{isl::Spot::Pedestal{level, i}}; }

// Ticks per second, as a double so that a test can step back from an arrival tick by a fraction of
// a tick.
double rate() { return static_cast<double>(game().world->tick_rate()); }

TEST(IslandLayout, LevelsStackUpAndAwayAndKeyZeroStandsWithLevelOne) {
    const auto& island = game().world->data().map.island;
    // The numbers below belong to this distance and radius, so other data stops the test here
    // instead of failing at every position.
    ASSERT_EQ(island.island_distance_m, 20.0f);
    ASSERT_EQ(island.island_radius_m, 8.0f);
    struct Case { std::uint32_t level; float y, z; };
    // Each level above the first adds 3 to the height and takes 62 from z: level 3 has 2 * 3 = 6
    // and 1500 - 2 * 62 = 1376. Key 0 must not fall a step below level 1.
    for (const Case c : {Case{0, 0, 1500}, Case{1, 0, 1500}, Case{3, 6, 1376}}) {
        EXPECT_EQ(layout::level_base(c.level), c.y) << c.level;
        EXPECT_EQ(layout::level_z(game(), c.level), c.z) << c.level;
    }
    for (const sim::Vec2 p : {sim::Vec2{0, 0}, sim::Vec2{4, -7}})
        EXPECT_EQ(layout::world_point(game(), 0, p, 0.6f), layout::world_point(game(), 1, p, 0.6f));
    // The simulation's per-level shift is taken out again: level III's centre
    // is at z_L, and standing height is 0.6 above the floating bodies.
    const sim::Vec2 c3{0, 2 * island.level_rise_m};
    expect_near(layout::world_point(game(), 3, c3, 0), {0, 6, 1376});
    const Vec3 body = layout::world_point(game(), 2, {3, 70}, 0);
    const Vec3 stand = layout::world_point(game(), 2, {3, 70}, layout::standing_height);
    EXPECT_EQ(body.x, stand.x);
    EXPECT_EQ(body.z, stand.z);
    EXPECT_NEAR(stand.y - body.y, 0.6f, 1e-6f);
}

TEST(IslandLayout, SeatsStandBesideTheirSpot) {
    struct Case { std::uint8_t seat; float px, cx, cz; };
    // At a pedestal the seats form a row along x, 0.7 apart and centred on it: -1.05, -0.35, 0.35,
    // 1.05. At a centre they take the corners of a square instead, where the seat's low bit picks
    // the side in x and the next bit the side in z: seat 2 stands at (-1.5, 1.5).
    for (const Case c : {Case{0, -1.05f, -1.5f, -1.5f}, Case{1, -0.35f, 1.5f, -1.5f}, Case{2, 0.35f, -1.5f, 1.5f},
                         Case{3, 1.05f, 1.5f, 1.5f}}) {
        const Vec3 p = layout::pedestal(game(), 2, 4);
        const layout::AvatarView at_pedestal{State{State::Standing{pedestal(2, 4)}}, std::nullopt};
        // The offset has no height, so the pedestal's own point must already be at the height
        // where an avatar stands.
        expect_near(layout::avatar_place(game(), at_pedestal, c.seat, 0), p + Vec3{c.px, 0, 0.9f});

        const Vec3 mid = layout::world_point(game(), 2, isl::position(game().world->data(), centre(2)), 0.6f);
        const layout::AvatarView standing{State{State::Standing{centre(2)}}, std::nullopt};
        const layout::AvatarView held{State{State::Held{2, 50}}, std::nullopt};
        // A held avatar is placed just like one standing at the level's centre, so both states
        // share one expectation.
        for (const auto& v : {standing, held}) {
            const auto j = layout::avatar_journey(game(), v, c.seat, 0);
            expect_near(j.position, mid + Vec3{c.cx, 0, c.cz});
            EXPECT_FALSE(j.teleport);
            EXPECT_FALSE(j.centre_level);
        }
    }
}

TEST(IslandLayout, AStrollPointIsLevelLocalAndTakesNoSeatOffset) {
    const layout::AvatarView held{State{State::Held{3, 0}}, sim::Vec2{2, 5}};
    const layout::AvatarView standing{State{State::Standing{pedestal(3, 1)}}, sim::Vec2{2, 5}};
    for (const auto& v : {held, standing}) {
        const auto j = layout::avatar_journey(game(), v, 3, 0);
        // Level III has its centre at z 1376 and its base at 6, so (2, 5) gives z = 1376 - 5 =
        // 1371 and y = 6 + 0.6. Seat 3 would have moved x and z, and the pedestal in the second
        // view plays no part.
        expect_near(j.position, {2, 6.6f, 1371});
        EXPECT_EQ(j.centre_level, 3u);
        EXPECT_FALSE(j.teleport);
    }
    expect_near(client::island::stroll_point(game(), 3, {2, 5}), {2, 6.6f, 1371});
}

TEST(IslandLayout, AWalkAcrossTwoLevelsTeleportsOnce) {
    const auto v = walking(centre(2), centre(4), 1000);
    const auto& walk = std::get<State::Walking>(v.state.value);
    const auto legs = layout::legs(game(), walk, 1);
    ASSERT_EQ(legs.size(), 1u);
    EXPECT_TRUE(legs[0].level_change);
    EXPECT_EQ(legs[0].seconds, game().world->data().map.island.teleport_s);
    // Seat 1's pedestal offset applies along the whole walk, even though this one runs between two
    // centres, where a standing avatar would use the corner offset.
    const Vec3 off{-0.35f, 0, 0.9f};
    expect_near(legs[0].start, layout::world_point(game(), 2, {0, 60}, 0.6f) + off);
    expect_near(legs[0].end, layout::world_point(game(), 4, {0, 180}, 0.6f) + off);

    // Half-way through the change of level the avatar waits where it left.
    const double half = 1000 - 0.75 * rate();
    // The time is 0.75 s before arrival. Fraction 0.5 therefore means the change of level lasts
    // 1.5 s in the shipped data.
    const auto j = layout::avatar_journey(game(), v, 1, half);
    ASSERT_TRUE(j.teleport);
    EXPECT_NEAR(j.teleport->fraction, 0.5f, 1e-5f);
    expect_near(j.position, legs[0].start);
}

TEST(IslandLayout, TheJourneyWalksItsLegsInTurn) {
    const auto v = walking(centre(1), pedestal(2, 0), 1000);
    const auto& walk = std::get<State::Walking>(v.state.value);
    const auto legs = layout::legs(game(), walk, 0);
    ASSERT_GE(legs.size(), 2u);
    ASSERT_TRUE(legs[0].level_change);
    const float total = isl::travel_seconds(game().world->data(), isl::path_from(game().world->data(), {}, walk.from, walk.to));
    const float left = total - legs[0].seconds;
    // Subtracting and adding back floats need not return the same total. The next check sits
    // exactly on the edge between two legs, where one rounding step would choose the other leg, so
    // the sum must be exact.
    ASSERT_EQ(left + legs[0].seconds, total);

    // Elapsed exactly the teleport's length: the first walking leg at fraction 0.
    const auto at_edge = layout::avatar_journey(game(), v, 0, 1000 - static_cast<double>(left) * rate());
    EXPECT_FALSE(at_edge.teleport);
    expect_near(at_edge.position, legs[1].start);
    // Arrival in the past: the end of the last leg.
    expect_near(layout::avatar_place(game(), v, 0, 5000), legs.back().end);
    // Before the walk began (elapsed clamped to 0): the teleport at fraction 0.
    const auto early = layout::avatar_journey(game(), v, 0, 0);
    ASSERT_TRUE(early.teleport);
    EXPECT_EQ(early.teleport->fraction, 0.0f);
}

TEST(IslandLayout, AWalkWithoutLegsStandsAtTheFirstLevelsCentre) {
    // With no leg to interpolate, the result is the bare centre of level I: neither seat 2's
    // offset nor the standing height of 0.6 is added.
    const auto j = layout::avatar_journey(game(), walking(centre(1), centre(1), 10), 2, 0);
    EXPECT_EQ(j.position, (Vec3{0, 0, 1500}));
    EXPECT_FALSE(j.teleport);
    EXPECT_FALSE(j.centre_level);
}

TEST(IslandLayout, PlannedWalksEndOnTheirTargetAndGoRoundTheGaps) {
    const Vec3 p = client::island::stroll_point(game(), 2, {1, 1});
    // A walk to where one already stands still yields one waypoint, the target, and not an empty
    // path.
    EXPECT_EQ(layout::plan_walk(game(), 2, p, p), std::vector<Vec3>{p});

    // From one island to the next: back over the plaza, every waypoint on
    // the ground, the last one the target exactly.
    const Vec3 from = layout::island_centre(game(), 2, 0) + Vec3{0, 0.6f, 0};
    // The target lies off the island's centre, so a path that merely ended at the centre would
    // fail the exact comparison below.
    const Vec3 to = layout::island_centre(game(), 2, 1) + Vec3{0.3f, 0.6f, 0.2f};
    const auto path = layout::plan_walk(game(), 2, from, to);
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.back(), to);
    EXPECT_GE(path.size(), 3u);
    const auto& data = game().world->data();
    for (const Vec3 w : path) {
        // Undoes world_point for level II: its centre is at simulation y 60, and world z falls as
        // simulation y grows. A waypoint at level_z gives 60 again, one 5 nearer to level III
        // gives 65.
        const sim::Vec2 s{w.x, 60 - (w.z - layout::level_z(game(), 2))};
        EXPECT_TRUE(isl::on_ground(data, 2, s)) << w.x << " " << w.z;
        EXPECT_NEAR(w.y, 3.6f, 1e-5f);
    }
}

TEST(IslandLayout, FollowingStepsAlongAndEmptiesThePathAtItsEnd) {
    std::vector<Vec3> path{{3, 0, 0}, {3, 0, 4}};
    Vec3 at{0, 0, 0};
    // The distance counts from at, which stays put until a waypoint is passed. So the next call's
    // 4 is 3 to the first waypoint plus 1 beyond it, giving (3, 0, 1); counted from the point
    // returned here it would be (3, 0, 2).
    expect_near(layout::follow(path, at, 1), {1, 0, 0});
    EXPECT_EQ(path.size(), 2u);
    EXPECT_EQ(at, (Vec3{0, 0, 0}));
    expect_near(layout::follow(path, at, 4), {3, 0, 1});
    EXPECT_EQ(path.size(), 1u);
    EXPECT_EQ(at, (Vec3{3, 0, 0}));
    EXPECT_EQ(layout::follow(path, at, 100), (Vec3{3, 0, 4}));
    EXPECT_TRUE(path.empty());
    // With the path empty, follow returns at, so the call before must have moved at onto the last
    // waypoint.
    EXPECT_EQ(layout::follow(path, at, 1), (Vec3{3, 0, 4}));
}

}  // namespace
