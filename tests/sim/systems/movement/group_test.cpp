// Group orders: formation ranks, rows, standing ground and sight, the
// free-spot search, the plan of a group order on small hand-made fields and
// on the default map, and the order queue.
#include "sim/systems/movement/group.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <utility>
#include <vector>

#include "data/load.h"
#include "sim/map/map.h"
#include "sim/rules/modifiers.h"
#include "builders.h"

namespace {

using data::model::unit::AttackMode;
using data::model::unit::ClassTag;
using sim::Vec2;
using sim::ids::Owner;
using sim::ids::UnitId;
using sim::map::grid::Kind;
using sim::map::grid::Terrain;
using sim::state::Formation;
using sim::state::Order;
using sim::state::State;
using sim::state::Unit;
using sim::world::World;
namespace group = sim::systems::movement::group;

// Cells along one edge of the square test field. With 1 m cells it is also the edge in metres, so
// points from 0 up to but not including 40 lie on the grid.
constexpr std::uint32_t side = 40;
constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

float dist(Vec2 a, Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

// One cell to change. The column counts along x and the row along y, so the cell {10, 10} covers x
// and y from 10 to 11 and its middle is (10.5, 10.5).
struct Patch {
    int column;
    int row;
    Kind kind;
};

// Builds a unit kind with just the values these tests depend on. A mode listed twice keeps its
// last reach, and an empty list leaves the kind without attacks. The formation tests expect cells
// 1.5 m apart for bodies of the default 0.5 m radius, so changing that default shifts their
// expected slots.
data::model::unit::UnitDef kind_of(std::string faction, std::vector<ClassTag> classes,
                                   std::vector<std::pair<AttackMode, float>> reaches, float speed = 4.0f,
                                   float radius = 0.5f) {
    data::model::unit::UnitDef def;
    def.faction = std::move(faction);
    def.stats.classes = std::move(classes);
    def.stats.speed_mps = speed;
    def.stats.radius_m = radius;
    for (auto [mode, reach] : reaches) def.stats.attacks[mode].range_m = reach;
    return def;
}

// Two factions of the woods with different paces and one without.
data::model::GameData small_data() {
    data::model::GameData d;
    d.factions["plain"] = {};
    // The two forest shares go with opposite paces further down: the dryad has the smaller share
    // (0.6) but is faster than the elf (5 against 4). A group of both must therefore take its
    // speed from one unit and its woods share from the other.
    d.factions["woodfolk"].forest = data::model::progression::Forest{.speed = 0.8f};
    d.factions["deepwood"].forest = data::model::progression::Forest{.speed = 0.6f};
    d.units["knight"] = kind_of("plain", {ClassTag::Cavalry}, {{AttackMode::Melee, 1.0f}}, 6.0f);
    d.units["footman"] = kind_of("plain", {ClassTag::Infantry}, {{AttackMode::Melee, 0.8f}}, 4.0f);
    d.units["archer"] = kind_of("plain", {ClassTag::RangedSoldier}, {{AttackMode::Ranged, 17.0f}}, 3.0f);
    d.units["elf"] = kind_of("woodfolk", {ClassTag::Infantry}, {{AttackMode::Melee, 0.8f}}, 4.0f);
    d.units["dryad"] = kind_of("deepwood", {ClassTag::Infantry}, {{AttackMode::Melee, 0.8f}}, 5.0f);
    return d;
}

// A 40 m square of open ground in 1 m cells with the listed cells changed.
World field(const std::vector<Patch>& patches = {}, data::model::GameData data = small_data(),
            Kind ground = Kind::Open) {
    std::vector<Terrain> cells(side * side, Terrain{ground, 0});
    // Cells are stored row by row, so the patch {10, 10} changes entry 10 + 10 * 40 = 410. Patches
    // apply in order, and a later one for the same cell wins. Indices are not checked here: the
    // caller must keep both between 0 and 39.
    for (const Patch& p : patches) cells[p.column + p.row * side] = Terrain{p.kind, 0};
    sim::map::MapGeometry map;
    map.grid = *sim::map::grid::Grid::from_cells(std::move(cells), side, 1.0f);
    map.centre = {20, 20};
    map.size_m = static_cast<float>(side);
    return World(std::move(data), std::move(map));
}

// Both ends of each range are included: rows 28 to 39 give twelve rows of 40 cells, and equal
// first and last columns give a wall one cell thick.
std::vector<Patch> rows_of_kind(Kind kind, int from_row, int to_row, int from_column = 0, int to_column = 39) {
    std::vector<Patch> out;
    for (int row = from_row; row <= to_row; ++row)
        for (int column = from_column; column <= to_column; ++column) out.push_back({column, row, kind});
    return out;
}

// A unit of seat 0. All units made here share that owner, so differences in a plan come from kind,
// place, id or formation. The formation is set afterwards because the shared builder takes no such
// argument.
Unit unit_at(std::uint32_t id, const char* kind, Vec2 position, Formation formation = Formation::Line) {
    Unit u = sim_test::unit(id, kind, Owner::of_seat(0), position, 0);
    u.formation = formation;
    return u;
}

State state_of(const std::vector<Unit>& units) { return sim_test::field(units); }

std::vector<UnitId> ids_of(const State& s) {
    std::vector<UnitId> out;
    for (const auto& [id, u] : s.units) out.push_back(id);
    return out;
}

// The cases pin the order of the rules: a siege weapon gives 3; otherwise a largest reach above 1
// m gives 2; otherwise cavalry, either sort of hero or a myth unit gives 0; anything else gives 1.
// Cases that satisfy two rules at once, such as a cavalry siege weapon with a 22 m reach, show
// which one goes first. A lower rank stands further forward in a line.
TEST(GroupRank, FirstMatchingRuleWins) {
    struct Case {
        const char* name;
        std::vector<ClassTag> classes;
        std::vector<std::pair<AttackMode, float>> reaches;
        std::uint8_t rank;
    };
    const Case cases[] = {
        {"siege beats reach", {ClassTag::SiegeWeapon, ClassTag::Cavalry}, {{AttackMode::Ranged, 22}}, 3},
        {"a bow", {ClassTag::RangedSoldier}, {{AttackMode::Ranged, 17}}, 2},
        {"a long spear is ranked with the bows", {ClassTag::Infantry}, {{AttackMode::Melee, 1.5f}}, 2},
        {"reach beats cavalry", {ClassTag::Cavalry}, {{AttackMode::Ranged, 14}}, 2},
        {"the largest reach counts", {ClassTag::Cavalry}, {{AttackMode::Melee, 0.9f}, {AttackMode::Ranged, 1.1f}}, 2},
        {"a reach of exactly 1 m is melee", {ClassTag::Cavalry}, {{AttackMode::Melee, 1.0f}}, 0},
        {"hero", {ClassTag::Hero}, {{AttackMode::Melee, 0.8f}}, 0},
        {"major hero", {ClassTag::MajorHero}, {}, 0},
        {"creature of legend", {ClassTag::MythUnit}, {{AttackMode::Melee, 1.0f}}, 0},
        {"scout alone is plain melee", {ClassTag::Scout}, {{AttackMode::Melee, 0.9f}}, 1},
        {"infantry", {ClassTag::Infantry}, {{AttackMode::Melee, 0.8f}}, 1},
        {"no attacks, no classes", {}, {}, 1},
    };
    for (const Case& c : cases) {
        // The data holds the probe kind alone. Its faction "plain" has no entry, so ranking has to
        // work from the unit's own classes and attacks.
        data::model::GameData d;
        d.units["probe"] = kind_of("plain", c.classes, c.reaches);
        const World world = field({}, std::move(d));
        EXPECT_EQ(group::rank(world, unit_at(1, "probe", {})), c.rank) << c.name;
    }
    EXPECT_EQ(group::rank(field(), unit_at(1, "missing", {})), 1) << "a kind missing from the data";
}

// The expected rows run from the largest y to the smallest, with x ascending inside a row. Offsets
// share a row only when their y is identical: std::nextafter gives the very next float above 1,
// and even that starts a new row. Callers must therefore give the offsets of one row exactly the
// same y.
TEST(GroupRows, SortedFrontFirstAndCutAtEachNewY) {
    struct Case {
        const char* name;
        std::vector<Vec2> offsets;
        std::vector<std::vector<Vec2>> rows;
    };
    const Case cases[] = {
        {"nothing", {}, {}},
        {"five in a line, given back to front and right to left",
         {{0, -0.75f}, {2.25f, 0.75f}, {0.75f, 0.75f}, {-0.75f, 0.75f}, {-2.25f, 0.75f}},
         {{{-2.25f, 0.75f}, {-0.75f, 0.75f}, {0.75f, 0.75f}, {2.25f, 0.75f}}, {{0, -0.75f}}}},
        {"a box of five", {{-1.5f, -1.5f}, {1.5f, -1.5f}, {-1.5f, 1.5f}, {1.5f, 1.5f}, {0, -1.5f}},
         {{{-1.5f, 1.5f}, {1.5f, 1.5f}}, {{-1.5f, -1.5f}, {0, -1.5f}, {1.5f, -1.5f}}}},
        {"nearly equal y stays apart",
         {{0, 1.0f}, {1, std::nextafter(1.0f, 2.0f)}},
         {{{1, std::nextafter(1.0f, 2.0f)}}, {{0, 1.0f}}}},
    };
    for (const Case& c : cases) EXPECT_EQ(group::rows_of(c.offsets), c.rows) << c.name;
}

TEST(GroupGround, WhoMayStandWhere) {
    // All changed cells lie in row 1, so the point (column + 0.5, 1.5) is the middle of the cell
    // under test.
    const World world = field({{1, 1, Kind::Blocked},
                               {2, 1, Kind::Gate},
                               {3, 1, Kind::Woods},
                               {4, 1, Kind::Water},
                               {5, 1, Kind::Footing},
                               {6, 1, Kind::Bastion}});
    const Unit footman = unit_at(1, "footman", {});
    const Unit elf = unit_at(2, "elf", {});
    // The kind "missing" has no entry in the data, so no faction can be found for this unit and
    // the woods stay closed to it.
    const Unit stranger = unit_at(3, "missing", {});
    struct Case {
        const char* name;
        const Unit* unit;
        Vec2 point;
        bool open;
    };
    // A null unit asks about the ground for nobody in particular, which keeps woods closed. The
    // point at x = -0.1 guards the rounding: cutting it toward zero would give column 0, which is
    // open. The far edge at 40 is already outside, since the last column ends just before it.
    const Case cases[] = {
        {"open ground", nullptr, {0.5f, 0.5f}, true},
        {"blocked", &footman, {1.5f, 1.5f}, false},
        {"any gate", &footman, {2.5f, 1.5f}, true},
        {"woods without a unit", nullptr, {3.5f, 1.5f}, false},
        {"woods for a faction without the trait", &footman, {3.5f, 1.5f}, false},
        {"woods for a kind missing from the data", &stranger, {3.5f, 1.5f}, false},
        {"woods for a woods faction", &elf, {3.5f, 1.5f}, true},
        {"water", &elf, {4.5f, 1.5f}, false},
        {"footing", &elf, {5.5f, 1.5f}, false},
        {"bastion", &elf, {6.5f, 1.5f}, false},
        {"off the grid", nullptr, {-0.1f, 5}, false},
        {"past the far edge", nullptr, {40.0f, 5}, false},
        // A coordinate that is not a number must not be read as cell 0.
        {"not a number", nullptr, {nan, 0.5f}, false},
        {"infinite", nullptr, {inf, 0.5f}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(group::open(world, c.unit, c.point), c.open) << c.name;
}

TEST(GroupGround, SightTestsEverySampleButTheStart) {
    auto patches = rows_of_kind(Kind::Blocked, 0, 30, 20, 20);  // a wall along column 20
    // A strip of woods one metre deep, from y = 35 to 36. The segments that cross it run from y =
    // 33 to 37 with both ends on open ground, so only samples between the ends can notice the
    // strip.
    for (const Patch& p : rows_of_kind(Kind::Woods, 35, 35, 0, 39)) patches.push_back(p);
    const World world = field(patches);
    const Unit footman = unit_at(1, "footman", {});
    const Unit elf = unit_at(2, "elf", {});
    struct Case {
        const char* name;
        const Unit* unit;
        Vec2 a;
        Vec2 b;
        bool open;
    };
    // The start is left out so that something already standing inside a wall can still look
    // outward, but the end is tested. When both are the same point it still counts as the end,
    // which is why a point in the wall does not see itself.
    const Case cases[] = {
        {"along open ground", nullptr, {5, 5}, {15, 25}, true},
        {"through the wall", nullptr, {15, 10}, {25, 10}, false},
        {"round the wall's end", nullptr, {15, 32}, {25, 32}, true},
        {"onto the wall", nullptr, {15, 10}, {20.5f, 10}, false},
        {"from inside the wall", nullptr, {20.5f, 10}, {25, 10}, true},
        {"the same open point", nullptr, {5, 5}, {5, 5}, true},
        {"the same point in the wall", nullptr, {20.5f, 5}, {20.5f, 5}, false},
        {"across the woods on foot", &footman, {5, 33}, {5, 37}, false},
        {"across the woods as an elf", &elf, {5, 33}, {5, 37}, true},
        {"off the grid", nullptr, {5, 5}, {-3, 5}, false},
        {"to infinity", nullptr, {5, 5}, {inf, 5}, false},
        {"to no number", nullptr, {5, 5}, {nan, 5}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(group::in_sight(world, c.unit, c.a, c.b), c.open) << c.name;
}

// Expected candidate number k of a ring: ring n has 6n points at a distance of 0.5 n metres,
// counted counter-clockwise from +x. Ring 1 thus has points every 60 degrees, half a metre out.
// The ring must be at least 1, as ring 0 would divide by zero. Results are compared with
// EXPECT_EQ, so rearranging the arithmetic can break tests through rounding alone.
Vec2 ring_point(Vec2 w, std::uint32_t ring, std::uint32_t k) {
    const float theta = (static_cast<float>(k) / static_cast<float>(6 * ring)) * (2.0f * std::numbers::pi_v<float>);
    return w + Vec2{std::cos(theta), std::sin(theta)} * (0.5f * static_cast<float>(ring));
}

TEST(GroupFreeSpot, WantedPointThenRingsOutward) {
    const World world = field({{10, 10, Kind::Blocked}});
    // The middle of the blocked cell. Half a metre along +x is x = 11.0, exactly on the border,
    // and that counts as the open cell 11, so the first candidate already passes.
    const Vec2 w{10.5f, 10.5f};
    const Vec2 free{14.5f, 14.5f};

    EXPECT_EQ(group::free_spot(world, nullptr, {free, 0.5f, std::nullopt}, {}), free) << "the point itself";
    EXPECT_EQ(group::free_spot(world, nullptr, {w, 0.0f, std::nullopt}, {}), ring_point(w, 1, 0))
        << "ring 1 starts on +x";

    // Clearance: exactly r + r' apart passes, nearer does not.
    const group::Taken taken[] = {{{15.5f, 14.5f}, 0.5f}};
    // The places are 1 m apart and the radii add up to 0.5 + 0.5, so the clearance test must
    // accept equality.
    EXPECT_EQ(group::free_spot(world, nullptr, {free, 0.5f, std::nullopt}, taken), free);
    // Now 1.1 m is needed. The wanted point is 1 m from the taken place, and the ring points at 0,
    // 60 and 120 degrees are about 0.5, 0.87 and 1.32 m from it, so the third is the first that
    // fits.
    EXPECT_EQ(group::free_spot(world, nullptr, {free, 0.6f, std::nullopt}, taken), ring_point(free, 1, 2))
        << "ring 1's points at 0 and 60 degrees lie too near the taken place";

    // The whole first ring passes; the sight point decides among them.
    const group::Taken on_it[] = {{free, 0.3f}};
    struct Case {
        const char* name;
        std::optional<Vec2> sight;
        Vec2 spot;
    };
    // The bodies need 0.3 + 0.1 = 0.4 m and ring 1 lies 0.5 m out, so only the wanted point itself
    // is ruled out. The expected spot is the ring point nearest the sight point: (20.5, 4.5) lies
    // at about 301 degrees from the wanted point, closest to point 5 at 300 degrees.
    const Case cases[] = {
        {"without a sight point nothing replaces the first", std::nullopt, ring_point(free, 1, 0)},
        {"sight from the west", Vec2{2.5f, 14.5f}, ring_point(free, 1, 3)},
        {"sight from the south-east", Vec2{20.5f, 4.5f}, ring_point(free, 1, 5)},
        {"sight from the north-west", Vec2{12.5f, 24.5f}, ring_point(free, 1, 2)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(group::free_spot(world, nullptr, {free, 0.1f, c.sight}, on_it), c.spot) << c.name;
}

TEST(GroupFreeSpot, NothingWithinSixMetres) {
    // Open ground only far from the wanted point.
    const World world = field({{0, 0, Kind::Open}}, small_data(), Kind::Blocked);
    EXPECT_EQ(group::free_spot(world, nullptr, {{20.5f, 20.5f}, 0.0f, std::nullopt}, {}), std::nullopt);
    // Open ground 6.5 m away is out of reach as well.
    const World near = field(rows_of_kind(Kind::Open, 20, 20, 27, 27), small_data(), Kind::Blocked);
    // Ring 12 is the last, 6 m out. From x = 20.5 it reaches 26.5, short of the open cell that
    // begins at 27.
    EXPECT_EQ(group::free_spot(near, nullptr, {{20.5f, 20.5f}, 0.0f, std::nullopt}, {}), std::nullopt);
    // From x = 21.4, ring 11 ends at 26.9 and still misses the open cell, while ring 12 lands at
    // 27.4 inside it. This pins the last ring as part of the search.
    EXPECT_EQ(group::free_spot(near, nullptr, {{21.4f, 20.5f}, 0.0f, std::nullopt}, {}), (Vec2{21.4f + 6.0f, 20.5f}))
        << "ring 12, first point";
    // A sight point that is no point lets nothing pass.
    EXPECT_EQ(group::free_spot(field(), nullptr, {{20.5f, 20.5f}, 0.0f, Vec2{nan, 1}}, {}), std::nullopt);
}

TEST(GroupPlan, LooseOrdersAndSingleUnitsGoStraightToTheGoal) {
    const World world = field({{30, 30, Kind::Blocked}});
    // The goal is blocked on purpose: a loose order or a single unit must get the raw goal back,
    // not a free spot beside it.
    const Vec2 blocked_goal{30.5f, 30.5f};
    const State s = state_of({unit_at(3, "footman", {5, 5}), unit_at(7, "archer", {6, 5})});
    struct Case {
        const char* name;
        std::vector<UnitId> ids;
        bool loose;
        std::vector<UnitId> placed;
    };
    // What counts is how many different units the ids really name. A repeated id or ids without a
    // unit can shrink a group order to a single unit, which then gets no slot, pace or march. With
    // no unit left the plan is empty.
    const Case cases[] = {
        {"loose", {UnitId{3}, UnitId{7}}, true, {UnitId{3}, UnitId{7}}},
        {"one unit", {UnitId{7}}, false, {UnitId{7}}},
        {"the same unit twice", {UnitId{7}, UnitId{7}}, false, {UnitId{7}}},
        {"only one id names a unit", {UnitId{9}, UnitId{3}, UnitId{4}}, false, {UnitId{3}}},
        {"no unit", {UnitId{9}}, false, {}},
    };
    for (const Case& c : cases) {
        const group::Plan p = group::plan(world, s, c.ids, blocked_goal, c.loose);
        EXPECT_EQ(p.march, std::nullopt) << c.name;
        std::vector<UnitId> placed;
        for (const auto& [id, placement] : p.placements) {
            placed.push_back(id);
            EXPECT_EQ(placement, (group::Placement{std::nullopt, std::nullopt, blocked_goal})) << c.name;
        }
        EXPECT_EQ(placed, c.placed) << c.name;
    }
}

TEST(GroupPlan, AGoalThatIsNoPointLeavesEveryUnitWhereItStands) {
    const World world = field();
    const State s = state_of({unit_at(1, "footman", {5, 5}), unit_at(2, "archer", {6, 5})});
    // The goals spoil one coordinate, then the other, then both. Loose and formed orders must
    // agree, and each unit still gets a placement, with its own position as a finite destination.
    for (const Vec2 goal : {Vec2{nan, 10}, Vec2{10, inf}, Vec2{-inf, nan}}) {
        for (const bool loose : {false, true}) {
            const group::Plan p = group::plan(world, s, ids_of(s), goal, loose);
            EXPECT_EQ(p.march, std::nullopt);
            ASSERT_EQ(p.placements.size(), 2u);
            EXPECT_EQ(p.placements.at(UnitId{1}), (group::Placement{std::nullopt, std::nullopt, Vec2{5, 5}}));
            EXPECT_EQ(p.placements.at(UnitId{2}), (group::Placement{std::nullopt, std::nullopt, Vec2{6, 5}}));
        }
    }
}

TEST(GroupPlan, SixArchersDueNorthKeepFrontAndLeftToRight) {
    const World world = field();
    // Scattered so that id order says nothing about where they stand; the
    // centre is (20, 9.5), due south of the goal.
    const State s = state_of({unit_at(1, "archer", {17, 8}), unit_at(2, "archer", {23, 12}),
                              unit_at(3, "archer", {19, 11}), unit_at(4, "archer", {21, 7}),
                              unit_at(5, "archer", {18, 10}), unit_at(6, "archer", {22, 9})});
    const Vec2 goal{20, 30};
    // The expected pivot is the centre moved forward by the largest lead of a unit over its slot.
    // Archer 2 stands 2.5 m ahead of the centre with a slot 0.75 m ahead, a lead of 1.75 m, so y
    // is 9.5 + 1.75 = 11.25. Archer 3 leads by only 1.5 - 0.75 = 0.75 m.
    const group::Plan p = group::plan(world, s, ids_of(s), goal, false);

    // Four columns at 1.5 m: the four northernmost take the front row, west
    // to east; the other two the second row.
    const std::pair<std::uint32_t, Vec2> slots[] = {
        {5, {-2.25f, 0.75f}}, {3, {-0.75f, 0.75f}}, {6, {0.75f, 0.75f}},
        {2, {2.25f, 0.75f}},  {1, {-0.75f, -0.75f}}, {4, {0.75f, -0.75f}},
    };
    ASSERT_EQ(p.placements.size(), 6u);
    for (const auto& [id, slot] : slots) {
        const group::Placement& placed = p.placements.at(UnitId{id});
        EXPECT_EQ(placed.slot, slot) << id;
        EXPECT_EQ(placed.pace, 3.0f) << id;
        // The heading is exactly north, so turning the slot toward the goal leaves it as it is and
        // the destination is a plain sum.
        EXPECT_EQ(placed.destination, goal + slot) << id;
    }
    // The northernmost archer stands 11.25 m ahead of its cell's place, 1.75
    // m ahead of the centre: the formation gathers there.
    EXPECT_EQ(p.march, (group::MarchStart{std::nullopt, {20, 11.25f}, {0, 1}, 3.0f}));
}

TEST(GroupPlan, FormationOfTheSmallestIdAndRanksInFront) {
    const World world = field();
    // The archer has the smallest id and a box; the knight stands behind.
    const State s = state_of({unit_at(4, "archer", {20, 12}, Formation::Box),
                              unit_at(9, "knight", {20, 8}, Formation::Spread),
                              unit_at(11, "footman", {21, 10}, Formation::Line)});
    // The centre is near (20.33, 10), so the heading is slightly off north. Slots are given in the
    // formation's own frame and do not depend on that, which is why they can be compared exactly.
    const group::Plan p = group::plan(world, s, ids_of(s), {20, 30}, false);
    // Box of three, g = 2 at 1.5 m: back corners first in rank order, so the
    // knight (rank 0) takes the back left corner, the footman the back right
    // and the archer the front left.
    EXPECT_EQ(p.placements.at(UnitId{9}).slot, (Vec2{-0.75f, -0.75f}));
    EXPECT_EQ(p.placements.at(UnitId{11}).slot, (Vec2{0.75f, -0.75f}));
    EXPECT_EQ(p.placements.at(UnitId{4}).slot, (Vec2{-0.75f, 0.75f}));
    ASSERT_TRUE(p.march.has_value());
    EXPECT_EQ(p.march->speed, 3.0f) << "the archer is the slowest";

    // In a line the knight takes the front row although it stands last.
    State line = s;
    // Only the unit with the smallest id changes its formation; the knight keeps Spread. That is
    // enough to turn the whole group into a line.
    line.units.at(UnitId{4}).formation = Formation::Line;
    const group::Plan q = group::plan(world, line, ids_of(line), {20, 30}, false);
    // The strict comparisons ask for three separate rows, one for each rank, not merely a sorted
    // order.
    EXPECT_GT(q.placements.at(UnitId{9}).slot->y, q.placements.at(UnitId{11}).slot->y);
    EXPECT_GT(q.placements.at(UnitId{11}).slot->y, q.placements.at(UnitId{4}).slot->y);
}

TEST(GroupPlan, PivotLeadIsClampedToTheGoal) {
    const World world = field();
    // One footman already past the goal: the lead would be 20 m, the goal
    // lies 5 m ahead of the centre.
    const State s = state_of({unit_at(1, "footman", {20, 0}), unit_at(2, "footman", {20, 40})});
    // The centre is (20, 20). The footman at y = 40 is 20 m ahead of it, but a pivot beyond the
    // goal would make the group march past it and back, so the lead stops at 5 m.
    const group::Plan p = group::plan(world, s, ids_of(s), {20, 25}, false);
    ASSERT_TRUE(p.march.has_value());
    EXPECT_EQ(p.march->pivot, (Vec2{20, 25}));
    EXPECT_EQ(p.march->heading, (Vec2{0, 1}));

    // A goal on the centre cannot give a heading: north, no lead.
    const State pair = state_of({unit_at(1, "footman", {19, 20}), unit_at(2, "footman", {21, 20})});
    // Centre and goal coincide, so there is no direction to normalise; dividing by the zero
    // distance would give a heading that is not a number.
    const group::Plan here = group::plan(world, pair, ids_of(pair), {20, 20}, false);
    ASSERT_TRUE(here.march.has_value());
    EXPECT_EQ(here.march->heading, (Vec2{0, 1}));
    EXPECT_EQ(here.march->pivot, (Vec2{20, 20}));
}

TEST(GroupPlan, GoalInsideAWall) {
    // The goal's cell and a wall just north of it, across the front row.
    auto patches = rows_of_kind(Kind::Blocked, 31, 31, 12, 28);
    // The goal's own cell is blocked as well, so the plan first has to move the goal to a free
    // spot. A slot 0.75 m ahead of the goal would land near y = 31.25, inside the wall in row 31.
    patches.push_back({20, 30, Kind::Blocked});
    const World world = field(patches);
    std::vector<Unit> units;
    for (std::uint32_t i = 0; i < 8; ++i)
        units.push_back(unit_at(i + 1, "footman", {16.0f + static_cast<float>(i), 10.0f + static_cast<float>(i % 2)}));
    const State s = state_of(units);
    const Vec2 goal{20.5f, 30.5f};
    const group::Plan p = group::plan(world, s, ids_of(s), goal, false);

    const Vec2 spot = ring_point(goal, 1, 0);  // ring 1 at 0.5 m, on +x
    ASSERT_EQ(p.placements.size(), 8u);
    ASSERT_TRUE(p.march.has_value());
    const Vec2 heading = p.march->heading;
    std::vector<Vec2> ends;
    int moved = 0;
    for (const auto& [id, placed] : p.placements) {
        const Unit& u = s.units.at(id);
        // Turns the slot from the formation's frame into the field's: slot y goes along the
        // heading, slot x along the heading turned a quarter clockwise. For a heading of (0, 1)
        // that right-hand side is (1, 0). The cell is laid out from the ordered goal, not from the
        // free spot beside it.
        const Vec2 cell = goal + Vec2{heading.y, -heading.x} * placed.slot->x + heading * placed.slot->y;
        if (!(placed.destination == cell)) ++moved;
        // Ground beyond the wall is out of the goal spot's sight.
        EXPECT_LT(placed.destination.y, 31.0f) << id;
        EXPECT_TRUE(group::open(world, &u, placed.destination)) << id;
        // Being open is not enough: a place behind the wall would be open too, yet cut off from
        // the others. So each unit must end on the goal spot or within its sight.
        EXPECT_TRUE(placed.destination == spot || group::in_sight(world, &u, spot, placed.destination)) << id;
        // Two footmen with a radius of 0.5 m need 1 m between them. Comparing with the earlier
        // ends covers each pair once.
        for (const Vec2 other : ends) EXPECT_GE(dist(other, placed.destination), 1.0f) << id;
        ends.push_back(placed.destination);
    }
    EXPECT_GE(moved, 4) << "the front row's cells lie in the wall";
}

TEST(GroupPlan, WoodsShareAndWhoMayEndInTheWoods) {
    const World world = field(rows_of_kind(Kind::Woods, 28, 39));
    const Vec2 goal{20.5f, 28.2f};  // in the woods, 0.2 m from their edge

    // A footman of a faction without the trait: no woods share, and no
    // destination of his on a woods cell.
    const State mixed = state_of({unit_at(1, "footman", {18, 10}), unit_at(2, "elf", {20, 10}),
                                  unit_at(3, "footman", {22, 10}), unit_at(4, "elf", {24, 10})});
    const group::Plan p = group::plan(world, mixed, ids_of(mixed), goal, false);
    ASSERT_TRUE(p.march.has_value());
    // One member without the trait is enough to leave the whole march without a woods share, even
    // though the elves have one.
    EXPECT_EQ(p.march->woods, std::nullopt);
    // Only the footmen are checked, because the elves of the same group may end in the woods.
    for (const std::uint32_t id : {1u, 3u}) {
        const Vec2 d = p.placements.at(UnitId{id}).destination;
        EXPECT_NE(world.map().grid.terrain(d).kind, Kind::Woods) << id;
    }

    // Only woods folk: the smallest share, and they may stand in the woods.
    const State folk = state_of({unit_at(1, "elf", {19.5f, 10}), unit_at(2, "dryad", {21.5f, 10})});
    const group::Plan q = group::plan(world, folk, ids_of(folk), goal, false);
    ASSERT_TRUE(q.march.has_value());
    EXPECT_EQ(q.march->woods, 0.6f);
    // The elf is the slower one at 4, while the share of 0.6 above comes from the dryad: the two
    // minima are taken separately.
    EXPECT_EQ(q.march->speed, 4.0f);
    // The folk's centre is at x = 20.5, straight south of the goal, so the heading is north and no
    // turning is needed. Equality also shows that nobody was moved off a woods cell.
    for (const auto& [id, placed] : q.placements) EXPECT_EQ(placed.destination, goal + *placed.slot) << id;
}

TEST(GroupPlan, NoPointThatIsNotFiniteIsHandedOut) {
    const World world = field();
    // Units far past the float range's middle: the centre overflows.
    const State far = state_of({unit_at(1, "footman", {3e38f, 5}), unit_at(2, "footman", {3e38f, 6})});
    // Adding two x values of 3e38 exceeds the largest float, about 3.4e38, and gives infinity.
    // Neither heading nor pivot can be derived from such a centre, so the plan needs a finite
    // fallback.
    const group::Plan p = group::plan(world, far, ids_of(far), {20.5f, 20.5f}, false);
    ASSERT_TRUE(p.march.has_value());
    EXPECT_EQ(p.march->pivot, (Vec2{20.5f, 20.5f})) << "the march gathers at the goal spot";
    for (const auto& [id, placed] : p.placements) {
        EXPECT_TRUE(std::isfinite(placed.destination.x) && std::isfinite(placed.destination.y)) << id;
    }

    // Bodies so large that the spacing overflows: no slots, straight to the goal.
    auto data = small_data();
    // Twice this radius is already beyond the float range, so no finite distance between
    // neighbours exists. Unlike an overflowing centre, this removes the march altogether.
    data.units["titan"] = kind_of("plain", {}, {}, 1.0f, 3e38f);
    const World huge = field({}, std::move(data));
    const State titans = state_of({unit_at(1, "titan", {18, 10}), unit_at(2, "titan", {22, 10})});
    const group::Plan q = group::plan(huge, titans, ids_of(titans), {20.5f, 20.5f}, false);
    EXPECT_EQ(q.march, std::nullopt);
    for (const auto& [id, placed] : q.placements)
        EXPECT_EQ(placed, (group::Placement{std::nullopt, std::nullopt, Vec2{20.5f, 20.5f}})) << id;
}

// ---- the default map ----

const World& default_world() {
    // Loaded and built once, on first use, and then shared by reference. Failures throw because a
    // gtest ASSERT cannot leave a function that returns a value; after a throw the static stays
    // uninitialised and the next call tries again.
    static const World world = [] {
        auto loaded = data::load::load(std::filesystem::path(VARNHOLT_SOURCE_DIR) / "data", {});
        if (!loaded) throw std::runtime_error(loaded.error().message());
        // The map has to be built before the next step moves the loaded data into the world.
        auto built = sim::map::build(loaded->data);
        if (!built) throw std::runtime_error(built.error().message());
        return World(std::move(loaded->data), std::move(*built));
    }();
    return world;
}

TEST(GroupPlan, TwelveMixedUnitsFromTheCourtyardToTheForecourt) {
    const World& world = default_world();
    const auto& base = world.map().bases.at(0);
    const Vec2 goal = base.forecourt_centre;

    // Four riders, four militia and four bowmen of one faction, mixed up in
    // the south of seat 0's courtyard.
    const char* kinds[] = {"wk_bowman", "hippeus", "wk_militia"};
    std::vector<Unit> units;
    for (std::uint32_t i = 0; i < 12; ++i) {
        // Three rows of four: x runs from 178 to 184 in steps of 2, y is 14, 16.5 or 19. Unit 6 (i
        // = 5) stands at (180, 16.5).
        const Vec2 at{178.0f + 2.0f * static_cast<float>(i % 4), 14.0f + 2.5f * static_cast<float>(i / 4)};
        // Since 7 leaves 1 when divided by 3, the index runs 0, 1, 2 over and over. Twelve units
        // give four of each kind, and the rows of four start with a different kind each time, so
        // neither id nor place follows rank.
        units.push_back(unit_at(i + 1, kinds[(i * 7) % 3], at));
        // A change to the map data that closes one of these starting points stops the test here,
        // before the plan is judged on a false premise.
        ASSERT_TRUE(group::open(world, &units.back(), at)) << i;
    }
    const State s = state_of(units);
    // In the order of the kinds array: bowman 2, rider 0, militia 1.
    const std::uint8_t expected_rank[] = {2, 0, 1};
    for (int k = 0; k < 3; ++k) EXPECT_EQ(group::rank(world, unit_at(1, kinds[k], {})), expected_rank[k]) << kinds[k];

    const group::Plan p = group::plan(world, s, ids_of(s), goal, false);
    ASSERT_EQ(p.placements.size(), 12u);
    ASSERT_TRUE(p.march.has_value());

    // The pace is that of the slowest, the bowmen.
    float slowest = std::numeric_limits<float>::max();
    // The speeds are asked from the rules and not written down as numbers, so retuning the data
    // leaves the test valid as long as the bowmen remain the slowest.
    for (const Unit& u : units) slowest = std::min(slowest, sim::rules::modifiers::speed(world, s, u));
    EXPECT_EQ(slowest, sim::rules::modifiers::speed(world, s, unit_at(1, "wk_bowman", {})));
    EXPECT_EQ(p.march->speed, slowest);
    EXPECT_EQ(p.march->woods, std::nullopt) << "the kingdoms have no woods trait";

    Vec2 centre{0, 0};
    for (const Unit& u : units) centre = centre + u.position;
    centre = {centre.x / 12.0f, centre.y / 12.0f};
    const Vec2 heading = p.march->heading;
    const Vec2 right{heading.y, -heading.x};
    EXPECT_NEAR(std::hypot(heading.x, heading.y), 1.0f, 1e-6f);
    // The centre is recomputed here as the mean position. A small tolerance is needed because the
    // plan may sum or divide in another order and round differently.
    EXPECT_NEAR(heading.x, (goal - centre).x / dist(goal, centre), 1e-6f);
    EXPECT_NEAR(heading.y, (goal - centre).y / dist(goal, centre), 1e-6f);

    // Front units take front cells: riders ahead of militia ahead of bowmen.
    for (const auto& [a, pa] : p.placements) {
        // Each pair comes up in both orders, so testing one direction is enough. A unit paired
        // with itself meets neither condition.
        for (const auto& [b, pb] : p.placements) {
            const auto ra = group::rank(world, s.units.at(a));
            const auto rb = group::rank(world, s.units.at(b));
            // The strict comparison means units of different rank may not even share a row.
            if (ra < rb) {
                EXPECT_GT(pa.slot->y, pb.slot->y) << a << " " << b;
            }
            // Within a row the left-to-right order of the units is kept.
            if (pa.slot->y == pb.slot->y && pa.slot->x < pb.slot->x) {
                // The offset from the centre projected on the right-hand direction: how far to the
                // right the unit stands as seen by the marching group, negative on the left. Equal
                // values are allowed below, since either order is then correct.
                const float la = (s.units.at(a).position.x - centre.x) * right.x +
                                 (s.units.at(a).position.y - centre.y) * right.y;
                const float lb = (s.units.at(b).position.x - centre.x) * right.x +
                                 (s.units.at(b).position.y - centre.y) * right.y;
                EXPECT_LE(la, lb) << a << " " << b;
            }
        }
    }

    // Destinations on open ground, apart by their bodies, near their cells
    // turned toward the goal, and the whole group ends round the goal.
    std::vector<std::pair<Vec2, float>> ends;
    for (const auto& [id, placed] : p.placements) {
        const Unit& u = s.units.at(id);
        EXPECT_EQ(placed.pace, slowest) << id;
        EXPECT_TRUE(group::open(world, &u, placed.destination)) << id;
        EXPECT_EQ(world.map().grid.terrain(placed.destination).kind, Kind::Open) << id;
        const Vec2 cell = goal + right * placed.slot->x + heading * placed.slot->y;
        // A unit whose cell is closed or taken is moved by the free-spot search, and that goes no
        // further than 6 m.
        EXPECT_LE(dist(placed.destination, cell), 6.0f) << id;
        EXPECT_LE(dist(placed.destination, goal), base.forecourt_radius_m) << id;
        const float r = world.unit_radius(u.kind);
        for (const auto& [other, r2] : ends) EXPECT_GE(dist(other, placed.destination), r + r2) << id;
        ends.emplace_back(placed.destination, r);
    }

    // The march gathers between the group and the goal, on open ground.
    const Vec2 pivot = p.march->pivot;
    EXPECT_TRUE(group::open(world, nullptr, pivot));
    // The distance of the pivot from the centre, measured along the heading. It should lie between
    // 0 and the distance to the goal; the 6 m on both sides leave room for a pivot shifted to open
    // ground.
    const float along = (pivot.x - centre.x) * heading.x + (pivot.y - centre.y) * heading.y;
    EXPECT_GE(along, -6.0f);
    EXPECT_LE(along, dist(goal, centre) + 6.0f);
}

TEST(GroupAdvance, IdleUnitsTakeTheirNextQueuedOrder) {
    Unit waiting = unit_at(1, "footman", {1, 1});
    // A unit without an order but with two queued ones. The fields below are all filled with
    // leftovers of an earlier order, so that each one that is not reset shows up in the
    // comparison.
    waiting.queue = {Order{Order::Move{{5, 5}}}, Order{Order::AttackMove{{9, 9}}}};
    waiting.target = sim::state::Target::unit(UnitId{7});
    waiting.goal = Vec2{2, 2};
    waiting.march = 4;
    waiting.march_goal = Vec2{3, 3};
    waiting.in_formation = true;
    waiting.stuck_ticks = 12;
    waiting.engaged = true;
    waiting.slot = Vec2{0.75f, 0.75f};
    waiting.pace = 3.0f;

    // The same leftovers with an order still running: neither the queue nor any other field may
    // change, or the current order would lose its target and goal.
    Unit busy = waiting;
    busy.id = UnitId{2};
    busy.order = Order{Order::Move{{8, 8}}};

    // Here there is no order to take, so the leftovers have to survive as well: the reset belongs
    // to starting a queued order, not to being idle.
    Unit idle = waiting;
    idle.id = UnitId{3};
    idle.queue.clear();

    const State after = group::advance(state_of({waiting, busy, idle}));

    Unit expected = waiting;
    expected.order = Order{Order::Move{{5, 5}}};
    // The first order leaves the queue as it becomes the current one, and the second moves up to
    // the front.
    expected.queue = {Order{Order::AttackMove{{9, 9}}}};
    expected.target.reset();
    expected.goal.reset();
    expected.march.reset();
    expected.march_goal.reset();
    expected.in_formation = false;
    expected.stuck_ticks = 0;
    expected.engaged = false;
    EXPECT_EQ(after.units.at(UnitId{1}), expected) << "slot and pace stay";
    EXPECT_EQ(after.units.at(UnitId{2}), busy) << "a unit with an order waits";
    EXPECT_EQ(after.units.at(UnitId{3}), idle) << "nothing queued";

    // The next tick the last queued order waits until the first is done.
    EXPECT_EQ(group::advance(after), after);
}

}  // namespace
