// Tower crowns: the purchase checks in their order, the crown record a
// purchase writes, completion reports, and which seats have seen a crown.
#include "sim/systems/crowns.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "sim/systems/commands/commands.h"
#include "sim/systems/commands/orders.h"

namespace {

namespace crowns = sim::systems::crowns;
namespace commands = sim::systems::commands;
using data::model::GameData;
using sim::Vec2;
using sim::command::Command;
using sim::command::Commanded;
using sim::event::Event;
using sim::fog::Observers;
using sim::ids::Owner;
using sim::ids::StructureId;
using sim::ids::UnitId;
using sim::state::CrownState;
using sim::state::State;
using sim::state::Structure;
using sim::state::StructureKind;
using sim::state::Unit;
using sim::world::World;

// Ten ticks a second. Frost takes 5 s and level 3; Spark is instant.
const World& crown_world() {
    // The world is built on the first call and shared by the tests after that. It is const, and a
    // test that needs other crown data has to build its own. The map geometry is left empty, as
    // the crown rules tested here need no terrain.
    static const World world = [] {
        GameData data;
        data.rules.simulation.tick_hz = 10;
        data::model::unit::UnitDef scout;
        // A scout sees 10 m. SeatsThatSawACrownedTowerKeepTheirBit places its scouts either 5 m
        // from the towers or far beyond this range.
        scout.stats.los_m = 10;
        data.units["scout"] = scout;
        data::model::world::Crown frost;
        frost.name = "Frost";
        // The price matches the gold each seat gets in field(), so one Frost crown takes exactly
        // all of it.
        frost.cost = 100;
        frost.level = 3;
        frost.build_s = 5;
        data.structures.crowns["frost"] = frost;
        data::model::world::Crown spark;
        spark.name = "Spark";
        spark.cost = 10;
        spark.level = 1;
        spark.build_s = 0;
        data.structures.crowns["spark"] = spark;
        return World(data, sim::map::MapGeometry{});
    }();
    return world;
}

// Returns a reference to the stored structure, not to the local copy, so that a caller can go on
// to set its crown or knock it down. Adding an id twice replaces the earlier structure.
Structure& add(State& s, std::uint32_t id, std::uint8_t seat, StructureKind kind, Vec2 at = {}) {
    Structure st;
    st.id = StructureId{id};
    st.seat = seat;
    st.kind = kind;
    st.position = at;
    st.hp = 100;
    return s.structures[st.id] = st;
}

// Seat 0 at level 3 with 100 gold owns towers 1 to 3, a gate tower and a
// pillar; seat 1 owns tower 6.
State field(std::uint64_t tick) {
    State s;
    s.tick = tick;
    for (std::uint8_t seat = 0; seat < 4; ++seat) {
        sim::state::PlayerState p;
        p.seat = seat;
        p.level = 3;
        p.gold = 100;
        s.players.push_back(p);
    }
    add(s, 1, 0, StructureKind::Tower);
    add(s, 2, 0, StructureKind::Tower);
    add(s, 3, 0, StructureKind::Tower);
    add(s, 4, 0, StructureKind::GateTower);
    add(s, 5, 0, StructureKind::Pillar);
    add(s, 6, 1, StructureKind::Tower);
    return s;
}

// Builds a crown record as a purchase leaves it. The firing clock volley_at starts at the tick the
// building ends, and the scouted bits stay at their default.
CrownState crown(std::string key, std::uint64_t started, std::uint64_t built_at, bool ready) {
    CrownState c;
    c.crown = std::move(key);
    c.started = started;
    c.ready_at = built_at;
    c.volley_at = built_at;
    c.ready = ready;
    return c;
}

// These cases call crown_tower directly, which returns the reason as a refusal and no events.
// Turning a refusal into a Rejected event is left to commands::apply, as
// AnInstantCrownIsReadyRightAfterTheCommands shows.
TEST(Crowns, RefusalsComeInCheckOrderAndChangeNothing) {
    struct Case {
        const char* name;
        std::uint32_t tower;
        const char* crown;
        std::function<void(State&)> setup;
        const char* reason;
    };
    // The crown's key is looked up first, then whether the tower is the seat's own and standing.
    // An existing crown is judged before the gold. Tower 6 shows the start of this: it belongs to
    // the enemy, yet asking for "storm" there is answered with the unknown crown.
    const Case cases[] = {
        {"unknown crown, before the tower is looked at", 6, "storm", [](State&) {}, "there is no storm crown"},
        {"an enemy tower, before its kind or crown", 6, "frost",
         [](State& s) { s.structures.at(StructureId{6}).crown = crown("frost", 0, 5, true); },
         "crowns go only on your own standing towers"},
        {"no such structure", 99, "frost", [](State&) {}, "crowns go only on your own standing towers"},
        {"a fallen tower", 1, "frost", [](State& s) { s.structures.at(StructureId{1}).standing = false; },
         "crowns go only on your own standing towers"},
        {"a gate tower", 4, "frost", [](State&) {}, "only towers take crowns, not the gate or the wonder"},
        {"a spawn pillar", 5, "frost", [](State&) {}, "only towers take crowns, not the gate or the wonder"},
        {"the same crown while it is being built", 1, "frost",
         [](State& s) { s.structures.at(StructureId{1}).crown = crown("frost", 0, 500, false); },
         "this tower is already building a Frost crown, and a crown cannot be changed"},
        {"another crown over a built one, even when broke", 1, "spark",
         [](State& s) {
             // The ready flag picks the wording: "already carries" for a finished crown, "already
             // building" for one under way. With no gold left as well, the expected text shows
             // that the crown on the tower is named before the price.
             s.structures.at(StructureId{1}).crown = crown("frost", 0, 5, true);
             s.players[0].gold = 0;
         },
         "this tower already carries a Frost crown, and a crown cannot be changed"},
        {"a crown the data no longer has is named by its key", 1, "frost",
         [](State& s) { s.structures.at(StructureId{1}).crown = crown("ember", 0, 5, true); },
         "this tower already carries a ember crown, and a crown cannot be changed"},
        {"level below the crown's", 1, "frost", [](State& s) { s.players[0].level = 2; }, "Frost crowns need level 3"},
        {"gold a little short", 1, "frost", [](State& s) { s.players[0].gold = 99.99f; },
         "a Frost crown costs 100 gold"},
    };
    for (const Case& c : cases) {
        State s = field(40);
        c.setup(s);
        // The copy is taken after the setup, so the comparison below measures only what the
        // refused purchase did.
        const State before = s;
        const commands::Applied out =
            commands::crown_tower(crown_world(), s, 0, Command::CrownTower{StructureId{c.tower}, c.crown});
        EXPECT_EQ(out.refusal, std::optional<std::string>(c.reason)) << c.name;
        EXPECT_TRUE(out.events.empty()) << c.name;
        EXPECT_EQ(out.state, before) << c.name;
    }
    // Asked directly for a seat beyond the players: refused, not a crash.
    const commands::Applied stray =
        commands::crown_tower(crown_world(), field(40), 7, Command::CrownTower{StructureId{1}, "frost"});
    // The match has seats 0 to 3, so 7 has no entry in players. The seat must be checked before it
    // is used as an index.
    EXPECT_EQ(stray.refusal, std::optional<std::string>("seat 7 is not in the match"));
}

TEST(Crowns, APurchasePaysAndStartsBuilding) {
    const State s = field(40);
    const commands::Applied out =
        commands::crown_tower(crown_world(), s, 0, Command::CrownTower{StructureId{2}, "frost"});
    ASSERT_FALSE(out.refusal);
    // A price equal to the seat's gold is accepted, whereas 99.99 was refused above.
    EXPECT_EQ(out.state.players[0].gold, 0.0f);  // exactly enough
    // Frost takes 5 s at ten ticks a second, which is 50 ticks. Bought at tick 40, it is due at
    // tick 90 and is not ready until finish says so.
    EXPECT_EQ(out.state.structures.at(StructureId{2}).crown, crown("frost", 40, 90, false));
    EXPECT_EQ(out.events, (std::vector<Event>{Event::CrownStarted{0, StructureId{2}, "frost"}}));
    // Every other structure and seat is as it was.
    State rest = out.state;
    // Undoing the two intended changes has to give back the starting state. This would expose a
    // purchase that touched another tower or another seat's gold.
    rest.structures.at(StructureId{2}).crown.reset();
    rest.players[0].gold = 100;
    EXPECT_EQ(rest, s);
}

// A crown is due once its ready tick is the current tick or earlier. At tick 90 that takes in 90
// and 10 but not 91. The ready flag keeps a finished crown from being reported again.
TEST(Crowns, FinishReportsEachCrownOnceInIdOrder) {
    State s = field(90);
    s.structures.at(StructureId{3}).crown = crown("frost", 40, 90, false);   // due now
    s.structures.at(StructureId{1}).crown = crown("spark", 10, 10, false);   // overdue
    s.structures.at(StructureId{2}).crown = crown("frost", 50, 91, false);   // next tick
    s.structures.at(StructureId{6}).crown = crown("frost", 0, 50, true);     // reported before
    // This is set apart from the ready tick of 50, so a finish that restarted the firing clock
    // would show up.
    s.structures.at(StructureId{6}).crown->volley_at = 70;

    const crowns::Finished out = crowns::finish(s);
    // Tower 1 comes first although tower 3 was given its crown earlier in the test. The order
    // follows the structure ids, neither the order of assignment nor the due ticks.
    const std::vector<Event> expected{
        Event::CrownReady{0, StructureId{1}, "spark"},
        Event::CrownReady{0, StructureId{3}, "frost"},
    };
    EXPECT_EQ(out.events, expected);
    EXPECT_TRUE(out.state.structures.at(StructureId{1}).crown->ready);
    EXPECT_TRUE(out.state.structures.at(StructureId{3}).crown->ready);
    EXPECT_FALSE(out.state.structures.at(StructureId{2}).crown->ready);
    EXPECT_EQ(out.state.structures.at(StructureId{6}).crown->volley_at, 70u);  // the firing clock is not touched

    // The tick has not moved, so only the ready flags can stop the two crowns from being reported
    // a second time.
    const crowns::Finished again = crowns::finish(out.state);
    EXPECT_TRUE(again.events.empty());
    EXPECT_EQ(again.state, out.state);
}

// Even a crown with no building time is not ready within the command step. Its ready tick equals
// its start, 40, but the flag is set only by finish, which therefore has to run after the commands
// for the crown to be ready in the same tick.
TEST(Crowns, AnInstantCrownIsReadyRightAfterTheCommands) {
    State s = field(40);
    sim::pathing::Pathing pathing;
    const std::vector<Commanded> tick{
        {0, Command::CrownTower{StructureId{3}, "spark"}},
        {0, Command::CrownTower{StructureId{3}, "spark"}},
    };
    // The second order meets a crown whose ready flag is still off, so it is told that the tower
    // is building one. Only the first order is paid for, leaving 100 - 10 = 90 gold.
    auto applied = commands::apply(crown_world(), pathing, s, tick);
    const std::vector<Event> said{
        Event::CrownStarted{0, StructureId{3}, "spark"},
        Event::Rejected{0, "this tower is already building a Spark crown, and a crown cannot be changed"},
    };
    EXPECT_EQ(applied.events, said);
    EXPECT_FLOAT_EQ(applied.state.players[0].gold, 90);

    const crowns::Finished done = crowns::finish(applied.state);
    EXPECT_EQ(done.events, (std::vector<Event>{Event::CrownReady{0, StructureId{3}, "spark"}}));
    EXPECT_EQ(done.state.structures.at(StructureId{3}).crown, crown("spark", 40, 40, true));
}

Unit& scout_at(State& s, std::uint32_t id, std::uint8_t seat, Vec2 at) {
    Unit u;
    u.id = UnitId{id};
    u.kind = "scout";
    u.owner = Owner::of_seat(seat);
    u.position = at;
    return s.units[u.id] = u;
}

// Pairs each of the four seats with what it can see in the given state. The test below builds
// these anew after moving its scouts.
std::vector<crowns::SeatEyes> eyes_of(const State& s) {
    std::vector<crowns::SeatEyes> eyes;
    for (std::uint8_t seat = 0; seat < 4; ++seat) eyes.emplace_back(seat, Observers::of(crown_world(), s, seat));
    return eyes;
}

TEST(Crowns, SeatsThatSawACrownedTowerKeepTheirBit) {
    State s = field(40);
    s.structures.clear();
    // A crown counts as seen while it is still being built. The three towers share one spot, so
    // sight is the same for all of them and only their own state can make a difference.
    add(s, 1, 0, StructureKind::Tower, {100, 100}).crown = crown("frost", 0, 500, false);  // still building
    add(s, 2, 0, StructureKind::Tower, {100, 100});                                       // no crown
    Structure& fallen = add(s, 3, 0, StructureKind::Tower, {100, 100});
    fallen.crown = crown("frost", 0, 5, true);
    fallen.standing = false;
    // This scout is 5 m from the towers, within its sight of 10 m. The other one is about 283 m
    // away.
    scout_at(s, 10, 1, {105, 100});  // seat 1 sees the towers
    scout_at(s, 11, 2, {300, 300});  // seat 2 does not

    // The eyes first: the order in which a call's arguments are made is the
    // compiler's choice, and the state is moved into the call.
    auto eyes = eyes_of(s);
    s = crowns::scout(std::move(s), eyes);
    // Seat n sets bit n, so seat 1 gives 0b0010. The fallen tower stays at 0 although its crown
    // stands in the same view.
    EXPECT_EQ(s.structures.at(StructureId{1}).crown->scouted, 0b0010);
    EXPECT_FALSE(s.structures.at(StructureId{2}).crown);
    EXPECT_EQ(s.structures.at(StructureId{3}).crown->scouted, 0);

    // Seat 1 walks away and seat 2 arrives: seat 1 keeps its bit.
    s.units.at(UnitId{10}).position = {300, 300};
    s.units.at(UnitId{11}).position = {100, 95};
    eyes = eyes_of(s);
    s = crowns::scout(std::move(s), eyes);
    // Bits are added and never taken away here: 0b0010 from seat 1 joined with 0b0100 from seat 2
    // gives 0b0110, even though seat 1 no longer sees the tower.
    EXPECT_EQ(s.structures.at(StructureId{1}).crown->scouted, 0b0110);

    // The owner and seat numbers without a bit are never recorded, however
    // much they see.
    const std::vector<crowns::SeatEyes> all{{0, Observers::everything()}, {8, Observers::everything()},
                                            {200, Observers::everything()}};
    // Seat 0 is tried because it owns the towers. For a number like 200 the range has to be
    // checked before a bit is formed, since shifting by more than the type's width is undefined in
    // C++.
    const State same = crowns::scout(s, all);
    EXPECT_EQ(same, s);
}

}  // namespace
