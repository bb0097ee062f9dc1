// The disaster clock, who a shock reaches and how it throws them.
#include "sim/systems/disasters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "sim/rules/modifiers.h"
#include "builders.h"

namespace {

using data::model::GameData;
using sim::Vec2;
using sim::ids::Owner;
using sim::ids::UnitId;
using sim::state::Phase;
using sim::state::PlayerState;
using sim::state::State;
using sim::state::Target;
using sim::state::Unit;
using sim::rules::Strike;
using sim::world::World;
using Event = sim::event::Event;
namespace disasters = sim::systems::disasters;

struct Rules {
    float warning_s = 3;
    std::uint32_t shocks = 3;
    float shock_interval_s = 2;
    float interval_s = 30;
    float toss_m = 0;
};

// Ten ticks a second; open ground 200 m square with the centre zone of
// radius 10 at (100, 100). "spear" has 100 hit points, "dragon" is the boss
// and cannot be thrown.
World disaster_world(const Rules& r) {
    GameData data;
    data.rules.simulation.tick_hz = 10;
    auto& d = data.rules.disaster;
    d.name = "Quake";
    d.first_at_s = 10;
    d.interval_s = r.interval_s;
    d.warning_s = r.warning_s;
    d.shocks = r.shocks;
    d.shock_interval_s = r.shock_interval_s;
    d.max_hp_fraction = 0.25f;
    d.toss_m = r.toss_m;
    auto& t = data.rules.toss;
    t.gravity_mps2 = 10;
    t.max_height_m = 5;
    t.throw_share = 1;
    t.fall_hp_per_m = 4;
    t.stand_base_s = 0.5f;
    t.stand_s_per_m = 0.25f;
    data::model::rules::DragonEra era;
    era.unit = "dragon";
    data.rules.boss.eras = {era};
    data::model::unit::UnitDef spear;
    spear.stats.hp = 100;
    data.units["spear"] = spear;
    data::model::unit::UnitDef dragon;
    dragon.stats.hp = 4000;
    data.units["dragon"] = dragon;

    sim::map::MapGeometry map = sim_test::open_map(200);
    map.centre = {100, 100};
    map.centre_zone_radius_m = 10;
    return World(std::move(data), std::move(map));
}

State battle(std::uint64_t next_at = 100) {
    State s;
    s.phase.value = Phase::Battle{};
    for (std::uint8_t seat = 0; seat < 2; ++seat) s.players.push_back(PlayerState::fresh(seat, "", "", 0));
    s.disaster.next_at = next_at;
    s.rng = sim::rng::Pcg32::seeded(77);
    return s;
}

void place(State& s, std::uint32_t id, Owner owner, Vec2 at, std::string kind = "spear") {
    Unit u;
    u.id = UnitId{id};
    u.kind = std::move(kind);
    u.owner = owner;
    u.position = at;
    u.hp = 100;
    s.units[u.id] = u;
}

Event warning(float seconds) { return Event{Event::DisasterWarning{"Quake", seconds}}; }
Event struck(std::uint32_t shock) { return Event{Event::DisasterStruck{"Quake", shock}}; }

// Runs the stage from tick `from` to `to` (exclusive) and keeps the events
// of every tick that had any.
std::vector<std::pair<std::uint64_t, std::vector<Event>>> run(const World& world, State& s, std::uint64_t from,
                                                               std::uint64_t to) {
    std::vector<std::pair<std::uint64_t, std::vector<Event>>> log;
    for (std::uint64_t t = from; t < to; ++t) {
        s.tick = t;
        disasters::Shaken out = disasters::advance(world, std::move(s));
        s = std::move(out.state);
        if (!out.events.empty()) log.emplace_back(t, std::move(out.events));
    }
    return log;
}

using Log = std::vector<std::pair<std::uint64_t, std::vector<Event>>>;

// Three shocks two seconds apart at 10 ticks a second fall at next_at,
// +20 and +40 with numbers 1 to 3; the warning is given once per disaster;
// the next disaster is timed from the previous first shock.
TEST(Disasters, OneWholeCycleAndTheStartOfTheNext) {
    const World world = disaster_world({});
    State s = battle(100);
    const Log log = run(world, s, 0, 401);
    const Log expected = {
        {70, {warning(3.0f)}}, {100, {struck(1)}}, {120, {struck(2)}}, {140, {struck(3)}},
        {370, {warning(3.0f)}}, {400, {struck(1)}},
    };
    EXPECT_EQ(log, expected);
    EXPECT_EQ(s.disaster.next_at, 400u);
    EXPECT_EQ(s.disaster.shocks, 1u);
    EXPECT_TRUE(s.disaster.warned);
}

TEST(Disasters, ClockBetweenTheTicksOfOneCycle) {
    const World world = disaster_world({});
    struct Case {
        const char* name;
        std::uint64_t upto;  // exclusive
        std::uint64_t next_at;
        std::uint32_t shocks;
        bool warned;
    };
    const Case cases[] = {
        {"waiting", 70, 100, 0, false},
        {"warned", 71, 100, 0, true},
        {"first shock fell", 101, 100, 1, true},
        {"second shock fell", 121, 100, 2, true},
        {"last shock ends the disaster", 141, 400, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        State s = battle(100);
        run(world, s, 0, c.upto);
        EXPECT_EQ(s.disaster.next_at, c.next_at);
        EXPECT_EQ(s.disaster.shocks, c.shocks);
        EXPECT_EQ(s.disaster.warned, c.warned);
    }
}

TEST(Disasters, WarningAndShockInOneTickComeWarningFirst) {
    struct Case {
        const char* name;
        float warning_s;
        State state;
        std::uint64_t now;
        std::vector<Event> events;
    };
    const Case cases[] = {
        {"no warning time", 0, battle(100), 100, {warning(0.0f), struck(1)}},
        // Overdue: the warning says 0 seconds rather than a wrapped count.
        {"overdue after a long wait", 3, battle(100), 500, {warning(0.0f), struck(1)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rules r;
        r.warning_s = c.warning_s;
        const World world = disaster_world(r);
        State s = c.state;
        s.tick = c.now;
        const disasters::Shaken out = disasters::advance(world, s);
        EXPECT_EQ(out.events, c.events);
        EXPECT_EQ(out.state.disaster.shocks, 1u);
        EXPECT_TRUE(out.state.disaster.warned);
    }
}

// Outside the battle nothing moves however late it is; once the battle
// begins, the overdue disaster is announced and falls at once.
TEST(Disasters, WaitsForTheBattle) {
    const World world = disaster_world({.toss_m = 2});
    for (Phase phase : {Phase{Phase::Opening{5000}}, Phase{Phase::Finished{1}}}) {
        State s = battle(100);
        s.phase = phase;
        s.tick = 1000;
        place(s, 10, Owner::of_seat(0), {100, 100});
        const disasters::Shaken out = disasters::advance(world, s);
        EXPECT_EQ(out.state, s);
        EXPECT_TRUE(out.events.empty());
        EXPECT_TRUE(out.strikes.empty());
    }
    State s = battle(100);
    s.tick = 1000;
    const disasters::Shaken out = disasters::advance(world, s);
    EXPECT_EQ(out.events, (std::vector<Event>{warning(0.0f), struck(1)}));
}

// Only seats' units inside the zone or on its rim are struck, in id order,
// by a quarter of their maximum hit points, booked to nobody.
TEST(Disasters, ShockStrikesTheSeatsUnitsInTheZone) {
    const World world = disaster_world({});
    State s = battle(100);
    s.tick = 100;
    place(s, 20, Owner::of_seat(1), {110, 100});        // on the rim
    place(s, 11, Owner::of_seat(0), {100, 100});        // at the centre
    place(s, 12, Owner::neutral(), {100, 100});         // neutral guard
    place(s, 13, Owner::of_seat(0), {110.01f, 100});    // just outside
    place(s, 14, Owner::of_seat(1), {106, 108});        // on the rim, diagonally
    place(s, 15, Owner::of_seat(0), {std::nanf(""), 100});  // nowhere: never inside
    const State before = s;

    const disasters::Shaken out = disasters::advance(world, s);
    const auto strike = [&](std::uint32_t id) {
        const float amount = sim::rules::modifiers::max_hp(world, before, before.units.at(UnitId{id})) * 0.25f;
        return Strike{std::nullopt, Target::unit(UnitId{id}), amount, Owner::neutral()};
    };
    EXPECT_EQ(out.strikes, (std::vector<Strike>{strike(11), strike(14), strike(20)}));
    EXPECT_EQ(out.strikes[0].amount, 25.0f);
    // No damage is dealt here, and nobody is thrown without toss_m (unit 15
    // stands at NaN, so the maps cannot be compared whole).
    for (const auto& [id, u] : out.state.units) {
        EXPECT_EQ(u.hp, 100.0f);
        EXPECT_FALSE(u.toss.has_value());
    }
    EXPECT_EQ(out.state.rng, before.rng);
}

// With toss_m each unit in the zone costs two draws, d then a, whether it
// is thrown or not (the boss cannot be); the thrown fly along the heading
// a * 2 pi, pushed (0.6 + 0.8 d) * toss_m.
TEST(Disasters, ShockThrowsUnitsAlongTheDrawnHeading) {
    const World world = disaster_world({.toss_m = 2});
    State s = battle(100);
    s.tick = 100;
    place(s, 30, Owner::of_seat(0), {104, 100});
    place(s, 31, Owner::of_seat(1), {96, 97}, "dragon");
    place(s, 32, Owner::of_seat(1), {100, 95});
    place(s, 33, Owner::neutral(), {100, 100});
    s.units[UnitId{32}].swing = sim::state::Swing{};
    s.units[UnitId{32}].engaged = true;

    sim::rng::Pcg32 rng = s.rng;
    const auto draw = [&] { return static_cast<float>(rng.next_u32() >> 8) * 0x1p-24f; };
    struct Expected {
        float strength;
        Vec2 heading;
    };
    std::vector<Expected> expected;
    for (int i = 0; i < 3; ++i) {
        const float d = draw();
        const float a = draw();
        const float angle = a * 6.2831855f;
        expected.push_back({(d * 0.8f + 0.6f) * 2.0f, {std::cos(angle), std::sin(angle)}});
    }

    const disasters::Shaken out = disasters::advance(world, s);
    EXPECT_EQ(out.state.rng, rng);
    EXPECT_EQ(out.strikes.size(), 3u);
    EXPECT_FALSE(out.state.units.at(UnitId{31}).toss.has_value());
    EXPECT_FALSE(out.state.units.at(UnitId{33}).toss.has_value());

    const std::pair<std::uint32_t, std::size_t> thrown[] = {{30, 0}, {32, 2}};
    for (const auto& [id, k] : thrown) {
        SCOPED_TRACE(id);
        const Unit& u = out.state.units.at(UnitId{id});
        ASSERT_TRUE(u.toss.has_value());
        EXPECT_EQ(u.toss->from, s.units.at(UnitId{id}).position);
        EXPECT_EQ(u.toss->height, expected[k].strength);
        EXPECT_EQ(u.toss->thrower, Owner::neutral());
        EXPECT_EQ(u.toss->started, 100u);
        const Vec2 flight = u.toss->to - u.toss->from;
        const float len = std::sqrt(flight.x * flight.x + flight.y * flight.y);
        EXPECT_NEAR(len, expected[k].strength, 1e-4f);
        EXPECT_NEAR(flight.x / len, expected[k].heading.x, 1e-4f);
        EXPECT_NEAR(flight.y / len, expected[k].heading.y, 1e-4f);
    }
    // A thrown unit stops its swing and is no longer engaged.
    EXPECT_FALSE(out.state.units.at(UnitId{32}).swing.has_value());
    EXPECT_FALSE(out.state.units.at(UnitId{32}).engaged);
}

// Draws are made only when a shock falls and toss_m is positive.
TEST(Disasters, GeneratorIsDrawnOnlyForThrowingShocks) {
    struct Case {
        const char* name;
        float toss_m;
        std::uint64_t now;
        int draws;
    };
    const Case cases[] = {
        {"no toss", 0, 100, 0},
        {"negative toss", -1, 100, 0},
        {"tick without a shock", 2, 99, 0},
        {"throwing shock, two units", 2, 100, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const World world = disaster_world({.toss_m = c.toss_m});
        State s = battle(100);
        s.tick = c.now;
        place(s, 10, Owner::of_seat(0), {100, 100});
        place(s, 11, Owner::of_seat(1), {101, 100});
        sim::rng::Pcg32 rng = s.rng;
        for (int i = 0; i < c.draws; ++i) rng.next_u32();
        const disasters::Shaken out = disasters::advance(world, s);
        EXPECT_EQ(out.state.rng, rng);
        if (c.toss_m <= 0) {
            EXPECT_FALSE(out.state.units.at(UnitId{10}).toss.has_value());
        }
    }
}

// Rules without shocks bring no disaster: no warning is repeated and the
// clock stays put.
TEST(Disasters, RulesWithoutShocksBringNothing) {
    const World world = disaster_world({.shocks = 0, .interval_s = 0});
    State s = battle(100);
    place(s, 10, Owner::of_seat(0), {100, 100});
    const State before = s;
    const Log log = run(world, s, 0, 300);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(s.disaster, before.disaster);
    EXPECT_EQ(s.units, before.units);
}

}  // namespace
