/*
 * Checks how players rise in level, choose cards and gain hit points from them. The functions
 * under test take a player or a state and hand back a changed one with what happened: refusal
 * decides whether a player may rise, level_up applies the rise and opens a card choice, and choose
 * closes it. strengthen_for then turns the card events into hit points, and advance runs these
 * steps for a whole state. Seats share a record of release ticks per level, so the order in which
 * they reach a level matters. Most expected numbers follow from the small data set built in
 * level_data.
 */
#include "sim/systems/levels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "builders.h"

namespace {

namespace levels = sim::systems::levels;
namespace pm = data::model::progression;
using data::model::GameData;
using data::model::unit::ModelClass;
using pm::CardStat;
using pm::Path;
using pm::UnitGroup;
using sim::event::Event;
using sim::ids::Owner;
using sim::ids::StructureId;
using sim::ids::UnitId;
using sim::state::AvatarState;
using sim::state::PlayerState;
using sim::state::State;
using sim::state::Structure;
using sim::state::StructureKind;
using sim::state::Unit;
using sim::world::World;
using Where = decltype(AvatarState{}.value);

// The default stronghold effect lets a test that is not about buildings leave the last argument
// out.
pm::Card card(std::uint32_t level, Path path, std::string power, std::vector<pm::CardBuff> buffs = {},
              pm::Fortification effect = pm::Spikes{1}) {
    pm::Card c;
    c.level = level;
    c.path = path;
    // The name has to be built before the next line moves `power` away; after the move the
    // string's content is unspecified.
    c.name = power + " card";
    c.power = std::move(power);
    c.buffs = std::move(buffs);
    c.stronghold.effect = effect;
    return c;
}

pm::CardBuff buff(UnitGroup group, CardStat stat, float amount) {
    pm::CardBuff b;
    b.group = group;
    b.stat = stat;
    b.amount = amount;
    return b;
}

// 20 ticks a second and a 10 s hold. Levels 1 to 5; "jarl" offers a light
// and a dark card at level 2, only a dark card at level 3, none at 4, and at
// 5 a light card granting the same power as level 2's light card.
GameData level_data() {
    GameData data;
    data.rules.simulation.tick_hz = 20;
    // 10 s x 20 ticks is 200 ticks, the distance between a level-up and its deadline in the tests
    // below.
    data.rules.match.level_up_hold_s = 10;
    data.levels[1].xp_required = 0;
    // The thresholds are totals, not prices: a level-up leaves xp as it is, so a player with 260
    // XP has enough for level 2 (100) and for level 3 (250).
    data.levels[2].xp_required = 100;
    data.levels[3].xp_required = 250;
    data.levels[4].xp_required = 500;
    data.levels[5].xp_required = 1000;

    pm::Faction north;
    north.flavour.hp = 1.5f;
    data.factions["north"] = north;
    data.units["footman"].faction = "north";
    data.units["footman"].model = ModelClass::LightInfantry;
    data.units["footman"].stats.hp = 100;

    pm::Hero jarl;
    jarl.faction = "north";
    // Hit points can come from two places in a card, its buffs and its stronghold effect. The
    // light card of level 2 uses both: 0.5 for units, 0.2 for towers and 0.1 for buildings.
    jarl.cards = {
        card(2, Path::Light, "warcry",
             {buff(UnitGroup::All, CardStat::Hp, 0.5f), buff(UnitGroup::All, CardStat::TowerHp, 0.2f)},
             pm::BuildingHp{0.1f}),
        card(2, Path::Dark, "bonecall", {}, pm::GateHp{0.5f}),
        card(3, Path::Dark, "nightfall"),
        card(5, Path::Light, "warcry"),
    };
    data.heroes["jarl"] = jarl;

    data.structures.tower.stats.hp = 1000;
    data.structures.gate.stats.hp = 3000;
    data.structures.wonder.stats.hp = 5000;
    return data;
}

const World& world() { return sim_test::world_of<level_data>(); }

// The edit must run before the world is built, because the data is moved into it and the tests
// then use it as const.
World world_with(const std::function<void(GameData&)>& edit) {
    GameData data = level_data();
    edit(data);
    return World(std::move(data), {});
}

// The avatar stands free, so a player from here with enough XP can rise unless a test changes
// something.
PlayerState player(std::uint8_t seat, std::uint32_t level, float xp) {
    PlayerState p;
    p.seat = seat;
    p.hero = "jarl";
    p.level = level;
    p.xp = xp;
    p.avatar.value = AvatarState::Standing{};
    return p;
}

// The cases with two faults at once pin the order: highest level first, then out of the match,
// then too little XP, then the held avatar.
TEST(Levels, RefusalReasonsComeInTheirOrder) {
    struct Case {
        const char* name;
        std::function<void(PlayerState&)> edit;
        std::optional<std::string> want;
    };
    const std::string top = "you already reached the highest level";
    const std::string out = "you are out of the match";
    const std::string poor = "not enough XP for the next level";
    const std::string held = "wait until your avatar is free on the island";
    // Each edit starts from a player who may rise, so a reason can only come from the edit. The
    // held avatar with release tick 0 is still refused: refusal gets no tick and goes by the
    // avatar's state alone.
    const std::vector<Case> cases = {
        {"xp exactly the next level's", [](PlayerState&) {}, std::nullopt},
        {"xp just short", [](PlayerState& p) { p.xp = 99.99f; }, poor},
        {"walking avatar is free", [](PlayerState& p) { p.avatar.value = AvatarState::Walking{}; }, std::nullopt},
        {"held avatar", [](PlayerState& p) { p.avatar.value = AvatarState::Held{1, 0}; }, held},
        {"short of xp beats held", [](PlayerState& p) { p.xp = 0; p.avatar.value = AvatarState::Held{}; }, poor},
        {"out of the match", [](PlayerState& p) { p.in_match = false; p.xp = 0; }, out},
        {"top level", [](PlayerState& p) { p.level = 5; }, top},
        {"top level even when out", [](PlayerState& p) { p.level = 5; p.in_match = false; }, top},
        {"level record gap counts as the top", [](PlayerState& p) { p.level = 7; }, top},
        {"last level number does not wrap to 0",
         [](PlayerState& p) { p.level = std::numeric_limits<std::uint32_t>::max(); }, top},
    };
    // A record for level 0 makes the wrap visible. The largest level number plus one is 0 in 32
    // bits, and without this record the lookup would fail there and give the right answer by
    // accident.
    const World w = world_with([](GameData& d) { d.levels[0].xp_required = 0; });
    for (const Case& c : cases) {
        PlayerState p = player(0, 1, 100);
        c.edit(p);
        EXPECT_EQ(levels::refusal(w, p), c.want) << c.name;
        EXPECT_EQ(levels::ready(w, p), !c.want.has_value()) << c.name;
    }
}

TEST(Levels, FirstSeatToReachALevelFixesItsRelease) {
    // Level 3 first reached at tick 100 with a 10 s hold at 20 Hz: free at 300.
    levels::LevelHolds holds;
    struct Case {
        std::uint8_t seat;
        std::uint64_t now;
        std::uint64_t held_until;
    };
    // The order of the cases matters, as `holds` carries over. Seat 0 records 100 + 200 = 300,
    // seat 1 at 250 waits for the same 300, and seat 2 at 400 comes after it and is held only
    // until its own tick.
    for (const Case c : {Case{0, 100, 300}, Case{1, 250, 300}, Case{2, 400, 400}}) {
        auto next = levels::advance_player(world(), c.now, player(c.seat, 2, 300), holds);
        EXPECT_EQ(next.player.level, 3u);
        EXPECT_EQ(next.player.avatar.value, (Where{AvatarState::Held{3, c.held_until}}));
        // The card deadline is always a full hold from the level-up.
        EXPECT_EQ(next.player.choice_deadline, c.now + 200);
        EXPECT_EQ(next.events, (std::vector<Event>{Event::LevelReached{c.seat, 3}}));
    }
    // Only the first seat wrote the record; the two later ones left it at 300.
    EXPECT_EQ(holds, (levels::LevelHolds{{3, 300}}));
    // A recorded release is returned as it stands, even when it is already past. Level 4 has no
    // record, so its release is 900 + 200 = 1100.
    EXPECT_EQ(levels::release(world(), holds, 900, 3), 300u);
    EXPECT_EQ(levels::release(world(), holds, 900, 4), 1100u);
}

TEST(Levels, ReleaseSaturatesInsteadOfWrapping) {
    // 1e30 s x 20 is far beyond the 64-bit range of about 1.8e19. Converting such a float to an
    // integer is undefined in C++, so the limit has to be applied before the conversion.
    const World endless = world_with([](GameData& d) { d.rules.match.level_up_hold_s = 1e30f; });
    EXPECT_EQ(levels::release(endless, {}, 5, 2), std::numeric_limits<std::uint64_t>::max());
    // The card deadline is worked out apart from the release passed in, so it needs the same
    // limit.
    const auto up = levels::level_up(endless, 5, player(0, 1, 100), std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(up.player.choice_deadline, std::numeric_limits<std::uint64_t>::max());
}

TEST(Levels, LevelUpOffersTheNewLevelsCardOrNone) {
    PlayerState p = player(3, 1, 260);
    // These values are nonzero so that a reset shows. Of the four, only the spawn budget is meant
    // to drop to 0.
    p.spawn_budget = 777;
    p.waves = 4;
    p.pad_cursor = 9;
    p.gold = 50;

    // Release earlier than now: held until now.
    auto up = levels::level_up(world(), 40, p, 10);
    EXPECT_EQ(up.reached, (Event::LevelReached{3, 2}));
    EXPECT_EQ(up.player.level, 2u);
    EXPECT_EQ(up.player.pending, 2u);
    EXPECT_EQ(up.player.choice_deadline, 240u);
    EXPECT_EQ(up.player.avatar.value, (Where{AvatarState::Held{2, 40}}));
    EXPECT_EQ(up.player.spawn_budget, 0u);
    // Putting the five changed fields back and comparing the whole player catches a change to any
    // other field, without listing them all.
    PlayerState kept = up.player;
    kept.level = p.level;
    kept.pending = p.pending;
    kept.choice_deadline = p.choice_deadline;
    kept.avatar = p.avatar;
    kept.spawn_budget = p.spawn_budget;
    EXPECT_EQ(kept, p) << "xp, waves, gold and the rest stay";

    // Level 3 only has a dark card; level 4 none, which drops the open choice.
    up = levels::level_up(world(), 50, up.player, 60);
    EXPECT_EQ(up.player.pending, 3u);
    // level_up does not ask whether the rise is allowed: this player has 260 XP, short of the 500
    // for level 4, and is still held. Callers have to check refusal or ready first.
    up = levels::level_up(world(), 70, up.player, 60);
    EXPECT_EQ(up.player.level, 4u);
    EXPECT_EQ(up.player.pending, std::nullopt);

    // A hero without data has no cards to offer, but the level-up itself still works.
    PlayerState stranger = player(0, 1, 100);
    stranger.hero = "nobody";
    EXPECT_EQ(levels::level_up(world(), 0, stranger, 0).player.pending, std::nullopt);
}

TEST(Levels, ChooseTakesTheCardOfThePendingLevelAndPath) {
    PlayerState open = player(1, 2, 100);
    open.pending = 2;
    struct Case {
        const char* name;
        std::uint32_t pending;
        std::uint64_t option;
        std::string hero;
        std::optional<std::string> power;
    };
    // Option 0 is the light path and 1 the dark one; larger numbers match no path. The card must
    // fit both the path and the pending level, so option 0 fails at level 3, where only a dark
    // card exists.
    const std::vector<Case> cases = {
        {"light", 2, 0, "jarl", "warcry"},
        {"dark", 2, 1, "jarl", "bonecall"},
        {"option past the two paths", 2, 2, "jarl", std::nullopt},
        {"huge option", 2, std::numeric_limits<std::uint64_t>::max(), "jarl", std::nullopt},
        {"no light card at this level", 3, 0, "jarl", std::nullopt},
        {"dark card at this level", 3, 1, "jarl", "nightfall"},
        {"hero missing from the data", 2, 0, "nobody", std::nullopt},
    };
    for (const Case& c : cases) {
        PlayerState p = open;
        p.pending = c.pending;
        p.hero = c.hero;
        const auto got = levels::choose(world(), 30, p, c.option);
        if (!c.power) {
            // A failed choice returns the player unchanged, so the pending level stays open and
            // can still be answered.
            EXPECT_EQ(got.player, p) << c.name;
            EXPECT_FALSE(got.chosen) << c.name;
            continue;
        }
        EXPECT_EQ(got.chosen, (Event::CardChosen{1, c.pending, *c.power})) << c.name;
        EXPECT_EQ(got.player.cards, std::vector<std::string>{*c.power}) << c.name;
        // The power is stored with the tick at which it was chosen, here 30.
        EXPECT_EQ(got.player.powers.at(*c.power), 30u) << c.name;
        EXPECT_EQ(got.player.pending, std::nullopt) << c.name;
    }

    // With nothing pending, even a valid option does nothing.
    PlayerState none = player(1, 2, 100);
    const auto nothing = levels::choose(world(), 30, none, 0);
    EXPECT_EQ(nothing.player, none);
    EXPECT_FALSE(nothing.chosen);
}

TEST(Levels, ASecondCardWithTheSamePowerKeepsItsFirstTick) {
    PlayerState p = player(0, 2, 100);
    p.pending = 2;
    p = levels::choose(world(), 30, p, 0).player;
    // Level and pending are set by hand, since choose needs only the open choice and not the
    // level-up that led to it.
    p.level = 5;
    p.pending = 5;
    const auto again = levels::choose(world(), 900, p, 0);
    ASSERT_TRUE(again.chosen);
    // The card list keeps both entries, while the powers hold one entry per name. The second
    // choice at tick 900 must not overwrite the 30.
    EXPECT_EQ(again.player.cards, (std::vector<std::string>{"warcry", "warcry"}));
    EXPECT_EQ(again.player.powers.at("warcry"), 30u);
}

// Seat 0 (jarl) owns a footman, a tower, a gate, a fallen wonder; seat 1
// (jarl) owns a footman and a tower; a neutral footman.
State field() {
    // Hit points start low, 10 for units and 100 for structures, so that each gain can be read off
    // as a plain sum.
    State s;
    s.players = {player(0, 1, 0), player(1, 1, 0)};
    auto add_unit = [&](std::uint32_t id, Owner owner) {
        s.units[UnitId{id}] = sim_test::unit(id, "footman", owner, {}, 10);
    };
    add_unit(10, Owner::of_seat(0));
    add_unit(11, Owner::of_seat(1));
    add_unit(12, Owner::neutral());
    auto add_structure = [&](std::uint32_t id, StructureKind kind, std::uint8_t seat, bool standing) {
        Structure st;
        st.id = StructureId{id};
        st.kind = kind;
        st.seat = seat;
        st.hp = 100;
        st.standing = standing;
        s.structures[st.id] = st;
    };
    add_structure(1, StructureKind::Tower, 0, true);
    add_structure(2, StructureKind::Gate, 0, true);
    add_structure(3, StructureKind::Wonder, 0, false);
    add_structure(4, StructureKind::Tower, 1, true);
    return s;
}

TEST(Levels, StrengthenForGivesTheChosenCardsHitPoints) {
    // No player here owns a card yet, so the gains can only come from the events. An unknown
    // power, a seat without a player and an event of another type must each be passed over without
    // effect.
    const State before = field();
    const std::vector<Event> events = {
        Event::LevelReached{0, 2},
        Event::CardChosen{0, 2, "warcry"},
        Event::CardChosen{0, 2, "no_such_card"},
        Event::CardChosen{3, 2, "warcry"},  // no player at seat 3
    };
    const State after = levels::strengthen_for(world(), before, events);
    // Footman: 0.5 x (100 hp x 1.5 flavour).
    EXPECT_EQ(after.units.at(UnitId{10}).hp, 85.0f);
    // Seat 1 plays the same hero but chose nothing, so its footman gains nothing, and neither does
    // the neutral one.
    EXPECT_EQ(after.units.at(UnitId{11}).hp, 10.0f);
    EXPECT_EQ(after.units.at(UnitId{12}).hp, 10.0f);
    // Tower: building_hp 0.1 plus tower_hp 0.2 of 1000; the gate takes the
    // building share only; fallen and foreign structures nothing.
    EXPECT_FLOAT_EQ(after.structures.at(StructureId{1}).hp, 100 + 0.3f * 1000);
    // 0.1 and 0.2 have no exact float form, hence the tolerant comparison. The footman's 0.5 and
    // 1.5 are exact and can be compared directly.
    EXPECT_FLOAT_EQ(after.structures.at(StructureId{2}).hp, 100 + 0.1f * 3000);
    EXPECT_EQ(after.structures.at(StructureId{3}).hp, 100.0f);
    EXPECT_EQ(after.structures.at(StructureId{4}).hp, 100.0f);
    // Strengthening changes hit points only; recording the card with the player is left to choose.
    EXPECT_EQ(after.players, before.players);

    // Chosen twice, given twice.
    const State twice = levels::strengthen_for(world(), before, std::vector<Event>{events[1], events[1]});
    // 10 + 75 + 75 = 160. That is above the footman's 150 without cards, so the gain is not cut at
    // that value.
    EXPECT_EQ(twice.units.at(UnitId{10}).hp, 160.0f);
}

TEST(Levels, AdvanceLevelsSeatsInOrderAndSharesHolds) {
    State s = field();
    s.tick = 100;
    s.players.push_back(player(2, 1, 50));  // not enough xp
    s.players[0].xp = 120;
    s.players[1].xp = 5000;
    s.players[1].in_match = false;
    s.players.push_back(player(3, 1, 100));
    // Level 2 was already reached by someone, with release at 150. Seats 0 and 3 rise at tick 100
    // and must take that 150 instead of 100 + 200 = 300.
    s.level_holds = {{2, 150}};

    const auto out = levels::advance(world(), s);
    EXPECT_EQ(out.events, (std::vector<Event>{Event::LevelReached{0, 2}, Event::LevelReached{3, 2}}));
    EXPECT_EQ(out.state.players[0].level, 2u);
    EXPECT_EQ(out.state.players[0].avatar.value, (Where{AvatarState::Held{2, 150}}));
    // Seat 1 has XP to spare but is out of the match; seat 2 is in it but has 50 of the 100 XP it
    // needs.
    EXPECT_EQ(out.state.players[1].level, 1u);
    EXPECT_EQ(out.state.players[2].level, 1u);
    EXPECT_EQ(out.state.players[3].level, 2u);
    EXPECT_EQ(out.state.level_holds, (levels::LevelHolds{{2, 150}}));

    // Held now: no second level the next tick, however much xp.
    State next = out.state;
    // Tick 101 is before the release at 150, so the held avatar is all that stops seat 0 here.
    next.tick = 101;
    next.players[0].xp = 1e6f;
    EXPECT_TRUE(levels::advance(world(), next).events.empty());
}

TEST(Levels, AdvanceChoosesTheLightCardAtTheDeadlineThenLevelsUp) {
    State s = field();
    s.tick = 500;
    // Seat 0 left its level 2 card open until 500 and has earned level 3.
    s.players[0].level = 2;
    s.players[0].xp = 250;
    s.players[0].pending = 2;
    // A deadline equal to the current tick counts as run out, while seat 1's 501 does not.
    s.players[0].choice_deadline = 500;
    // Seat 1 still has a tick to choose.
    s.players[1].level = 2;
    s.players[1].pending = 2;
    s.players[1].choice_deadline = 501;

    const auto out = levels::advance(world(), s);
    // The choice must come before the level-up. The other way round, reaching level 3 would
    // replace the pending level 2 and its card would be lost.
    EXPECT_EQ(out.events, (std::vector<Event>{Event::CardChosen{0, 2, "warcry"}, Event::LevelReached{0, 3}}));
    const PlayerState& p = out.state.players[0];
    EXPECT_EQ(p.cards, std::vector<std::string>{"warcry"});
    EXPECT_EQ(p.level, 3u);
    EXPECT_EQ(p.pending, 3u);
    EXPECT_EQ(p.choice_deadline, 700u);
    // Nobody had reached level 3 before, so this level-up records 500 + 200 = 700 for the seats
    // that follow.
    EXPECT_EQ(out.state.level_holds, (levels::LevelHolds{{3, 700}}));
    EXPECT_EQ(out.state.units.at(UnitId{10}).hp, 85.0f) << "the automatic choice strengthens too";
    EXPECT_EQ(out.state.players[1], s.players[1]);
}

TEST(Levels, ManualLevelsStillChooseCardsAutomatically) {
    // The switch stops only the rise in level inside advance; open choices still run out.
    const World manual = world_with([](GameData& d) { d.rules.match.manual_level_up = true; });
    State s = field();
    s.tick = 500;
    s.players[0].level = 2;
    s.players[0].xp = 10000;
    s.players[0].pending = 2;
    // This deadline lies 100 ticks back, so a choice is also made when its exact tick was passed.
    s.players[0].choice_deadline = 400;
    s.players[1].xp = 10000;

    const auto out = levels::advance(manual, s);
    EXPECT_EQ(out.events, (std::vector<Event>{Event::CardChosen{0, 2, "warcry"}}));
    EXPECT_EQ(out.state.players[0].level, 2u);
    EXPECT_EQ(out.state.players[1].level, 1u);
    // No level was reached, so no release may be recorded.
    EXPECT_TRUE(out.state.level_holds.empty());
}

}  // namespace
