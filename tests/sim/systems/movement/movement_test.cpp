// Unit movement: passability for a walker, straight lines, sliding,
// waypoints, group reach and the per-tick step of units.
#include "sim/systems/movement/movement.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "movement_fixture.h"
#include "sim/map/geometry.h"
#include "sim/pathing/flow_field.h"

namespace {

using namespace movement_fixture;
using sim::map::geometry::length;
using sim::pathing::Pathing;
using sim::systems::movement::Context;
using sim::systems::movement::Mover;
using sim::systems::movement::Passage;
using sim::systems::movement::Walker;
namespace movement = sim::systems::movement;

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

// The empty first value means no share in woods; tests that need one set `woods` afterwards.
// `body` is the body class, 0 for the smallest.
Walker seat_walker(std::uint8_t seat, std::uint8_t body = 0) { return Walker{std::nullopt, Owner::of_seat(seat), body}; }
Walker neutral_walker() { return Walker{std::nullopt, Owner::neutral(), 0}; }

bool is_idle(const Unit& u) { return std::holds_alternative<Order::Idle>(u.order.value); }

// Runs `ticks` ticks of movement alone.
State run(const World& world, Pathing& pathing, State s, int ticks) {
    for (int i = 0; i < ticks; ++i) {
        s = movement::advance(world, pathing, std::move(s));
        // Movement leaves counting the ticks to its caller. Without this line the time limits of
        // marches, which compare ticks, would never run out.
        ++s.tick;
    }
    return s;
}

// ---------------------------------------------------------------------------
// Passage and passability

sim::map::Base base_with_towers(Vec2 slot0, Vec2 slot1) {
    // Fills in just the seat and the two gate tower positions, which are what a standing gate
    // tower is matched against.
    sim::map::Base b;
    b.seat = 0;
    b.gate_towers = {slot0, slot1};
    return b;
}

TEST(MovementPassage, StandingStructuresCloseGatesAndBastions) {
    // The tower positions lie outside the 8 m field on purpose of the set-up alone: towers are
    // matched to slots by distance, and the cells play no part.
    const World world = world_on(open_field(8), {base_with_towers({10, 10}, {20, 10})});
    struct Case {
        const char* name;
        Structure s;
        bool standing;
        std::array<bool, 4> gates;
        std::array<std::uint8_t, 4> bastions;
    };
    // Each bastion value holds one bit per slot, set while the slot is open: 3 is both, 2 means
    // slot 0 is taken, 1 means slot 1 is. A tower 0.3 or 0.4 m off a slot still takes it, one 0.6
    // m off does not. Seat 7 has no place in the four-entry arrays and must be ignored, not
    // written past their end.
    const std::vector<Case> cases = {
        {"standing gate of seat 2", structure(1, StructureKind::Gate, 2, {}), true, {true, true, false, true}, {3, 3, 3, 3}},
        {"fallen gate", structure(1, StructureKind::Gate, 2, {}), false, {true, true, true, true}, {3, 3, 3, 3}},
        {"gate of a seat past 3", structure(1, StructureKind::Gate, 7, {}), true, {true, true, true, true}, {3, 3, 3, 3}},
        {"gate tower on slot 0", structure(1, StructureKind::GateTower, 0, {10.3f, 10}), true, {true, true, true, true}, {2, 3, 3, 3}},
        {"gate tower on slot 1", structure(1, StructureKind::GateTower, 0, {20, 10.4f}), true, {true, true, true, true}, {1, 3, 3, 3}},
        {"gate tower 0.6 m off both slots", structure(1, StructureKind::GateTower, 0, {10.6f, 10}), true, {true, true, true, true}, {3, 3, 3, 3}},
        {"gate tower of a seat without a base", structure(1, StructureKind::GateTower, 1, {10, 10}), true, {true, true, true, true}, {3, 3, 3, 3}},
        {"towers change nothing", structure(1, StructureKind::Tower, 0, {10, 10}), true, {true, true, true, true}, {3, 3, 3, 3}},
    };
    for (const Case& c : cases) {
        State s;
        Structure st = c.s;
        st.standing = c.standing;
        s.structures[st.id] = st;
        const Passage p = Passage::from_state(world, s);
        EXPECT_EQ(p.gates_open, c.gates) << c.name;
        EXPECT_EQ(p.bastions_open, c.bastions) << c.name;
    }
}

TEST(MovementPassage, WhoMayEnterACell) {
    // Seat 0's gate at (1, 1), bastion slot 0 at (2, 1), woods at (3, 1),
    // water at (4, 1), wall at (5, 1).
    const World world = world_on(picture({
        "........",
        ".0a,~#..",
        "........",
        "........",
        "........",
        "........",
        "........",
        "........",
    }));
    const auto& map = world.map();
    Passage closed;
    closed.gates_open[0] = false;
    closed.bastions_open[0] = 2;  // slot 0 taken by a standing gate tower
    // A default Passage has every gate and every bastion slot open.
    const Passage open;
    Walker woodsman = seat_walker(1);
    woodsman.woods = 0.5f;
    struct Case {
        const char* name;
        Passage passage;
        Walker walker;
        Vec2 point;
        bool passable;
    };
    // Every point on the grid is a cell centre. A closed gate lets its own seat through, while a
    // standing gate tower blocks its own seat too. The off-grid case needs x = -0.5 rounded down
    // to column -1: cut toward zero it would become column 0, which is open, and the point would
    // wrongly pass.
    const std::vector<Case> cases = {
        {"open ground", closed, neutral_walker(), {0.5f, 0.5f}, true},
        {"neutral at a closed gate", closed, neutral_walker(), {1.5f, 1.5f}, false},
        {"other seat at a closed gate", closed, seat_walker(1), {1.5f, 1.5f}, false},
        {"own seat at its closed gate", closed, seat_walker(0), {1.5f, 1.5f}, true},
        {"neutral at an open gate", open, neutral_walker(), {1.5f, 1.5f}, true},
        {"own seat at a bastion whose tower stands", closed, seat_walker(0), {2.5f, 1.5f}, false},
        {"anyone at a bastion whose tower fell", open, seat_walker(2), {2.5f, 1.5f}, true},
        {"woods without a share", open, seat_walker(1), {3.5f, 1.5f}, false},
        {"woods with a share", open, woodsman, {3.5f, 1.5f}, true},
        {"water", open, woodsman, {4.5f, 1.5f}, false},
        {"wall", open, woodsman, {5.5f, 1.5f}, false},
        {"off the grid", open, woodsman, {-0.5f, 1.5f}, false},
        {"not a number", open, woodsman, {nan, 0.5f}, false},
        {"infinite", open, woodsman, {inf, 0.5f}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.passage.passable(map, c.walker, c.point), c.passable) << c.name;
}

TEST(MovementPassage, ClearLineTestsTheWholeBody) {
    // A wall along row 4; rows 0..3 and 5..9 open.
    std::vector<std::string> rows(10, std::string(10, '.'));
    rows[4] = "##########";
    const World world = world_on(picture(rows));
    const auto& map = world.map();
    const Passage passage;
    struct Case {
        const char* name;
        Walker walker;
        Vec2 from;
        Vec2 to;
        bool clear;
    };
    // A class 2 body at y = 3.5 reaches into the wall in row 4, while at y = 1.5 it needs no more
    // than rows 0 to 2. Its lines also keep 1.5 m from the side edges, since ground off the grid
    // blocks like a wall. The small body may start at x = 0.5.
    const std::vector<Case> cases = {
        {"zero length on open ground", seat_walker(0), {1.5f, 1.5f}, {1.5f, 1.5f}, true},
        {"zero length on the wall tests the end once", seat_walker(0), {1.5f, 4.5f}, {1.5f, 4.5f}, false},
        {"the start is not tested", seat_walker(0), {1.5f, 4.1f}, {1.5f, 3.5f}, true},
        {"across the wall", seat_walker(0), {1.5f, 2.5f}, {1.5f, 6.5f}, false},
        {"small body one cell from the wall", seat_walker(0), {0.5f, 3.5f}, {9.5f, 3.5f}, true},
        {"class 2 body one cell from the wall", seat_walker(0, 2), {1.5f, 3.5f}, {8.5f, 3.5f}, false},
        {"class 2 body two cells from the wall", seat_walker(0, 2), {1.5f, 1.5f}, {8.5f, 1.5f}, true},
        {"toward a point that is not finite", seat_walker(0), {1.5f, 1.5f}, {nan, 1.5f}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(passage.clear_line(map, c.walker, c.from, c.to), c.clear) << c.name;
    }
    // The class 2 line fails on its footprint although every sample's own
    // cell is open.
    for (std::uint32_t i = 1; i <= 16; ++i) {
        // Samples count from 1 because the start is not tested, and number 16 is the end itself.
        // Over 7 m they lie 0.4375 m apart, so no cell of the row is skipped.
        const Vec2 s = movement::sample({1.5f, 3.5f}, {8.5f, 3.5f}, i, 16);
        EXPECT_TRUE(passage.passable(map, seat_walker(0, 2), s));
    }
}

TEST(MovementSlide, EndsAtTheFirstPassableCandidate) {
    // Wall column x = 5; corner of walls at (2, 7)-(3, 8).
    const World world = world_on(picture({
        ".....#....",
        ".....#....",
        ".....#....",
        ".....#....",
        ".....#....",
        ".....#....",
        "...#......",
        "..##......",
        "..........",
        "..........",
    }));
    const auto& map = world.map();
    const Passage passage;
    const Walker w = seat_walker(0);
    struct Case {
        const char* name;
        Vec2 from;
        Vec2 to;
        Vec2 end;
    };
    // Traced on the picture: the step to (5.2, 1.9) ends in wall column 5, and so does its x part
    // (5.2, 1.5), but its y part (4.8, 1.9) is free. At the corner the aim (3.2, 7.2), the x part
    // (3.2, 6.5) and the y part (2.5, 7.2) all hit walls, so the unit stays. A start inside a wall
    // cannot be kept either, so points round the aim are tried, and (6.0, 2.6) lies 0.5 m east of
    // it.
    const std::vector<Case> cases = {
        {"free step", {1.5f, 1.5f}, {2.0f, 2.0f}, {2.0f, 2.0f}},
        {"into a wall along x keeps the y part", {4.8f, 1.5f}, {5.2f, 1.9f}, {4.8f, 1.9f}},
        {"into a corner stays put", {2.5f, 6.5f}, {3.2f, 7.2f}, {2.5f, 6.5f}},
        {"from a wall: the first free ring point", {5.5f, 2.5f}, {5.5f, 2.6f}, {6.0f, 2.6f}},
    };
    for (const Case& c : cases) {
        const Vec2 end = movement::slide(passage, map, w, c.from, c.to);
        EXPECT_NEAR(end.x, c.end.x, 1e-5f) << c.name;
        EXPECT_NEAR(end.y, c.end.y, 1e-5f) << c.name;
    }
    // Nothing passable anywhere near: the step ends where it was aimed.
    const Vec2 walled = movement::slide(passage, map, w, {5.5f, 0.5f}, {5.5f, 1.5f});
    EXPECT_NE(walled, (Vec2{5.5f, 1.5f}));  // a ring point on open ground
    // Every cell is wall and everything beyond the grid blocks as well, so neither the parts, the
    // start nor a ring point will do. The aim is returned even though it is blocked.
    const World sealed = world_on(picture({"###", "###", "###"}));
    EXPECT_EQ(movement::slide(passage, sealed.map(), w, {0.5f, 0.5f}, {1.5f, 1.5f}), (Vec2{1.5f, 1.5f}));
}

// ---------------------------------------------------------------------------
// Waypoints

// A 60 x 60 field with a wall across x = 20..40 at y = 30.
World walled_field() {
    std::vector<std::string> rows(60, std::string(60, '.'));
    // Cells 10 to 49 are blocked, leaving ten open cells at each end of the row. A goal behind the
    // wall can thus be reached, but not in a straight line from the middle.
    for (int x = 10; x < 50; ++x) rows[30][x] = '#';
    return world_on(picture(rows));
}

TEST(MovementWaypoint, ClearViewHeadsStraightForTheAim) {
    const World world = walled_field();
    Pathing pathing;
    const Mover mover{seat_walker(0), Passage{}, std::nullopt};
    EXPECT_EQ(movement::waypoint(world, pathing, mover, {5, 5}, {15, 20}, {15, 20}), (Vec2{15, 20}));
    // Pathing keeps the fields it has built, so its sizes show whether one was asked for. A clear
    // view has to cost none.
    EXPECT_EQ(pathing.unbounded_size() + pathing.bounded_size(), 0u);  // no field asked
}

TEST(MovementWaypoint, BlockedViewFollowsTheField) {
    const World world = walled_field();
    const Mover mover{seat_walker(0), Passage{}, std::nullopt};
    const sim::pathing::GateAccess access = mover.passage.access(mover.walker);
    {
        // 30 m from the goal: a field bounded by ceil(42) rounded up to 48.
        Pathing pathing;
        const Vec2 from{30.5f, 20.5f};
        const Vec2 goal{30.5f, 50.5f};
        const Vec2 w = movement::waypoint(world, pathing, mover, from, goal, goal);
        EXPECT_NE(w, goal);
        // The waypoint must itself be in clear view: a unit walks straight at it and would
        // otherwise run into the wall.
        EXPECT_TRUE(mover.passage.clear_line(world.map(), mover.walker, from, w));
        EXPECT_EQ(pathing.bounded_size(), 1u);
        EXPECT_EQ(pathing.unbounded_size(), 0u);
        // Had waypoint used another bound or access, this request would add a second field. The
        // size staying at 1 pins both.
        pathing.field_within(world.map(), goal, 0, access, 48);
        EXPECT_EQ(pathing.bounded_size(), 1u) << "the same field, asked again";
    }
    {
        // 40 m from the goal: the unbounded field of the goal's 8 m block.
        Pathing pathing;
        const Vec2 from{30.5f, 10.5f};
        const Vec2 goal{30.5f, 50.5f};
        const Vec2 w = movement::waypoint(world, pathing, mover, from, goal, goal);
        EXPECT_NE(w, goal);
        EXPECT_EQ(pathing.bounded_size(), 0u);
        EXPECT_EQ(pathing.unbounded_size(), 1u);
        // The goal (30.5, 50.5) lies in the block from (24, 48) to (32, 56), whose centre is (28,
        // 52). Goals in the same block can share one field, and asking for the centre directly
        // must find it.
        pathing.field(world.map(), Vec2{28, 52}, 0, access);
        EXPECT_EQ(pathing.unbounded_size(), 1u) << "the block centre's field, asked again";
    }
}

TEST(MovementWaypoint, ToleranceLetsTheTargetsOwnGroundBlock) {
    // A block of 3 x 3 cells round (30.5, 30.5), the target's footing.
    std::vector<std::string> rows(60, std::string(60, '.'));
    // The block covers 29 to 32 on both axes, so the line up x = 30.5 meets it at y = 29, 1.5 m
    // short of the aim.
    for (int y = 29; y <= 31; ++y)
        for (int x = 29; x <= 31; ++x) rows[y][x] = '#';
    const World world = world_on(picture(rows));
    Pathing pathing;
    const Vec2 from{30.5f, 20.5f};
    const Vec2 aim{30.5f, 30.5f};
    // The third value is how close to the aim blocked ground is forgiven. The last 1.5 m are
    // blocked: that is within 3 m, so the unit heads straight in, but not within 0.5 m, so the
    // strict mover has to go by the field.
    const Mover tolerant{seat_walker(0), Passage{}, 3.0f};
    EXPECT_EQ(movement::waypoint(world, pathing, tolerant, from, aim, aim), aim);
    const Mover strict{seat_walker(0), Passage{}, 0.5f};
    EXPECT_NE(movement::waypoint(world, pathing, strict, from, aim, aim), aim);
}

TEST(MovementWaypoint, PointsThatAreNotFiniteGiveThePosition) {
    const World world = walled_field();
    Pathing pathing;
    const Mover mover{seat_walker(0), Passage{}, std::nullopt};
    const Vec2 from{5, 5};
    // Returning the unit's own position means no step. One bad point of the two is enough, and the
    // answer must come before any field is built for a goal that has no cell.
    EXPECT_EQ(movement::waypoint(world, pathing, mover, from, {nan, 3}, {nan, 3}), from);
    EXPECT_EQ(movement::waypoint(world, pathing, mover, from, {3, inf}, {3, 3}), from);
    EXPECT_EQ(pathing.unbounded_size() + pathing.bounded_size(), 0u);
}

// ---------------------------------------------------------------------------
// Reach and bulk

TEST(MovementReach, StopsBeforeAStandingEnemyGateAndPassesAFallenOne) {
    const World& world = default_world();
    const auto& base = world.map().bases[0];
    State s;
    place_bases(s, world.map());
    // Both units belong to seat 1, for whom seat 0's standing gate is shut. Units of seat 0 could
    // pass it and would not test the stop.
    put(s, unit(1, base.forecourt_centre, idle(), Owner::of_seat(1)));
    put(s, unit(2, base.forecourt_centre + Vec2{1.5f, 1.5f}, idle(), Owner::of_seat(1)));
    const Vec2 goal{180.5f, 40.5f};  // in seat 0's courtyard
    ASSERT_TRUE(sim::map::geometry::point_in_polygon(goal, base.courtyard));
    const std::vector<UnitId> ids{UnitId{1}, UnitId{2}};
    Pathing pathing;

    const Vec2 before = movement::reach(world, pathing, s, ids, goal);
    EXPECT_NE(before, goal);
    // The group has to be sent right up to the gate and stay outside the courtyard, not merely be
    // stopped somewhere on the way.
    EXPECT_LT(length(before - base.gate), 4.0f);
    EXPECT_FALSE(sim::map::geometry::point_in_polygon(before, base.courtyard));
    const auto cell = world.map().grid.cell_of(before);
    ASSERT_TRUE(cell);
    EXPECT_EQ(world.map().grid.centre_of(*cell), before) << "a cell centre";

    // The gate falls in the state while the same Pathing is used again. The answer found for the
    // closed gate must not be served now that the way is open.
    for (auto& [id, st] : s.structures) {
        if (st.kind == StructureKind::Gate && st.seat == 0) st.standing = false;
    }
    EXPECT_EQ(movement::reach(world, pathing, s, ids, goal), goal);
}

TEST(MovementReach, UnreachableAndDegenerateGoalsStayAsOrdered) {
    std::vector<std::string> rows(20, std::string(20, '.'));
    // The lake fills cells 10 to 16 both ways, and the goal is the centre of its middle cell, with
    // three cells of water on every side.
    for (int y = 10; y <= 16; ++y)
        for (int x = 10; x <= 16; ++x) rows[y][x] = '~';
    const World world = world_on(picture(rows));
    Pathing pathing;
    State s;
    put(s, unit(4, {2.5f, 2.5f}));
    const std::vector<UnitId> ids{UnitId{4}};
    EXPECT_EQ(movement::reach(world, pathing, s, ids, {13.5f, 13.5f}), (Vec2{13.5f, 13.5f})) << "in the lake";
    EXPECT_EQ(movement::reach(world, pathing, s, {}, {13.5f, 13.5f}), (Vec2{13.5f, 13.5f})) << "no units";
    const std::vector<UnitId> missing{UnitId{99}};
    EXPECT_EQ(movement::reach(world, pathing, s, missing, {5.5f, 5.5f}), (Vec2{5.5f, 5.5f})) << "unknown ids";
    const Vec2 bad = movement::reach(world, pathing, s, ids, {nan, 1});
    // A NaN is unequal to itself, so comparing with the goal would fail even for the right answer.
    EXPECT_TRUE(std::isnan(bad.x));
    // The calls without units, with an unknown id and with a NaN goal have to return before
    // pathing is involved.
    EXPECT_EQ(pathing.unbounded_size(), 1u) << "only the lake goal asked for a field";
}

TEST(MovementBulk, LargestBodyClass) {
    const World world = world_on(open_field(4));
    const Unit small = unit(1, {}, idle(), Owner::of_seat(0), walker_kind);
    const Unit wide = unit(2, {}, idle(), Owner::of_seat(0), wide_kind);
    // A kind missing from the data counts as class 0. It adds nothing to the maximum and must not
    // make the lookup fail.
    const Unit unknown = unit(3, {}, idle(), Owner::of_seat(0), "no_such_kind");
    const Unit* none[] = {&unknown};
    const Unit* mixed[] = {&small, &wide, &unknown};
    // An empty group has bulk 0, the same as a group of the smallest bodies.
    EXPECT_EQ(movement::bulk(world, {}), 0);
    EXPECT_EQ(movement::bulk(world, none), 0);
    EXPECT_EQ(movement::bulk(world, mixed), 2);
}

// ---------------------------------------------------------------------------
// Weights and giving way

TEST(MovementWeight, FactorsByOrderAndOwner) {
    const World world = world_on(open_field(4));
    struct Case {
        const char* name;
        Unit u;
        float same;
        float other;
    };
    Unit engaged = unit(1, {}, idle());
    engaged.engaged = true;
    Unit with_goal = unit(1, {}, idle());
    with_goal.goal = Vec2{1, 1};
    // The weight tells how firmly a unit stands when bodies overlap. An idle unit gives way to
    // friends at 0.25 but holds at 4 against others, while a walker is the reverse: 1 among
    // friends, 0.25 against others. A goal makes an idle unit count as a walker, and being engaged
    // makes it firm against both.
    const std::vector<Case> cases = {
        {"engaged", engaged, 4.0f, 4.0f},
        {"moving", unit(1, {}, move_to({3, 3})), 1.0f, 0.25f},
        {"attack-moving", unit(1, {}, Order{Order::AttackMove{{3, 3}}}), 1.0f, 0.25f},
        {"idle with a goal", with_goal, 1.0f, 0.25f},
        {"idle without a goal", unit(1, {}, idle()), 0.25f, 4.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(movement::weight(world, c.u, false), c.same) << c.name;
        EXPECT_EQ(movement::weight(world, c.u, true), c.other) << c.name;
    }
    // An unknown kind still gets the idle unit's 4 and not zero, so it keeps its place in a crowd.
    EXPECT_EQ(movement::weight(world, unit(1, {}, idle(), Owner::of_seat(0), "no_such_kind"), true), 4.0f);
}

TEST(MovementYield, ToFoesEngagedUnitsAndCloserComrades) {
    // The target unit does not exist and need not: only its identity is compared, and nearness is
    // measured to `me.goal`.
    const auto target = sim::state::Target::unit(UnitId{50});
    Unit me = unit(1, {0, 0});
    me.goal = Vec2{10, 0};
    me.target = target;
    // This comrade is 5 m from the goal while `me` is 10 m away; the next one, at x = -5, is 15 m
    // away. With the same target, the nearer of two friends has the right of way.
    Unit closer = unit(2, {5, 0});
    closer.target = target;
    Unit farther = unit(3, {-5, 0});
    farther.target = target;
    Unit other_target = closer;
    // Same number, but a structure. Comparing bare ids would take the two for one target.
    other_target.target = sim::state::Target::structure(sim::state::StructureId{50});
    // The foe and the engaged friend both stand farther from the goal and share no target, so they
    // are yielded to for what they are and not for where they stand.
    Unit foe = unit(4, {-5, 0}, idle(), Owner::neutral());
    Unit engaged = unit(5, {-5, 0});
    engaged.engaged = true;
    Unit no_goal = me;
    no_goal.goal.reset();

    EXPECT_TRUE(movement::yields_to(me, closer));
    EXPECT_FALSE(movement::yields_to(me, farther));
    EXPECT_FALSE(movement::yields_to(me, other_target)) << "a different target of the same id";
    EXPECT_TRUE(movement::yields_to(me, foe));
    EXPECT_TRUE(movement::yields_to(me, engaged));
    // Without a goal there is no distance to compare, so the nearer comrade gets no precedence.
    EXPECT_FALSE(movement::yields_to(no_goal, closer));
}

// ---------------------------------------------------------------------------
// The per-tick step

TEST(MovementStep, AWalkOnOpenGroundArrivesAndGoesIdle) {
    const World world = world_on(open_field(60));
    Pathing pathing;
    State s;
    Unit u = unit(1, {10.5f, 10.5f}, move_to({30.5f, 25.5f}));
    u.march = 7;  // a march that no longer exists: walks on its own
    u.pace = 2.0f;
    // Differs from the order's point on purpose of telling them apart: with march 7 gone, the walk
    // has to end at the order's point and not here.
    u.march_goal = Vec2{30, 30};
    put(s, u);
    // 25 m at 2 m/s take 250 ticks, so 300 leave room for the last steps, while a unit that lost
    // its pace and stood still would not arrive.
    s = run(world, pathing, std::move(s), 300);  // 25 m at the 2 m/s pace
    const Unit& done = s.units.at(UnitId{1});
    EXPECT_TRUE(is_idle(done));
    EXPECT_LE(length(done.position - Vec2{30.5f, 25.5f}), 1.0f);
    // The post becomes the place where the unit stopped, up to 1 m from the point it was sent to.
    // The march fields are cleared along with the order, so nothing of the old march affects the
    // next one.
    ASSERT_TRUE(done.post);
    EXPECT_EQ(*done.post, done.position);
    EXPECT_FALSE(done.march);
    EXPECT_FALSE(done.pace);
    EXPECT_FALSE(done.march_goal);
    EXPECT_EQ(done.stuck_ticks, 0u);

    // At 4 m/s and 20 ticks a second each step is 0.2 m: after 10 ticks
    // the unit has walked 2 m straight toward the point.
    State t;
    put(t, unit(1, {10.5f, 10.5f}, move_to({30.5f, 10.5f})));
    t = run(world, pathing, std::move(t), 10);
    EXPECT_NEAR(t.units.at(UnitId{1}).position.x, 12.5f, 1e-4f);
    EXPECT_EQ(t.units.at(UnitId{1}).position.y, 10.5f);
}

TEST(MovementStep, ArrivalRadiusDependsOnFormation) {
    const World world = world_on(open_field(30));
    Pathing pathing;
    struct Case {
        const char* name;
        bool in_formation;
        float distance;
        bool arrives;
    };
    // A loose unit arrives within 1 m. In formation the limit lies between 0.2 and 0.9 m, since
    // stopping 1 m short would spoil the shape.
    const std::vector<Case> cases = {
        {"loose, 0.9 m", false, 0.9f, true},
        {"loose, 1.1 m", false, 1.1f, false},
        {"in formation, 0.9 m", true, 0.9f, false},
        {"in formation, 0.2 m", true, 0.2f, true},
    };
    for (const Case& c : cases) {
        State s;
        Unit u = unit(1, {10.5f, 10.5f}, move_to({10.5f + c.distance, 10.5f}));
        u.in_formation = c.in_formation;
        put(s, u);
        const State after = movement::advance(world, pathing, s);
        const Unit& a = after.units.at(UnitId{1});
        EXPECT_EQ(is_idle(a), c.arrives) << c.name;
        // Arrival is judged before the step: a unit that has arrived does not move in that tick,
        // even when its point is still 0.2 m away.
        EXPECT_EQ(a.position == u.position, c.arrives) << c.name;
    }
}

TEST(MovementStep, TenUnitsSentToOnePointStopAgainstIdleFriends) {
    const World world = world_on(open_field(60));
    Pathing pathing;
    State s;
    const Vec2 point{40.5f, 30.5f};
    for (std::uint32_t i = 0; i < 10; ++i) {
        // Neighbours start at least 1.6 m apart, more than the 1 m that two bodies of radius 0.5
        // need, so no push disturbs the start.
        put(s, unit(i + 1, {10.5f + 1.5f * static_cast<float>(i % 2), 22.5f + 1.6f * static_cast<float>(i)},
                    move_to(point)));
    }
    // Indexed by unit id, 1 to 10, so entry 0 stays unused. A zero at the end means the unit never
    // stopped.
    std::vector<std::uint64_t> stopped(11, 0);
    for (int t = 0; t < 600; ++t) {
        // Units step from the state at the start of the tick, so whether one stopped against a
        // friend has to be judged by the old positions. The new ones may already have been pushed
        // apart.
        const State before = s;
        s = movement::advance(world, pathing, std::move(s));
        for (const auto& [id, u] : s.units) {
            const Unit& was = before.units.at(id);
            if (is_idle(u) && !is_idle(was)) {
                stopped[id.value] = s.tick;
                const float dist = length(was.position - point);
                if (dist > 1.0f) {
                    // It stopped against an idle friend closer to the point.
                    EXPECT_LT(dist, 12.0f) << "unit " << id.value;
                    bool touching = false;
                    for (const auto& [nid, n] : before.units) {
                        if (nid == id || !is_idle(n)) continue;
                        // Touching means two radii of 0.5 m plus 0.3 m of slack, 1.3 m between
                        // centres. The friend must also be nearer the point, or units could stop
                        // against friends behind them.
                        if (length(n.position - point) < dist && 0.5f + 0.5f + 0.3f > length(n.position - was.position))
                            touching = true;
                    }
                    EXPECT_TRUE(touching) << "unit " << id.value;
                }
            }
        }
        ++s.tick;
    }
    int within_one = 0;
    for (const auto& [id, u] : s.units) {
        EXPECT_TRUE(is_idle(u)) << "unit " << id.value;
        EXPECT_GT(stopped[id.value], 0u);
        EXPECT_LT(length(u.position - point), 12.0f);
        if (length(u.position - point) <= 1.0f) ++within_one;
    }
    // Stopping against friends must not start before somebody has really reached the point.
    EXPECT_GE(within_one, 1);
    // Bodies do not end up stacked on each other.
    for (const auto& [a, ua] : s.units) {
        for (const auto& [b, ub] : s.units) {
            // Comparing ids takes each pair once and leaves out a unit paired with itself.
            if (a < b) {
                // Two bodies fill 1 m between centres. The bound of 0.5 allows the crowd to press
                // together but not to share a spot.
                EXPECT_GT(length(ua.position - ub.position), 0.5f);
            }
        }
    }
}

TEST(MovementStep, FriendsHeadOnPassOnTheirRight) {
    const World world = world_on(open_field(60));
    Pathing pathing;
    State s;
    // Unit 1 walks east, unit 2 west, on the same line.
    put(s, unit(1, {10.5f, 30.5f}, move_to({50.5f, 30.5f})));
    put(s, unit(2, {50.5f, 30.5f}, move_to({10.5f, 30.5f})));
    bool passed = false;
    // The two start 40 m apart and close at 8 m/s, so they meet after about 100 ticks. The limit
    // leaves ample time for going round each other.
    for (int t = 0; t < 400 && !passed; ++t) {
        s = movement::advance(world, pathing, std::move(s));
        ++s.tick;
        const Unit& east = s.units.at(UnitId{1});
        const Unit& west = s.units.at(UnitId{2});
        // Checked in the first tick in which their x positions have crossed, while both are still
        // beside each other. Later they would be back on their lines.
        if (east.position.x > west.position.x) {
            passed = true;
            // The right of an eastward walker is -y; of a westward one +y.
            EXPECT_LT(east.position.y, 30.5f);
            EXPECT_GT(west.position.y, 30.5f);
        }
    }
    EXPECT_TRUE(passed);
    // About 20 m remain for each after the meeting, some 100 ticks, so sidestepping must not have
    // left either of them stuck or lost.
    s = run(world, pathing, std::move(s), 400);
    EXPECT_TRUE(is_idle(s.units.at(UnitId{1})));
    EXPECT_TRUE(is_idle(s.units.at(UnitId{2})));
    EXPECT_LE(length(s.units.at(UnitId{1}).position - Vec2{50.5f, 30.5f}), 1.0f);
    EXPECT_LE(length(s.units.at(UnitId{2}).position - Vec2{10.5f, 30.5f}), 1.0f);
}

TEST(MovementStep, ATowerPushesAUnitOutOfItsDisc) {
    const World world = world_on(open_field(40));
    Pathing pathing;
    // The radius is read from the world, so the test still holds when the game data changes the
    // tower's size.
    const float tower_r = movement::structure_radius(world, StructureKind::Tower);
    State s;
    const Structure tower = structure(100, StructureKind::Tower, 1, {20, 20});
    s.structures[tower.id] = tower;
    put(s, unit(1, {20.5f, 20}));
    const State after = movement::advance(world, pathing, s);
    const Vec2 p = after.units.at(UnitId{1}).position;
    // The unit starts 0.5 m from the tower's centre and is put exactly at the edge, tower radius
    // plus its own 0.5 m, within a single tick.
    EXPECT_NEAR(length(p - tower.position), tower_r + 0.5f, 1e-4f);
    EXPECT_NEAR(p.y, 20.0f, 1e-5f) << "straight away from the centre";

    // A fallen tower pushes nothing.
    s.structures[tower.id].standing = false;
    EXPECT_EQ(movement::advance(world, pathing, s).units.at(UnitId{1}).position, (Vec2{20.5f, 20}));
}

TEST(MovementStep, UnitsOnOneSpotSeparateAlongTheirOwnDirections) {
    const World world = world_on(open_field(40));
    Pathing pathing;
    State s;
    put(s, unit(1, {20, 20}));
    put(s, unit(2, {20, 20}));
    const State after = movement::advance(world, pathing, s);
    // Two units on one spot have no direction away from each other, so each takes one from its own
    // id. That keeps the result the same on every run and gives the two different ways to go.
    const Vec2 a = after.units.at(UnitId{1}).position - Vec2{20, 20};
    const Vec2 b = after.units.at(UnitId{2}).position - Vec2{20, 20};
    // Each moves along (cos, sin) of its id times 2.399963 radians.
    EXPECT_GT(length(a), 0.1f);
    // atan2 answers between -pi and pi, so the expected angles are folded into that range. For
    // unit 2 that is 4.799926 - 6.2831853 = -1.483259.
    EXPECT_NEAR(std::atan2(a.y, a.x), std::remainder(2.399963f, 6.2831853f), 1e-4f);
    EXPECT_NEAR(std::atan2(b.y, b.x), std::remainder(2.0f * 2.399963f, 6.2831853f), 1e-4f);
}

TEST(MovementStep, IdleUnitsGiveWayToFriendsAndStandAgainstFoes) {
    const World world = world_on(open_field(40));
    Pathing pathing;
    for (const bool foe : {false, true}) {
        State s;
        put(s, unit(1, {20, 20}, move_to({30, 20})));
        // The centres are 0.6 m apart where two radii need 1 m, so the bodies overlap by 0.4 m.
        // Only the owner differs between the two rounds.
        put(s, unit(2, {20.6f, 20}, idle(), foe ? Owner::of_seat(1) : Owner::of_seat(0)));
        const State after = movement::advance(world, pathing, s);
        const float idle_moved = length(after.units.at(UnitId{2}).position - Vec2{20.6f, 20});
        // Positive when the walker ends west of its start: the push back then outweighs the 0.2 m
        // step it takes east in the same tick.
        const float walker_pushed_back = 20.0f - after.units.at(UnitId{1}).position.x;
        if (foe) {
            EXPECT_GT(walker_pushed_back, 0.0f) << "the foe stands firm";
            EXPECT_LT(idle_moved, 0.05f);
        } else {
            EXPECT_GT(idle_moved, 0.1f) << "the friend is pushed aside";
        }
    }
}

TEST(MovementStep, BlockedUnitsGiveUpNearTheirPointOrAfterLong) {
    // The unit stands in a pocket open only to the south; its point lies
    // beyond the wall to the north, so every step is blocked.
    std::vector<std::string> rows(60, std::string(60, '.'));
    // The wall runs the full width of the map, so no way round exists and the unit can do nothing
    // but press against it.
    for (int x = 0; x < 60; ++x) rows[30][x] = '#';
    const World world = world_on(picture(rows));
    struct Case {
        const char* name;
        Vec2 point;
        std::uint32_t gives_up_after;
    };
    // The points are 5.6 m and 25.6 m from the start. Near its point a unit gives up one tick past
    // 40, farther off one tick past 160, which is about 2 and 8 seconds.
    const std::vector<Case> cases = {
        {"within 12 m", {30.5f, 35.5f}, 41},
        {"far away", {30.5f, 55.5f}, 161},
    };
    for (const Case& c : cases) {
        Pathing pathing;
        State s;
        // The wall begins 0.1 m ahead, so the very first 0.2 m step is blocked and the count
        // starts with the first tick.
        put(s, unit(1, {30.5f, 29.9f}, move_to(c.point)));
        std::uint32_t ticks = 0;
        // The cap ends the loop if the unit never gives up, and the comparison below then reports
        // 400.
        while (ticks < 400 && !is_idle(s.units.at(UnitId{1}))) {
            s = movement::advance(world, pathing, std::move(s));
            ++s.tick;
            ++ticks;
        }
        EXPECT_EQ(ticks, c.gives_up_after) << c.name;
        // The counter is reset on giving up, so the next order starts with its full patience.
        EXPECT_EQ(s.units.at(UnitId{1}).stuck_ticks, 0u) << c.name;
        EXPECT_LT(s.units.at(UnitId{1}).position.y, 30.0f) << c.name;
    }
}

TEST(MovementStep, FinishedWalksSetTheSeatUnitsPostOnly) {
    const World world = world_on(open_field(30));
    Pathing pathing;
    State s;
    // Both points are 0.5 m away, within the loose arrival radius, so both walks end in this tick
    // without a step. The seat's unit gets its own position as post, while the neutral keeps (3,
    // 3), its old one.
    Unit neutral = unit(1, {10.5f, 10.5f}, move_to({11, 10.5f}), Owner::neutral());
    neutral.post = Vec2{3, 3};
    put(s, neutral);
    put(s, unit(2, {20.5f, 10.5f}, move_to({21, 10.5f})));
    const State after = movement::advance(world, pathing, s);
    EXPECT_TRUE(is_idle(after.units.at(UnitId{1})));
    EXPECT_EQ(after.units.at(UnitId{1}).post, (Vec2{3, 3}));
    EXPECT_EQ(after.units.at(UnitId{2}).post, (Vec2{20.5f, 10.5f}));
}

TEST(MovementStep, PointsThatAreNotFiniteNeverEnterTheState) {
    const World world = world_on(open_field(30));
    Pathing pathing;
    State s;
    put(s, unit(1, {10.5f, 10.5f}, move_to({nan, 3})));
    put(s, unit(2, {15.5f, 10.5f}, Order{Order::AttackMove{{inf, 3}}}));
    // An idle unit can also walk, toward its goal, so a bad goal has to be refused apart from bad
    // orders.
    Unit chasing = unit(3, {20.5f, 10.5f});
    chasing.goal = Vec2{nan, nan};
    put(s, chasing);
    // The order is sound and only march_goal is bad. With no march to follow, the unit must walk
    // to the order's point: 3.5 m at 0.2 m a tick, well within the 30 ticks run here.
    Unit lost = unit(4, {5.5f, 20.5f}, move_to({9, 20.5f}));
    lost.march_goal = Vec2{nan, 1};
    put(s, lost);
    s = run(world, pathing, std::move(s), 30);
    for (const auto& [id, u] : s.units) {
        EXPECT_TRUE(std::isfinite(u.position.x) && std::isfinite(u.position.y)) << "unit " << id.value;
    }
    EXPECT_TRUE(is_idle(s.units.at(UnitId{1}))) << "an order to no point ends at once";
    EXPECT_EQ(s.units.at(UnitId{1}).position, (Vec2{10.5f, 10.5f}));
    EXPECT_TRUE(is_idle(s.units.at(UnitId{2})));
    EXPECT_EQ(s.units.at(UnitId{3}).position, (Vec2{20.5f, 10.5f})) << "no walking toward no goal";
    EXPECT_TRUE(is_idle(s.units.at(UnitId{4})));
}

TEST(MovementStep, OutcomeDoesNotDependOnTheOrderOfSteps) {
    const World world = world_on(open_field(40));
    State s;
    for (std::uint32_t i = 0; i < 12; ++i) {
        // The units start in a tight slanted row, about 0.76 m apart, and head for points in the
        // opposite order. They overlap from the start, so every step depends on neighbours, and
        // the owners alternate to mix friends with foes.
        const float f = static_cast<float>(i);
        put(s, unit(i + 1, {15.0f + 0.7f * f, 15.0f + 0.3f * f}, move_to({25.0f - f, 25.0f + 0.5f * f}),
                    Owner::of_seat(static_cast<std::uint8_t>(i % 2))));
    }
    Pathing a;
    const State whole = movement::advance(world, a, s);
    // Stepping the units one by one, last first, from one context.
    Pathing b;
    // The context is taken once from the starting state. Each step reads its neighbours from there
    // and not from units already stepped, which is what makes the order irrelevant.
    const Context ctx = Context::build(world, s, Passage::from_state(world, s));
    // Reverse id order, with a Pathing of its own, so fields are also asked for in another order
    // than in the whole step.
    for (auto it = s.units.rbegin(); it != s.units.rend(); ++it) {
        // Whole units are compared, every field exactly, so even a difference in rounding from
        // summing pushes in another order would show.
        EXPECT_EQ(movement::step_unit(ctx, b, it->second), whole.units.at(it->first)) << it->first.value;
    }
}

// The neighbour search has three ways to the same list: the fine cells, the
// index with the axis test, and the index alone; the discs are either
// picked by centre or all weighed. Crowds of mixed sizes, owners and
// orders, some packed tight and some strewn, among structures, step the
// same either way.
TEST(MovementStep, NeighbourSearchesAgree) {
    const World world = world_on(open_field(60));
    // A fixed seed repeats the same crowds on each run, so a failing round can be looked at again.
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> coord(0.0f, 60.0f);
    std::uniform_real_distribution<float> jitter(-1.5f, 1.5f);
    for (int round = 0; round < 20; ++round) {
        State s;
        // The jitter of up to 1.5 is scaled to the spread: even rounds pack 120 units into a 12 m
        // square, odd ones strew them over the whole 60 m field.
        const float spread = round % 2 == 0 ? 6.0f : 30.0f;
        for (std::uint32_t i = 0; i < 120; ++i) {
            const Vec2 at{30.0f + jitter(rng) * spread / 1.5f, 30.0f + jitter(rng) * spread / 1.5f};
            const Order order = i % 3 == 0 ? idle() : move_to({coord(rng), coord(rng)});
            // Ids shift by 7 each round, so the directions that depend on ids vary. Every fourth
            // unit is wide, which mixes the radii that the neighbour search has to allow for.
            Unit u = unit(i + 1 + static_cast<std::uint32_t>(round) * 7, at, order,
                          Owner::of_seat(static_cast<std::uint8_t>(i % 3)), i % 4 == 0 ? wide_kind : walker_kind);
            u.engaged = i % 11 == 0;
            put(s, u);
        }
        for (std::uint32_t i = 0; i < 12; ++i) {
            const StructureKind kind = i % 3 == 0 ? StructureKind::Tower : StructureKind::Pillar;
            s.structures[sim::ids::StructureId{i + 1}] =
                structure(i + 1, kind, static_cast<std::uint8_t>(i % 4), {30.0f + jitter(rng) * 8.0f, 30.0f + jitter(rng) * 8.0f});
        }
        const Context fine = Context::build(world, s, Passage::from_state(world, s));
        // If either list were empty, the full context would already search the slow way, and the
        // comparisons would hold without testing anything.
        ASSERT_FALSE(fine.fine.empty());
        ASSERT_FALSE(fine.disc_order.empty());
        // The contexts are cut down from one copy step by step: first without the fine cells, then
        // also without the axis test and the picked discs. Everything else in them is the same.
        Context indexed = fine;
        indexed.fine.clear();
        Context plain = indexed;
        plain.plain_radii = false;  // no axis test either
        plain.disc_order.clear();   // every disc weighed
        // One Pathing for each way, so none gets its waypoints from fields that another has built.
        Pathing a, b, c;
        for (const auto& [id, u] : s.units) {
            const Unit x = movement::step_unit(fine, a, u);
            EXPECT_EQ(x, movement::step_unit(indexed, b, u)) << round << " " << id.value;
            EXPECT_EQ(x, movement::step_unit(plain, c, u)) << round << " " << id.value;
        }
    }
}

// Cells through an exact inverse are the cells through the division, for
// any coordinate: NaN, infinities, huge, tiny and negative ones included.
TEST(MovementGround, InverseCellsMatchDivision) {
    std::mt19937 rng(9);
    std::vector<float> specials{0.0f,
                                -0.0f,
                                std::numeric_limits<float>::infinity(),
                                -std::numeric_limits<float>::infinity(),
                                std::numeric_limits<float>::quiet_NaN(),
                                std::numeric_limits<float>::denorm_min(),
                                -std::numeric_limits<float>::denorm_min(),
                                std::numeric_limits<float>::max(),
                                -std::numeric_limits<float>::max(),
                                2147483520.0f,
                                -2147483648.0f,
                                -0.5f,
                                0.99999994f};
    // All powers of two, whose inverses a float holds exactly. Multiplying by such an inverse
    // rounds just as the division does, so the cells can match for every input.
    for (const float cell_m : {1.0f, 0.5f, 2.0f, 0.25f, 4.0f, 0.125f}) {
        const float inverse = movement::exact_inverse(cell_m);
        // Zero is the answer for sizes without a usable inverse, so it must not appear here.
        ASSERT_NE(inverse, 0.0f) << cell_m;
        for (int i = 0; i < 20000; ++i) {
            const auto bits = static_cast<std::uint32_t>(rng());
            // The first 2000 values are raw bit patterns, which cover every magnitude as well as
            // NaN and infinities. The rest lie between -32768 and 32768 in fine steps, where
            // coordinates on a map would be.
            const float a = i < 2000 ? std::bit_cast<float>(bits) : static_cast<float>(static_cast<std::int32_t>(bits)) / 65536.0f;
            const float b = specials[static_cast<std::size_t>(i) % specials.size()];
            // Each special value is tried on both axes, next to an ordinary one, so a bad x must
            // not spoil the handling of y or the other way round.
            for (const Vec2 p : {Vec2{a, b}, Vec2{b, a}}) {
                EXPECT_EQ(movement::cell_at(p, cell_m, inverse), movement::cell_at(p, cell_m)) << p.x << " " << p.y;
            }
        }
    }
    // 0.9, 1.1 and 3 have no exact inverse. The smallest denormal is a power of two, but its
    // inverse overflows to infinity. Minus one has an exact inverse and is refused all the same,
    // as are zero, infinity and NaN.
    for (const float cell_m : {0.9f, 1.1f, 3.0f, 0.0f, -1.0f, std::numeric_limits<float>::denorm_min(),
                               std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
        EXPECT_EQ(movement::exact_inverse(cell_m), 0.0f) << cell_m;
    }
}

// The clearance of a ground is the distance to the nearest cell without
// room, and straight lines that skip samples by it give the answers of the
// sample-by-sample walk: on random pictured grids with walls, woods, gates
// and water, for bodies of every class, cells of several sizes, lines in
// the open, along walls, off the grid and far away.
TEST(MovementGround, ClearanceAnswersAsTheSampleWalk) {
    std::mt19937 rng(31);
    // Dots outnumber the other letters, so open cells prevail and obstacles lie scattered.
    const std::string kinds = "....................#,~0a";
    // Both outcomes are counted, since the comparison would mean little if nearly all lines were
    // blocked.
    int clear = 0, blocked = 0;
    for (int round = 0; round < 12; ++round) {
        // Sides run from 24 to 63 cells, and the cell size changes each round, so metres and cell
        // numbers differ in two rounds of three.
        const std::uint32_t side = 24 + static_cast<std::uint32_t>(rng() % 40);
        const float cell_m = std::array<float, 3>{1.0f, 0.5f, 2.0f}[static_cast<std::size_t>(round) % 3];
        std::vector<Terrain> cells;
        for (std::uint32_t i = 0; i < side * side; ++i) {
            const char ch = kinds[rng() % kinds.size()];
            Terrain t{Kind::Open, 0};
            if (ch == '#') t = {Kind::Blocked, 0};
            if (ch == ',') t = {Kind::Woods, 0};
            if (ch == '~') t = {Kind::Water, 0};
            if (ch == '0') t = {Kind::Gate, 0};
            if (ch == 'a') t = {Kind::Bastion, 0};
            cells.push_back(t);
        }
        // Open rooms, so that long lines can be clear.
        for (std::uint32_t r = side / 4; r < side / 2; ++r)
            for (std::uint32_t c = 2; c + 2 < side; ++c) cells[r * side + c] = Terrain{Kind::Open, 0};
        const Grid grid = *Grid::from_cells(std::move(cells), side, cell_m);
        const float extent = static_cast<float>(side) * cell_m;
        for (const std::uint8_t body : {0, 1, 2, 4}) {
            for (const bool woods : {false, true}) {
                // The seat alternates between 0, which owns the gates and bastions drawn here, and
                // 1. With the default Passage they are open to both.
                Walker walker = seat_walker(static_cast<std::uint8_t>(round % 2), body);
                if (woods) walker.woods = 0.5f;
                movement::Footprints footprints;
                const Passage passage;
                const movement::Ground ground(grid, passage, walker, footprints);
                const std::vector<std::uint8_t> clearance = movement::clearance_of(ground);
                // Against a brute-force search on a few cells.
                for (int k = 0; k < 20; ++k) {
                    const auto col = static_cast<std::int32_t>(rng() % side);
                    const auto row = static_cast<std::int32_t>(rng() % side);
                    // Distance is the larger of the column and row differences, so a cell with no
                    // room of its own has 0. The search includes a ring of cells outside the grid,
                    // which have no room either, so the edge counts like a wall. On these grids
                    // the result stays far below the starting 255.
                    int want = 255;
                    for (std::int32_t r = -1; r <= static_cast<std::int32_t>(side); ++r)
                        for (std::int32_t c = -1; c <= static_cast<std::int32_t>(side); ++c)
                            if (!ground.roomy_cell(sim::map::grid::Cell{c, r}))
                                want = std::min(want, std::max(std::abs(c - col), std::abs(r - row)));
                    ASSERT_EQ(clearance[static_cast<std::size_t>(row) * side + static_cast<std::size_t>(col)], want)
                        << "cell " << col << "," << row;
                }
                // The same ground with the clearance attached. The plain one remains the reference
                // for all comparisons below.
                const movement::Ground fast = ground.with_clearance(clearance.data());
                // Room read from the clearance, on the grid and just off it.
                for (std::int32_t r = -1; r <= static_cast<std::int32_t>(side); ++r)
                    for (std::int32_t c = -1; c <= static_cast<std::int32_t>(side); ++c)
                        ASSERT_EQ(fast.roomy_cell(sim::map::grid::Cell{c, r}),
                                  ground.roomy_cell(sim::map::grid::Cell{c, r}))
                            << "cell " << c << "," << r;
                // Points reach a fifth of the extent beyond each edge, so lines also start, end or
                // pass outside the grid.
                std::uniform_real_distribution<float> on(-0.2f * extent, 1.2f * extent);
                for (int k = 0; k < 300; ++k) {
                    Vec2 from{on(rng), on(rng)};
                    Vec2 to{on(rng), on(rng)};
                    if (k % 5 == 0) to = from + Vec2{on(rng), on(rng)} * 0.05f;  // short
                    if (k % 7 == 0) to.y = from.y;                               // along a row
                    // Near 3,000,000 neighbouring floats are 0.25 apart, so samples there fall on
                    // coarse steps. Skipping ahead must still land on the very samples that the
                    // walk takes.
                    if (k % 11 == 0) from = from + Vec2{3e6f, 0.0f};              // far off
                    if (k % 13 == 0) to.x = nan;
                    const bool want = ground.clear_line(from, to);
                    ASSERT_EQ(fast.clear_line(from, to), want)
                        << "from " << from.x << "," << from.y << " to " << to.x << "," << to.y;
                    // The leading roomy samples, counted one by one.
                    const std::uint32_t n = movement::sample_count(from, to) + static_cast<std::uint32_t>(k % 3);
                    // leading_roomy may decline to answer. Only an answer that it does give has to
                    // equal the count.
                    if (const auto open = fast.leading_roomy(from, to, n)) {
                        std::uint32_t count = 0;
                        while (count < n && ground.roomy_cell(ground.cell_at(movement::sample(from, to, count + 1, n))))
                            ++count;
                        ASSERT_EQ(*open, count) << "from " << from.x << "," << from.y << " to " << to.x << "," << to.y;
                    }
                    (want ? clear : blocked)++;
                }
            }
        }
    }
    // 12 rounds with 4 bodies, 2 woods settings and 300 lines make 28,800 lines. Each outcome must
    // come up over 1000 times for the agreement to carry weight.
    EXPECT_GT(clear, 1000);
    EXPECT_GT(blocked, 1000);
}

// The side-run table keeps every key's scan, apart from every other key's,
// through its growth.
TEST(MovementSideRuns, KeepsEveryScanThroughGrowth) {
    movement::SideRuns runs;
    const auto key = [](std::uint32_t i) {
        movement::SideRuns::Key k;
        // The odd multiplier, wrapping at 32 bits, sends different i to different values. All 3000
        // keys are thus distinct by this field alone, while the fields below repeat often.
        k.pivot_x = i * 2654435761u;
        k.pivot_y = i / 3;
        k.dir_x = i % 2;
        k.seat = static_cast<std::uint8_t>(i % 5);
        return k;
    };
    for (std::uint32_t i = 0; i < 3000; ++i) {
        // Asking for an unknown key creates a fresh scan. The reference is written to before the
        // next call, which may grow the table, and is not kept beyond that.
        movement::SideRuns::Scan& scan = runs.scan(key(i));
        EXPECT_EQ(scan.open, 0u) << i;
        EXPECT_FALSE(scan.blocked) << i;
        scan.open = i;
        scan.blocked = i % 7 == 0;
    }
    // The second pass starts after all growth is done. An entry lost on the way would come back
    // fresh with open 0, and two keys mixed up would show the wrong i.
    for (std::uint32_t i = 0; i < 3000; ++i) {
        const movement::SideRuns::Scan& scan = runs.scan(key(i));
        EXPECT_EQ(scan.open, i) << i;
        EXPECT_EQ(scan.blocked, i % 7 == 0) << i;
    }
    // Equal to the stored key 5 but for one access flag. It must get a fresh scan with open 0 and
    // not the stored 5, since another access can see other cells as open.
    movement::SideRuns::Key other = key(5);
    other.access.own_gate = !other.access.own_gate;
    EXPECT_EQ(runs.scan(other).open, 0u);
}

}  // namespace
