// Formation layouts: spacing from the widest body, rows by rank in Line and
// Spread, the Box filled from its corners inward, and cells turned to a
// facing.
#include "sim/formation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <utility>
#include <vector>

namespace {

using sim::Vec2;
using sim::formation::Cell;
using sim::formation::Member;
using sim::ids::UnitId;
using sim::state::Formation;

// Passed as a radius and as part of a facing, to show that neither spreads into the results.
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

// `count` members of radius 0.5 and one rank, ids 1 upward.
std::vector<Member> uniform(std::uint32_t count, std::uint8_t rank = 1) {
    // A radius of 0.5 gives a Line spacing of 1.5, the figure that the expected cells below are
    // built from.
    std::vector<Member> out;
    for (std::uint32_t i = 1; i <= count; ++i) out.push_back({UnitId{i}, 0.5f, rank});
    return out;
}

Cell cell(std::uint32_t id, float x, float y) { return {UnitId{id}, {x, y}}; }

TEST(FormationSpacing, WidestBodyPlusClearanceDoubledForSpread) {
    struct Case {
        const char* name;
        std::vector<float> radii;
        float line;
        float spread;
    };
    // The largest radius starts from zero in effect: an empty group, a lone NaN and a negative
    // radius all leave just the clearance of 0.5.
    const Case cases[] = {
        {"no members", {}, 0.5f, 1.0f},
        {"radius 0.5", {0.5f, 0.5f}, 1.5f, 3.0f},
        {"the widest decides", {0.25f, 0.75f, 0.5f}, 2.0f, 4.0f},
        {"a radius that is no number is skipped", {nan, 0.75f}, 2.0f, 4.0f},
        {"only radii that are no number", {nan}, 0.5f, 1.0f},
        {"negative radii never go below zero", {-3.0f}, 0.5f, 1.0f},
    };
    for (const Case& c : cases) {
        std::vector<Member> members;
        std::uint32_t id = 1;
        for (float r : c.radii) members.push_back({UnitId{id++}, r, 1});
        EXPECT_EQ(sim::formation::spacing(Formation::Line, members), c.line) << c.name;
        EXPECT_EQ(sim::formation::spacing(Formation::Box, members), c.line) << c.name;
        EXPECT_EQ(sim::formation::spacing(Formation::Spread, members), c.spread) << c.name;
    }
}

TEST(FormationCells, NoMembersNoCellsOneMemberAtTheOrigin) {
    // A lone member has no offset in any layout, so a single unit goes exactly to the ordered
    // point.
    for (Formation f : {Formation::Line, Formation::Box, Formation::Spread}) {
        EXPECT_TRUE(sim::formation::cells(f, {}).empty());
        EXPECT_EQ(sim::formation::cells(f, uniform(1)), (std::vector<Cell>{cell(1, 0, 0)}));
    }
}

TEST(FormationCells, FiveInLineFillAFrontRowOfFour) {
    const float s = 1.5f;
    // Cells come front row first and from left to right, with +y as the front. Four columns sit at
    // -1.5, -0.5, 0.5 and 1.5 spacings, and the fifth member is centred alone behind them.
    const std::vector<Cell> expected = {
        cell(1, -1.5f * s, 0.5f * s), cell(2, -0.5f * s, 0.5f * s), cell(3, 0.5f * s, 0.5f * s),
        cell(4, 1.5f * s, 0.5f * s),  cell(5, 0.0f, -0.5f * s),
    };
    EXPECT_EQ(sim::formation::cells(Formation::Line, uniform(5)), expected);
}

TEST(FormationCells, ColumnsGrowWithTheSquareRootOfTheGroup) {
    struct Case {
        std::uint32_t members;
        std::size_t columns;
        std::size_t rows;
    };
    // The row count follows from the columns: 20 members in 8 columns need 3 rows, the last
    // holding 4.
    const Case cases[] = {{2, 2, 1}, {4, 4, 1}, {5, 4, 2}, {10, 5, 2}, {20, 8, 3}, {40, 10, 4}};
    for (const Case& c : cases) {
        const auto cells = sim::formation::cells(Formation::Line, uniform(c.members));
        ASSERT_EQ(cells.size(), c.members);
        // Cells of one row share the same y, so the number of distinct values is the number of
        // rows. The first cell belongs to the front row, and counting its y gives the columns.
        std::set<float> ys;
        std::size_t front = 0;
        for (const Cell& x : cells) {
            ys.insert(x.offset.y);
            if (x.offset.y == cells.front().offset.y) ++front;
        }
        EXPECT_EQ(front, c.columns) << c.members;
        EXPECT_EQ(ys.size(), c.rows) << c.members;
        // Rows are centred across the facing and the block about the origin.
        EXPECT_EQ(cells.front().offset.x, -cells[c.columns - 1].offset.x) << c.members;
        EXPECT_EQ(cells.front().offset.y, -cells.back().offset.y) << c.members;
    }
}

TEST(FormationCells, EveryRankStartsItsOwnRowLowerRanksInFront) {
    // Given out of order: archers (rank 2) with low ids, cavalry (rank 0).
    const std::vector<Member> members = {
        {UnitId{1}, 0.5f, 2}, {UnitId{9}, 0.5f, 0}, {UnitId{2}, 0.5f, 2},
        {UnitId{7}, 0.5f, 0}, {UnitId{3}, 0.5f, 2}, {UnitId{8}, 0.5f, 0},
    };
    const float s = 1.5f;
    // The order is by rank and then by id within a rank. The cavalry has the highest ids and still
    // comes first, and each rank's three members are centred as a row of their own.
    const std::vector<Cell> expected = {
        cell(7, -s, 0.5f * s), cell(8, 0, 0.5f * s), cell(9, s, 0.5f * s),
        cell(1, -s, -0.5f * s), cell(2, 0, -0.5f * s), cell(3, s, -0.5f * s),
    };
    EXPECT_EQ(sim::formation::cells(Formation::Line, members), expected);
}

TEST(FormationCells, BoxFillsFromTheCornersAndKeepsTheCentreForTheLast) {
    const float s = 1.5f;
    // Five members need a square of side 3, with cells at -s, 0 and s. The corners go back pair
    // first, each from left to right, and the fifth member takes the middle of the back edge.
    const std::vector<Cell> five = {
        cell(1, -s, -s), cell(2, s, -s), cell(3, -s, s), cell(4, s, s), cell(5, 0, -s),
    };
    EXPECT_EQ(sim::formation::cells(Formation::Box, uniform(5)), five);

    // Nine: the centre goes to the highest rank, whatever its id.
    std::vector<Member> nine = uniform(8, 0);
    // Put at the head of the list, so its place in the input cannot be what sends it to the
    // centre.
    nine.insert(nine.begin(), Member{UnitId{100}, 0.5f, 3});
    const auto cells = sim::formation::cells(Formation::Box, nine);
    ASSERT_EQ(cells.size(), 9u);
    // Cells are returned in the order they are filled, so the last one is the centre.
    EXPECT_EQ(cells.back(), cell(100, 0, 0));
    // Nine different offsets prove that no two members were given the same cell.
    std::set<std::pair<float, float>> distinct;
    for (const Cell& c : cells) distinct.insert({c.offset.x, c.offset.y});
    EXPECT_EQ(distinct.size(), 9u);

    // Two: a 2 x 2 square, back pair first.
    EXPECT_EQ(sim::formation::cells(Formation::Box, uniform(2)),
              (std::vector<Cell>{cell(1, -0.75f, -0.75f), cell(2, 0.75f, -0.75f)}));
}

TEST(FormationCells, SpreadIsLineAtTwiceTheSpacing) {
    for (std::uint32_t n : {3u, 7u, 12u}) {
        const auto line = sim::formation::cells(Formation::Line, uniform(n));
        const auto spread = sim::formation::cells(Formation::Spread, uniform(n));
        ASSERT_EQ(line.size(), spread.size());
        // Comparing by index works because both layouts return members in the same order. Doubling
        // a float is exact, so no tolerance is needed.
        for (std::size_t i = 0; i < line.size(); ++i) {
            EXPECT_EQ(spread[i].id, line[i].id);
            EXPECT_EQ(spread[i].offset, line[i].offset * 2.0f) << n << " " << i;
        }
    }
}

// A slot holds a place in the world, although its field is called offset: the centre, plus x along
// the right-hand side of the facing, plus y along the facing.
TEST(FormationSlots, CellsTurnToTheFacingAndMoveToTheCentre) {
    const std::vector<Member> two = uniform(2);  // Line cells (-0.75, 0), (0.75, 0)
    const Vec2 c{10, 20};
    struct Case {
        const char* name;
        Vec2 facing;
        Vec2 first;  // where the left-hand cell lands
    };
    // Facing east, right is (0, -1), so the cell at x = -0.75 moves to y = 20 + 0.75. Facing
    // south, right is (-1, 0), which gives x = 10 + 0.75.
    const Case cases[] = {
        {"north adds the offsets", {0, 1}, {9.25f, 20}},
        {"east turns right to south", {1, 0}, {10, 20.75f}},
        {"length does not matter", {0, -7}, {10.75f, 20}},
        {"zero falls back to north", {0, 0}, {9.25f, 20}},
        {"no number falls back to north", {nan, 1}, {9.25f, 20}},
        {"infinite falls back to north", {std::numeric_limits<float>::infinity(), 0}, {9.25f, 20}},
    };
    for (const Case& k : cases) {
        const auto slots = sim::formation::slots(Formation::Line, two, c, k.facing);
        ASSERT_EQ(slots.size(), 2u) << k.name;
        EXPECT_EQ(slots[0].id, UnitId{1}) << k.name;
        EXPECT_EQ(slots[0].offset, k.first) << k.name;
    }

    // East: the front row (+y) goes to +x.
    const auto front = sim::formation::slots(Formation::Line, uniform(5), {0, 0}, {1, 0});
    // The first cell is (-2.25, 0.75). Its y becomes x, and its x changes sign and becomes y.
    EXPECT_EQ(front[0].offset, (Vec2{0.75f, 2.25f}));
    EXPECT_EQ(front[4].offset, (Vec2{-0.75f, 0.0f}));
}

}  // namespace
