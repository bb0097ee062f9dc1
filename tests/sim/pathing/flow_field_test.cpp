/*
 * Checks the flow field, a search that spreads outwards from one goal and stores, for the cells it
 * reaches, the cost and the next cell on the way back. Tests draw small grids as text with
 * picture(), build a field for a seat and a GateAccess, and query it by point or by cell. The
 * first tests cover what feeds that search: body classes, the footprint a class needs clear, and
 * the cost of woods. Near the end a plain heap search, reference() with step_cost(), restates the
 * rules on a random grid and must agree with the field cell by cell, ties included.
 */
#include "sim/pathing/flow_field.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <queue>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "sim/pathing/gate_access.h"

namespace {

using sim::Vec2;
using sim::map::grid::Cell;
using sim::map::grid::Grid;
using sim::map::grid::Kind;
using sim::map::grid::Terrain;
using sim::pathing::body_class;
using sim::pathing::FlowField;
using sim::pathing::footprint;
using sim::pathing::GateAccess;
using sim::pathing::neutral_seat;

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

// A square grid from its text picture, row 0 first: "." open, "#" blocked,
// "," woods, "~" water, "o" footing, a digit the gate of that seat, "b" and
// "B" bastion slot 0 and 1 of seat 0.
Grid picture(const std::vector<std::string>& rows, float cell_m = 1.0f) {
    std::vector<Terrain> cells;
    for (const std::string& row : rows) {
        EXPECT_EQ(row.size(), rows.size()) << "the picture must be square";
        for (const char ch : row) {
            switch (ch) {
                case '.': cells.push_back({Kind::Open, 0}); break;
                case ',': cells.push_back({Kind::Woods, 0}); break;
                case '~': cells.push_back({Kind::Water, 0}); break;
                case 'o': cells.push_back({Kind::Footing, 0}); break;
                case 'b': cells.push_back({Kind::Bastion, 0x0000}); break;
                case 'B': cells.push_back({Kind::Bastion, 0x0100}); break;
                case '#': cells.push_back({Kind::Blocked, 0}); break;
                // Whatever has no case of its own is read as a gate digit, '1' - '0' = 1 being
                // seat 1, so a new symbol needs its case above this one.
                default: cells.push_back({Kind::Gate, static_cast<std::uint16_t>(ch - '0')}); break;
            }
        }
    }
    auto grid = Grid::from_cells(std::move(cells), static_cast<std::uint32_t>(rows.size()), cell_m);
    EXPECT_TRUE(grid.has_value());
    // When the grid was refused the failure is already recorded; the empty Grid lets the test run
    // on without reading a missing value.
    return grid.value_or(Grid{});
}

Grid open_grid(std::uint32_t side) {
    return picture(std::vector<std::string>(side, std::string(side, '.')));
}

// The centre of a cell on a 1 m grid.
Vec2 at(std::int32_t column, std::int32_t row) {
    return {static_cast<float>(column) + 0.5f, static_cast<float>(row) + 0.5f};
}

// Cost in tenths of a cell, with the goal counted as 0. The goal has no step of its own, so
// step_at alone could not tell it from an unreached cell, which gives nullopt here. In an empty
// field goal() holds no value and equals no cell, so the lookup falls through to step_at.
std::optional<std::uint32_t> cost_at(const FlowField& f, Cell c) {
    if (f.goal() == c) return 0;
    const auto s = f.step_at(c);
    if (!s) return std::nullopt;
    return s->cost;
}

// The class is the number of thresholds that radius - 0.25 has reached: 0.5, sqrt(0.5), 1.5 and
// sqrt(2.5). They are the distances from a cell's centre to the nearest point of the cells at
// offsets (1, 0), (1, 1), (2, 0) and (2, 1), so one more class means one more group of neighbours
// to keep clear.
TEST(BodyClass, CountsThresholdsAtOrBelowRadiusLessAQuarter) {
    struct Case {
        float radius;
        std::uint8_t want;
    };
    // The close pairs straddle the thresholds: 1.75 - 0.25 = 1.5 is class 3, and a hair less stays
    // class 2. NaN reaches no threshold and lands in class 0.
    const Case cases[] = {
        {nan, 0},         {-inf, 0},        {0.0f, 0},         {0.74f, 0},      {0.75f, 1},
        {0.957f, 1},      {0.9571067f, 1},  {0.95710677f, 2},  {1.7499999f, 2}, {1.75f, 3},
        {1.8311387f, 3},  {1.8311388f, 4},  {inf, 4},
    };
    for (const Case& c : cases) EXPECT_EQ(body_class(c.radius), c.want) << c.radius;
}

TEST(Footprint, ListsTheCellsWithinClearanceOnOneMetreCells) {
    // Offsets of the square within reach, without the centre; dropping the corners at reach 2
    // leaves 24 - 4 = 20.
    const auto ring = [](std::int32_t reach, bool keep_corners) {
        std::vector<std::tuple<int, int>> out;
        for (int dx = -reach; dx <= reach; ++dx)
            for (int dy = -reach; dy <= reach; ++dy) {
                if (dx == 0 && dy == 0) continue;
                if (!keep_corners && std::abs(dx) == reach && std::abs(dy) == reach) continue;
                out.emplace_back(dx, dy);
            }
        return out;
    };
    std::vector<std::tuple<int, int>> class3 = ring(1, true);
    for (auto o : {std::tuple{2, 0}, {-2, 0}, {0, 2}, {0, -2}}) class3.push_back(o);
    const std::vector<std::tuple<int, int>> want[] = {
        {},
        {{1, 0}, {-1, 0}, {0, 1}, {0, -1}},
        ring(1, true),
        class3,
        ring(2, false),
    };
    for (std::uint8_t body = 0; body <= 5; ++body) {
        std::vector<std::tuple<int, int>> got;
        for (const Cell& c : footprint(body, 1.0f)) got.emplace_back(c.column, c.row);
        // Body 5 lies past the top class and must give the same cells as 4, so the index is
        // capped.
        auto expected = want[std::min<std::uint8_t>(body, 4)];
        std::sort(got.begin(), got.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(got, expected) << "class " << int(body);
    }
    // Half-metre cells double the reach in cells.
    EXPECT_EQ(footprint(1, 0.5f).size(), 8u);
}

// The cost is 1000 / share, rounded and held within 1 to 65535: 80 gives 12.5 and so 13, while
// 1e-6 would give 1e9 and stops at 65535. The lower limit matters because 0 means closed woods, so
// a huge share such as 1e6 must not round down to it. A missing, NaN, infinite, zero or negative
// share closes the woods.
TEST(GateAccessWoods, CostIsThousandOverShareClampedOrClosed) {
    struct Case {
        std::optional<float> share;
        std::uint16_t want;
    };
    const Case cases[] = {
        {0.5f, 2000},   {2.0f, 500},  {1.0f, 1000}, {3.0f, 333},   {1.6f, 625},  {80.0f, 13},
        {1e-6f, 65535}, {1e-45f, 65535}, {1e6f, 1},  {2000.0f, 1}, {1999.0f, 1},
        {nan, 0},       {inf, 0},      {-inf, 0},     {0.0f, 0},     {-0.5f, 0},
        {std::nullopt, 0},
    };
    // The fields start away from zero so that with_woods losing one of them would show in the
    // whole-struct comparison below.
    GateAccess base;
    base.woods_cost = 777;
    base.own_gate = true;
    base.body = 3;
    for (const Case& c : cases) {
        const GateAccess got = base.with_woods(c.share);
        EXPECT_EQ(got.woods_cost, c.want) << (c.share ? *c.share : -1.0f);
        GateAccess rest = got;
        rest.woods_cost = base.woods_cost;
        EXPECT_EQ(rest, base) << "only the woods cost changes";
    }
}

TEST(FlowFieldBuild, OffGridGoalGivesAnEmptyField) {
    const Grid grid = open_grid(4);
    // The grid covers 0 up to but not including 4, so 4.0 is already outside. 1e30 and infinity
    // cannot be converted to an integer cell, so they must be turned away while still floats.
    for (const Vec2 goal : {Vec2{-0.1f, 1.0f}, Vec2{4.0f, 1.0f}, Vec2{1.0f, inf}, Vec2{1e30f, -1e30f}}) {
        const FlowField f = FlowField::build(grid, goal, 0, GateAccess{});
        EXPECT_FALSE(f.goal().has_value());
        EXPECT_EQ(f.reached(), 0u);
        for (std::int32_t r = 0; r < 4; ++r)
            for (std::int32_t c = 0; c < 4; ++c) {
                EXPECT_FALSE(f.next_point(grid, at(c, r)).has_value());
                EXPECT_FALSE(f.metres_from(grid, at(c, r)).has_value());
            }
    }
}

TEST(FlowFieldBuild, SnapsToTheNearestPassableCellInRowThenColumnOrder) {
    struct Case {
        const char* name;
        std::vector<Cell> open;
        std::optional<Cell> want;
    };
    // After the first case the goal cell (3, 3) is blocked. Rings are searched from the inside
    // out, and within a ring the straight-line distance decides before row and column do: (6, 3)
    // is 3 away and beats (0, 0), which is scanned first but is about 4.2 away.
    const Case cases[] = {
        {"goal cell kept", {{3, 3}, {3, 4}}, Cell{3, 3}},
        {"same distance, same row: lower column", {{6, 3}, {0, 3}}, Cell{0, 3}},
        {"same distance: lower row", {{3, 6}, {3, 0}}, Cell{3, 0}},
        {"nearer in the ring beats scan order", {{0, 0}, {6, 3}}, Cell{6, 3}},
        {"inner ring first", {{3, 5}, {1, 1}, {0, 3}}, Cell{3, 5}},
        {"only the corner of ring 3", {{6, 6}}, Cell{6, 6}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> rows(7, std::string(7, '#'));
        for (const Cell& o : c.open) rows[o.row][o.column] = '.';
        const Grid grid = picture(rows);
        const FlowField f = FlowField::build(grid, at(3, 3), 0, GateAccess{});
        EXPECT_EQ(f.goal(), c.want) << c.name;
        EXPECT_EQ(f.metres_from(grid, at(c.want->column, c.want->row)), 0.0f) << c.name;
    }
}

TEST(FlowFieldBuild, SnapsNoFurtherThanTenRings) {
    // One open cell at Chebyshev distance 10 or 11 from the goal cell.
    for (const std::int32_t distance : {10, 11}) {
        // With 23 cells a side, the 11 rings around (11, 11) lie fully on the grid, so it is the
        // ring limit that refuses the goal and not the edge.
        std::vector<std::string> rows(23, std::string(23, '#'));
        rows[0][0] = '.';
        const Grid grid = picture(rows);
        const std::int32_t g = distance;  // goal (g, g) is `distance` from (0, 0)
        const FlowField f = FlowField::build(grid, at(g, g), 0, GateAccess{});
        if (distance == 10) {
            EXPECT_EQ(f.goal(), (Cell{0, 0}));
        } else {
            EXPECT_FALSE(f.goal().has_value());
            EXPECT_EQ(f.reached(), 0u);
        }
    }
    // The snap test uses passability, so a closed gate is not a goal.
    const Grid gated = picture({"1#", "##"});
    EXPECT_FALSE(FlowField::build(gated, at(0, 0), 0, GateAccess{}).goal().has_value());
}

// A straight step costs 10 and a diagonal one 14, so the corner cell of a 1 m grid reads 1.4 m.
TEST(FlowFieldBuild, StepCostsAndDistancesInMetres) {
    const Grid grid = open_grid(3);
    const FlowField f = FlowField::build(grid, at(1, 1), 0, GateAccess{});
    EXPECT_EQ(f.metres_from(grid, at(1, 1)), 0.0f);
    EXPECT_FALSE(f.next_point(grid, at(1, 1)).has_value());
    EXPECT_FALSE(f.step_at({1, 1}).has_value()) << "the goal has no step";
    EXPECT_EQ(f.metres_from(grid, at(2, 1)), 1.0f);
    EXPECT_EQ(f.metres_from(grid, at(2, 2)), 1.4f);
    EXPECT_EQ(f.next_point(grid, at(0, 0)), at(1, 1));
    EXPECT_EQ(f.next_point(grid, {2.9f, 0.1f}), at(1, 1)) << "any point of the cell";
    EXPECT_EQ(f.reached(), 8u);
    EXPECT_FALSE(f.metres_from(grid, {3.5f, 1.5f}).has_value()) << "off the grid";

    // Two-metre cells: cost in tenths of a cell times the cell size.
    const Grid big = picture({"...", "...", "..."}, 2.0f);
    const FlowField g = FlowField::build(big, {3.0f, 3.0f}, 0, GateAccess{});
    EXPECT_EQ(g.metres_from(big, {5.0f, 3.0f}), 2.0f);
    EXPECT_EQ(g.next_point(big, {5.0f, 5.0f}), (Vec2{3.0f, 3.0f}));
}

TEST(FlowFieldBuild, NeverCutsACorner) {
    // The diagonal from (1, 1) to the goal (0, 0) passes a blocked side cell.
    for (const auto& rows : {std::vector<std::string>{"..", "#."}, std::vector<std::string>{".#", ".."}}) {
        const Grid grid = picture(rows);
        const FlowField f = FlowField::build(grid, at(0, 0), 0, GateAccess{});
        // The diagonal would read 1.4 m; two straight steps round the corner cost 20 and read 2.0
        // m.
        EXPECT_EQ(f.metres_from(grid, at(1, 1)), 2.0f);
        const Vec2 via = rows[0][1] == '.' ? at(1, 0) : at(0, 1);
        EXPECT_EQ(f.next_point(grid, at(1, 1)), via);
    }
}

TEST(FlowFieldBuild, GatesAndBastionsFollowTheCrossingRights) {
    // The goal lies below a wall whose only opening is a seat-1 gate.
    const Grid grid = picture({
        ".....",
        "##1##",
        ".....",
        "#####",
        "#####",
    });
    const Vec2 start = at(2, 0);
    const Vec2 goal = at(2, 2);
    struct Case {
        const char* name;
        std::uint8_t seat;
        bool own_gate;
        std::array<bool, 4> open;
        bool reached;
    };
    // An empty list leaves the four gates closed. Gate 1 can be crossed in two ways: it is open
    // for everybody, or the seat is 1 and holds the own-gate right. That right does not carry over
    // to another seat's gate, and opening gates 0, 2 and 3 does nothing for this wall.
    const Case cases[] = {
        {"neutral, gate closed", neutral_seat, false, {}, false},
        {"neutral, gate open for all", neutral_seat, false, {false, true, false, false}, true},
        {"seat 1 with own-gate right", 1, true, {}, true},
        {"seat 1 without own-gate right", 1, false, {}, false},
        {"seat 2 with own-gate right", 2, true, {}, false},
        {"another gate open", 2, true, {true, false, true, true}, false},
    };
    for (const Case& c : cases) {
        GateAccess access;
        access.own_gate = c.own_gate;
        access.gates_open = c.open;
        const FlowField f = FlowField::build(grid, goal, c.seat, access);
        EXPECT_EQ(f.metres_from(grid, start).has_value(), c.reached) << c.name;
        if (c.reached) {
            EXPECT_EQ(f.metres_from(grid, start), 2.0f) << c.name;
        }
    }

    const Grid bastion = picture({"...", "#B#", "..."});
    GateAccess access;
    // One mask per seat with a bit per bastion slot. The wall here holds slot 1 of seat 0, so bit
    // 0 leaves it shut and bit 1 lets the body through.
    access.bastions_open = {0b01, 0, 0, 0};
    EXPECT_FALSE(FlowField::build(bastion, at(1, 2), 0, access).metres_from(bastion, at(1, 0)));
    access.bastions_open = {0b10, 0, 0, 0};
    EXPECT_EQ(FlowField::build(bastion, at(1, 2), 0, access).metres_from(bastion, at(1, 0)), 2.0f);
}

TEST(FlowFieldBuild, WoodsScaleTheStepByTheirPerMilleCost) {
    const Grid grid = picture({".,,,", "####", "####", "####"});
    struct Case {
        std::uint16_t woods;
        std::vector<std::optional<std::uint32_t>> costs;  // columns 1..3 of row 0
    };
    // A step is scaled by the mean per-mille cost of the two cells it joins, open ground being
    // 1000, and rounded. At 2000 the first step is (10 * 3000 + 1000) / 2000 = 15 and the later
    // ones (10 * 4000 + 1000) / 2000 = 20. A cost of 0 shuts the woods instead of making them
    // free.
    const Case cases[] = {
        {2000, {15, 35, 55}},
        {1000, {10, 20, 30}},
        {500, {8, 13, 18}},  // (10 * 1500 + 1000) / 2000 = 8, then (10 * 1000 + 1000) / 2000 = 5
        {0, {std::nullopt, std::nullopt, std::nullopt}},
    };
    for (const Case& c : cases) {
        GateAccess access;
        access.woods_cost = c.woods;
        const FlowField f = FlowField::build(grid, at(0, 0), 0, access);
        for (std::int32_t col = 1; col <= 3; ++col)
            EXPECT_EQ(cost_at(f, {col, 0}), c.costs[col - 1]) << c.woods << " column " << col;
    }
}

TEST(FlowFieldBuild, BodiesPayFourTimesForCellsWithoutClearance) {
    std::vector<std::string> rows(9, std::string(9, '.'));
    rows[4][4] = '#';
    const Grid grid = picture(rows);
    const Vec2 goal = at(4, 6);
    GateAccess wide;
    wide.body = 2;
    const FlowField big = FlowField::build(grid, goal, 0, wide);
    const FlowField small = FlowField::build(grid, goal, 0, GateAccess{});
    // (4, 5) touches the wall at (4, 4); every way into it does.
    EXPECT_EQ(cost_at(small, {4, 5}), 10u);
    // The surcharge depends on the cell being entered, so the step costs 10 * 4 = 40 even though
    // the goal cell (4, 6) has room.
    EXPECT_EQ(cost_at(big, {4, 5}), 40u);
    // (4, 7) has room all round.
    EXPECT_EQ(cost_at(big, {4, 7}), 10u);
    // (4, 8) lies on the grid's edge: its footprint leaves the grid.
    EXPECT_EQ(cost_at(big, {4, 8}), 50u);
    // Tight, not forbidden: the far side of the wall is still reached.
    EXPECT_TRUE(big.step_at({4, 3}).has_value());

    // A body wider than the whole grid finds no clear cell, yet moves.
    const Grid tiny = picture({"...", "...", "..."}, 0.01f);
    GateAccess huge;
    huge.body = 4;
    const FlowField f = FlowField::build(tiny, {0.005f, 0.005f}, 0, huge);
    // With no clear cell to enter, a straight step costs 10 * 4 = 40, and the whole grid is still
    // reached.
    EXPECT_EQ(cost_at(f, {1, 0}), 40u);
    EXPECT_EQ(f.reached(), 8u);
}

TEST(FlowFieldBuild, BoundKeepsTheSearchWithinItsSquare) {
    const Grid grid = open_grid(30);
    struct Case {
        Cell goal;
        std::int32_t bound;
        std::size_t reached;
    };
    // The square has 2 * 8 + 1 = 17 cells a side. Around (2, 27) the grid leaves columns 0 to 10
    // and rows 19 to 29, 11 of each. With a bound of zero or less the goal is still set but
    // nothing else is reached, and the largest int must not overflow when combined with the goal's
    // coordinates.
    const Case cases[] = {
        {{15, 15}, 8, 17 * 17 - 1},
        {{2, 27}, 8, 11 * 11 - 1},  // clipped by the grid's edges
        {{15, 15}, 0, 0},
        {{15, 15}, -3, 0},
        {{15, 15}, std::numeric_limits<std::int32_t>::max(), 30 * 30 - 1},
    };
    for (const Case& c : cases) {
        const FlowField f = FlowField::build_within(grid, at(c.goal.column, c.goal.row), 0, GateAccess{}, c.bound);
        EXPECT_EQ(f.goal(), c.goal);
        EXPECT_EQ(f.reached(), c.reached) << c.bound;
        for (std::int32_t r = 0; r < 30; ++r)
            for (std::int32_t col = 0; col < 30; ++col) {
                const bool inside = std::max(std::abs(col - c.goal.column), std::abs(r - c.goal.row)) <= c.bound;
                EXPECT_EQ(f.step_at({col, r}).has_value(), inside && !(Cell{col, r} == c.goal))
                    << col << "," << r << " bound " << c.bound;
            }
    }
    // Bounded storage covers the square only.
    const FlowField bounded = FlowField::build_within(grid, at(15, 15), 0, GateAccess{}, 8);
    EXPECT_EQ(bounded.bytes(), 17u * 17u * 5u);

    // The bound counts from the chosen goal, not from the blocked goal point.
    std::vector<std::string> rows(30, std::string(30, '.'));
    // Row 10 is a wall, so the goal (15, 10) moves to row 9, the lower of the two nearest rows.
    // Counted from there, a bound of 2 takes in row 7, which is 3 from the point asked for, and
    // leaves out row 6.
    for (int c = 0; c < 30; ++c) rows[10][c] = '#';
    const Grid walled = picture(rows);
    const FlowField snapped = FlowField::build_within(walled, at(15, 10), 0, GateAccess{}, 2);
    EXPECT_EQ(snapped.goal(), (Cell{15, 9}));
    EXPECT_TRUE(snapped.step_at({15, 7}).has_value());
    EXPECT_FALSE(snapped.step_at({15, 6}).has_value());
}

// An independent search for comparison: a binary heap ordered by (cost,
// push order) with the same step rules, written for clarity, not speed.
struct Reference {
    std::vector<std::uint32_t> cost;
    // Index in step_offsets of the step that leads into the cell, pointing away from the goal; -1
    // for the goal and for unreached cells.
    std::vector<int> dir;
};

// Price of entering `to` from `from` by step k, where 0 to 3 are straight and 4 to 7 diagonal. The
// search runs outwards, so `from` is the cell nearer the goal. Woods are scaled before the
// surcharge, and the order shows in the rounding: at 700, a straight step from open ground into
// woods costs 9, then 9 * 4 = 36, while scaling 40 would give 34.
std::uint32_t step_cost(const Grid& grid, const GateAccess& a, std::uint8_t seat, Cell from, Cell to, int k) {
    std::uint32_t step = k < 4 ? 10 : 14;
    const std::uint32_t w = a.woods_cost;
    const auto f = [&](Cell c) -> std::uint32_t {
        return grid.terrain_at(c.column, c.row).kind == Kind::Woods ? w : 1000;
    };
    if (w != 0 && w != 1000) step = (step * (f(from) + f(to)) + 1000) / 2000;
    if (a.body != 0) {
        for (const Cell& o : footprint(a.body, grid.cell_m())) {
            const Cell c{to.column + o.column, to.row + o.row};
            // contains comes first so that terrain_at is not asked for a cell off the grid. The
            // first unclear cell settles it: the factor 4 is charged once, however many cells are
            // in the way.
            if (!grid.contains(c.column, c.row) ||
                !sim::pathing::passable(grid.terrain_at(c.column, c.row), a, seat)) {
                return step * 4;
            }
        }
    }
    return step;
}

// Plain Dijkstra outwards from an already snapped goal. Equal costs leave the heap in the order
// they were pushed, and an equal cost does not replace an earlier one, so the direction kept for a
// cell is that of the first cheapest path pushed to it.
Reference reference(const Grid& grid, Cell goal, const GateAccess& a, std::uint8_t seat) {
    const auto side = static_cast<std::int32_t>(grid.side());
    Reference out{std::vector<std::uint32_t>(side * side, UINT32_MAX), std::vector<int>(side * side, -1)};
    using Item = std::tuple<std::uint32_t, std::uint64_t, std::int32_t>;  // cost, order, index
    std::priority_queue<Item, std::vector<Item>, std::greater<>> heap;
    std::uint64_t order = 0;
    const auto ok = [&](std::int32_t c, std::int32_t r) {
        return grid.contains(c, r) && sim::pathing::passable(grid.terrain_at(c, r), a, seat);
    };
    out.cost[goal.column + goal.row * side] = 0;
    heap.emplace(0, order++, goal.column + goal.row * side);
    while (!heap.empty()) {
        const auto [cost, o, i] = heap.top();
        heap.pop();
        // A cell pushed again at a lower cost leaves its older entry in the heap; that one is
        // skipped when it surfaces.
        if (cost > out.cost[i]) continue;
        const Cell c{i % side, i / side};
        for (int k = 0; k < 8; ++k) {
            const int dx = sim::map::grid::step_offsets[k][0];
            const int dy = sim::map::grid::step_offsets[k][1];
            const Cell n{c.column + dx, c.row + dy};
            if (!ok(n.column, n.row)) continue;
            // For a diagonal, both cells beside it must be passable, or the step would cut a
            // corner.
            if (k >= 4 && !(ok(c.column + dx, c.row) && ok(c.column, c.row + dy))) continue;
            const std::uint32_t total = cost + step_cost(grid, a, seat, c, n, k);
            const std::int32_t ni = n.column + n.row * side;
            if (total < out.cost[ni]) {
                out.cost[ni] = total;
                out.dir[ni] = k;
                heap.emplace(total, order++, ni);
            }
        }
    }
    return out;
}

// The C++ standard fixes the output of mt19937 for a seed, and the plain modulo avoids the library
// distributions, whose results may differ between implementations. A seed therefore stands for the
// same grid everywhere.
Grid random_grid(std::uint32_t side, std::uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<std::string> rows(side, std::string(side, '.'));
    for (auto& row : rows)
        for (char& ch : row) {
            const auto roll = rng() % 100;
            ch = roll < 12 ? '#' : roll < 30 ? ',' : roll < 32 ? '1' : roll < 33 ? '2' : '.';
        }
    return picture(rows);
}

TEST(FlowFieldBuild, EveryStepLeadsDownhillToTheGoalLikeAPlainDijkstra) {
    const Grid grid = random_grid(48, 20261217);
    struct Case {
        std::uint16_t woods;
        std::uint8_t body;
        std::uint8_t seat;
        bool own_gate;
    };
    // The rows mix closed (0), cheap (700), neutral (1000) and dear woods up to the 16-bit limit
    // with the five body classes, and take seats with and without a right to the gates on the
    // grid.
    const Case cases[] = {
        {0, 0, neutral_seat, false},
        {2000, 2, 1, true},
        {700, 1, 2, true},
        {65535, 4, 1, false},
        {1000, 3, neutral_seat, false},
    };
    for (const Case& c : cases) {
        GateAccess access;
        access.woods_cost = c.woods;
        access.body = c.body;
        access.own_gate = c.own_gate;
        const FlowField f = FlowField::build(grid, at(24, 24), c.seat, access);
        ASSERT_TRUE(f.goal().has_value());
        // The centre cell may be impassable and the goal snapped, so the reference starts from the
        // goal the field chose.
        const Cell goal = *f.goal();
        const Reference ref = reference(grid, goal, access, c.seat);
        std::size_t reached = 0;
        for (std::int32_t r = 0; r < 48; ++r)
            for (std::int32_t col = 0; col < 48; ++col) {
                const std::size_t i = static_cast<std::size_t>(col + r * 48);
                const auto s = f.step_at({col, r});
                const bool is_goal = Cell{col, r} == goal;
                ASSERT_EQ(s.has_value(), !is_goal && ref.dir[i] >= 0) << col << "," << r;
                if (!s) continue;
                ++reached;
                EXPECT_EQ(s->cost, ref.cost[i]) << col << "," << r;
                const int k = ref.dir[i];
                EXPECT_EQ(s->next, (Cell{col - sim::map::grid::step_offsets[k][0],
                                         r - sim::map::grid::step_offsets[k][1]}))
                    << "equal-cost ties go to the first path pushed";
                // Walk to the goal: every step is a passable neighbour, costs
                // fall strictly, and each drop is that step's cost.
                Cell here{col, r};
                std::uint32_t cost = s->cost;
                // The guard ends the walk if the steps ever formed a loop: a path without repeats
                // has fewer than 48 * 48 steps.
                for (int guard = 0; !(here == goal); ++guard) {
                    ASSERT_LT(guard, 48 * 48);
                    const auto step = f.step_at(here);
                    ASSERT_TRUE(step.has_value());
                    const Cell next = step->next;
                    const int dx = here.column - next.column;
                    const int dy = here.row - next.row;
                    // Looks up the step that leads from next to here, the outward direction in
                    // which the cost was charged. An index of 8 means the two cells are not
                    // neighbours.
                    const auto k2 = std::find_if(std::begin(sim::map::grid::step_offsets),
                                                 std::end(sim::map::grid::step_offsets),
                                                 [&](const auto& o) { return o[0] == dx && o[1] == dy; }) -
                                    std::begin(sim::map::grid::step_offsets);
                    ASSERT_LT(k2, 8);
                    const auto next_cost = cost_at(f, next);
                    ASSERT_TRUE(next_cost.has_value());
                    ASSERT_LT(*next_cost, cost);
                    EXPECT_EQ(cost - *next_cost, step_cost(grid, access, c.seat, next, here, static_cast<int>(k2)));
                    here = next;
                    cost = *next_cost;
                }
            }
        EXPECT_EQ(f.reached(), reached);
        EXPECT_GT(reached, 500u) << "the grid should leave most cells connected";
    }
}

TEST(FlowFieldBuild, UnboundedStorageIsFiveBytesPerCell) {
    const Grid grid = open_grid(220);
    const FlowField f = FlowField::build(grid, at(3, 3), 0, GateAccess{});
    EXPECT_EQ(f.reached(), 220u * 220u - 1);
    // 48400 cells * 5 = 242000 bytes, the goal's cell included although it has no step.
    EXPECT_EQ(f.bytes(), 220u * 220u * 5u);
    EXPECT_EQ(FlowField{}.bytes(), 0u);
}

}  // namespace
