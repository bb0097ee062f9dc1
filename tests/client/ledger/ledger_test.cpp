// The match ledger: booking events by kind, observing frames, the queries,
// and the plugin's reset around a rejoin.
#include <gtest/gtest.h>

#include "client/ledger/ledger.h"
#include "client/ledger/ledger_plugin.h"
#include "../net/net_fixture.h"

namespace {

using client::ledger::Bought;
using client::ledger::Ledger;
using client::ledger::Sample;
using Event = sim::event::Event;
using sim::ids::Owner;
using sim::ids::StructureId;
using sim::ids::UnitId;

// Shared by the ledger and the frames built below; the two must name the same seat for a unit or
// event to count as own.
const std::uint8_t own = 1;

// At 20 ticks a second, the 5 s between samples comes to 100 ticks, which the observe test relies
// on.
Ledger fresh() {
    Ledger l;
    l.seat = own;
    l.tick_rate = 20;
    return l;
}

// Each case books its events at tick 10 into a fresh ledger and compares the whole of it with a
// second fresh ledger edited by hand. A case therefore also fails when an event changes a compared
// field that it should have left alone. Wherever 10 appears in a wanted value, it is that tick.
TEST(Ledger, NoteBooksEachKindOfEvent) {
    const std::optional<Owner> neutral = Owner::neutral();
    const struct {
        const char* name;
        std::vector<Event> events;
        std::function<void(Ledger&)> want;
    } cases[] = {
        {"battle start once", {Event{Event::BattleStarted{}}, Event{Event::BattleStarted{}}},
         [](Ledger& l) { l.started = 10; }},
        {"own spawns by kind",
         {Event{Event::UnitSpawned{UnitId{1}, own, "wk_militia"}}, Event{Event::UnitSpawned{UnitId{2}, own, "wk_militia"}},
          Event{Event::UnitSpawned{UnitId{3}, 2, "wk_militia"}}},
         [](Ledger& l) { l.spawned["wk_militia"] = 2; }},
        {"own unit lost to a rival, a camp and old age",
         {Event{Event::UnitDied{UnitId{1}, Owner::of_seat(own), Owner::of_seat(3), 4}},
          Event{Event::UnitDied{UnitId{2}, Owner::of_seat(own), neutral, 4}},
          Event{Event::UnitDied{UnitId{3}, Owner::of_seat(own), std::nullopt, 4}}},
         [](Ledger& l) {
             // Losses are keyed by the killer's seat. A neutral killer and no killer at all share
             // the empty key, so 1 for seat 3 and 2 under the empty key add up to the 3 lost.
             l.lost = 3;
             l.losses[3] = 1;
             l.losses[std::nullopt] = 2;
         }},
        {"kills of a rival and of a neutral with their bounty",
         {Event{Event::UnitDied{UnitId{1}, Owner::of_seat(2), Owner::of_seat(own), 4.5f}},
          Event{Event::UnitDied{UnitId{2}, Owner::neutral(), Owner::of_seat(own), 2}}},
         [](Ledger& l) {
             // Kills are keyed by the victim's seat, with neutrals under the empty key. The bounty
             // is 4.5 + 2 = 6.5, which a float holds exactly, so plain equality works.
             l.kills[2] = 1;
             l.kills[std::nullopt] = 1;
             l.bounty = 6.5f;
         }},
        {"other seats' deaths by neutrals or nothing count nowhere",
         {Event{Event::UnitDied{UnitId{1}, Owner::of_seat(2), neutral, 4}},
          Event{Event::UnitDied{UnitId{2}, Owner::of_seat(3), std::nullopt, 4}},
          Event{Event::UnitDied{UnitId{3}, Owner::of_seat(3), Owner::of_seat(2), 4}}},
         [](Ledger&) {}},
        {"structures",
         {Event{Event::StructureDestroyed{StructureId{1}, sim::state::StructureKind::Tower, own, Owner::of_seat(2)}},
          Event{Event::StructureDestroyed{StructureId{2}, sim::state::StructureKind::Gate, 3, Owner::of_seat(own)}},
          Event{Event::StructureDestroyed{StructureId{3}, sim::state::StructureKind::Gate, 2, Owner::of_seat(3)}}},
         [](Ledger& l) {
             // The own tower counts as lost, and the gate of seat 3 is booked under its former
             // owner. The gate that seat 3 took from seat 2 leaves no trace, since the own seat
             // had no part in it.
             l.structures_lost = 1;
             l.razed[3] = 1;
         }},
        {"first elimination tick kept",
         {Event{Event::PlayerEliminated{2}}, Event{Event::PlayerEliminated{2}}}, [](Ledger& l) { l.eliminated[2] = 10; }},
        {"finish", {Event{Event::MatchFinished{std::nullopt}}}, [](Ledger& l) { l.finished = 10; }},
        {"levels and cards of every seat",
         {Event{Event::LevelReached{2, 3}}, Event{Event::CardChosen{own, 2, "smite"}}},
         [](Ledger& l) {
             // Stored as level and tick: seat 2 reached level 3 at tick 10. Unlike spawns and
             // casts, levels are kept for a rival too.
             l.levels[2] = {{3, 10}};
             l.cards[own] = {"smite"};
         }},
        {"own casts and purchases only",
         {Event{Event::PowerCast{own, "smite", {}, {}}}, Event{Event::PowerCast{2, "smite", {}, {}}},
          Event{Event::UpgradeBought{own, sim::state::Shop::Workshop, "siege", 2}},
          Event{Event::UpgradeBought{3, sim::state::Shop::Armory, "blades", 1}}},
         [](Ledger& l) {
             l.casts = 1;
             // The tick stands second here, between the upgrade's name and its level, although the
             // event itself carries no tick.
             l.bought = {Bought{"siege", 10, 2, sim::state::Shop::Workshop}};
         }},
        {"bosses of any seat, own camps and spoils",
         {Event{Event::BossSlain{3, 0}}, Event{Event::CampCleared{4, own, 60, "den"}},
          Event{Event::CampCleared{5, 2, 60, "den"}}, Event{Event::Spoils{own, 2, 120}}, Event{Event::Spoils{3, own, 50}}},
         [](Ledger& l) {
             // Bosses are keyed by the slayer's seat. Of the two camps only the own one adds its
             // 60 gold, and of the spoils only the 120 gained; the 50 that seat 3 took from the
             // own seat is not subtracted.
             l.bosses[3] = 1;
             l.camps = 1;
             l.camp_gold = 60;
             l.spoils = 120;
         }},
        {"the rest is ignored", {Event{Event::GuardsSpawned{4}}, Event{Event::DisasterWarning{"quake", 5}}},
         [](Ledger&) {}},
    };
    for (const auto& k : cases) {
        Ledger got = fresh();
        for (const Event& e : k.events) got.note(10, e);
        Ledger want = fresh();
        k.want(want);
        EXPECT_EQ(got, want) << k.name;
    }
}

// Builds a frame with two players, the asked number of own units and one rival unit. The rival is
// there so that a count ignoring the owner comes out one too high.
protocol::frame::Frame frame(std::uint64_t tick, float gold, std::uint32_t own_units, bool battle = true) {
    protocol::frame::Frame f;
    f.tick = tick;
    if (battle) f.phase.value = sim::state::Phase::Battle{};
    f.own.seat = own;
    f.own.gold = gold;
    // Differs from the level 1 given to the same seat in the player list below, so a test can tell
    // which of the two the ledger believes.
    f.own.level = 2;
    f.own.xp = 33;
    f.players = {{}, {}};
    f.players[0].seat = 0;
    f.players[0].level = 4;
    f.players[1].seat = own;
    f.players[1].level = 1;
    std::vector<protocol::frame::UnitMap::Entry> units;
    for (std::uint32_t i = 0; i < own_units; ++i) {
        protocol::frame::UnitView u;
        u.owner = Owner::of_seat(own);
        // Own ids run from 1 upwards and stay clear of the rival's 1000 as long as fewer than 1000
        // units are asked for.
        units.emplace_back(UnitId{i + 1}, u);
    }
    protocol::frame::UnitView rival;
    rival.owner = Owner::of_seat(0);
    units.emplace_back(UnitId{1000}, rival);
    f.units = protocol::frame::UnitMap::from_entries(std::move(units));
    return f;
}

TEST(Ledger, ObserveBooksGoldLevelsAndSamplesOncePerFrame) {
    Ledger l = fresh();
    l.observe(frame(100, 50, 3, false));
    EXPECT_TRUE(l.observed);
    EXPECT_FALSE(l.started);  // still the opening
    EXPECT_EQ(l.last_gold, std::optional<float>(50));
    EXPECT_EQ(l.earned, 0);  // the first frame only sets the gold
    EXPECT_EQ(l.xp, 33);
    // The own seat shows 2, the level from the own part of the frame, not the 1 from the player
    // list; seat 0 has just the list to go by.
    EXPECT_EQ(l.level_now, (std::map<std::uint8_t, std::uint32_t>{{0, 4}, {own, 2}}));
    // The sample holds tick, own units, gold and level. It says 3 although the frame carries 4
    // units, as the rival's is left out.
    EXPECT_EQ(l.samples, (std::vector<Sample>{{100, 3, 50, 2}}));

    // The repeated and the older frame carry other gold and unit counts and are in the battle
    // phase, so booking either would change the ledger and break the comparison.
    const Ledger once = l;
    l.observe(frame(100, 500, 9));  // the same frame again
    l.observe(frame(90, 500, 9));   // an older one
    EXPECT_EQ(l, once);

    // Gold goes 50, 80, 80, 60: the rise of 30 is earned, the equal frame adds nothing and the
    // drop of 20 is spent. The start is 110, the first accepted frame in the battle phase.
    l.observe(frame(110, 80, 4));
    l.observe(frame(120, 80, 4));  // no change in gold
    l.observe(frame(130, 60, 4));
    EXPECT_EQ(l.started, std::optional<std::uint64_t>(110));
    EXPECT_EQ(l.earned, 30);
    EXPECT_EQ(l.spent, 20);
    EXPECT_EQ(l.samples.size(), 1u);  // under 5 s of match time since the first
    // 200 - 100 = 100 ticks, exactly 5 s at 20 a second, so a gap of just that length is already
    // enough for a new sample.
    l.observe(frame(200, 60, 7));
    EXPECT_EQ(l.samples.back(), (Sample{200, 7, 60, 2}));
    EXPECT_EQ(l.last_tick, 200u);
}

// The rate is left at its default here, so seconds cannot be turned into ticks and the gap falls
// back to 5 ticks. The first frame is sampled at once, then ticks 6 and 11; the next would be 16,
// past the end of the loop.
TEST(Ledger, WithoutATickRateSamplesAreFiveTicksApart) {
    Ledger l;
    for (std::uint64_t t = 1; t <= 12; ++t) l.observe(frame(t, 0, 0));
    ASSERT_EQ(l.samples.size(), 3u);
    EXPECT_EQ(l.samples[1].tick, 6u);
    EXPECT_EQ(l.samples[2].tick, 11u);
}

// A seat's time runs from the start of the battle to its elimination, else to the finish, else to
// the last tick seen. Seat 0 goes from 300 - 100 = 200 to 900 - 100 = 800 once the match is
// finished, while seat 2 stops at 400 - 100 = 300.
TEST(Ledger, SurvivedTicksAndTotals) {
    Ledger l = fresh();
    l.last_tick = 300;
    EXPECT_EQ(l.survived_ticks(0), 300u);  // before the battle started: the raw tick
    l.started = 100;
    EXPECT_EQ(l.survived_ticks(0), 200u);
    l.finished = 900;
    l.eliminated[2] = 400;
    // The start is an unsigned tick, so 50 - 100 would wrap to a huge number without the floor at
    // 0.
    l.eliminated[3] = 50;  // before the start: never below 0
    EXPECT_EQ(l.survived_ticks(0), 800u);
    EXPECT_EQ(l.survived_ticks(2), 300u);
    EXPECT_EQ(l.survived_ticks(3), 0u);
    // Neutral kills under the empty key count in the total: 2 + 3 = 5.
    l.kills = {{std::nullopt, 2}, {0, 3}};
    l.spawned = {{"a", 4}, {"b", 5}};
    EXPECT_EQ(l.total_kills(), 5u);
    EXPECT_EQ(l.total_spawned(), 9u);
}

// Through the plugin: the reset on entering Connecting with the tick rate
// and seat, tracking only while connecting or in the match, and a rejoin
// that keeps the tally.
TEST(LedgerPlugin, ResetTrackAndARejoinKeepsTheTally) {
    using namespace net_test;
    Client c;
    c.edit<client::net::MatchInfo>().seat = 1;
    // A leftover that the reset has to clear. The seat is set before entering Connecting because
    // the reset copies it at that moment.
    c.edit<Ledger>().lost = 9;
    c.enter(AppState::Connecting);
    EXPECT_EQ(c.get<Ledger>().lost, 0u);
    EXPECT_EQ(c.get<Ledger>().seat, 1);
    EXPECT_EQ(c.get<Ledger>().tick_rate, static_cast<double>(mini_game().world->tick_rate()));

    auto script = c.link_game();
    protocol::game::Welcome w;
    w.fingerprint = mini_game().fingerprint;
    // Differs from the seat 1 set above, so taking over the welcome's seat is visible.
    w.seat = 2;
    script->polls.push_back(std::vector<netclient::game::Incoming>{{netclient::game::Incoming::Welcome{w}}});
    // Events and frame arrive in one poll, with the events first. The spawn belongs to seat 2 and
    // counts only if the ledger has already switched to that seat, while the frame still names
    // seat 1 as its own.
    script->polls.push_back(std::vector<netclient::game::Incoming>{
        {netclient::game::Incoming::Events{5, {Event{Event::BattleStarted{}},
                                               Event{Event::UnitSpawned{UnitId{1}, 2, "wk_militia"}}}}},
        {netclient::game::Incoming::Frame{std::make_shared<const protocol::frame::Frame>(frame(5, 100, 0))}}});
    c.frame();
    c.frame();
    c.frame();
    EXPECT_EQ(c.get<Ledger>().seat, 2);  // taken from the welcome before any frame
    EXPECT_EQ(c.get<Ledger>().started, std::optional<std::uint64_t>(5));
    EXPECT_EQ(c.get<Ledger>().total_spawned(), 1u);
    EXPECT_TRUE(c.get<Ledger>().observed);

    // The connection drops mid-match; the rejoin enters Connecting again.
    auto lobby = c.link_lobby();
    c.enter(AppState::InGame);
    // The lost connection sends the client back to Connecting with the rejoin flag set, and that
    // flag makes the same entry keep the tally that was cleared at the top of the test.
    script->polls.push_back(lost_error());
    c.frame();
    EXPECT_EQ(c.state(), AppState::Connecting);
    EXPECT_TRUE(c.get<client::net::MatchInfo>().rejoin);
    EXPECT_EQ(c.get<Ledger>().total_spawned(), 1u);
    EXPECT_EQ(c.get<Ledger>().started, std::optional<std::uint64_t>(5));

    // In the results the tally is frozen.
    c.enter(AppState::Results);
    auto again = c.link_game();
    // The spawn is for the ledger's own seat and would raise the total to 2 if events were still
    // booked in this state.
    again->polls.push_back(std::vector<netclient::game::Incoming>{
        {netclient::game::Incoming::Events{9, {Event{Event::UnitSpawned{UnitId{2}, 2, "wk_militia"}}}}}});
    c.frame();
    c.frame();
    EXPECT_EQ(c.get<Ledger>().total_spawned(), 1u);

    // A new match without a rejoin starts afresh.
    c.edit<client::net::MatchInfo>().rejoin = false;
    c.enter(AppState::Connecting);
    EXPECT_EQ(c.get<Ledger>().total_spawned(), 0u);
    EXPECT_FALSE(c.get<Ledger>().left);
}

}  // namespace
