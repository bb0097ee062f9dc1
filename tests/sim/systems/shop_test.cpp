// Upgrade shops: the purchase checks and their order, paying, queueing in
// one shop while the other works side by side, and completions with the hit
// points they add.
#include "sim/systems/shop.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "sim/systems/commands/commands.h"
#include "sim/systems/commands/orders.h"

namespace {

namespace shop = sim::systems::shop;
namespace commands = sim::systems::commands;
using data::model::GameData;
using data::model::world::UpgradeEffect;
using data::model::world::UpgradeLine;
using data::model::world::UpgradeStat;
using data::model::world::UpgradeTarget;
using sim::command::Command;
using sim::command::Commanded;
using sim::command::Shop;
using sim::event::Event;
using sim::ids::Owner;
using sim::ids::StructureId;
using sim::ids::UnitId;
using sim::state::Research;
using sim::state::State;
using sim::state::Structure;
using sim::state::StructureKind;
using sim::state::Unit;
using sim::world::World;

// Builds an upgrade line from parallel lists in which entry n belongs to tier n + 1. The lists may
// differ in length, and several tests rely on that.
UpgradeLine line(std::string name, UpgradeTarget target, std::vector<std::uint32_t> costs,
                 std::vector<std::uint32_t> levels, std::vector<float> research_s, std::vector<UpgradeEffect> effects) {
    UpgradeLine l;
    l.name = std::move(name);
    l.target = target;
    l.costs = std::move(costs);
    l.levels = std::move(levels);
    l.research_s = std::move(research_s);
    l.effects = std::move(effects);
    return l;
}

// Ten ticks a second. Weapons has three prices but two levels, so two tiers.
const World& shop_world() {
    // Built on the first call and shared by the tests from then on. It is const, so no test can
    // change the data under another.
    static const World world = [] {
        GameData data;
        // Turns research seconds into ticks: the 10 s of the first weapons tier become 100 ticks,
        // so a purchase at tick 40 is done at 140.
        data.rules.simulation.tick_hz = 10;
        data::model::unit::UnitDef soldier;
        soldier.stats.hp = 100;
        // The only unit kind in the data. The field's "ghost" has no entry here, so it has no base
        // hit points to take a share of.
        data.units["soldier"] = soldier;
        data.structures.tower.stats.hp = 400;
        data.structures.gate.stats.hp = 2000;
        data.structures.gate_tower.stats.hp = 600;
        data.structures.wonder.stats.hp = 5000;
        // Tier 1 costs 100, needs level 1 and takes 10 s; tier 2 costs 200, needs level 3 and
        // takes no time. The third price has no level to go with it and cannot be bought.
        data.upgrades.armory["weapons"] =
            line("Weapons", UpgradeTarget::Units, {100, 200, 300}, {1, 3}, {10, 0},
                 {{UpgradeStat::Hp, 0.1f}, {UpgradeStat::Attack, 0.2f}});
        // The empty list of research times counts as no time at all, not as an error.
        data.upgrades.armory["plating"] =
            line("Plating", UpgradeTarget::Units, {50}, {1}, {}, {{UpgradeStat::Armor, 1}});
        data.upgrades.workshop["masonry"] =
            line("Masonry", UpgradeTarget::Towers, {80}, {1}, {2}, {{UpgradeStat::Hp, 0.5f}});
        // The same stat appears twice to pin down that shares are summed: 0.25 + 0.25 of a gate's
        // 2000 is 1000, where compounding would give 1125.
        data.upgrades.workshop["gates"] =
            line("Gates", UpgradeTarget::Gate, {10}, {1}, {0}, {{UpgradeStat::Hp, 0.25f}, {UpgradeStat::Hp, 0.25f}});
        return World(data, sim::map::MapGeometry{});
    }();
    return world;
}

// Seats are pushed in order, so a player's index equals its seat; the tests index players by seat.
// Gold and level are enough for the first tier of every line.
State fresh(std::uint64_t tick) {
    State s;
    s.tick = tick;
    for (std::uint8_t seat = 0; seat < 4; ++seat) {
        sim::state::PlayerState p;
        p.seat = seat;
        p.gold = 1000;
        p.level = 1;
        s.players.push_back(p);
    }
    return s;
}

Research research(Shop shop, std::string line, std::uint32_t tier, std::uint64_t started, std::uint64_t done_at) {
    Research r;
    r.shop = shop;
    r.line = std::move(line);
    r.tier = tier;
    r.started = started;
    r.done_at = done_at;
    return r;
}

// Takes the state by value, so a caller that passes an lvalue keeps its own copy to compare with
// the result.
commands::Applied buy(State s, std::uint8_t seat, Shop shop, std::string line) {
    return commands::buy_upgrade(shop_world(), std::move(s), seat, Command::BuyUpgrade{shop, std::move(line)});
}

// Several cases break more than one rule at once, and the reason they expect is that of the
// earliest check. Swapping two checks in the purchase code shows up here as a different message.
TEST(Shop, RefusalsComeInCheckOrderAndChangeNothing) {
    struct Case {
        const char* name;
        Shop shop;
        const char* line;
        // Applied to seat 0 of a fresh state, the seat that then buys.
        std::function<void(sim::state::PlayerState&)> setup;
        const char* reason;
    };
    const Case cases[] = {
        {"a seat that is out, before anything else", Shop::Workshop, "nails", [](auto& p) { p.in_match = false; },
         "seat 0 is not in the match"},
        {"unknown line in that shop", Shop::Workshop, "weapons", [](auto&) {}, "the workshop has no line weapons"},
        {"same line under way, even when also broke", Shop::Armory, "weapons",
         [](auto& p) {
             // Done at 90 while the state is at tick 40, so the research is still running.
             p.research["armory.weapons"] = research(Shop::Armory, "weapons", 1, 0, 90);
             p.gold = 0;
         },
         "Weapons is already being researched"},
        {"the shorter of costs and levels bounds the tiers", Shop::Armory, "weapons",
         [](auto& p) { p.upgrades["armory.weapons"] = 2; }, "Weapons is fully upgraded"},
        {"level below the next tier's", Shop::Armory, "weapons",
         [](auto& p) {
             // With tier 1 owned the next is tier 2, whose level is 3. Level 2 and no gold both
             // fall short, and the level is the one reported.
             p.upgrades["armory.weapons"] = 1;
             p.level = 2;
             p.gold = 0;
         },
         "Weapons tier 2 needs level 3"},
        {"gold a little short", Shop::Armory, "weapons", [](auto& p) { p.gold = 99.99f; }, "Weapons costs 100 gold"},
    };
    for (const Case& c : cases) {
        State s = fresh(40);
        c.setup(s.players[0]);
        // Copied after the setup, so the comparison below shows that the purchase itself changed
        // nothing.
        const State before = s;
        const commands::Applied out = buy(s, 0, c.shop, c.line);
        // Compares the whole optional, so a purchase that wrongly succeeds fails the check instead
        // of reading an empty value.
        EXPECT_EQ(out.refusal, std::optional<std::string>(c.reason)) << c.name;
        EXPECT_TRUE(out.events.empty()) << c.name;
        EXPECT_EQ(out.state, before) << c.name;
    }
}

TEST(Shop, ExactGoldBuysAndStartsTheResearch) {
    State s = fresh(40);
    s.players[0].gold = 100;
    const commands::Applied out = buy(s, 0, Shop::Armory, "weapons");
    ASSERT_FALSE(out.refusal);
    EXPECT_EQ(out.state.players[0].gold, 0.0f);
    // Started at the current tick 40 and done at 40 + 10 s x 10 ticks = 140.
    EXPECT_EQ(out.state.players[0].research.at("armory.weapons"), research(Shop::Armory, "weapons", 1, 40, 140));
    // Buying only records the research; the owned tier is raised on completion.
    EXPECT_TRUE(out.state.players[0].upgrades.empty());
    ASSERT_EQ(out.events.size(), 1u);
    EXPECT_EQ(out.events[0], Event(Event::ResearchStarted{0, Shop::Armory, "weapons", 1}));
    // Nothing else moved: other seats are untouched.
    EXPECT_EQ(out.state.players[1], s.players[1]);

    // The second tier is the next purchase once the first is complete.
    State later = out.state;
    // Completion is imitated by hand, without running finish. The tick stays at 40, which is why
    // the second research starts there too.
    later.players[0].research.clear();
    later.players[0].upgrades["armory.weapons"] = 1;
    later.players[0].level = 3;
    later.players[0].gold = 200;
    const commands::Applied second = buy(later, 0, Shop::Armory, "weapons");
    ASSERT_FALSE(second.refusal);
    // Tier 2 has a research time of 0: it is done at once.
    EXPECT_EQ(second.state.players[0].research.at("armory.weapons"), research(Shop::Armory, "weapons", 2, 40, 40));
}

// A new research starts when the last one of the same seat and the same shop ends, or at the
// current tick if there is none.
TEST(Shop, OneShopResearchesInTurnWhileTheOtherWorksAlongside) {
    State s = fresh(40);
    // Ends at 500, which is where plating must begin. Seat 1's armory runs until 900 and the
    // workshop's entry until 30, so a queue that mixed seats or shops would give another start.
    s.players[0].research["armory.weapons"] = research(Shop::Armory, "weapons", 1, 0, 500);
    s.players[0].research["workshop.masonry"] = research(Shop::Workshop, "masonry", 1, 0, 30);  // done, not finished
    s.players[1].research["armory.weapons"] = research(Shop::Armory, "weapons", 1, 0, 900);   // another seat's
    s = buy(std::move(s), 0, Shop::Armory, "plating").state;
    // No research time at all: it starts and ends when the running one ends.
    EXPECT_EQ(s.players[0].research.at("armory.plating"), research(Shop::Armory, "plating", 1, 500, 500));

    s.players[0].research.erase("workshop.masonry");
    s = buy(std::move(s), 0, Shop::Workshop, "gates").state;
    EXPECT_EQ(s.players[0].research.at("workshop.gates"), research(Shop::Workshop, "gates", 1, 40, 40));
    // Only the two purchases cost gold; the researches written straight into the state were never
    // paid for.
    EXPECT_FLOAT_EQ(s.players[0].gold, 1000 - 50 - 10);
}

// Hit points are mostly set well below the maximum, so that adding a gain can be told apart from
// healing to full. Seat 1's and neutral units stand by to show that a completion stays with its
// own seat.
State with_field() {
    State s = fresh(40);
    const auto unit = [&](std::uint32_t id, Owner owner, const char* kind, float hp) {
        Unit u;
        u.id = UnitId{id};
        u.owner = owner;
        u.kind = kind;
        u.hp = hp;
        s.units[u.id] = u;
    };
    unit(20, Owner::of_seat(0), "soldier", 100);
    unit(21, Owner::of_seat(0), "soldier", 12);  // wounded
    unit(22, Owner::of_seat(0), "ghost", 30);    // unknown kind
    unit(23, Owner::of_seat(1), "soldier", 100);
    unit(24, Owner::neutral(), "soldier", 100);
    const auto building = [&](std::uint32_t id, std::uint8_t seat, StructureKind kind, float hp, bool standing) {
        Structure st;
        st.id = StructureId{id};
        st.seat = seat;
        st.kind = kind;
        st.hp = hp;
        st.standing = standing;
        s.structures[st.id] = st;
    };
    building(1, 0, StructureKind::Tower, 100, true);
    building(2, 0, StructureKind::Gate, 100, true);
    building(3, 0, StructureKind::GateTower, 100, true);
    building(4, 0, StructureKind::Wonder, 100, true);
    // Must stay at 0: a gain here would give hit points to a gate that no longer stands.
    building(5, 0, StructureKind::Gate, 0, false);  // fallen
    building(6, 1, StructureKind::Gate, 100, true);
    building(7, 0, StructureKind::Tower, 50, true);
    return s;
}

TEST(Shop, CompletionAddsHitPointsToWhatTheLineAimsAt) {
    struct Case {
        const char* name;
        Shop shop;
        const char* line;
        std::vector<float> unit_hp;       // units 20..24
        std::vector<float> structure_hp;  // structures 1..7
    };
    const Case cases[] = {
        {"units: a tenth of base hit points to each of the seat's units", Shop::Armory, "weapons",
         {110, 22, 30, 100, 100}, {100, 100, 100, 100, 0, 100, 50}},
        {"towers: half the tower's hit points to each standing tower", Shop::Workshop, "masonry",
         {100, 12, 30, 100, 100}, {300, 100, 100, 100, 0, 100, 250}},
        {"gate: both hp effects to the standing gate and gate tower", Shop::Workshop, "gates",
         {100, 12, 30, 100, 100}, {100, 1100, 400, 100, 0, 100, 50}},
        {"no hp effect: nothing gained", Shop::Armory, "plating", {100, 12, 30, 100, 100},
         {100, 100, 100, 100, 0, 100, 50}},
        {"a line that left the data still completes", Shop::Armory, "gone", {100, 12, 30, 100, 100},
         {100, 100, 100, 100, 0, 100, 50}},
    };
    for (const Case& c : cases) {
        State s = with_field();
        const std::string key = shop::line_key(c.shop, c.line);
        // Tier 2 is used for every line, even those with one tier or none in the data: completing
        // trusts the research record and does not check the bounds again. The weapons gain is
        // still 10, so it is not multiplied by the tier.
        const Research r = research(c.shop, c.line, 2, 0, 40);
        s.players[0].research[key] = r;
        s.players[0].upgrades[key] = 1;
        const shop::Completed out = shop::complete(shop_world(), s, 0, key, r);
        EXPECT_EQ(out.event, Event(Event::UpgradeBought{0, c.shop, c.line, 2})) << c.name;
        EXPECT_EQ(out.state.players[0].upgrades.at(key), 2u) << c.name;
        EXPECT_FALSE(out.state.players[0].research.contains(key)) << c.name;
        for (std::uint32_t i = 0; i < 5; ++i)
            EXPECT_FLOAT_EQ(out.state.units.at(UnitId{20 + i}).hp, c.unit_hp[i]) << c.name << " unit " << 20 + i;
        for (std::uint32_t i = 0; i < 7; ++i)
            EXPECT_FLOAT_EQ(out.state.structures.at(StructureId{1 + i}).hp, c.structure_hp[i])
                << c.name << " structure " << 1 + i;
    }
}

// Keys sort as text, so a seat's armory lines come before its workshop lines, whatever order they
// were added in.
TEST(Shop, FinishCompletesDueResearchInSeatThenKeyOrder) {
    State s = with_field();
    s.players[1].research["armory.weapons"] = research(Shop::Armory, "weapons", 1, 0, 40);
    // Due a tick before the weapons research, yet its event comes second: the key decides, not the
    // time it was done.
    s.players[0].research["workshop.masonry"] = research(Shop::Workshop, "masonry", 1, 0, 39);
    // Done at exactly the current tick, which already counts as due.
    s.players[0].research["armory.weapons"] = research(Shop::Armory, "weapons", 1, 0, 40);
    s.players[0].research["armory.plating"] = research(Shop::Armory, "plating", 1, 40, 41);  // not yet
    s.players[2].research["armory.weapons"] = research(Shop::Armory, "weapons", 1, 0, 10);
    s.players[2].in_match = false;  // out: never completes

    const shop::Finished out = shop::finish(shop_world(), s);
    const std::vector<Event> expected{
        Event::UpgradeBought{0, Shop::Armory, "weapons", 1},
        Event::UpgradeBought{0, Shop::Workshop, "masonry", 1},
        Event::UpgradeBought{1, Shop::Armory, "weapons", 1},
    };
    EXPECT_EQ(out.events, expected);
    EXPECT_EQ(out.state.players[0].research.size(), 1u);
    EXPECT_TRUE(out.state.players[0].research.contains("armory.plating"));
    EXPECT_EQ(out.state.players[0].upgrades.at("workshop.masonry"), 1u);
    EXPECT_EQ(out.state.players[2].research.size(), 1u);
    EXPECT_TRUE(out.state.players[2].upgrades.empty());
    // Seat 1's completion lifted only seat 1's soldier.
    EXPECT_FLOAT_EQ(out.state.units.at(UnitId{23}).hp, 110);
    // Seat 0's own weapons research lifts this soldier once, 100 + 10; had seat 1's reached it as
    // well, it would have 120.
    EXPECT_FLOAT_EQ(out.state.units.at(UnitId{20}).hp, 110);
}

TEST(Shop, AnInstantResearchIsBoughtAndCompletedInOneTick) {
    State s = with_field();
    // Just the price of gates, so the second order finds no gold left either. It is still refused
    // as already under way, since that check comes before the gold.
    s.players[0].gold = 10;
    sim::pathing::Pathing pathing;
    const std::vector<Commanded> tick{
        {0, Command::BuyUpgrade{Shop::Workshop, "gates"}},
        {0, Command::BuyUpgrade{Shop::Workshop, "gates"}},  // already under way
        {1, Command::BuyUpgrade{Shop::Armory, "nails"}},
    };
    // Commands take effect one after another, so the second sees the research the first began.
    // Refusals come out as events in the same list, in command order.
    auto applied = commands::apply(shop_world(), pathing, s, tick);
    const std::vector<Event> said{
        Event::ResearchStarted{0, Shop::Workshop, "gates", 1},
        Event::Rejected{0, "Gates is already being researched"},
        Event::Rejected{1, "the armory has no line nails"},
    };
    EXPECT_EQ(applied.events, said);
    EXPECT_EQ(applied.state.players[0].gold, 0.0f);

    // The tick has not moved: the research was started and done at 40, and finish completes it
    // right away. Until then even an instant research stays in the player's list, which is what
    // blocked the second order.
    const shop::Finished done = shop::finish(shop_world(), applied.state);
    EXPECT_EQ(done.events, (std::vector<Event>{Event::UpgradeBought{0, Shop::Workshop, "gates", 1}}));
    EXPECT_FLOAT_EQ(done.state.structures.at(StructureId{2}).hp, 1100);
    EXPECT_FLOAT_EQ(done.state.structures.at(StructureId{3}).hp, 400);
    EXPECT_EQ(done.state.players[0].upgrades.at("workshop.gates"), 1u);
    EXPECT_TRUE(done.state.players[0].research.empty());
}

}  // namespace
