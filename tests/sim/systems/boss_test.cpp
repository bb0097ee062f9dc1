// The boss: when it comes, what it is made of, and what its death brings to
// whom.
#include "sim/systems/boss.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace dr = data::model::rules;
using data::model::GameData;
using dr::Blessing;
using sim::Vec2;
using sim::event::Event;
using sim::ids::Owner;
using sim::ids::UnitId;
using sim::state::BossState;
using sim::state::Phase;
using sim::state::PlayerState;
using sim::state::State;
using sim::state::Unit;
using sim::world::World;
namespace boss = sim::systems::boss;

// Ten ticks a second; blessings last 12 s (120 ticks), the next boss comes
// 30 s (300 ticks) after one is settled. Era 0 is a "drake" (500 hit
// points, faction flavour 2) giving fire and storm; era 1 a "wyrm" giving
// frost.
World boss_world(std::vector<dr::DragonEra> eras = {{"Drake", "drake", {Blessing::Fire, Blessing::Storm}},
                                                    {"Wyrm", "wyrm", {Blessing::Frost}}}) {
    GameData data;
    data.rules.simulation.tick_hz = 10;
    auto& b = data.rules.boss;
    b.respawn_s = 30;
    b.gold = 400;
    b.blessing_s = 12;
    b.eras = std::move(eras);
    data::model::progression::Faction fire;
    // The flavour is a multiplier: 500 hit points times 2 give the 1000 that the spawn test
    // expects.
    fire.flavour.hp = 2;
    data.factions["fire"] = fire;
    data::model::unit::UnitDef drake;
    drake.faction = "fire";
    drake.stats.hp = 500;
    data.units["drake"] = drake;
    data::model::unit::UnitDef wyrm;
    wyrm.neutral = true;
    wyrm.stats.hp = 700;
    data.units["wyrm"] = wyrm;
    sim::map::MapGeometry map;
    map.centre = {120, 80};
    return World(std::move(data), std::move(map));
}

// Meets every condition for a spawn at once: battle phase, a schedule that falls due on this very
// tick, no boss on the field and a free id. The waiting test then spoils one condition at a time.
// Each of the four seats starts with 10 gold, which the reward sums build on.
State due_state() {
    State s;
    s.phase.value = Phase::Battle{};
    s.tick = 1000;
    s.next_id = 77;
    s.boss.next_at = 1000;
    for (std::uint8_t seat = 0; seat < 4; ++seat) s.players.push_back(PlayerState::fresh(seat, "", "", 10));
    return s;
}

TEST(BossSpawn, ComesToTheCentreWhenDue) {
    const World world = boss_world();
    const auto [after, events] = boss::spawn(world, due_state());
    EXPECT_EQ(events, std::vector<Event>{Event{Event::BossAppeared{0}}});
    // The boss takes its id from the state's own counter, which moves on by one.
    EXPECT_EQ(after.next_id, 78u);
    // The schedule is cleared while a boss lives, so it can't spawn twice. The number stays at 0
    // here and goes up only when the boss is settled.
    EXPECT_EQ(after.boss, (BossState{std::nullopt, UnitId{77}, 0}));
    ASSERT_EQ(after.units.size(), 1u);
    const Unit& u = after.units.at(UnitId{77});
    EXPECT_EQ(u.id, UnitId{77});
    EXPECT_EQ(u.kind, "drake");
    EXPECT_EQ(u.owner, Owner::neutral());
    EXPECT_EQ(u.position, (Vec2{120, 80}));
    EXPECT_EQ(u.post, (Vec2{120, 80}));
    EXPECT_EQ(u.hp, 1000.0f);
    EXPECT_FALSE(u.target);
    EXPECT_TRUE(u.buffs.empty());

    // Past the last era the last one keeps coming.
    State late = due_state();
    // Number 5 is beyond the two eras, so the last era supplies the kind, while the event still
    // carries the real number 5.
    late.boss.number = 5;
    const auto [later, later_events] = boss::spawn(world, late);
    EXPECT_EQ(later.units.at(UnitId{77}).kind, "wyrm");
    EXPECT_EQ(later_events, std::vector<Event>{Event{Event::BossAppeared{5}}});
}

