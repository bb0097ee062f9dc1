// The per-tick woods upkeep: standing in the woods, detection by nearby
// enemies and reveals, the ambush window on stepping out, hidden healing,
// and a hider on the shipped map seen through the fog.
#include "sim/systems/forest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "data/load.h"
#include "sim/fog.h"
#include "sim/forest.h"
#include "sim/map/map.h"
#include "sim/spatial.h"
#include "default_content.h"

namespace {

namespace pm = data::model::progression;
namespace forest_system = sim::systems::forest;
namespace grid = sim::map::grid;
using data::model::GameData;
using sim::Vec2;
using sim::ids::Owner;
using sim::ids::UnitId;
using sim::state::Reveal;
using sim::state::State;
using sim::state::Target;
using sim::state::Unit;
using sim::world::World;

const Owner seat0 = Owner::of_seat(0);
const Owner seat1 = Owner::of_seat(1);
const Owner seat2 = Owner::of_seat(2);
const Owner wild = Owner::neutral();

// Twenty ticks a second. "ranger" (500 hp) belongs to the elves, who detect
// at 3 m and ambush for 3 s; "dryad" to the sylphs, who detect at 6 m;
// "footman" to a faction without the trait. The queen's cards: "mend" heals
// 2 % a second in hiding, "tough" doubles health, "trap" opens an ambush.
GameData woods_data() {
    GameData data;
    data.rules.simulation.tick_hz = 20;
    pm::Faction elves;
    elves.forest = pm::Forest{.speed = 1, .detect_radius_m = 3, .reveal_after_attack_s = 2, .ambush_s = 3};
    data.factions["elves"] = elves;
    pm::Faction sylphs;
    sylphs.forest = pm::Forest{.speed = 1, .detect_radius_m = 6};
    data.factions["sylphs"] = sylphs;
    data.factions["men"] = pm::Faction{};

    data::model::unit::UnitDef ranger;
    ranger.faction = "elves";
    ranger.stats.hp = 500;
    ranger.stats.los_m = 10;
    data.units["ranger"] = ranger;
    auto dryad = ranger;
    dryad.faction = "sylphs";
    data.units["dryad"] = dryad;
    auto footman = ranger;
    footman.faction = "men";
    data.units["footman"] = footman;

    const auto card = [](std::string power, pm::CardStat stat, float amount) {
        pm::Card c;
        c.power = std::move(power);
        c.buffs = {pm::CardBuff{.group = pm::UnitGroup::All, .stat = stat, .amount = amount}};
        return c;
    };
    pm::Hero queen;
    queen.faction = "elves";
    queen.cards = {card("mend", pm::CardStat::HiddenRegen, 0.02f), card("tough", pm::CardStat::Hp, 1),
                   card("trap", pm::CardStat::Ambush, 1)};
    data.heroes["queen"] = queen;
    return data;
}

// Ten by ten cells of 1 m: columns 0 and 1 open, the rest woods.
sim::map::MapGeometry woods_map() {
    std::vector<grid::Terrain> cells;
    for (int row = 0; row < 10; ++row)
        for (int column = 0; column < 10; ++column)
            cells.push_back({column < 2 ? grid::Kind::Open : grid::Kind::Woods, 0});
    sim::map::MapGeometry map;
    map.grid = *grid::Grid::from_cells(std::move(cells), 10, 1.0f);
    return map;
}

const World& woods_world() {
    static const World world(woods_data(), woods_map());
    return world;
}

// Four queens; seat 0 has chosen `cards`.
State state_at(std::uint64_t tick, std::vector<std::string> cards = {}) {
    State state;
    state.tick = tick;
    for (std::uint8_t seat = 0; seat < 4; ++seat) {
        sim::state::PlayerState p;
        p.seat = seat;
        p.hero = "queen";
        state.players.push_back(p);
    }
    state.players[0].cards = std::move(cards);
    return state;
}

Unit& add(State& state, std::uint32_t id, Owner owner, Vec2 at, std::string kind = "ranger") {
    Unit u;
    u.id = UnitId{id};
    u.kind = std::move(kind);
    u.owner = owner;
    u.position = at;
    u.hp = 500;
    return state.units[u.id] = u;
}

// Settles unit 1 of the state the way `advance` would.
Unit settled(const State& state) {
    const auto index = sim::spatial::SpatialIndex::build(state.units);
    const forest_system::Context context{woods_world(), state, index};
    const Unit& u = state.units.at(UnitId{1});
    return forest_system::settle(context, u, *woods_world().forest(u.kind));
}

struct Other {
    Owner owner;
    Vec2 at;
};

TEST(WoodsSystem, StandingInTheWoodsAndWhoDetectsIt) {
    struct Case {
        const char* name;
        Owner owner;
        Vec2 at;
        std::vector<Other> others;
        std::vector<Reveal> reveals;
        bool in_woods;
        std::uint8_t detected_by;
    };
    const Vec2 hide{5.5f, 5.5f};
    // Tick 100 throughout; the hider detects at 3 m.
    const Case cases[] = {
        {"steps onto woods, nobody near", seat0, hide, {}, {}, true, 0},
        {"open ground", seat0, {1.5f, 5.5f}, {{seat1, {1.5f, 6.5f}}}, {}, false, 0},
        {"last woods cell of the row", seat0, {9.99f, 5.5f}, {}, {}, true, 0},
        {"grid's edge belongs to no cell", seat0, {10.0f, 5.5f}, {}, {}, false, 0},
        {"off the grid, below", seat0, {5.5f, -0.5f}, {}, {}, false, 0},
        {"enemy exactly at the radius", seat0, hide, {{seat1, {8.5f, 5.5f}}}, {}, true, 0b10},
        {"enemy just beyond it", seat0, hide, {{seat1, {8.501f, 5.5f}}}, {}, true, 0},
        {"own seat's unit never detects", seat0, hide, {{seat0, {5.5f, 6.0f}}}, {}, true, 0},
        {"two enemy seats", seat0, hide, {{seat1, {5.5f, 7.0f}}, {seat2, {4.0f, 5.5f}}}, {}, true, 0b110},
        {"camp unit sets the neutral bit", seat0, hide, {{wild, {6.5f, 5.5f}}}, {}, true, 0x80},
        {"seat unit near a hidden neutral", wild, hide, {{seat2, {6.5f, 5.5f}}}, {}, true, 0b100},
        {"neutrals never detect each other", wild, hide, {{wild, {6.5f, 5.5f}}}, {}, true, 0},
        {"enemy reveal", seat0, hide, {}, {{hide, 101, 1, 1}}, true, 0b10},
        {"reveal on its rim", seat0, hide, {}, {{{5.5f, 9.5f}, 101, 4, 3}}, true, 0b1000},
        {"reveal that ends now", seat0, hide, {}, {{hide, 100, 1, 1}}, true, 0},
        {"own seat's reveal", seat0, hide, {}, {{hide, 101, 1, 0}}, true, 0},
        {"any reveal lights a neutral", wild, hide, {}, {{hide, 101, 1, 0}}, true, 0b1},
        {"reveal of a stray seat number", seat0, hide, {}, {{hide, 101, 1, 7}, {hide, 101, 1, 9}}, true, 0},
        {"unit and reveal together", seat0, hide, {{wild, {6.5f, 5.5f}}}, {{hide, 101, 1, 3}}, true, 0x88},
    };
    for (const Case& c : cases) {
        State state = state_at(100);
        Unit& hider = add(state, 1, c.owner, c.at);
        hider.detected_by = 0b1111;  // last tick's mask is never kept
        std::uint32_t id = 2;
        for (const Other& o : c.others) add(state, id++, o.owner, o.at, "footman");
        state.reveals = c.reveals;
        const Unit out = settled(state);
        EXPECT_EQ(out.in_woods, c.in_woods) << c.name;
        EXPECT_EQ(out.detected_by, c.detected_by) << c.name;
    }
}

TEST(WoodsSystem, AmbushWindowOnSteppingOut) {
    struct Case {
        const char* name;
        std::vector<std::string> cards;
        bool was_in_woods;
        float x;
        std::uint64_t ambush_until;
        std::uint64_t expected;
    };
    // Tick 100 at 20 ticks a second: a 3 s window ends at 160.
    const Case cases[] = {
        {"leaves with the card", {"trap"}, true, 1.5f, 0, 160},
        {"a later window is kept", {"trap"}, true, 1.5f, 200, 200},
        {"an earlier one is pushed out", {"trap"}, true, 1.5f, 150, 160},
        {"leaves without the card", {}, true, 1.5f, 42, 42},
        {"stays in the woods", {"trap"}, true, 5.5f, 42, 42},
        {"steps in", {"trap"}, false, 5.5f, 42, 42},
        {"stays out", {"trap"}, false, 1.5f, 42, 42},
    };
    for (const Case& c : cases) {
        State state = state_at(100, c.cards);
        Unit& u = add(state, 1, seat0, {c.x, 5.5f});
        u.in_woods = c.was_in_woods;
        u.ambush_until = c.ambush_until;
        const Unit out = settled(state);
        EXPECT_EQ(out.ambush_until, c.expected) << c.name;
        EXPECT_EQ(out.in_woods, c.x > 2.0f) << c.name;
    }
}

TEST(WoodsSystem, HiddenUndetectedUnitsHeal) {
    struct Case {
        const char* name;
        std::vector<std::string> cards;
        float x;
        float hp;
        std::uint64_t revealed_until;
        bool enemy_near;
        float expected;
    };
    // 2 % of 500 a second at 20 ticks a second is 0.5 a tick.
    const Case cases[] = {
        {"heals half a point", {"mend"}, 5.5f, 400, 0, false, 400.5f},
        {"stops at the maximum", {"mend"}, 5.5f, 499.8f, 0, false, 500},
        {"above the maximum is not cut", {"mend"}, 5.5f, 600, 0, false, 600},
        {"reveal over this tick", {"mend"}, 5.5f, 400, 100, false, 400.5f},
        {"revealed by its attack", {"mend"}, 5.5f, 400, 101, false, 400},
        {"detected", {"mend"}, 5.5f, 400, 0, true, 400},
        {"no card", {}, 5.5f, 400, 0, false, 400},
        {"out of the woods", {"mend"}, 1.5f, 400, 0, false, 400},
        {"maximum with the health card", {"mend", "tough"}, 5.5f, 700, 0, false, 701},
    };
    for (const Case& c : cases) {
        State state = state_at(100, c.cards);
        Unit& u = add(state, 1, seat0, {c.x, 5.5f});
        u.hp = c.hp;
        u.revealed_until = c.revealed_until;
        if (c.enemy_near) add(state, 2, seat1, {c.x, 6.5f}, "footman");
        EXPECT_EQ(settled(state).hp, c.expected) << c.name;
    }
}

TEST(WoodsSystem, AdvanceTouchesOnlyForestFactions) {
    // Without any forest unit nothing changes, however stale the records.
    State state = state_at(100);
    Unit& footman = add(state, 1, seat0, {5.5f, 5.5f}, "footman");
    footman.detected_by = 0b11;
    add(state, 2, seat1, {5.5f, 6.0f}, "ghost");  // kind missing from the data
    EXPECT_EQ(forest_system::advance(woods_world(), state), state);

    // With one, only it is settled.
    add(state, 3, seat1, {6.5f, 5.5f});
    const State after = forest_system::advance(woods_world(), state);
    State expected = state;
    expected.units.at(UnitId{3}).in_woods = true;
    expected.units.at(UnitId{3}).detected_by = 0b1;
    EXPECT_EQ(after, expected);
}

TEST(WoodsSystem, EachHiderUsesItsOwnDetectionRadius) {
    // 4 m apart: beyond the elf's 3 m, within the sylph's 6 m.
    State state = state_at(100);
    add(state, 1, seat0, {4.5f, 5.5f}, "ranger");
    add(state, 2, seat1, {8.5f, 5.5f}, "dryad");
    const State after = forest_system::advance(woods_world(), state);
    EXPECT_EQ(after.units.at(UnitId{1}).detected_by, 0);
    EXPECT_EQ(after.units.at(UnitId{2}).detected_by, 0b1);
    EXPECT_TRUE(sim::forest::veiled(after, Target::unit(UnitId{1}), seat1));
    EXPECT_FALSE(sim::forest::veiled(after, Target::unit(UnitId{2}), seat0));
}

// On the shipped map: an elf walks from open ground into the woods and
// vanishes from a watcher who can see the place; it is found when the
// watcher comes within the detection radius, and lost again when it leaves.
const World& default_world() { return sim_test::default_world(); }

TEST(WoodsSystemOnTheDefaultMap, AnElfHidesInTheWoodsUntilAnEnemyComesClose) {
    const World& world = default_world();
    const auto& g = world.map().grid;
    const std::string elf = "el_sylvan_archer";
    const pm::Forest* trait = world.forest(elf);
    ASSERT_NE(trait, nullptr);

    // A woods cell with open ground just west of it.
    std::optional<grid::Cell> woods;
    const auto side = static_cast<std::int32_t>(g.side());
    for (std::int32_t row = 0; row < side && !woods; ++row)
        for (std::int32_t column = 1; column < side && !woods; ++column)
            if (g.terrain_at(column, row).kind == grid::Kind::Woods &&
                g.terrain_at(column - 1, row).kind == grid::Kind::Open)
                woods = grid::Cell{column, row};
    ASSERT_TRUE(woods);
    const Vec2 in_woods = g.centre_of(*woods);
    const Vec2 on_open = g.centre_of({woods->column - 1, woods->row});

    // A watcher of seat 1 that sees farther than the detection radius.
    const float apart = trait->detect_radius_m + 3.0f;
    std::string watcher_kind;
    for (const auto& [kind, def] : world.data().units)
        if (!def.neutral && !world.forest(kind) && def.stats.los_m > apart + g.cell_m() && watcher_kind.empty())
            watcher_kind = kind;
    ASSERT_FALSE(watcher_kind.empty());

    State state;
    state.tick = 1000;
    for (std::uint8_t seat = 0; seat < 4; ++seat) {
        sim::state::PlayerState p;
        p.seat = seat;
        state.players.push_back(p);
    }
    const UnitId hider{100};
    const UnitId watcher{101};
    add(state, hider.value, seat0, on_open, elf);
    add(state, watcher.value, seat1, in_woods + Vec2{0, apart}, watcher_kind);

    const auto seat1_spots = [&](const State& s) {
        const auto eyes = sim::fog::Observers::of(world, s, 1);
        EXPECT_TRUE(eyes.sees(s.units.at(hider).position));
        return eyes.spots(s, s.units.at(hider), 1);
    };

    // On open ground it is plain to see.
    state = forest_system::advance(world, state);
    EXPECT_FALSE(state.units.at(hider).in_woods);
    EXPECT_TRUE(seat1_spots(state));

    // It steps into the woods: hidden from seat 1 in the same tick.
    state.tick += 1;
    state.units.at(hider).position = in_woods;
    state = forest_system::advance(world, state);
    EXPECT_TRUE(state.units.at(hider).in_woods);
    EXPECT_EQ(state.units.at(hider).detected_by, 0);
    EXPECT_FALSE(seat1_spots(state));
    EXPECT_TRUE(sim::forest::veiled(state, Target::unit(hider), seat1));
    EXPECT_FALSE(sim::fog::sight(world, state, 1).units.contains(hider));
    EXPECT_TRUE(sim::fog::sight(world, state, 0).units.contains(hider));
    // The watcher, of a faction without the trait, never hides.
    EXPECT_FALSE(state.units.at(watcher).in_woods);

    // The watcher closes to exactly the detection radius.
    state.tick += 1;
    state.units.at(watcher).position = in_woods + Vec2{0, trait->detect_radius_m};
    state = forest_system::advance(world, state);
    EXPECT_EQ(state.units.at(hider).detected_by, 0b10);
    EXPECT_TRUE(seat1_spots(state));
    EXPECT_FALSE(sim::forest::veiled(state, Target::unit(hider), seat1));
    EXPECT_TRUE(sim::forest::veiled(state, Target::unit(hider), seat2));
    EXPECT_TRUE(sim::fog::sight(world, state, 1).units.contains(hider));

    // It backs off again: detection lasts only while someone is close.
    state.tick += 1;
    state.units.at(watcher).position = in_woods + Vec2{0, apart};
    state = forest_system::advance(world, state);
    EXPECT_EQ(state.units.at(hider).detected_by, 0);
    EXPECT_FALSE(seat1_spots(state));
}

}  // namespace
