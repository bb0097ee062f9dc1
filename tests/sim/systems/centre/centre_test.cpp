// A seat's hold on the map centre: which of its units count, how much by
// value, place and health, and what seat bonuses do to the health share.
#include "sim/systems/centre/centre.h"
#include "builders.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace pm = data::model::progression;
namespace dw = data::model::world;
using data::model::GameData;
using sim::Vec2;
using sim::ids::Owner;
using sim::ids::UnitId;
using sim::state::PlayerState;
using sim::state::State;
using sim::state::Unit;
using sim::world::World;
namespace centre = sim::systems::centre;

// Centre (100, 100), zone radius 10; weight 1 at the centre point and 0.5
// at the rim. "spear" is worth 10 + 5 + 0 + 1 * 2 = 17 and has 100 hit
// points; "thane" (faction flavour hp 2) is worth 8 with 200 hit points.
World centre_world() {
    GameData data;
    data.rules.simulation.tick_hz = 10;
    data.rules.centre_xp.centre_weight = 1;
    data.rules.centre_xp.edge_weight = 0.5f;
    data.rules.unit_value.favor_weight = 2;
    data::model::unit::UnitDef spear;
    spear.stats.hp = 100;
    spear.stats.cost = {.food = 10, .wood = 5, .gold = 0, .favor = 1};
    data.units["spear"] = spear;
    pm::Faction north;
    north.flavour.hp = 2;
    data.factions["north"] = north;
    data::model::unit::UnitDef thane;
    thane.faction = "north";
    thane.stats.hp = 100;
    thane.stats.cost = {.food = 8};
    data.units["thane"] = thane;
    // Two tiers of this line double a unit's hit points.
    dw::UpgradeLine vitality;
    vitality.target = dw::UpgradeTarget::Units;
    vitality.effects = {{.stat = dw::UpgradeStat::Hp, .per_tier = 0.5f}};
    data.upgrades.armory["vitality"] = vitality;
    sim::map::MapGeometry map;
    map.centre = {100, 100};
    map.centre_zone_radius_m = 10;
    return World(std::move(data), std::move(map));
}

State with(const std::vector<Unit>& units) {
    State s = sim_test::field(units);
    for (std::uint8_t seat = 0; seat < 2; ++seat) s.players.push_back(PlayerState::fresh(seat, "", "", 0));
    return s;
}

TEST(CentreStrength, OneUnitCountsByPlaceValueAndHealth) {
    const World world = centre_world();
    const Owner seat0 = Owner::of_seat(0);
    struct Case {
        const char* name;
        Unit u;
        float expected;
    };
    const Case cases[] = {
        {"at the centre point, full health", sim_test::unit(5, "spear", seat0, {100, 100}, 100), 17},
        {"exactly on the rim still counts", sim_test::unit(5, "spear", seat0, {110, 100}, 100), 8.5f},
        {"halfway out", sim_test::unit(5, "spear", seat0, {100, 95}, 100), 12.75f},
        {"just outside the zone", sim_test::unit(5, "spear", seat0, {110.01f, 100}, 100), 0},
        {"no hit points left", sim_test::unit(5, "spear", seat0, {100, 100}, 0), 0},
        {"half health", sim_test::unit(5, "spear", seat0, {100, 100}, 50), 8.5f},
        {"above its maximum counts as full", sim_test::unit(5, "spear", seat0, {100, 100}, 150), 17},
        {"flavour raises the maximum", sim_test::unit(5, "thane", seat0, {100, 100}, 100), 4},
        {"kind missing from the data", sim_test::unit(5, "ghost", seat0, {100, 100}, 100), 0},
        {"another seat's unit", sim_test::unit(5, "spear", Owner::of_seat(1), {100, 100}, 100), 0},
        {"a neutral unit", sim_test::unit(5, "spear", Owner::neutral(), {100, 100}, 100), 0},
        {"a position that is not a number", sim_test::unit(5, "spear", seat0, {std::numeric_limits<float>::quiet_NaN(), 100}, 100), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(centre::strength(world, with({c.u}), 0), c.expected);
    }
    EXPECT_EQ(centre::strength(world, State{}, 0), 0.0f);
}

TEST(CentreStrength, AddsEveryUnitOfTheSeat) {
    const World world = centre_world();
    const State s = with({sim_test::unit(3, "spear", Owner::of_seat(0), {100, 100}, 100),
                          sim_test::unit(4, "spear", Owner::of_seat(1), {100, 100}, 100),
                          sim_test::unit(7, "thane", Owner::of_seat(0), {110, 100}, 200),
                          sim_test::unit(9, "spear", Owner::of_seat(0), {130, 100}, 100)});
    EXPECT_EQ(centre::strength(world, s, 0), 17.0f + 4.0f);
    EXPECT_EQ(centre::strength(world, s, 1), 17.0f);
    EXPECT_EQ(centre::strength(world, s, 2), 0.0f);
}

// The health share is taken of the seat's own maximum: upgrades and hp
// cards make a wounded-looking unit of the same hit points count less.
TEST(CentreStrength, SeatBonusesLowerTheHealthShare) {
    const World world = centre_world();
    State s = with({sim_test::unit(5, "spear", Owner::of_seat(0), {100, 100}, 100)});
    s.players[0].upgrades["armory.vitality"] = 2;
    EXPECT_EQ(centre::strength(world, s, 0), 8.5f);

    GameData data = world.data();
    pm::Card card;
    card.power = "vigour";
    card.buffs = {{.group = pm::UnitGroup::All, .stat = pm::CardStat::Hp, .amount = 1}};
    pm::Hero hero;
    hero.cards = {card};
    data.heroes["aldra"] = hero;
    const World carded(std::move(data), world.map());
    s.players[0].hero = "aldra";
    s.players[0].cards = {"vigour"};
    // 100 / (100 * 1 * (1 + 1 + 1))
    EXPECT_EQ(centre::strength(carded, s, 0), 17.0f * (100.0f / 300.0f));
    // Without a player record for the seat the upgrades count nothing.
    s.players.clear();
    EXPECT_EQ(centre::strength(world, s, 0), 17.0f);
}

}  // namespace