// Each case departs from a state that would spawn, either through the change to the state or
// through the eras given to the world. A refused spawn must leave the whole state equal, so no id
// is used up and no schedule is lost.
TEST(BossSpawn, WaitsUntilEverythingAllows) {
    struct Case {
        const char* name;
        void (*change)(State&);
        std::vector<dr::DragonEra> eras;
    };
    const std::vector<dr::DragonEra> eras{{"Drake", "drake", {}}};
    const Case cases[] = {
        {"in the opening", [](State& s) { s.phase.value = Phase::Opening{2000}; }, eras},
        {"after the match", [](State& s) { s.phase.value = Phase::Finished{1}; }, eras},
        {"a boss is already on the field", [](State& s) { s.boss.current = UnitId{3}; }, eras},
        {"nothing scheduled", [](State& s) { s.boss.next_at.reset(); }, eras},
        {"one tick early", [](State& s) { s.boss.next_at = 1001; }, eras},
        {"no eras", [](State&) {}, {}},
        {"an era of an unknown kind", [](State&) {}, {{"Ghost", "ghost", {}}}},
        {"no id left", [](State& s) { s.next_id = std::numeric_limits<std::uint32_t>::max(); }, eras},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const World world = boss_world(c.eras);
        State s = due_state();
        c.change(s);
        const auto [after, events] = boss::spawn(world, s);
        EXPECT_EQ(after, s);  // the schedule stays for the next tick
        EXPECT_TRUE(events.empty());
    }
}

// The victim's owner is neutral in each of these events; the tests vary just the unit's id and the
// killer.
Event died(std::uint32_t unit, std::optional<Owner> killer) {
    return Event{Event::UnitDied{UnitId{unit}, Owner::neutral(), killer, 0}};
}

// The boss (id 77, the state's first, number 0) has just died.
State slain_state() {
    // The units map is empty, so the current id 77 names a unit that no longer exists. That
    // absence is what marks the boss as dead for settle; the events only tell who killed it.
    State s = due_state();
    s.boss = BossState{std::nullopt, UnitId{77}, 0};
    s.players[2].blessings.fire = 1050;  // ends before the new blessing
    s.players[2].blessings.storm = 5000;  // lasts longer already
    return s;
}

TEST(BossSettle, TheSlayerGetsGoldAndTheErasBlessings) {
    const World world = boss_world();
    // Four deaths test the search for the slayer. Unit 12 is not the boss, the neutral kill of 77
    // is passed over, and seat 2 comes before seat 3, so the first seat named as the boss's killer
    // wins.
    const std::vector<Event> tick{died(12, Owner::of_seat(1)), died(77, Owner::neutral()),
                                  died(77, Owner::of_seat(2)), died(77, Owner::of_seat(3))};
    const auto [after, events] = boss::settle(world, slain_state(), tick);
    EXPECT_EQ(events, (std::vector<Event>{Event{Event::BossSlain{2, 0}}}));
    // 10 gold at the start plus the 400 reward.
    EXPECT_EQ(after.players[2].gold, 410.0f);
    // A blessing ends at the later of its old end and now plus 120 ticks. Fire goes from 1050 to
    // 1000 + 120 = 1120, while storm keeps 5000 because 1120 would shorten it.
    EXPECT_EQ(after.players[2].blessings.fire, 1120u);
    EXPECT_EQ(after.players[2].blessings.storm, 5000u);
    // Frost belongs to the second era, so the first boss must not grant it.
    EXPECT_EQ(after.players[2].blessings.frost, 0u);
    EXPECT_EQ(after.players[2].blessings.shadow, 0u);
    for (std::size_t seat : {0u, 1u, 3u}) {
        EXPECT_EQ(after.players[seat].gold, 10.0f);
        EXPECT_EQ(after.players[seat].blessings, sim::state::Blessings{});
    }
    // The next boss is due at 1000 + 300 = 1300. The current id is cleared and the number rises to
    // 1, which selects the next era.
    EXPECT_EQ(after.boss, (BossState{1300, std::nullopt, 1}));
}

