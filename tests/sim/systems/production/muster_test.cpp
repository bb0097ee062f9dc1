// Spawn placement: where new units are put round their pad, the gathering
// plan at a rally point and each unit's place in it, on small hand-made
// fields and on the default map.
#include "sim/systems/production/muster.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <utility>
#include <vector>

#include "data/load.h"
#include "sim/map/map.h"
#include "default_content.h"
#include "builders.h"

namespace {

using sim::Vec2;
using sim::ids::Owner;
using sim::ids::StructureId;
using sim::ids::UnitId;
using sim::map::Base;
using sim::map::grid::Kind;
using sim::map::grid::Terrain;
using sim::state::Order;
using sim::state::State;
using sim::state::Structure;
using sim::state::StructureKind;
using sim::state::Unit;
using sim::world::World;
namespace muster = sim::systems::production::muster;

// Checks how new units get their places: the ground tests and layouts first, then the plan for a
// seat, then the single place picked from that plan. The pickers look at the state together with
// the units made earlier in the same tick, so a test that places several units must append each
// one to its list before asking for the next. Small fields of side by side cells of 1 m keep the
// expected numbers traceable by hand, and the last tests run the same calls on the default map.
constexpr std::uint32_t side = 40;

float dist(Vec2 a, Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

// A 40 m square of open ground in 1 m cells with the listed cells blocked,
// the map centre at (20, 39) unless given.
World field(const std::vector<std::pair<int, int>>& blocked, std::vector<Base> bases = {},
            data::model::GameData data = {}, Vec2 centre = {20, 39}) {
    // Cells are stored row by row, so cell (20, 10) is at 20 + 10 * 40 = 420 and covers x from 20
    // to 21 and y from 10 to 11. Listed cells must lie within 0 to 39, as the index is not
    // checked.
    std::vector<Terrain> cells(side * side, Terrain{Kind::Open, 0});
    for (auto [column, row] : blocked) cells[column + row * side] = Terrain{Kind::Blocked, 0};
    sim::map::MapGeometry map;
    map.grid = *sim::map::grid::Grid::from_cells(std::move(cells), side, 1.0f);
    map.bases = std::move(bases);
    map.centre = centre;
    map.size_m = static_cast<float>(side);
    return World(std::move(data), std::move(map));
}

// Both ends are included: rows 0 to 30 give 31 cells. A start past the end gives an empty list.
std::vector<std::pair<int, int>> column_wall(int column, int from_row, int to_row) {
    std::vector<std::pair<int, int>> out;
    for (int row = from_row; row <= to_row; ++row) out.push_back({column, row});
    return out;
}

// Includes both end columns, like column_wall, so 0 to 39 closes the field from side to side.
std::vector<std::pair<int, int>> row_wall(int row, int from_column, int to_column) {
    std::vector<std::pair<int, int>> out;
    for (int column = from_column; column <= to_column; ++column) out.push_back({column, row});
    return out;
}

// The spawn point is put on +y of the pad whatever the direction of the gate. Tests that use this
// base must therefore take the expected direction from the gate and not from spawn_points.
Base base_for(std::uint8_t seat, Vec2 pad, Vec2 gate, float ring) {
    Base b;
    b.seat = seat;
    b.spawn_pads = {pad};
    b.spawn_points = {pad + Vec2{0, ring}};
    b.gate = gate;
    b.spawn_ring_m = ring;
    return b;
}

// With a radius of 0.5 two such units touch at 1 m, the distance behind the crowding cases. The
// default order gives the unit no walk goal.
Unit unit_at(std::uint32_t id, Owner owner, Vec2 position, Order order = {}) {
    Unit u = sim_test::unit(id, "footman", owner, position, 0);  // not in the data: radius 0.5
    u.order = order;
    return u;
}

TEST(MusterSpawnArea, OneOutlinePerPadAtTheRingPlusMargins) {
    Base b = base_for(1, {10, 10}, {10, 30}, 4.0f);
    // A second pad without a second spawn point: the outlines follow the number of pads, while
    // spawn_points hands back the base's list as it is.
    b.spawn_pads.push_back({30, 10});
    const World world = field({}, {b});
    const auto areas = muster::spawn_area(world, 1);
    ASSERT_EQ(areas.size(), 2u);
    for (std::size_t pad = 0; pad < 2; ++pad) {
        ASSERT_EQ(areas[pad].size(), 24u);
        for (int k = 0; k < 24; ++k) {
            const Vec2 d = areas[pad][k] - b.spawn_pads[pad];
            // 24 points at 15 degree steps close the circle, counter-clockwise from +x. Their
            // radius of 6.5 m is the 4 m ring plus 2.5 m.
            const float angle = static_cast<float>(k) * 15.0f * std::numbers::pi_v<float> / 180.0f;
            EXPECT_NEAR(d.x, 6.5f * std::cos(angle), 1e-4f) << pad << " " << k;
            EXPECT_NEAR(d.y, 6.5f * std::sin(angle), 1e-4f) << pad << " " << k;
        }
    }
    EXPECT_EQ(areas[0][0], (Vec2{16.5f, 10}));  // starts on +x
    EXPECT_EQ(muster::spawn_points(world, 1), b.spawn_points);

    // Only seat 1 has a base here. A seat without one gets empty lists.
    EXPECT_TRUE(muster::spawn_area(world, 0).empty());
    EXPECT_TRUE(muster::spawn_points(world, 0).empty());
}

TEST(MusterGround, StandingSightAndTheNearestStandablePoint) {
    // A wall along column 20, rows 0 to 30; row 35 blocked everywhere west of it.
    auto blocked = column_wall(20, 0, 30);
    for (auto c : row_wall(35, 0, 19)) blocked.push_back(c);
    const World world = field(blocked);

    struct Sight {
        const char* name;
        Vec2 a;
        Vec2 b;
        bool open;
    };
    // Sight is not symmetric: a blocked cell at the far end closes the line, but a blocked cell at
    // the start does not. An end off the grid or at infinity must come back as closed.
    const Sight sights[] = {
        {"along open ground", {5, 5}, {15, 25}, true},
        {"through the wall", {15, 10}, {25, 10}, false},
        {"round the wall's end", {15, 32}, {25, 32}, true},
        {"onto the wall", {15, 10}, {20.5f, 10}, false},
        {"from inside the wall", {20.5f, 10}, {25, 10}, true},
        {"the same point", {5, 5}, {5, 5}, true},
        {"off the grid", {5, 5}, {-3, 5}, false},
        {"to infinity", {5, 5}, {std::numeric_limits<float>::infinity(), 5}, false},
    };
    for (const Sight& s : sights) EXPECT_EQ(muster::in_sight(world, s.a, s.b), s.open) << s.name;

    // A cell owns its lower edge but not its upper one: 19.9 is in open column 19 and 20.0 already
    // in the wall. For the same reason 40.0 lies past the last column, 39.
    EXPECT_TRUE(muster::standable(world, {19.9f, 10}));
    EXPECT_FALSE(muster::standable(world, {20.0f, 10}));
    EXPECT_FALSE(muster::standable(world, {-0.1f, 10}));
    EXPECT_FALSE(muster::standable(world, {40.0f, 10}));

    struct Origin {
        const char* name;
        Vec2 p;
        Vec2 expected;
    };
    // The search tries the point itself, then rings growing outward. When it finds nothing within
    // 6 m it returns the point unchanged, so a result of origin is not certain to be standable:
    // (-20, -20) is about 28 m from the nearest corner of the field.
    const Origin origins[] = {
        {"a standable point is its own", {5.5f, 5.5f}, {5.5f, 5.5f}},
        // 20.75 is in the wall; +x at 0.5 m reaches column 21 first.
        {"first ring, +x first", {20.75f, 10.5f}, {21.25f, 10.5f}},
        // From 20.25 the +x point (20.75) is still in the wall, and the
        // ring's points go counter-clockwise to (19.75, 10.5) on -x.
        {"counter-clockwise round the ring", {20.25f, 10.5f}, {19.75f, 10.5f}},
        {"nothing within 6 m", {-20, -20}, {-20, -20}},
    };
    for (const Origin& o : origins) {
        const Vec2 got = muster::origin(world, o.p);
        EXPECT_NEAR(got.x, o.expected.x, 1e-5f) << o.name;
        EXPECT_NEAR(got.y, o.expected.y, 1e-5f) << o.name;
    }
}

TEST(MusterSquadCells, SquadsOfSixMiddleFirstRowsBehind) {
    const float s = 1.5f;
    // 5 squads deep and 2 across, 6 places each, make 60. The offsets are in the block's own
    // frame, with x across, the front row at y 0 and the rows behind it at negative y.
    const auto cells = muster::squad_cells(5, 2, s);
    ASSERT_EQ(cells.size(), 60u);
    struct Case {
        std::size_t i;
        Vec2 offset;
    };
    // Place i belongs to squad i / 6, and i % 6 counts through its front three and then its back
    // three. Squads are 3s + 1 = 5.5 m apart across and 2s + 1 = 4 m in depth. So 12 opens the
    // second squad row at y -4, and 59, the last place of squad 9, is at -(4 * 4 + 1.5) = -17.5.
    const Case cases[] = {
        {0, {-4.25f, 0}},    {1, {-2.75f, 0}},   {2, {-1.25f, 0}},  {3, {-4.25f, -1.5f}},
        {5, {-1.25f, -1.5f}}, {6, {1.25f, 0}},   {8, {4.25f, 0}},   {12, {-4.25f, -4.0f}},
        {59, {4.25f, -17.5f}},
    };
    for (const Case& c : cases) EXPECT_EQ(cells[c.i], c.offset) << c.i;

    // Three across: the middle squad first, then the left, then the right.
    const auto three = muster::squad_cells(1, 3, 1.0f);  // squads 4 m apart, block 10 m wide
    // With s = 1 the squad centres lie at x 0, -4 and 4, and each squad's first place is 1 m left
    // of its centre: -1, -5 and 3.
    ASSERT_EQ(three.size(), 18u);
    EXPECT_EQ(three[0], (Vec2{-1.0f, 0}));
    EXPECT_EQ(three[6], (Vec2{-5.0f, 0}));
    EXPECT_EQ(three[12], (Vec2{3.0f, 0}));

    // A block with no rows or no columns has no places.
    EXPECT_TRUE(muster::squad_cells(0, 2, s).empty());
    EXPECT_TRUE(muster::squad_cells(5, 0, s).empty());
}

TEST(MusterRingPlaces, CountsAndAlternatingOrder) {
    // r0 = 3, s = 1.5: 12 places, then 18.
    const auto two = muster::ring_places(3.0f, 1.5f, 2, {0, 1});
    // A ring holds as many whole spacings as fit its circumference: 2 pi * 3 / 1.5 = 12.57 gives
    // 12, and at 4.5 m 18.85 gives 18.
    ASSERT_EQ(two.size(), 30u);
    // Index 11 closes the inner ring and 12 opens the next, so a ring is listed completely before
    // the one outside it.
    EXPECT_NEAR(dist(two[11], {0, 0}), 3.0f, 1e-5f);
    EXPECT_NEAR(dist(two[12], {0, 0}), 4.5f, 1e-5f);

    // r0 = 0: one place on the pad, then the rings outward.
    const auto pad = muster::ring_places(0.0f, 1.5f, 2, {0, 1});
    // The second ring has radius 1.5, and 2 pi * 1.5 / 1.5 = 6.28 gives 6 places round the single
    // one on the pad.
    ASSERT_EQ(pad.size(), 1u + 6u);
    EXPECT_EQ(pad[0], (Vec2{0, 0}));

    // Six places facing +x: 0, 1, 5, 2, 4, 3 at 60 degree steps.
    const auto six = muster::ring_places(1.0f, 1.0f, 1, {1, 0});
    ASSERT_EQ(six.size(), 6u);
    // The list starts at the facing and swings to alternate sides of it, counter-clockwise first,
    // so the place opposite the facing, 3, comes last.
    const int order[] = {0, 1, 5, 2, 4, 3};
    for (int i = 0; i < 6; ++i) {
        const float phi = static_cast<float>(order[i]) * std::numbers::pi_v<float> / 3.0f;
        EXPECT_NEAR(six[i].x, std::cos(phi), 1e-5f) << i;
        EXPECT_NEAR(six[i].y, std::sin(phi), 1e-5f) << i;
    }
    // Turned to face -y, the first place lies on -y, the second 60 degrees
    // counter-clockwise of it.
    const auto south = muster::ring_places(1.0f, 1.0f, 1, {0, -1});
    EXPECT_NEAR(south[0].x, 0.0f, 1e-6f);
    EXPECT_NEAR(south[0].y, -1.0f, 1e-6f);
    // The x here is sin 60 = 0.87. Had the turn gone clockwise it would be -0.87, so the sign
    // alone tells the two apart.
    EXPECT_GT(south[1].x, 0.8f);
}

TEST(MusterPlan, RallyFacesTheCentreUnlessAnotherSideReachesMore) {
    const Vec2 pad{20, 2};
    // Open ground all round the rally point: the facing toward the centre.
    {
        const World world = field({});
        const auto plan = muster::muster(world, 0, {pad, Vec2{20, 20}});
        // The centre (20, 39) is straight up from the rally point, which gives the facing (0, 1).
        EXPECT_EQ(plan, (muster::MusterPlan{muster::SquadGrid{5, 2, {20, 20}, {0, 1}}}));
    }
    // A wall across the block's depth on the centre side's back: the cells
    // stand behind the rally point, so facing away from the centre wins.
    {
        // Facing the centre, the rows would run from y 10 downward into the wall at y 8 to 9 and
        // on behind it, out of sight of the rally point. Facing (0, -1) they run upward over open
        // ground.
        const World world = field(row_wall(8, 0, 39));
        const auto plan = muster::muster(world, 0, {pad, Vec2{20, 10}});
        EXPECT_EQ(plan, (muster::MusterPlan{muster::SquadGrid{5, 2, {20, 10}, {0, -1}}}));
    }
    // Rally point on the map centre: no direction, (0, 1).
    {
        const World world = field({});
        const auto plan = muster::muster(world, 0, {pad, Vec2{20, 39}});
        // The direction from the rally point to the centre has length zero and cannot be
        // normalised, so a fixed facing stands in. std::get throws if the plan is not a squad
        // grid.
        EXPECT_EQ(std::get<muster::SquadGrid>(plan).facing, (Vec2{0, 1}));
    }
}

TEST(MusterPlan, WithoutARallyThreeRingsRoundThePadTowardTheGate) {
    const World world = field({}, {base_for(2, {20, 10}, {30, 10}, 4.0f)});
    // No rally point, so the plan is a ring plan: the first radius is the base's 4 m ring, and the
    // gate 10 m away on +x gives the facing (1, 0).
    EXPECT_EQ(muster::muster(world, 2, {{20, 10}, std::nullopt}),
              (muster::MusterPlan{muster::Ring{4.0f, 3, {20, 10}, {1, 0}}}));
    // A pad on its gate, and a seat without a base.
    EXPECT_EQ(muster::muster(world, 2, {{30, 10}, std::nullopt}),
              (muster::MusterPlan{muster::Ring{4.0f, 3, {30, 10}, {0, 1}}}));
    // Without a base there is neither a ring nor a gate: the radius falls to 0, which makes the
    // pad itself the first place, and the facing to (0, 1).
    EXPECT_EQ(muster::muster(world, 3, {{5, 5}, std::nullopt}),
              (muster::MusterPlan{muster::Ring{0.0f, 3, {5, 5}, {0, 1}}}));
}

TEST(MusterCrowded, OnlyTheSameOwnersBodiesAndWalkGoals) {
    const World world = field({});
    const Vec2 p{10, 10};
    const Owner seat0 = Owner::of_seat(0);
    struct Case {
        const char* name;
        Unit other;
        Owner asking;
        bool crowded;
    };
    // A place counts as taken by a body closer than the two radii together, 0.5 + 0.5 = 1 m, with
    // exactly 1 m still free. It is also taken by a walk goal of Move or AttackMove, even when the
    // walker is still far off at (30, 30). Both count only for the same owner, and neutral counts
    // as one owner.
    const Case cases[] = {
        {"own unit 0.9 m away", unit_at(1, seat0, {10.9f, 10}), seat0, true},
        {"own unit exactly 1 m away", unit_at(1, seat0, {11, 10}), seat0, false},
        {"another seat's unit on the spot", unit_at(1, Owner::of_seat(1), p), seat0, false},
        {"a neutral unit and a seat", unit_at(1, Owner::neutral(), p), seat0, false},
        {"two neutral units", unit_at(1, Owner::neutral(), p), Owner::neutral(), true},
        {"walking to it", unit_at(1, seat0, {30, 30}, Order{Order::Move{p}}), seat0, true},
        {"attack-moving to it", unit_at(1, seat0, {30, 30}, Order{Order::AttackMove{p}}), seat0, true},
        {"another seat walking to it", unit_at(1, Owner::of_seat(3), {30, 30}, Order{Order::Move{p}}), seat0,
         false},
        {"attacking something there", unit_at(1, seat0, {30, 30}, Order{Order::Attack{}}), seat0, false},
        {"idle far away", unit_at(1, seat0, {30, 30}), seat0, false},
    };
    for (const Case& c : cases) {
        // The same answer whether the unit is in the state or made this tick.
        State in_state;
        // The unit goes into the state's unit map first and then, with an empty state, into the
        // list of units made this tick. Both sources have to give the same answer.
        in_state.units[c.other.id] = c.other;
        EXPECT_EQ(muster::crowded(world, {in_state, {}}, c.asking, "footman", p), c.crowded) << c.name;
        const State empty;
        const std::vector<Unit> made = {c.other};
        EXPECT_EQ(muster::crowded(world, {empty, made}, c.asking, "footman", p), c.crowded) << c.name;
    }
}

TEST(MusterBuiltOver, StandingStructuresButNotGates) {
    data::model::GameData data;
    // With the footman's 0.5 the pillar keeps 2 m clear: 1.9 m away is built over, exactly 2 m is
    // not.
    data.structures.pillar.radius_m = 1.5f;
    // A wide gate, so that the gate case on its very centre can only be free because gates are
    // left out.
    data.structures.gate.radius_m = 5.0f;
    const World world = field({}, {}, data);
    struct Case {
        const char* name;
        StructureKind kind;
        bool standing;
        Vec2 at;
        bool over;
    };
    // A fallen structure no longer blocks. The tower has no radius set, yet the unit's own 0.5 m
    // body is enough to cover the spot.
    const Case cases[] = {
        {"pillar within radius + body", StructureKind::Pillar, true, {11.9f, 10}, true},
        {"pillar exactly radius + body away", StructureKind::Pillar, true, {12, 10}, false},
        {"fallen pillar", StructureKind::Pillar, false, {10, 10}, false},
        {"gate", StructureKind::Gate, true, {10, 10}, false},
        {"tower of radius 0 on the spot", StructureKind::Tower, true, {10, 10}, true},
    };
    for (const Case& c : cases) {
        State state;
        Structure s;
        s.id = StructureId{1};
        s.kind = c.kind;
        s.standing = c.standing;
        s.position = {10, 10};
        state.structures[s.id] = s;
        EXPECT_EQ(muster::built_over(world, state, "footman", c.at), c.over) << c.name;
    }
}

TEST(MusterGridSlot, FrontRowFirstAndEachUnitSeesTheOnesBefore) {
    const World world = field({});
    const State state;
    const Vec2 pad{20, 5};
    // Facing (0, 1) leaves the block unturned, so a place is the rally point plus its squad_cells
    // offset: (20, 20) + (1.25, 0) = (21.25, 20).
    const muster::MusterPlan plan = muster::SquadGrid{5, 2, {20, 20}, {0, 1}};
    const muster::Request request{"footman", Owner::of_seat(0), pad};

    std::vector<Unit> made;
    const auto first = muster::grid_slot(world, {state, made}, request, plan);
    ASSERT_TRUE(first);
    // Front row (at the rally point), the nearer of the two middle places to
    // the pad; they tie and the later one wins.
    EXPECT_EQ(*first, (muster::Slot{{21.25f, 20}, {1.25f, 0}}));

    // The new unit still stands on its pad. Its move order to the slot is what claims the place,
    // and without that order the next call would return the same slot again.
    made.push_back(unit_at(100, Owner::of_seat(0), pad, Order{Order::Move{first->point}}));
    const auto second = muster::grid_slot(world, {state, made}, request, plan);
    ASSERT_TRUE(second);
    // The two middle places are 2.5 m apart, so the claim on the first leaves the other free, and
    // it is now the nearest to the pad.
    EXPECT_EQ(*second, (muster::Slot{{18.75f, 20}, {-1.25f, 0}}));

    // Another seat's unit on the place does not take it.
    State others;
    others.units[UnitId{7}] = unit_at(7, Owner::of_seat(1), {21.25f, 20});
    EXPECT_EQ(muster::grid_slot(world, {others, {}}, request, plan), first);

    // The ring form: the first free place.
    const muster::MusterPlan ring = muster::Ring{3.0f, 3, {20, 20}, {1, 0}};
    const auto on_ring = muster::grid_slot(world, {state, {}}, request, ring);
    ASSERT_TRUE(on_ring);
    // Index 0 of the ring lies on the facing, 3 m along +x from (20, 20). Here the order of the
    // list decides, not the distance to the pad.
    EXPECT_EQ(on_ring->point, (Vec2{23, 20}));
    EXPECT_EQ(on_ring->offset, (Vec2{3, 0}));
}

TEST(MusterGridSlot, PlacesBehindAWallFromTheGatheringPointAreNeverTaken) {
    // Column 21 walled off: the east squad's places at x 22.75 and 24.25 are
    // open ground but cannot be reached in a line from the rally point.
    const World world = field(column_wall(21, 0, 39));
    const State state;
    const Vec2 pad{20, 2};
    const muster::MusterPlan plan = muster::SquadGrid{5, 2, {20, 30}, {0, 1}};
    const muster::Request request{"footman", Owner::of_seat(0), pad};
    std::vector<Unit> made;
    // Infinity lets the first unit pass the row check below, whatever its y is.
    float last_y = std::numeric_limits<float>::infinity();
    // The west side has 5 squads of 6, so exactly 30 places can be given out, from y 30 down to y
    // 12.5.
    for (std::uint32_t i = 0; i < 30; ++i) {
        const auto slot = muster::grid_slot(world, {state, made}, request, plan);
        ASSERT_TRUE(slot) << i;
        EXPECT_LT(slot->point.x, 21.0f) << i;
        EXPECT_LE(slot->point.y, last_y) << i;  // rows farthest from the pad fill first
        last_y = slot->point.y;
        made.push_back(unit_at(100 + i, Owner::of_seat(0), pad, Order{Order::Move{slot->point}}));
    }
    // With the west side full, the open places beyond the wall still do not count: the result is
    // empty, and a caller has to handle that.
    EXPECT_FALSE(muster::grid_slot(world, {state, made}, request, plan));
}

TEST(MusterFreeSpot, RingTowardTheGateNeutralsUseSeatZeroAndAFullRingLeavesThePad) {
    const World world = field({}, {base_for(0, {20, 20}, {20, 35}, 3.0f), base_for(1, {10, 10}, {0, 10}, 4.0f)});
    const State state;
    struct Case {
        const char* name;
        Owner owner;
        Vec2 pad;
        Vec2 expected;
    };
    // The first place is one ring radius from the pad toward the gate: (20, 20) plus 3 m on +y is
    // (20, 23), and (10, 10) plus 4 m on -x is (6, 10). A neutral unit borrows seat 0's ring and
    // gate but keeps its own pad. Without a base the ring radius is 0, so the first place is the
    // pad.
    const Case cases[] = {
        {"seat 0 toward its gate", Owner::of_seat(0), {20, 20}, {20, 23}},
        {"seat 1 toward its own gate", Owner::of_seat(1), {10, 10}, {6, 10}},
        {"neutral: seat 0's ring and gate", Owner::neutral(), {20, 10}, {20, 13}},
        {"seat without a base: on the pad", Owner::of_seat(3), {10, 10}, {10, 10}},
    };
    for (const Case& c : cases) {
        const Vec2 got = muster::free_spot_near(world, {state, {}}, {"footman", c.owner, c.pad});
        EXPECT_NEAR(got.x, c.expected.x, 1e-5f) << c.name;
        EXPECT_NEAR(got.y, c.expected.y, 1e-5f) << c.name;
    }

    // Every place built over: the unit stays on its pad.
    data::model::GameData data;
    // The farthest corner of the field is about 57 m from the tower at (0, 0), so a radius of 100
    // m covers all of it.
    data.structures.tower.radius_m = 100.0f;
    const World covered = field({}, {base_for(0, {20, 20}, {20, 35}, 3.0f)}, data);
    State towered;
    Structure tower;
    tower.id = StructureId{1};
    tower.position = {0, 0};
    towered.structures[tower.id] = tower;
    // The pad is under the tower as well, yet it is returned: the fallback is not put through the
    // built-over check.
    EXPECT_EQ(muster::free_spot_near(covered, {towered, {}}, {"footman", Owner::of_seat(0), {20, 20}}),
              (Vec2{20, 20}));
}

// The default game data and map, loaded once.
const World& default_world() { return sim_test::default_world(); }

// The structures a match starts with, from the bases.
State starting_state(const World& world) { return sim_test::starting_structures(world); }

TEST(MusterDefaultMap, AWaveStandsRoundItsPillarInRingOrder) {
    const World& world = default_world();
    const State state = starting_state(world);
    // Takes the first kind in the data, so the distances below are worked out from its radius and
    // not written as numbers.
    const std::string kind = world.data().units.begin()->first;
    const float r = world.unit_radius(kind);
    // The spacing between places: two touching bodies plus half a metre of room.
    const float s = 2.0f * r + 0.5f;
    for (const Base& base : world.map().bases) {
        ASSERT_FALSE(base.spawn_pads.empty());
        for (std::size_t pad = 0; pad < base.spawn_pads.size(); ++pad) {
            const Vec2 p = base.spawn_pads[pad];
            const muster::Request request{kind, Owner::of_seat(base.seat), p};
            const Vec2 toward = base.gate - p;
            const float len = dist(base.gate, p);
            // The expected order, worked out apart from free_spot_near: six rings from the base's
            // ring radius, starting toward the gate. Dividing by len needs a pad that is not on
            // its gate.
            const auto gate_side = muster::ring_places(base.spawn_ring_m, s, 6, {toward.x / len, toward.y / len});
            std::vector<Unit> made;
            std::size_t last = 0;
            for (std::uint32_t i = 0; i < 16; ++i) {
                const Vec2 at = muster::free_spot_near(world, {state, made}, request);
                SCOPED_TRACE(testing::Message() << "seat " << int(base.seat) << " pad " << pad << " unit " << i);
                EXPECT_TRUE(muster::standable(world, at));
                EXPECT_FALSE(muster::built_over(world, state, kind, at));
                EXPECT_GE(dist(at, p), base.spawn_ring_m - 1e-3f);
                // The sixth ring is five spacings outside the first, which makes this the outer
                // limit. The millimetre allows for float rounding.
                EXPECT_LE(dist(at, p), base.spawn_ring_m + 5.0f * s + 1e-3f);
                for (const Unit& u : made) EXPECT_GE(dist(at, u.position), 2.0f * r);
                // Taken in ring order: later units never take an earlier place.
                std::size_t index = gate_side.size();
                for (std::size_t k = 0; k < gate_side.size(); ++k) {
                    if (dist(p + gate_side[k], at) < 1e-3f) {
                        index = k;
                        break;
                    }
                }
                ASSERT_LT(index, gate_side.size());
                // last holds no real index before the first unit. From then on the index must grow
                // strictly: structures stay put and units are only added, so a place passed over
                // once stays taken.
                if (i > 0) {
                    EXPECT_GT(index, last);
                }
                last = index;
                made.push_back(unit_at(1000 + i, Owner::of_seat(base.seat), at));
                // unit_at makes a "footman", whose radius may differ. The real kind has to be set,
                // or the next call would measure the crowding with the wrong body.
                made.back().kind = kind;
            }
            // The first unit appears on the pad's spawn point, toward the gate.
            EXPECT_NEAR(made.front().position.x, base.spawn_points[pad].x, 1e-3f);
            // spawn_points and spawn_pads are matched by index: entry pad of one belongs to entry
            // pad of the other.
            EXPECT_NEAR(made.front().position.y, base.spawn_points[pad].y, 1e-3f);
        }
    }
}

TEST(MusterDefaultMap, AWaveGathersAtAForecourtRallyWithinSight) {
    const World& world = default_world();
    const State state = starting_state(world);
    const std::string kind = world.data().units.begin()->first;
    const Base& base = world.map().bases[0];
    const Vec2 rally = base.forecourt_centre;
    const Vec2 pad = base.spawn_pads[0];
    const auto plan = muster::muster(world, 0, {pad, rally});
    // Throws if muster returned a ring plan, so this line also checks that a rally point leads to
    // a squad grid.
    const auto& grid = std::get<muster::SquadGrid>(plan);
    EXPECT_EQ(grid.at, rally);
    // Sight is measured from the standable point nearest the rally point, since the line has to
    // start from ground a unit can stand on.
    const Vec2 o = muster::origin(world, rally);
    const muster::Request request{kind, Owner::of_seat(0), pad};
    std::vector<Unit> made;
    for (std::uint32_t i = 0; i < 12; ++i) {
        const auto slot = muster::grid_slot(world, {state, made}, request, plan);
        ASSERT_TRUE(slot) << i;
        EXPECT_TRUE(muster::standable(world, slot->point)) << i;
        EXPECT_TRUE(muster::in_sight(world, o, slot->point)) << i;
        for (const Unit& u : made) {
            const auto* move = std::get_if<Order::Move>(&u.order.value);
            ASSERT_NE(move, nullptr);
            // Compares walk goals and not positions: the units still stand round their pad, and it
            // is their goals that must leave room for two bodies.
            EXPECT_GE(dist(move->to, slot->point), 2.0f * world.unit_radius(kind)) << i;
        }
        // A unit gets two places, a free spot by the pad to appear on and the slot it walks to.
        // Both are asked for before the unit joins made, so it cannot crowd itself out.
        Unit u = unit_at(1000 + i, Owner::of_seat(0), muster::free_spot_near(world, {state, made}, request),
                         Order{Order::Move{slot->point}});
        u.kind = kind;
        made.push_back(u);
    }
}

}  // namespace
