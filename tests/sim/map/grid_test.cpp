/*
 * Checks the terrain grid on small hand-drawn maps and on one sample quarter of a larger map. The
 * quarter tests go step by step: probe classifies a point for a single quarter, combine merges
 * four such samples into one Terrain, and rasterize builds a whole grid whose quarters must be
 * turns of each other. The walking tests hand a grid or a terrain to the pathing functions
 * together with a GateAccess that states which gates, bastions and woods are open. Gate and
 * bastion indices hold the seat in the low byte, and bastions add their slot in the bits above.
 */
#include "sim/map/grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "sim/pathing/gate_access.h"

namespace {

using sim::Vec2;
using sim::map::grid::Cell;
using sim::map::grid::combine;
using sim::map::grid::Grid;
using sim::map::grid::Kind;
using sim::map::grid::QuarterSample;
using sim::map::grid::QuarterShapes;
using sim::map::grid::Terrain;
using sim::pathing::GateAccess;
using S = QuarterSample::Kind;

constexpr float nan = std::numeric_limits<float>::quiet_NaN();

// A grid from a picture: one string per row, row 0 first, in the picture's
// own characters ("b" is seat 0's bastion slot 0).
Grid grid_of(const std::vector<std::string>& rows, float cell_m = 1.0f) {
    // The row count serves as the width too, so pictures must be square.
    const auto side = static_cast<std::uint32_t>(rows.size());
    std::vector<Terrain> cells;
    for (const std::string& row : rows) {
        // A non-fatal check, because ASSERT macros cannot be used in a function that returns a
        // value.
        EXPECT_EQ(row.size(), side);
        for (char ch : row) {
            switch (ch) {
                case '.': cells.push_back({Kind::Open, 0}); break;
                case ',': cells.push_back({Kind::Woods, 0}); break;
                case '~': cells.push_back({Kind::Water, 0}); break;
                case 'o': cells.push_back({Kind::Footing, 0}); break;
                case 'b': cells.push_back({Kind::Bastion, 0}); break;
                // The digit is the seat that owns the gate: '2' becomes index 2.
                case '0': case '1': case '2': case '3':
                    cells.push_back({Kind::Gate, static_cast<std::uint16_t>(ch - '0')});
                    break;
                // Any other character lands here, including the '#' used in the pictures below.
                default: cells.push_back({Kind::Blocked, 0});
            }
        }
    }
    return *Grid::from_cells(std::move(cells), side, cell_m);
}

TEST(Grid, FromCellsChecksItsInvariant) {
    // Two by two needs exactly four cells; the next lines break the count and then the cell size.
    EXPECT_TRUE(Grid::from_cells(std::vector<Terrain>(4), 2, 1.0f));
    EXPECT_FALSE(Grid::from_cells(std::vector<Terrain>(3), 2, 1.0f));
    EXPECT_FALSE(Grid::from_cells(std::vector<Terrain>(4), 2, 0.0f));
    // NaN fails every ordered comparison, so a check written as cell_m <= 0 would let it through.
    EXPECT_FALSE(Grid::from_cells(std::vector<Terrain>(4), 2, nan));
}

TEST(Grid, LookupsOffTheGridAreBlocked) {
    const Grid g = grid_of({"..", ".."});
    EXPECT_EQ(g.terrain_at(-1, 0), Terrain{});
    // -0.1 has to round down to cell -1; truncation toward zero would wrongly find cell 0.
    EXPECT_EQ(g.terrain({-0.1f, 0.5f}), Terrain{});
    // Two cells of 1 m cover 0 up to but not including 2, so 2.0 is the first coordinate outside.
    EXPECT_EQ(g.terrain({2.0f, 0.5f}), Terrain{});
    EXPECT_EQ(g.terrain({0.5f, 0.5f}).kind, Kind::Open);
    EXPECT_EQ(g.cell_of({nan, 1.5f}), (Cell{0, 1}));
    EXPECT_FALSE(g.cell_of({-0.01f, 0.0f}));
    // Huge values are clamped to the int32 limits, since converting an out-of-range float to an
    // integer is undefined in C++.
    EXPECT_EQ(g.raw_cell_of({std::numeric_limits<float>::infinity(), -1e30f}),
              (Cell{std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min()}));
}

TEST(Grid, RasterizeSizesTheCellsToTheMap) {
    const QuarterShapes none;
    const Grid tiny = Grid::rasterize(0.4f, none);
    EXPECT_EQ(tiny.side(), 1u);
    EXPECT_EQ(tiny.cell_m(), 0.4f);
    // The side is rounded up and the cells shrink to fit: 100.5 m gives 101 cells of about 0.995
    // m, so the grid ends exactly at the map's edge.
    const Grid odd = Grid::rasterize(100.5f, none);
    EXPECT_EQ(odd.side(), 101u);
    EXPECT_EQ(odd.cell_m(), 100.5f / 101.0f);
    EXPECT_EQ(odd.cells().size(), 101u * 101u);
}

TEST(Grid, CombineTakesTheFirstRuleThatApplies) {
    struct Case {
        QuarterSample s[4];
        Terrain want;
    };
    const QuarterSample blocked{S::Blocked, 0}, open{S::Open, 0}, wild{S::Wild, 0}, enclosed{S::Enclosed, 0},
        gate{S::Gate, 0}, bastion1{S::Bastion, 1};
    // The position in s is the seat and the sample's own index is the slot, so bastion1 in third
    // place becomes 2 | (1 << 8) = 258. Going down the list, blocked beats bastion, bastion beats
    // gate, gate beats open and open beats enclosed. Enclosed among wild samples gives blocked,
    // and four wild ones give woods.
    const Case cases[] = {
        {{open, gate, bastion1, blocked}, {Kind::Blocked, 0}},
        {{open, gate, bastion1, wild}, {Kind::Bastion, 2 | (1 << 8)}},
        {{open, gate, wild, wild}, {Kind::Gate, 1}},  // a gate in seat 1's quarter, open in seat 0's
        {{enclosed, open, wild, wild}, {Kind::Open, 0}},
        {{enclosed, wild, wild, wild}, {Kind::Blocked, 0}},
        {{wild, wild, wild, wild}, {Kind::Woods, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(combine(c.s), c.want);
}

// Seat 0's quarter of a 100 m map: a wall from (60, 30) to (90, 30) with its
// gate at (75, 30), the courtyard below it.
QuarterShapes sample_quarter() {
    // The wall band spans y from 29 to 31 and the gate x from 72 to 78. The probe points below
    // depend on these numbers.
    QuarterShapes q;
    q.courtyard = {{60, 0}, {90, 0}, {90, 30}, {60, 30}};
    q.wall_start = {60, 30};
    q.wall_end = {90, 30};
    q.gate = {75, 30};
    q.wall_half_m = 1.0f;
    q.gate_half_m = 3.0f;
    q.bastions = {{{70, 30}, {1, 0}, 1.5f, 2.0f}, {{80, 30}, {1, 0}, 1.5f, 2.0f}};
    q.blocked_circles = {{{65, 10}, 2.0f}};
    q.forecourt = {{75, 40}, 5.0f};
    q.centre = {50, 50};
    q.middle_radius_m = 10.0f;
    q.lanes = {{{{75, 40}, {55, 55}}, 2.0f}};
    q.den_circles = {{{20, 20}, 4.0f}};
    return q;
}

TEST(Grid, ProbeOrder) {
    const QuarterShapes q = sample_quarter();
    struct Case {
        Vec2 p;
        QuarterSample want;
    };
    // Several points lie in two shapes at once to show which one wins. Others lie in just one:
    // (75, 43) is 3 m from the forecourt's centre but 2.4 m from the lane, outside its 2 m, while
    // (65, 47.5) is on the lane's middle line and clear of both circles.
    const Case cases[] = {
        {{65, 10}, {S::Blocked, 0}},   // a shop circle inside the courtyard
        {{70.5f, 30.5f}, {S::Bastion, 0}},
        {{80, 31.5f}, {S::Bastion, 1}},  // the bastion reaches past the wall band
        {{75, 30.5f}, {S::Gate, 0}},
        {{62, 30.5f}, {S::Blocked, 0}},  // wall band away from the gate
        {{85, 15}, {S::Open, 0}},        // courtyard
        {{75, 43}, {S::Open, 0}},        // forecourt
        {{50, 59}, {S::Open, 0}},        // middle circle
        {{21, 21}, {S::Open, 0}},        // den clearing
        {{65, 47.5f}, {S::Open, 0}},     // lane
        {{95, 10}, {S::Enclosed, 0}},    // the courtyard's side of the wall line
        {{95, 60}, {S::Wild, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(q.probe(c.p), c.want) << c.p.x << "," << c.p.y;
    EXPECT_FALSE(q.behind_wall({50, 30}));  // on the wall line itself
}

TEST(Grid, ZeroLengthWallIsAllGateNearItsStart) {
    QuarterShapes q;
    q.wall_start = q.wall_end = {10, 10};
    q.gate = {30, 30};
    q.wall_half_m = 1.0f;
    q.gate_half_m = 0.0f;
    // The point is about 0.71 m from the collapsed wall, inside its 1 m band. The gate is far
    // away, yet a half width of 0 is enough, as if the offset along a wall without direction were
    // 0; a negative width then rules the gate out.
    EXPECT_EQ(q.probe({10.5f, 10.5f}).kind, S::Gate);
    q.gate_half_m = -1.0f;
    EXPECT_EQ(q.probe({10.5f, 10.5f}).kind, S::Blocked);
}

TEST(Grid, RasterizedQuartersAreTurnsOfEachOther) {
    const Grid g = Grid::rasterize(100.0f, sample_quarter());
    const auto side = static_cast<std::int32_t>(g.side());
    for (std::int32_t r = 0; r < side; ++r) {
        for (std::int32_t c = 0; c < side; ++c) {
            const Terrain here = g.terrain_at(c, r);
            // A quarter turn takes cell (c, r) to (side - 1 - r, c). With 100 cells a side, (75,
            // 30) goes to (69, 75).
            const Terrain turned = g.terrain_at(side - 1 - r, c);
            // Fatal, so that a broken turn does not report thousands of cells.
            ASSERT_EQ(turned.kind, here.kind) << c << "," << r;
            if (here.kind == Kind::Gate || here.kind == Kind::Bastion) {
                // The seat moves on by one with each turn; the slot stays.
                EXPECT_EQ(turned.index & 0xff, ((here.index & 0xff) + 1) % 4);
                EXPECT_EQ(turned.index >> 8, here.index >> 8);
            }
        }
    }
    // Symmetry alone would also hold if all seats were shifted by one; this fixes seat 0's gate in
    // its place.
    EXPECT_EQ(g.terrain({75.5f, 30.5f}), (Terrain{Kind::Gate, 0}));
}

TEST(Grid, ObstaclesAndFootingsCoverOnlyOpenGround) {
    const Grid g = grid_of({".,#", "...", "..."});
    // Cell centres (1.5, 0.5) and (0.5, 1.5) are both exactly 1 m away. The second becomes
    // blocked, so the radius is inclusive, while the first is woods and stays as it was.
    const Grid o = g.with_obstacles({{{0.5f, 0.5f}, 1.0f}});
    EXPECT_EQ(o.picture(), "#,#\n#..\n...\n");
    const Grid f = g.with_footings({{{1.5f, 1.5f}, 0.5f}});
    EXPECT_EQ(f.picture(), ".,#\n.o.\n...\n");
    EXPECT_EQ(g.picture(), ".,#\n...\n...\n");  // the input is left alone
}

TEST(Grid, NeighboursNeverCutCorners) {
    const Grid g = grid_of({"..#", "...", "..."});
    const GateAccess none;
    // Only three of the eight neighbours of a corner cell are on the grid. The checks also fix the
    // order, straight steps before the diagonal.
    const auto corner = sim::pathing::neighbours(g, 0, 0, none, 0);
    ASSERT_EQ(corner.size(), 3u);
    EXPECT_EQ(corner[0].cell, (Cell{1, 0}));
    EXPECT_EQ(corner[1].cell, (Cell{0, 1}));
    EXPECT_EQ(corner[2].cell, (Cell{1, 1}));
    EXPECT_EQ(corner[2].cost, 14u);
    // (1, 0) -> (2, 1): the diagonal cell is open, but its side cell (2, 0)
    // is blocked, so the step would cut the corner.
    for (const auto& s : sim::pathing::neighbours(g, 1, 0, none, 0)) EXPECT_NE(s.cell, (Cell{2, 1}));
}

TEST(Grid, PassabilityFollowsTheWalkersRights) {
    struct Case {
        Terrain t;
        GateAccess access;
        std::uint8_t seat;
        bool passable;
    };
    GateAccess open1;
    open1.gates_open[1] = true;
    GateAccess own;
    own.own_gate = true;
    GateAccess woods;
    woods.woods_cost = 1000;
    GateAccess bastion;
    // Bit 1 of entry 2 opens slot 1 of seat 2's bastions and leaves slot 0 closed.
    bastion.bastions_open[2] = 0b10;
    // An open gate admits any walker, even seat 255, whereas own_gate helps only when the walker's
    // seat equals the gate's index. The bastion with low byte 7 belongs to none of the four seats
    // and must be refused.
    const Case cases[] = {
        {{Kind::Open, 0}, {}, 255, true},
        {{Kind::Gate, 1}, {}, 1, false},
        {{Kind::Gate, 1}, open1, 255, true},
        {{Kind::Gate, 1}, own, 1, true},
        {{Kind::Gate, 1}, own, 255, false},
        {{Kind::Gate, 1}, own, 2, false},
        {{Kind::Woods, 0}, {}, 0, false},
        {{Kind::Woods, 0}, woods, 0, true},
        {{Kind::Bastion, 2 | (1 << 8)}, bastion, 0, true},
        {{Kind::Bastion, 2 | (0 << 8)}, bastion, 0, false},
        {{Kind::Bastion, 7 | (1 << 8)}, bastion, 0, false},
        {{Kind::Water, 0}, woods, 0, false},
        {{Kind::Footing, 0}, woods, 0, false},
        {{Kind::Blocked, 0}, woods, 0, false},
    };
    // The casts make the output numeric, since a uint8_t would be streamed as a character.
    for (const Case& c : cases)
        EXPECT_EQ(sim::pathing::passable(c.t, c.access, c.seat), c.passable)
            << static_cast<int>(c.t.kind) << " " << c.t.index << " seat " << int(c.seat);
}

TEST(Grid, OpenWithinMeasuresFromTheCellCentre) {
    const Grid g = grid_of({"#####", "#####", "##.##", "#####", "#####"});
    struct Case {
        Vec2 p;
        float radius;
        bool want;
    };
    // The only walkable cell is (2, 2), with its centre at (2.5, 2.5). From (0.5, 2.5) that is
    // exactly 2 m, so the limit is inclusive. The radius of 1e30 checks that a search far wider
    // than the grid still works.
    const Case cases[] = {
        {{2.9f, 2.1f}, 0.0f, true},    // own cell walkable
        {{1.5f, 1.5f}, 0.0f, false},
        {{1.5f, 1.5f}, 1.41f, false},  // diagonal centre is sqrt(2) away
        {{1.5f, 1.5f}, 1.42f, true},
        {{1.9f, 1.9f}, 1.42f, true},   // from the cell centre, not the point
        {{0.5f, 2.5f}, 2.0f, true},
        {{0.5f, 2.5f}, -1.0f, false},
        {{-0.5f, 2.5f}, 100.0f, false},  // off the grid
        {{0.5f, 0.5f}, nan, false},
        {{0.5f, 0.5f}, 1e30f, true},
    };
    for (const Case& c : cases) EXPECT_EQ(g.open_within(c.p, c.radius), c.want) << c.p.x << "," << c.p.y << " r " << c.radius;
}

TEST(Grid, PictureCharacters) {
    std::vector<Terrain> cells = {{Kind::Blocked, 0}, {Kind::Open, 0},  {Kind::Gate, 3},
                                  {Kind::Woods, 0},   {Kind::Water, 0}, {Kind::Footing, 0},
                                  {Kind::Bastion, 0x102}, {Kind::Gate, 0}, {Kind::Open, 0}};
    // Gates are drawn as their seat digit, but a bastion is a plain b: 0x102, slot 1 of seat 2,
    // loses both numbers, so grid_of could not restore it from the picture.
    EXPECT_EQ(Grid::from_cells(cells, 3, 1.0f)->picture(), "#.3\n,~o\nb0.\n");
}

}  // namespace