TEST(BossSettle, NobodyIsBlessedWithoutASeatsKillButTheCycleGoesOn) {
    const World world = boss_world();
    struct Case {
        const char* name;
        std::vector<Event> tick;
    };
    const Case cases[] = {
        {"killed by a neutral unit", {died(77, Owner::neutral())}},
        {"died to nobody", {died(77, std::nullopt)}},
        {"no death reported", {}},
    };
    // Without a killing seat there is neither a reward nor a slain event, but the boss is still
    // settled. If the schedule depended on a slayer, a death without one would end the cycle.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const State before = slain_state();
        const auto [after, events] = boss::settle(world, before, c.tick);
        EXPECT_TRUE(events.empty());
        EXPECT_EQ(after.players, before.players);
        EXPECT_EQ(after.boss, (BossState{1300, std::nullopt, 1}));
    }
}

TEST(BossSettle, ASlayerOutOfTheMatchIsNamedButNotPaid) {
    const World world = boss_world();
    State s = slain_state();
    // Seat 2 made the kill but has left the match. The event still names it, gold and blessings
    // stay as they were, and the number advances all the same.
    s.players[2].in_match = false;
    const auto [after, events] = boss::settle(world, s, std::vector<Event>{died(77, Owner::of_seat(2))});
    EXPECT_EQ(events, (std::vector<Event>{Event{Event::BossSlain{2, 0}}}));
    EXPECT_EQ(after.players, s.players);
    EXPECT_EQ(after.boss.number, 1u);
}

// Settle needs a current boss whose unit is gone. In the first state unit 77 is still in the map,
// so even a reported death changes nothing; in the second there is no current boss for the event
// to match.
TEST(BossSettle, ALivingOrAbsentBossIsLeftAlone) {
    const World world = boss_world();
    State alive = slain_state();
    Unit u;
    u.id = UnitId{77};
    alive.units[u.id] = u;
    const std::vector<Event> tick{died(77, Owner::of_seat(2))};
    EXPECT_EQ(boss::settle(world, alive, tick).state, alive);
    State none = due_state();
    EXPECT_EQ(boss::settle(world, none, tick).state, none);
    EXPECT_TRUE(boss::settle(world, none, tick).events.empty());
}

// Two bosses slain by the same seat: each blessing ends at the later tick,
// and the second boss blesses from its own era.
TEST(BossCycle, SpawnKillRespawnAndOverlappingBlessings) {
    const World world = boss_world();
    State s = due_state();
    auto first = boss::spawn(world, s);
    // Removing the unit by hand stands for the death, since settle looks for the boss in the units
    // map.
    first.state.units.erase(UnitId{77});
    // Settling ten ticks after the spawn shows that both times count from the death: 1010 + 120 =
    // 1130 for the blessings and 1010 + 300 = 1310 for the next boss.
    first.state.tick = 1010;
    auto settled = boss::settle(world, first.state, std::vector<Event>{died(77, Owner::of_seat(0))});
    EXPECT_EQ(settled.state.players[0].blessings.fire, 1130u);
    EXPECT_EQ(settled.state.boss, (BossState{1310, std::nullopt, 1}));

    State next = settled.state;
    // One tick before the schedule nothing appears; at 1310 exactly the second boss does.
    next.tick = 1309;
    EXPECT_TRUE(boss::spawn(world, next).events.empty());
    next.tick = 1310;
    auto second = boss::spawn(world, next);
    EXPECT_EQ(second.events, std::vector<Event>{Event{Event::BossAppeared{1}}});
    // The first spawn moved the id counter to 78, and boss number 1 picks the second era.
    EXPECT_EQ(second.state.units.at(UnitId{78}).kind, "wyrm");
    second.state.units.erase(UnitId{78});
    auto again = boss::settle(world, second.state, std::vector<Event>{died(78, Owner::of_seat(0))});
    EXPECT_EQ(again.events, (std::vector<Event>{Event{Event::BossSlain{0, 1}}}));
    // 10 + 400 + 400, as both kills are paid to the same seat.
    EXPECT_EQ(again.state.players[0].gold, 810.0f);
    // Fire and storm ended at 1130, before this kill at 1310, and their old end ticks stay in
    // place. Only frost is new, at 1310 + 120 = 1430.
    EXPECT_EQ(again.state.players[0].blessings.fire, 1130u);
    EXPECT_EQ(again.state.players[0].blessings.storm, 1130u);
    EXPECT_EQ(again.state.players[0].blessings.frost, 1430u);
    EXPECT_EQ(again.state.boss, (BossState{1610, std::nullopt, 2}));
}

}  // namespace
