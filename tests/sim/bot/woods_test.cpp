// The bots' woods tactics: deep cells, the cover search and hiding.
#include "sim/bot/woods.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

using data::model::GameData;
using sim::Vec2;
using sim::bot::view::View;
using sim::bot::woods::cover;
using sim::bot::woods::deep;
using sim::bot::woods::hide;
using sim::map::grid::Grid;
using sim::map::grid::Kind;
using sim::map::grid::Terrain;
using sim::state::State;
using sim::state::Unit;
using sim::world::World;

// A grid drawn as text, first line row 0: '#' woods, '.' open.
Grid grid_from(const std::vector<std::string>& rows, float cell_m = 2.0f) {
    const auto side = static_cast<std::uint32_t>(rows.size());
    std::vector<Terrain> cells;
    for (const std::string& row : rows)
        for (char c : row) cells.push_back(Terrain{c == '#' ? Kind::Woods : Kind::Open, 0});
    return *Grid::from_cells(std::move(cells), side, cell_m);
}

World world_on(Grid grid) {
    GameData data;
    data.rules.simulation.tick_hz = 20;
    data::model::progression::Faction elves;
    elves.forest = data::model::progression::Forest{};
    data.factions["elves"] = elves;
    data.factions["men"] = data::model::progression::Faction{};
    data::model::unit::UnitDef ranger;
    ranger.faction = "elves";
    ranger.stats.hp = 10;
    data.units["ranger"] = ranger;
    data::model::unit::UnitDef pikeman;
    pikeman.faction = "men";
    pikeman.stats.hp = 10;
    data.units["pikeman"] = pikeman;
    sim::map::MapGeometry map;
    map.grid = std::move(grid);
    return World(std::move(data), std::move(map));
}

TEST(BotWoods, DeepNeedsTheWholeBlockOnTheGridAndWooded) {
    const Grid grid = grid_from({
        "######",
        "######",
        "######",
        "####.#",
        "######",
        "######",
    });
    struct Case {
        int column, row;
        bool deep;
    };
    const std::vector<Case> cases = {
        {1, 1, true},   {2, 1, true},   {4, 1, true},
        {0, 2, false},  {5, 2, false},  {2, 0, false}, {2, 5, false},  // border cells
        {3, 2, false},  {4, 4, false},  {4, 3, false},                 // a clearing in the block
        {1, 4, true},   {-1, 2, false}, {9, 9, false},
    };
    for (const Case& c : cases) EXPECT_EQ(deep(grid, c.column, c.row), c.deep) << c.column << "," << c.row;
}

