// Building the battlefield from the game data: bases turned by seat, camp
// sites quarter by quarter, and the terrain grid the same in every quarter.
#include "sim/map/map.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <set>

#include "data/load.h"
#include "sim/map/geometry.h"
#include "sim/map/land.h"
#include "core/numtext.h"
#include "default_content.h"

namespace {

using sim::Vec2;
using sim::map::grid::Kind;
using sim::map::grid::Terrain;

using sim_test::default_data;

// Builds the default map on the first call and hands out the same object by const reference
// afterwards. A failed build throws with the error's text, which gtest reports as a failure of the
// calling test. The static then stays uninitialised, so the next call tries again.
const sim::map::MapGeometry& default_map() {
    static const sim::map::MapGeometry map = [] {
        auto built = sim::map::build(default_data());
        if (!built) throw std::runtime_error(built.error().message());
        return *built;
    }();
    return map;
}

TEST(MapBuild, RefusesAnyPlayerCountButFour) {
    for (std::uint32_t players : {0u, 3u, 5u}) {
        // A copy, so the change to players reaches neither the default data nor the next pass of
        // the loop.
        auto data = default_data();
        data.rules.match.players = players;
        const auto built = sim::map::build(data);
        ASSERT_FALSE(built);
        // std::get throws when the error holds another alternative, so this checks the kind of
        // error as well as the number it carries.
        EXPECT_EQ(std::get<sim::map::MapError::Players>(built.error().value).players, players);
        EXPECT_EQ(built.error().message(),
                  "the map layout supports 4 players, not " + std::to_string(players));
    }
}

// The grid has about a cell per square metre; a map past the cell budget is
// refused before anything is allocated, and the largest one allowed builds.
TEST(MapBuild, RefusesAGridPastTheCellBudget) {
    // 2000.6 m comes to 2001 cells a side, and 2001 * 2001 = 4004001 is just past the budget. 1e30
    // and infinity fit no built-in integer type, so the size has to be judged before it is turned
    // into a cell count.
    for (float size : {15000.0f, 2000.6f, 1e30f, std::numeric_limits<float>::infinity()}) {
        auto data = default_data();
        data.map.size_m = size;
        const auto built = sim::map::build(data);
        ASSERT_FALSE(built) << size;
        EXPECT_EQ(built.error().message(), "a map of " + core::numtext::plain_f32(size) +
                                               " m is past the budget of 4000000 grid cells");
    }
    auto data = default_data();
    // The other side of the limit: 2000.4 rounds down to 2000 cells a side, and 2000 * 2000 =
    // 4000000 is exactly on the budget, which still passes.
    data.map.size_m = 2000.4f;
    const auto built = sim::map::build(data);
    ASSERT_TRUE(built) << built.error().message();
    EXPECT_EQ(built->grid.side(), 2000u);
}

TEST(MapBuild, SeatsBasesAreQuarterTurnsOfSeatZeros) {
    auto data = default_data();
    const Vec2 c{110, 110};
    data.map.layout.gate = {c.x + 10, c.y - 40};
    // Two quarter turns negate both offsets from the centre: (+10, -40) becomes (-10, +40).
    EXPECT_EQ(sim::map::base(data, 2, c).gate, (Vec2{c.x - 10, c.y + 40}));
    EXPECT_EQ(sim::map::base(data, 6, c).gate, (Vec2{c.x - 10, c.y + 40}));  // seat & 3

    const auto& map = default_map();
    ASSERT_EQ(map.bases.size(), 4u);
    const auto& b0 = map.bases[0];
    for (std::uint8_t k = 0; k < 4; ++k) {
        const auto& b = map.bases[k];
        EXPECT_EQ(b.seat, k);
        const auto turn = [&](Vec2 p) { return sim::map::geometry::rotate_quarters(p, map.centre, k); };
        EXPECT_EQ(b.gate, turn(b0.gate));
        EXPECT_EQ(b.wonder, turn(b0.wonder));
        ASSERT_EQ(b.towers.size(), b0.towers.size());
        for (std::size_t i = 0; i < b.towers.size(); ++i) EXPECT_EQ(b.towers[i], turn(b0.towers[i]));
        EXPECT_EQ(b.gate_towers[1], turn(b0.gate_towers[1]));
        EXPECT_EQ(b.spawn_points[0], turn(b0.spawn_points[0]));
        EXPECT_EQ(b.shops[1].radius_m, b0.shops[1].radius_m);
    }
    // Eight towers: the side corridor's are listed too.
    EXPECT_EQ(b0.towers.size(), 8u);
}

TEST(MapBuild, SpawnPointsAndGateTowers) {
    auto data = default_data();
    auto& layout = data.map.layout;
    layout.spawn_pads = {{166, 54}, {166, 44}};
    layout.gate = {166, 54};
    layout.spawn_ring_m = 4;
    const Vec2 c{110, 110};
    const auto b = sim::map::base(data, 0, c);
    EXPECT_EQ(b.spawn_points[0], (Vec2{170, 54}));  // a pad on the gate spawns toward +x
    // This pad lies 10 m from the gate along y, so its spawn point is 4 m from the pad towards the
    // gate: 44 + 4 = 48.
    EXPECT_EQ(b.spawn_points[1], (Vec2{166, 48}));

    // A wall whose two ends coincide gives no direction to set the towers along, so both fall back
    // to the gate point. The base is seat 1's, so the comparison is with that seat's turned gate.
    layout.wall = {{{166, 54}, {166, 54}}};
    const auto still = sim::map::base(data, 1, c);
    EXPECT_EQ(still.gate_towers[0], still.gate);
    EXPECT_EQ(still.gate_towers[1], still.gate);

    // The wall runs along x with the gate at 166, and the towers stand 6 m to either side: 166 - 6
    // = 160 and 166 + 6 = 172. Slot 0 is the one towards the wall's first end.
    layout.wall = {{{160, 54}, {180, 54}}};
    data.map.gate_passage_m = 6;
    layout.gate_bastion_m = 3;
    const auto wide = sim::map::base(data, 0, c);
    EXPECT_EQ(wide.gate_towers[0], (Vec2{160, 54}));
    EXPECT_EQ(wide.gate_towers[1], (Vec2{172, 54}));
}

TEST(MapBuild, CampSitesQuarterByQuarter) {
    const auto& data = default_data();
    const auto& map = default_map();
    const auto& dens = data.map.layout.dens;
    ASSERT_EQ(dens.size(), 2u);
    ASSERT_EQ(map.camps.size(), 8u);
    // Camps are stored quarter by quarter, with the dens in layout order inside each quarter, so
    // with two dens camps[3] is quarter 1, den 1.
    for (unsigned k = 0; k < 4; ++k) {
        for (std::size_t d = 0; d < dens.size(); ++d) {
            const auto& site = map.camps[k * dens.size() + d];
            const Vec2 clearing{dens[d].clearing.centre[0], dens[d].clearing.centre[1]};
            EXPECT_EQ(site.centre, sim::map::geometry::rotate_quarters(clearing, map.centre, k));
            EXPECT_EQ(site.radius_m, dens[d].clearing.radius_m);
            EXPECT_EQ(site.barbarians, dens[d].barbarians);
            EXPECT_NEAR(sim::map::geometry::length(site.facing), 1.0f, 1e-6f);
        }
    }
    // Both default dens' paths start at their own clearing centre: no
    // direction, so every site takes the fixed fallback, unturned.
    for (const auto& site : map.camps) EXPECT_EQ(site.facing, (Vec2{0, 1}));

    auto pathed = data;
    // This path runs straight along +y, so seat 0's site faces (0, 1). That equals the fixed
    // fallback, which is why seat 1's copy matters: a real direction is turned to (-1, 0), the
    // fallback is not.
    pathed.map.layout.dens[1].path = {{126, 40}, {126, 57}};
    const auto turned = sim::map::build(pathed);
    ASSERT_TRUE(turned);
    EXPECT_EQ(turned->camps[1].facing, (Vec2{0, 1}));
    EXPECT_EQ(turned->camps[3].facing, (Vec2{-1, 0}));  // seat 1's copy, a quarter turn on

    auto pathless = data;
    // An empty path is a different case from one without length: the camp then faces from its own
    // centre towards the map's centre.
    pathless.map.layout.dens[1].path.clear();
    const auto built = sim::map::build(pathless);
    ASSERT_TRUE(built);
    const Vec2 toward = sim::map::geometry::unit_or_zero(built->centre - built->camps[1].centre);
    EXPECT_EQ(built->camps[1].facing, toward);
}

TEST(MapBuild, DefaultMapMeasures) {
    const auto& map = default_map();
    EXPECT_EQ(map.centre, (Vec2{110, 110}));
    EXPECT_EQ(map.size_m, 220.0f);
    EXPECT_EQ(map.grid.side(), 220u);
    EXPECT_EQ(map.grid.cell_m(), 1.0f);
    EXPECT_EQ(map.centre_zone_radius_m, 16.0f);
    EXPECT_EQ(map.middle_radius_m, 32.0f);
}

// Every cell matches the cell a quarter turn on, seat numbers moving on by
// one: the four bases are the same ground.
TEST(MapBuild, DefaultGridIsFourFoldSymmetric) {
    const auto& g = default_map().grid;
    const auto side = static_cast<std::int32_t>(g.side());
    std::size_t checked = 0;
    for (std::int32_t r = 0; r < side; ++r) {
        for (std::int32_t c = 0; c < side; ++c) {
            const Terrain here = g.terrain_at(c, r);
            // A quarter turn takes cell (c, r) to (side - 1 - r, c); with side 220, (0, 0) goes to
            // (219, 0). Comparing one turn on is enough, since four such steps lead back to the
            // start.
            const Terrain turned = g.terrain_at(side - 1 - r, c);
            ASSERT_EQ(turned.kind, here.kind) << "cell " << c << "," << r << "\n" << g.picture();
            if (here.kind == Kind::Gate || here.kind == Kind::Bastion) {
                // The low byte of the index is the seat and wraps from 3 to 0; the high byte is
                // the bastion slot, which a turn must not change.
                ASSERT_EQ(turned.index & 0xff, ((here.index & 0xff) + 1) % 4);
                ASSERT_EQ(turned.index >> 8, here.index >> 8);
            }
            ++checked;
        }
    }
    // Guards against an empty grid, for which the loops above would pass without comparing
    // anything.
    EXPECT_EQ(checked, 220u * 220u);
}

TEST(MapBuild, DefaultGridHasEveryKindWhereTheLayoutPutsIt) {
    const auto& map = default_map();
    const auto& g = map.grid;
    const auto& b0 = map.bases[0];
    EXPECT_EQ(g.terrain(b0.gate), (Terrain{Kind::Gate, 0}));
    EXPECT_EQ(g.terrain(map.bases[3].gate), (Terrain{Kind::Gate, 3}));
    EXPECT_EQ(g.terrain(b0.gate_towers[0]), (Terrain{Kind::Bastion, 0}));
    EXPECT_EQ(g.terrain(map.bases[2].gate_towers[1]), (Terrain{Kind::Bastion, 2 | (1 << 8)}));
    EXPECT_EQ(g.terrain(b0.wonder).kind, Kind::Footing);
    EXPECT_EQ(g.terrain(b0.towers[0]).kind, Kind::Footing);
    EXPECT_EQ(g.terrain(b0.spawn_pads[0]).kind, Kind::Blocked);
    EXPECT_EQ(g.terrain(b0.shops[0].centre).kind, Kind::Blocked);
    EXPECT_EQ(g.terrain(map.centre).kind, Kind::Open);
    EXPECT_EQ(g.terrain(b0.forecourt_centre).kind, Kind::Open);
    std::set<Kind> kinds;
    // The set counts distinct kinds: open, woods, blocked, water, footing, gate and bastion make
    // seven, so a layout change that loses one shows here.
    for (const Terrain& t : g.cells()) kinds.insert(t.kind);
    EXPECT_EQ(kinds.size(), 7u) << g.picture();
    // Units come out of the pads' spawn points on walkable ground.
    for (const auto& b : map.bases)
        for (const Vec2& p : b.spawn_points) EXPECT_TRUE(g.terrain(p).walkable()) << p.x << "," << p.y;
}

TEST(MapBuild, ClosedSideCorridorsStayWoodsUnderTheirTowers) {
    auto data = default_data();
    const auto open = sim::map::build(data);
    data.map.side_corridors_open = false;
    const auto closed = sim::map::build(data);
    ASSERT_TRUE(open && closed);
    // Tower 4 stands in the side corridor. It is still listed when the corridor is closed, but the
    // ground under it gets no footing.
    const Vec2 side_tower = closed->bases[0].towers[4];
    EXPECT_EQ(closed->bases[0].towers.size(), 8u);
    EXPECT_EQ(open->grid.terrain(side_tower).kind, Kind::Footing);
    const Kind was = closed->grid.terrain(side_tower).kind;
    EXPECT_TRUE(was == Kind::Woods || was == Kind::Water) << static_cast<int>(was);
    EXPECT_EQ(closed->grid.terrain({159.5f, 95.5f}).kind == Kind::Open, false);
    EXPECT_EQ(open->grid.terrain({159.5f, 95.5f}).kind, Kind::Open);
}

// Water only ever replaces open or woods ground; walls, gates, bastions,
// footings and obstacles are never water.
TEST(MapBuild, WaterCoversOnlyOpenGroundAndWoods) {
    const auto& data = default_data();
    const auto shapes = sim::map::land::shapes(data);
    const Vec2 centre{110, 110};
    const Terrain kinds[] = {{Kind::Open, 0},    {Kind::Woods, 0},   {Kind::Blocked, 0},
                             {Kind::Gate, 1},    {Kind::Footing, 0}, {Kind::Bastion, 0x101}};
    for (const Terrain& kind : kinds) {
        // A grid of a single kind shows how that kind reacts wherever water could fall. It has the
        // default map's 220 cells a side and 1 m cells, so the shapes and the centre fit it.
        const auto plain = *sim::map::grid::Grid::from_cells(std::vector<Terrain>(220 * 220, kind), 220, 1.0f);
        const auto wet = sim::map::land::with_water(plain, shapes, centre);
        const bool may_flood = kind.kind == Kind::Open || kind.kind == Kind::Woods;
        // The pool behind each wonder is deep on any walkable ground.
        EXPECT_EQ(wet.terrain(shapes.pool_centre).kind, may_flood ? Kind::Water : kind.kind);
        if (!may_flood) {
            EXPECT_EQ(wet, plain);
        }
        for (const Terrain& t : wet.cells()) ASSERT_TRUE(t == kind || t == (Terrain{Kind::Water, 0}));
    }
    // Without this count the test could pass on a default map that has no water at all.
    std::size_t water = 0;
    for (const Terrain& t : default_map().grid.cells()) water += t.kind == Kind::Water;
    EXPECT_GT(water, 0u);
}

}  // namespace
