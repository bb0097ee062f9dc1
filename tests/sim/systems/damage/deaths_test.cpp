// Settling a tick's dead: the reports and who they are paid to, and which
// bodies stay on the ground for how long.
#include "sim/systems/damage/deaths.h"
#include "builders.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace deaths = sim::systems::damage::deaths;
using data::model::GameData;
using sim::Vec2;
using sim::event::Event;
using sim::ids::Owner;
using sim::ids::StructureId;
using sim::ids::UnitId;
using sim::state::Corpse;
using sim::state::State;
using sim::state::Structure;
using sim::state::StructureKind;
using sim::state::Unit;
using sim::world::World;

// Ten ticks a second. A "spear" is worth 100, so its bounty is 10, or 15
// when it belongs to the leader. "imp" is summoned, "wyrm" the boss of the
// only era, "titan" a creature of legend.
GameData deaths_data() {
    GameData data;
    data.rules.simulation.tick_hz = 10;
    data.rules.gold.bounty_fraction = 0.1f;
    data.rules.gold.leader_bonus = 0.5f;
    data::model::unit::UnitDef spear;
    // Only the first two entries are non-zero, so the price is 60 + 40 = 100 whatever weight the
    // rules give the last one. The weighted price is covered in ledger_test.cpp.
    spear.stats.cost = {60, 40, 0, 0};
    data.units["spear"] = spear;
    data::model::unit::UnitDef imp;
    imp.summoned = true;
    data.units["imp"] = imp;
    data.units["wyrm"] = data::model::unit::UnitDef{};
    data::model::unit::UnitDef titan;
    // MythUnit stands second on purpose of the corpse test: a check that looked only at the first
    // class would take this kind for plain cavalry and leave a body.
    titan.stats.classes = {data::model::unit::ClassTag::Cavalry, data::model::unit::ClassTag::MythUnit};
    data.units["titan"] = titan;
    data::model::rules::DragonEra era;
    // This string has to match the key in data.units. The definition of "wyrm" itself is empty, so
    // being named by an era is the one thing that marks it as a boss.
    era.unit = "wyrm";
    data.rules.boss.eras = {era};
    return data;
}

const World& world() { return sim_test::world_of<deaths_data>(); }

Unit dead_unit(std::uint32_t id, Owner owner, std::string kind = "spear", Vec2 at = {}) {
    Unit u;
    u.id = UnitId{id};
    u.kind = std::move(kind);
    u.owner = owner;
    u.position = at;
    return u;
}

// Each player's index equals its seat, which lets the tests address players and gold by seat
// number. Everyone starts with 100 gold, so whatever differs from 100 after settling is the
// payment. The default tick lies well past the 300 ticks a corpse lasts, so a corpse can be too
// old.
State four_seats(std::uint64_t tick = 1000) {
    State state;
    state.tick = tick;
    for (std::uint8_t seat = 0; seat < 4; ++seat) {
        sim::state::PlayerState p;
        p.seat = seat;
        p.gold = 100;
        state.players.push_back(p);
    }
    return state;
}

std::vector<float> gold_of(const State& state) {
    std::vector<float> out;
    for (const auto& p : state.players) out.push_back(p.gold);
    return out;
}

// ---- reports and bounties ----

TEST(Deaths, EveryDeathIsPricedAndReportedUnitsBeforeStructures) {
    Structure gate;
    gate.id = StructureId{2};
    gate.kind = StructureKind::Gate;
    gate.seat = 3;
    // Seat 1 is passed as the leader below, so its unit 20 costs 100 * 0.1 * 1.5 = 15, while unit
    // 21 of seat 2 stays at 10.
    const sim::systems::damage::hits::Killed killed = {{dead_unit(20, Owner::of_seat(1)), Owner::of_seat(0)},
                                      {dead_unit(21, Owner::of_seat(2)), Owner::neutral()},
                                      {dead_unit(22, Owner::neutral(), "ghost"), Owner::of_seat(0)}};
    const sim::systems::damage::hits::Razed razed = {{gate, Owner::of_seat(1)}};
    const deaths::Settled out = deaths::settle(world(), four_seats(), killed, razed, 1);
    const std::vector<Event> want = {
        Event{Event::UnitDied{UnitId{20}, Owner::of_seat(1), Owner::of_seat(0), 15}},
        // A neutral killer pays nobody, but the bounty is still reported.
        Event{Event::UnitDied{UnitId{21}, Owner::of_seat(2), Owner::neutral(), 10}},
        // A kind the data does not know is worth nothing.
        Event{Event::UnitDied{UnitId{22}, Owner::neutral(), Owner::of_seat(0), 0}},
        Event{Event::StructureDestroyed{StructureId{2}, StructureKind::Gate, 3, Owner::of_seat(1)}},
    };
    EXPECT_EQ(out.events, want);
    // Seat 0 receives 15 for unit 20 and 0 for the unknown kind. Seat 1 razed the gate and still
    // has 100: structures are reported but pay no gold.
    EXPECT_EQ(gold_of(out.state), (std::vector<float>{115, 100, 100, 100}));
}