TEST(BotWoods, CoverFindsTheNearestDeepCellInScanOrder) {
    // Deep cells, where a full 3 x 3 block of woods lies: (2,2), (6,2), (2,6).
    const World world = world_on(grid_from({
        ".........",
        ".###.###.",
        ".###.###.",
        ".###.###.",
        ".........",
        ".###.....",
        ".###.....",
        ".###.....",
        ".........",
    }));
    // Cell size 2 m: the deep cells' centres are (5,5), (13,5) and (5,13).
    struct Case {
        Vec2 p;
        float r;
        std::optional<Vec2> want;
    };
    const std::vector<Case> cases = {
        {{5.2f, 5.2f}, 0.5f, Vec2{5, 5}},   // a point in a deep cell gets its centre
        {{5.2f, 5.2f}, 0.1f, std::nullopt},  // ... once the radius reaches it
        {{9, 5}, 4.0f, Vec2{5, 5}},          // equal distance, same row: lower column
        {{9, 9}, 6.0f, Vec2{5, 5}},          // (5,5) and (13,5) tie; (5,13) ties too: lowest row first
        {{5, 9}, 4.0f, Vec2{5, 5}},          // equal distance across rows: lower row
        {{5, 9}, 3.9f, std::nullopt},        // nothing within the radius
        {{12, 6}, 30.0f, Vec2{13, 5}},       // the nearest, not the first met
        {{-1, 5}, 30.0f, std::nullopt},      // off the grid: no cover
        {{5, 40}, 1e30f, std::nullopt},
        {{17, 17}, 1e30f, Vec2{13, 5}},      // a huge radius still scans only the grid
        {{5, 5}, std::numeric_limits<float>::quiet_NaN(), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cover(world, c.p, c.r), c.want) << c.p.x << "," << c.p.y << " r " << c.r;
}

TEST(BotWoods, CoverOnABorderlessWoodHasNoDeepCell) {
    // All woods, but a 2 x 2 grid has no cell whose block lies on the grid.
    const World world = world_on(grid_from({"##", "##"}));
    EXPECT_FALSE(cover(world, {1, 1}, 10.0f));
}

struct BotWoodsHide : ::testing::Test {
    World world = world_on(grid_from({
        "..........",
        ".#####....",
        ".#####....",
        ".#####....",
        ".#####....",
        ".#####....",
        "..........",
        "..........",
        "..........",
        "..........",
    }));
    State state;

    void SetUp() override {
        sim::state::PlayerState p;
        state.players.push_back(p);
    }

    Unit& add(std::uint32_t id, const std::string& kind, Vec2 at) {
        Unit u;
        u.id = sim::ids::UnitId{id};
        u.kind = kind;
        u.owner = sim::ids::Owner::of_seat(0);
        u.position = at;
        u.hp = 10;
        return state.units[u.id] = u;
    }
};

TEST_F(BotWoodsHide, MovesOnlyUnitsOutsideTheWoodsAndNotYetOnTheirWay) {
    // Deep cells (2..4, 2..4); around (14, 14) the nearest centre is (9, 9).
    const Vec2 goal{14, 14};
    ASSERT_EQ(cover(world, goal, 30.0f), (Vec2{9, 9}));
    add(1, "ranger", {15, 15});                                                   // in the open
    add(2, "ranger", {3, 3});                                                     // on a woods cell
    add(3, "ranger", {16, 16}).order.value = sim::state::Order::Move{{9, 13}};    // heading within 6 m
    add(4, "ranger", {16, 16}).order.value = sim::state::Order::AttackMove{{9, 16}};  // 7 m off
    add(5, "ranger", {-4, 3});                                                    // off the grid
    add(6, "ranger", {17, 17}).order.value = sim::state::Order::Move{{9, 15}};    // exactly 6 m
    const View view(world, state, 0);
    const auto order = hide(view, view.own_units(), goal);
    ASSERT_TRUE(order);
    EXPECT_EQ(*order, (sim::command::Command{sim::command::Command::Move{
                          {sim::ids::UnitId{1}, sim::ids::UnitId{4}, sim::ids::UnitId{5}}, Vec2{9, 9}}}));
}

TEST_F(BotWoodsHide, NoOrderWhenAllHideAlreadyOrThereIsNoCover) {
    add(1, "ranger", {3, 3});
    add(2, "ranger", {9, 9});
    const View view(world, state, 0);
    EXPECT_FALSE(hide(view, view.own_units(), {14, 14}));
    EXPECT_FALSE(hide(view, {}, {14, 14}));

    add(3, "ranger", {19, 19});
    const View more(world, state, 0);
    EXPECT_TRUE(hide(more, more.own_units(), {14, 14}));
    EXPECT_FALSE(hide(more, more.own_units(), {-5, -5}));  // no cover off the grid
}

TEST_F(BotWoodsHide, InWoodsAndWoodsman) {
    const View view(world, state, 0);
    EXPECT_TRUE(sim::bot::woods::in_woods(view, {3, 3}));
    EXPECT_FALSE(sim::bot::woods::in_woods(view, {1, 1}));
    EXPECT_FALSE(sim::bot::woods::in_woods(view, {-1, 3}));
    EXPECT_FALSE(sim::bot::woods::in_woods(view, {3, 100}));

    Unit u;
    u.kind = "ranger";
    EXPECT_TRUE(sim::bot::woods::woodsman(view, u));
    u.kind = "pikeman";
    EXPECT_FALSE(sim::bot::woods::woodsman(view, u));
    u.kind = "ghost";
    EXPECT_FALSE(sim::bot::woods::woodsman(view, u));
}

}  // namespace
