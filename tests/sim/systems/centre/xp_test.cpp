// Experience from the centre: how the pool reaches each seat, where it stops
// and when it does not run.
#include "sim/systems/centre/xp.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace {

using data::model::GameData;
using sim::ids::Owner;
using sim::ids::UnitId;
using sim::state::Phase;
using sim::state::PlayerState;
using sim::state::State;
using sim::state::Unit;
using sim::world::World;
namespace centre_xp = sim::systems::centre::xp;

// Ten ticks a second and a pool of 80 a second: 8 a tick. One "spear" at
// the centre (value 10) saturates the pool. Levels 1 to 6 need 0, 100,
// 1000, ... experience; `top` cuts the table short.
World xp_world(float pool_per_second = 80, std::uint32_t top = 6) {
    GameData data;
    data.rules.simulation.tick_hz = 10;
    auto& c = data.rules.centre_xp;
    c.pool_per_second = pool_per_second;
    c.share_exponent = 1;
    c.catch_up_per_level = 1;
    c.saturation = {.unit = "spear", .count = 1};
    data::model::unit::UnitDef spear;
    spear.stats.hp = 100;
    spear.stats.cost = {.food = 10};
    data.units["spear"] = spear;
    const std::uint32_t needed[] = {0, 100, 1000, 10000, 100000, 1000000};
    for (std::uint32_t level = 1; level <= top; ++level) data.levels[level].xp_required = needed[level - 1];
    sim::map::MapGeometry map;
    map.centre = {100, 100};
    map.centre_zone_radius_m = 10;
    return World(std::move(data), std::move(map));
}

State battle(std::uint8_t seats) {
    State s;
    s.phase.value = Phase::Battle{};
    for (std::uint8_t seat = 0; seat < seats; ++seat) s.players.push_back(PlayerState::fresh(seat, "", "", 0));
    return s;
}

void station(State& s, std::uint32_t id, std::uint8_t seat) {
    Unit u;
    u.id = UnitId{id};
    u.kind = "spear";
    u.owner = Owner::of_seat(seat);
    u.position = {100, 100};
    u.hp = 100;
    s.units[u.id] = u;
}

TEST(CentreXp, GainStopsAtTheNextLevelsThreshold) {
    struct Case {
        const char* name;
        std::uint32_t level;
        float xp;
        std::uint32_t top;
        float xp_after;
        float rate;
    };
    const Case cases[] = {
        {"well short of the next level", 1, 10, 6, 18, 80},
        {"5 short of the next level", 1, 95, 6, 100, 50},
        {"at the threshold", 1, 100, 6, 100, 0},
        {"already past the threshold keeps it", 1, 120, 6, 120, 0},
        {"at the highest level takes everything", 3, 5000, 3, 5008, 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const World world = xp_world(80, c.top);
        State s = battle(2);
        station(s, 10, 0);
        s.players[0].level = c.level;
        s.players[0].xp = c.xp;
        s.players[1].xp_rate = 7;
        const State after = centre_xp::advance(world, s);
        EXPECT_EQ(after.players[0].xp, c.xp_after);
        EXPECT_EQ(after.players[0].xp_rate, c.rate);
        // A seat without units at the centre earns nothing, and says so.
        EXPECT_EQ(after.players[1].xp, 0.0f);
        EXPECT_EQ(after.players[1].xp_rate, 0.0f);
    }
}

// Seat 0 is out: its units do not claim and its level 5 does not set the
// leading level, so seat 2, one level behind seat 1, gets twice its part.
TEST(CentreXp, SeatsOutOfTheMatchNeitherClaimNorLead) {
    const World world = xp_world(90);
    State s = battle(3);
    s.players[0].in_match = false;
    s.players[0].level = 5;
    s.players[1].level = 2;
    s.players[1].xp = 100;
    s.players[2].level = 1;
    station(s, 10, 0);
    station(s, 11, 1);
    station(s, 12, 2);
    const State after = centre_xp::advance(world, s);
    EXPECT_EQ(after.players[0].xp, 0.0f);
    EXPECT_EQ(after.players[1].xp, 103.0f);
    EXPECT_EQ(after.players[2].xp, 6.0f);
}

TEST(CentreXp, OnlyRunsInTheBattle) {
    const World world = xp_world();
    for (Phase phase : {Phase{Phase::Opening{50}}, Phase{Phase::Finished{0}}}) {
        State s = battle(1);
        s.phase = phase;
        station(s, 10, 0);
        s.players[0].xp_rate = 7;
        EXPECT_EQ(centre_xp::advance(world, s), s);
    }
}

}  // namespace