TEST(Deaths, GoldGoesToKillersStillInTheMatch) {
    struct Case {
        std::string name;
        std::optional<std::uint8_t> leader;
        std::optional<std::uint8_t> out_of_match;
        std::vector<float> gold;
    };
    // The kills are the same in each case: seat 2 kills two units of seat 1, and seat 0 kills one
    // of seat 3. Without a leader that pays 10 + 10 and 10. With seat 1 leading, seat 2 gets 15 +
    // 15 = 30, while seat 0 still gets 10 because its victim belonged to seat 3.
    const std::vector<Case> cases = {
        {"kills of one seat are summed", std::nullopt, std::nullopt, {110, 100, 120, 100}},
        {"the leader's units pay more", 1, std::nullopt, {110, 100, 130, 100}},
        {"a killer out of the match gets nothing", std::nullopt, 2, {110, 100, 100, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        State state = four_seats();
        if (c.out_of_match) state.players[*c.out_of_match].in_match = false;
        const sim::systems::damage::hits::Killed killed = {{dead_unit(20, Owner::of_seat(1)), Owner::of_seat(2)},
                                          {dead_unit(21, Owner::of_seat(3)), Owner::of_seat(0)},
                                          {dead_unit(22, Owner::of_seat(1)), Owner::of_seat(2)}};
        const deaths::Settled out = deaths::settle(world(), state, killed, {}, c.leader);
        EXPECT_EQ(gold_of(out.state), c.gold);
    }
}

// The whole State is compared, not just the gold, so settling an empty tick may not touch the
// tick, the corpses or the players either. Naming a leader makes no difference without a death.
TEST(Deaths, NoDeadNoEventsNoGold) {
    const deaths::Settled out = deaths::settle(world(), four_seats(), {}, {}, 0);
    EXPECT_TRUE(out.events.empty());
    EXPECT_EQ(out.state, four_seats());
}

// ---- corpses ----

TEST(Deaths, OnlyOrdinaryKnownKindsLeaveABody) {
    struct Case {
        std::string kind;
        bool body;
    };
    // Each refusal has its own cause: "imp" is summoned, "wyrm" is named by a boss era, "titan"
    // carries the MythUnit class and "ghost" is missing from the data.
    for (const Case& c : {Case{"spear", true}, Case{"imp", false}, Case{"wyrm", false}, Case{"titan", false},
                          Case{"ghost", false}}) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(deaths::leaves_corpse(world(), c.kind), c.body);
    }
}

TEST(Deaths, CorpsesLastThirtySecondsOrUntilUsedAndTheNewDeadAreAdded) {
    State state = four_seats(1000);
    // Thirty seconds at ten ticks a second are 300 ticks, so at tick 1000 the oldest corpse kept
    // is from tick 700, the limit included. A used corpse goes whatever its age: the one from tick
    // 990 would otherwise have stayed.
    state.corpses = {Corpse{{1, 1}, 700, false},   // exactly 30 s old: kept
                     Corpse{{2, 2}, 699, false},   // one tick older: gone
                     Corpse{{3, 3}, 990, true},    // used: gone
                     Corpse{{4, 4}, 1000, false}};
    const sim::systems::damage::hits::Killed killed = {{dead_unit(20, Owner::of_seat(1), "spear", {5, 6}), Owner::of_seat(0)},
                                      {dead_unit(21, Owner::of_seat(1), "imp", {7, 7}), Owner::of_seat(0)},
                                      {dead_unit(22, Owner::neutral(), "spear", {8, 9}), Owner::of_seat(0)}};
    const State out = deaths::bury(world(), state, killed);
    // Kept corpses come first in their old order, then the new ones in the order of the killed
    // list. A new corpse takes the unit's position and the current tick and starts unused. The
    // summoned unit is skipped, while the neutral spear leaves a body like a seat's unit.
    const std::vector<Corpse> want = {Corpse{{1, 1}, 700, false}, Corpse{{4, 4}, 1000, false},
                                      Corpse{{5, 6}, 1000, false}, Corpse{{8, 9}, 1000, false}};
    EXPECT_EQ(out.corpses, want);
}

TEST(Deaths, EarlyInTheMatchNoCorpseIsTooOld) {
    // The tick is unsigned and smaller than the 300 ticks a corpse lasts, so a cutoff computed as
    // 100 - 300 would wrap to a huge number and throw out this corpse, which is only 100 ticks
    // old.
    State state = four_seats(100);
    state.corpses = {Corpse{{1, 1}, 0, false}};
    EXPECT_EQ(deaths::bury(world(), state, {}).corpses, state.corpses);
}

}  // namespace
