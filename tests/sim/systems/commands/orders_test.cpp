// The hero's orders on the default data: island walks and strolls, the
// level-up, the card choice and power casts, through the command frame.
#include "sim/systems/commands/orders.h"

#include "sim/systems/commands/commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "core/num.h"
#include "data/load.h"
#include "sim/map/geometry.h"
#include "sim/map/island.h"
#include "sim/map/map.h"
#include "default_content.h"
#include "builders.h"

namespace {

using sim::Vec2;
using sim::command::Command;
using sim::command::Commanded;
using sim::event::Event;
using sim::ids::Owner;
using sim::ids::StructureId;
using sim::ids::UnitId;
using sim::map::island::Spot;
using sim::state::AvatarState;
using sim::state::State;
using sim::state::Unit;
namespace commands = sim::systems::commands;

const sim::world::World& world() { return sim_test::default_world(); }

// The last argument is the unit's hit points. CastsReportTheAimAndStartTheCooldown relies on the
// 50 when it checks that a siphoned unit has lost nothing yet.
Unit make_unit(std::uint32_t id, Vec2 at, Owner owner, const char* kind = "wk_militia") {
    return sim_test::unit(id, kind, owner, at, 50);
}

// These three helpers shorten the expected values below. Pedestal indexes count from 0 within a
// level, so pedestal(1, 7) is the eighth pedestal of level 1.
Spot centre(std::uint32_t level) { return Spot{Spot::Centre{level}}; }
Spot pedestal(std::uint32_t level, std::uint64_t index) { return Spot{Spot::Pedestal{level, index}}; }
AvatarState standing(Spot s) { return AvatarState{AvatarState::Standing{s}}; }

// Deadlines in the tests are written relative to this tick. A hold, recharge or reveal that ends
// at now has already run out, while one that ends at now + 1 still has a tick to go, so the cases
// sit right on both sides of that border.
constexpr std::uint64_t now = 1000;

// The battle is on at tick 1000. Every seat plays Morvath at level 1 with
// its avatar at the centre of level 1; seat 0 holds a point power, an
// enemy-unit power and an own-unit power. Seat 0 has a militia (1) with a
// seat-1 militia (2) in reach of its sight and a neutral (3) beside it; a
// second seat-1 militia (4) stands far out of sight.
State start() {
    State s;
    s.tick = now;
    s.phase.value = sim::state::Phase::Battle{};
    for (std::uint8_t seat = 0; seat < 4; ++seat) {
        // The point power handed over here, bone_harvest, can be cast from the outset. The other
        // two powers are added to seat 0 below.
        auto p = sim::state::PlayerState::fresh(seat, "morvath", "bone_harvest", 100);
        p.avatar = standing(centre(1));
        s.players.push_back(p);
    }
    // The value stored beside a power is the tick from which it may be cast again. With 0 that
    // tick is long past at tick 1000, so both powers are ready. A case that wants a recharging
    // power overwrites the value with now + 1.
    s.players[0].powers.emplace("soul_siphon", 0);
    s.players[0].powers.emplace("bone_ward", 0);
    // Units 1 and 2 stand 2 apart, close enough for seat 0 to see its enemy. Unit 4 is 130 away in
    // x and 160 in y, about 206 in all. Moving these units changes which refusal the casting cases
    // meet.
    s.units.emplace(UnitId{1}, make_unit(1, {190, 30}, Owner::of_seat(0)));
    s.units.emplace(UnitId{2}, make_unit(2, {192, 30}, Owner::of_seat(1)));
    s.units.emplace(UnitId{3}, make_unit(3, {190, 32}, Owner::neutral()));
    s.units.emplace(UnitId{4}, make_unit(4, {60, 190}, Owner::of_seat(1)));
    return s;
}

// Runs one command through the same entry point as a full tick's list. The state is taken by
// value, so the caller's copy stays as it was and can be compared with the outcome or used for
// another run.
commands::Outcome run(State s, Commanded c) {
    sim::pathing::Pathing pathing;
    const std::vector<Commanded> list{std::move(c)};
    return commands::apply(world(), pathing, std::move(s), list);
}

// The tick at which a walk begun now should end. It asks the island code for the walking time and
// the world for the rounding to ticks, so the tests pin which start, goal and free point a walk is
// given, not the length of the walk itself. An empty from_point means that the avatar leaves from
// the spot.
std::uint64_t walk_end(const std::optional<Vec2>& from_point, const Spot& from, const Spot& to) {
    return core::num::tick_add(now, world().ticks(sim::map::island::walk_seconds_from(world().data(), from_point, from, to)));
}

// A refused command has to yield exactly one Rejected event, no strikes and an unchanged state.
// Several cases break more than one rule at once, and the expected text then fixes which check
// comes first.
TEST(Orders, RefusalsLeaveTheStateAndGiveTheFirstFailingReason) {
    // Applies one change to a fresh start() and returns the result, so each state below differs
    // from the common one only in what its lambda sets.
    const auto with = [](auto change) {
        State s = start();
        change(s);
        return s;
    };
    const State opening = with([](State& s) { s.phase.value = sim::state::Phase::Opening{now + 5}; });
    // The hold ends one tick after now, so it is still running when the command arrives. Leaving
    // for level 1 is refused in this state, while StrollsMoveTheFreePoint shows that a stroll on
    // the held level itself is accepted.
    const State held = with([](State& s) {
        s.players[0].level = 2;
        s.players[0].avatar = AvatarState{AvatarState::Held{2, now + 1}};
    });
    // XP alone offers no card. Despite a million XP, ChooseCard is refused because pending is
    // empty.
    const State rich = with([](State& s) { s.players[0].xp = 1.0e6f; });
    // The last key of levels is the highest level there is. The huge XP rules out the refusal for
    // missing XP, so only the level cap can be the reason.
    const State top = with([](State& s) {
        s.players[0].level = static_cast<std::uint32_t>(world().data().levels.rbegin()->first);
        s.players[0].xp = 1.0e9f;
    });
    // The value of pending is the level whose cards are waiting, not a number of cards. Option 0
    // takes the light card and 1 the dark one, so 2 is the first option out of range.
    const State pending = with([](State& s) { s.players[0].pending = 2; });
    const State recharging = with([](State& s) { s.players[0].powers["soul_siphon"] = now + 1; });
    // Neither way of seeing into the woods helps seat 0 here. The reveal ends at now and has thus
    // run out, and bit 0, which stands for seat 0, is not set in 0x02. The last loop of
    // CastsReportTheAimAndStartTheCooldown changes these values to now + 1 and 0x01, and the same
    // cast goes through.
    const State hidden = with([](State& s) {
        s.units.at(UnitId{2}).in_woods = true;
        s.units.at(UnitId{2}).revealed_until = now;
        s.units.at(UnitId{2}).detected_by = 0x02;  // seen by seat 1 only
    });

    struct Case {
        const char* name;
        State before;
        Command command;
        std::string reason;
    };
    // The order of the walk checks can be read from these rows. Level 9 lies above a level 1 hero
    // and pedestal 99 is asked for as well, yet the answer names the missing carousel. So the
    // carousel's existence is judged before the lock and before the pedestal, and the lock is
    // judged on its own for level 2, which does exist.
    const Case cases[] = {
        {"walk in the opening", opening, Command::WalkAvatar{1, 0}, "the island opens when the battle starts"},
        {"walk to no level", start(), Command::WalkAvatar{9, 0}, "there is no carousel for level 9"},
        {"walk to level 0", start(), Command::WalkAvatar{0, 0}, "there is no carousel for level 0"},
        {"walk to a missing level above", start(), Command::WalkAvatar{9, 99}, "there is no carousel for level 9"},
        // Level 2's carousel has pedestal 0, yet the hero has not reached it.
        {"walk above the hero", start(), Command::WalkAvatar{2, 0}, "level 2 is still locked"},
        {"walk past the pedestals", start(), Command::WalkAvatar{1, 25}, "level 1 has no open pedestal 25"},
        {"walk while held", held, Command::WalkAvatar{1, 0}, "the avatar is held after levelling up"},
        {"stroll to no level", start(), Command::Stroll{7, Vec2{}}, "there is no carousel for level 7"},
        {"stroll above the hero", start(), Command::Stroll{2, Vec2{}}, "level 2 is still locked"},
        {"stroll off the held level", held, Command::Stroll{1, Vec2{}}, "the avatar is held after levelling up"},
        {"level up without xp", start(), Command::LevelUp{}, "not enough XP for the next level"},
        // Even a hold that has run out keeps the level-up waiting until the
        // avatar rules set the avatar free.
        {"level up while held", with([](State& s) {
             // Ample XP leaves the hold as the only possible reason. A walk treats the same kind
             // of run-out hold as over, as the "after the hold" case of the next test shows, so
             // the two commands must not share one test for being free.
             s.players[0].xp = 1.0e6f;
             s.players[0].avatar = AvatarState{AvatarState::Held{1, now}};
         }),
         Command::LevelUp{}, "wait until your avatar is free on the island"},
        {"level up at the top", top, Command::LevelUp{}, "you already reached the highest level"},
        {"no card waiting", rich, Command::ChooseCard{0}, "there is no card to choose for this option"},
        {"neither light nor dark", pending, Command::ChooseCard{2}, "there is no card to choose for this option"},
        {"cast in the opening", opening, Command::CastPower{"bone_harvest", Vec2{190, 30}},
         "abilities can be used once the battle starts"},
        {"cast a power not held", start(), Command::CastPower{"firebrand", Vec2{190, 30}},
         "you do not have the ability Firebrand"},
        {"cast an enemy power on the ground", start(), Command::CastPower{"soul_siphon", Vec2{190, 30}},
         "Soul Siphon must be cast on an enemy unit"},
        {"cast an own power on the ground", start(), Command::CastPower{"bone_ward", Vec2{190, 30}},
         "Bone Ward must be cast on one of your units"},
        // Recharging is judged before the kind of target.
        {"recharging and misaimed", recharging, Command::CastPower{"soul_siphon", Vec2{190, 30}},
         "Soul Siphon is still recharging"},
        {"ground power on a unit", start(), Command::CastPowerOn{"bone_harvest", UnitId{2}},
         "Bone Harvest is cast on the ground, not on a unit"},
        {"cast on nobody", start(), Command::CastPowerOn{"soul_siphon", UnitId{99}}, "the target is gone or out of sight"},
        {"cast out of sight", start(), Command::CastPowerOn{"soul_siphon", UnitId{4}},
         "the target is gone or out of sight"},
        {"cast into the woods", hidden, Command::CastPowerOn{"soul_siphon", UnitId{2}},
         "the target is gone or out of sight"},
        {"enemy power on an own unit", start(), Command::CastPowerOn{"soul_siphon", UnitId{1}},
         "Soul Siphon must be cast on an enemy unit"},
        {"own power on a neutral", start(), Command::CastPowerOn{"bone_ward", UnitId{3}},
         "Bone Ward must be cast on one of your units"},
        {"own power on an enemy", start(), Command::CastPowerOn{"bone_ward", UnitId{2}},
         "Bone Ward must be cast on one of your units"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto out = run(c.before, {0, c.command});
        // This has to be an ASSERT, since the next line indexes the first event and would read
        // past the end of an empty list.
        ASSERT_EQ(out.events.size(), 1u);
        EXPECT_EQ(out.events[0], (Event{Event::Rejected{0, c.reason}}));
        // Comparing the whole state also catches side effects of a refusal, such as a cooldown
        // started before the target was judged.
        EXPECT_EQ(out.state, c.before);
        EXPECT_TRUE(out.strikes.empty());
    }
}

// Where a walk starts depends on what the avatar is doing when the command comes. The cases cover
// standing, walking, standing off at a free point, and a hold that has just run out.
TEST(Orders, WalksToPedestals) {
    struct Case {
        const char* name;
        AvatarState avatar;
        std::optional<Vec2> stroll_point;
        Command::WalkAvatar walk;
        AvatarState expected;
    };
    const Spot p3 = pedestal(1, 3);
    const Spot p7 = pedestal(1, 7);
    const Vec2 free{1.5f, -2.0f};
    // A Walking record holds the start, the goal, the arrival tick and the free point it left
    // from, if there was one. An avatar still under way counts as being at its goal: on the way to
    // p3 until now + 50, it stands at p3 at once when sent there again, and when sent to p7 its
    // new walk starts at p3, not at the centre.
    const Case cases[] = {
        {"already there", standing(p3), std::nullopt, {1, 3}, standing(p3)},
        {"arriving there", AvatarState{AvatarState::Walking{centre(1), p3, now + 50, std::nullopt}}, std::nullopt,
         {1, 3}, standing(p3)},
        // Pedestal 7 is the third place of the second island.
        {"from the centre", standing(centre(1)), std::nullopt, {1, 7},
         AvatarState{AvatarState::Walking{centre(1), p7, walk_end(std::nullopt, centre(1), p7), std::nullopt}}},
        {"from another pedestal", standing(p3), std::nullopt, {1, 7},
         AvatarState{AvatarState::Walking{p3, p7, walk_end(std::nullopt, p3, p7), std::nullopt}}},
        {"on from the walk's end", AvatarState{AvatarState::Walking{centre(1), p3, now + 50, std::nullopt}},
         std::nullopt, {1, 7}, AvatarState{AvatarState::Walking{p3, p7, walk_end(std::nullopt, p3, p7), std::nullopt}}},
        // Off a free point the walk leaves from the level's centre, even back
        // to the pedestal the avatar stood on.
        {"back from a free point", standing(p3), free, {1, 3},
         AvatarState{AvatarState::Walking{centre(1), p3, walk_end(free, centre(1), p3), free}}},
        {"after the hold", AvatarState{AvatarState::Held{2, now}}, std::nullopt, {1, 7},
         AvatarState{AvatarState::Walking{centre(2), p7, walk_end(std::nullopt, centre(2), p7), std::nullopt}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        State s = start();
        // Level 2 is needed by the case that starts from a hold on level 2. The walks themselves
        // all go to level 1, which stays open to a higher hero.
        s.players[0].level = 2;
        s.players[0].avatar = c.avatar;
        s.players[0].stroll_point = c.stroll_point;
        const auto out = run(s, {0, Command::WalkAvatar{c.walk}});
        EXPECT_TRUE(out.events.empty());
        // The expected state starts as a copy of the input, so a change to anything but the avatar
        // and the free point fails the comparison.
        State expected = s;
        expected.players[0].avatar = c.expected;
        // An accepted walk clears the free point even if the avatar need not move. In "back from a
        // free point" the old point lives on only inside the Walking record, as the place the walk
        // sets out from.
        expected.players[0].stroll_point.reset();
        EXPECT_EQ(out.state, expected);
    }
    // The walks take time: a pedestal of another island is not reached at once.
    EXPECT_GT(walk_end(std::nullopt, pedestal(1, 3), p7), now);
}

// A stroll sets the free point in every accepted case, but it moves the avatar only when the
// target is on another level. Points are relative to the centre of the target level.
TEST(Orders, StrollsMoveTheFreePoint) {
    const float rise = world().data().map.island.level_rise_m;
    // With the default data this comes to 2.2, which the check after the loop pins. A held stroll
    // to (0, 5) is therefore pulled in to (0, 2.2), while (1, -1), about 1.41 from the centre, is
    // kept.
    const float r = world().data().rules.match.hold_field_radius_m - 0.8f;
    const Vec2 far{100.0f, 0.0f};
    // Turns a point relative to a level's centre into one on that level's ground. The island code
    // counts y from the centre of level 1, so a level lies (level - 1) * rise higher; that height
    // is added before the call and taken off again after it. Level 0 is handled apart because
    // level is unsigned and level - 1 would wrap to a huge number.
    const auto ground = [&](std::uint32_t level, Vec2 p) {
        const float up = level == 0 ? 0.0f : static_cast<float>(level - 1) * rise;
        Vec2 g = sim::map::island::ground_point(world().data(), level, Vec2{p.x, p.y + up});
        g.y = g.y - up;
        return g;
    };
    struct Case {
        const char* name;
        AvatarState avatar;
        std::optional<Vec2> stroll_point;
        Command::Stroll stroll;
        AvatarState expected;
        Vec2 point;
    };
    const AvatarState held{AvatarState::Held{2, now + 10}};
    const Spot p3 = pedestal(1, 3);
    // On the same level the avatar keeps its pedestal and only the point changes. On another level
    // the avatar sets off for that level's centre, and the new point is stored at once, without
    // waiting for the arrival. A free point held before then moves into the Walking record as the
    // start, as with (2, 2) in "up a level from a free point".
    const Case cases[] = {
        // Held: only the free point moves, pulled into the hold field.
        {"held, pulled in", held, std::nullopt, {2, Vec2{0, 5}}, held, Vec2{0, r}},
        {"held, inside the field", held, std::nullopt, {2, Vec2{1, -1}}, held, Vec2{1, -1}},
        {"same level, on the plaza", standing(p3), std::nullopt, {1, Vec2{1, 2}}, standing(p3), Vec2{1, 2}},
        {"same level, off the ground", standing(p3), std::nullopt, {1, far}, standing(p3), ground(1, far)},
        {"up a level", standing(p3), std::nullopt, {2, far},
         AvatarState{AvatarState::Walking{p3, centre(2), walk_end(std::nullopt, p3, centre(2)), std::nullopt}},
         ground(2, far)},
        {"up a level from a free point", standing(p3), Vec2{2, 2}, {2, Vec2{1, 1}},
         AvatarState{AvatarState::Walking{centre(1), centre(2), walk_end(Vec2{2, 2}, centre(1), centre(2)), Vec2{2, 2}}},
         Vec2{1, 1}},
        {"after the hold", AvatarState{AvatarState::Held{2, now}}, std::nullopt, {1, Vec2{0, 1}},
         AvatarState{AvatarState::Walking{centre(2), centre(1), walk_end(std::nullopt, centre(2), centre(1)), std::nullopt}},
         Vec2{0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        State s = start();
        s.players[0].level = 2;
        s.players[0].avatar = c.avatar;
        s.players[0].stroll_point = c.stroll_point;
        const auto out = run(s, {0, Command::Stroll{c.stroll}});
        EXPECT_TRUE(out.events.empty());
        State expected = s;
        expected.players[0].avatar = c.expected;
        expected.players[0].stroll_point = c.point;
        EXPECT_EQ(out.state, expected);
    }
    // The pulled-in point lies on the level's ground, relative to its centre.
    const Vec2 g = ground(2, far);
    // The lambda's result is relative to level 2, so one rise is added back before the island code
    // is asked. This check and the next are needed because the cases take their expected point
    // from the same lambda and would not notice if it pulled nothing in.
    EXPECT_TRUE(sim::map::island::on_ground(world().data(), 2, Vec2{g.x, g.y + rise}));
    EXPECT_LT(g.x, far.x);
    EXPECT_FLOAT_EQ(r, 2.2f);

    // A stroll needs no battle.
    State opening = start();
    // The phase is the same one in which RefusalsLeaveTheStateAndGiveTheFirstFailingReason has a
    // walk turned down.
    opening.phase.value = sim::state::Phase::Opening{now + 5};
    const auto out = run(opening, {0, Command::Stroll{1, Vec2{1, 0}}});
    EXPECT_TRUE(out.events.empty());
    EXPECT_EQ(out.state.players[0].stroll_point, (Vec2{1, 0}));
}

// Seats that reach a level share one release tick, kept in level_holds under the level's number.
// The first seat to arrive sets it and later ones take it over without moving it.
TEST(Orders, LevelUpHoldsTheAvatarUntilTheLevelsSharedTick) {
    State s = start();
    for (auto& p : s.players) p.xp = 200.0f;
    const std::uint64_t hold = world().ticks(world().data().rules.match.level_up_hold_s);
    // With a hold of no ticks, now + hold would equal now and the comparisons below could not tell
    // a shared release from a seat's own.
    ASSERT_GT(hold, 0u);

    const auto first = run(s, {0, Command::LevelUp{}});
    ASSERT_EQ(first.events.size(), 1u);
    EXPECT_EQ(first.events[0], (Event{Event::LevelReached{0, 2}}));
    EXPECT_TRUE(first.strikes.empty());
    const auto& p0 = first.state.players[0];
    EXPECT_EQ(p0.level, 2u);
    EXPECT_EQ(p0.avatar, (AvatarState{AvatarState::Held{2, now + hold}}));
    EXPECT_EQ(p0.pending, 2u);  // Morvath has cards at level 2
    EXPECT_EQ(first.state.level_holds, (std::map<std::uint32_t, std::uint64_t>{{2, now + hold}}));

    // A second seat reaching level 2 later is freed with the first.
    State later = first.state;
    // Seat 1 levels up one tick later. A hold of its own would end at now + 1 + hold, so the
    // expected now + hold shows that the stored tick was used.
    later.tick = now + 1;
    const auto second = run(later, {1, Command::LevelUp{}});
    ASSERT_EQ(second.events.size(), 1u);
    EXPECT_EQ(second.events[0], (Event{Event::LevelReached{1, 2}}));
    EXPECT_EQ(second.state.players[1].avatar, (AvatarState{AvatarState::Held{2, now + hold}}));
    EXPECT_EQ(second.state.level_holds, first.state.level_holds);

    // After the shared tick has passed a late seat is held from its own tick.
    State late = first.state;
    // The shared tick is 7 ticks in the past here. The hold's end is then the current tick, so it
    // runs out as soon as it starts, and the stored tick is not renewed for seats still to come.
    late.tick = now + hold + 7;
    const auto third = run(late, {2, Command::LevelUp{}});
    EXPECT_EQ(third.state.players[2].avatar, (AvatarState{AvatarState::Held{2, now + hold + 7}}));
    EXPECT_EQ(third.state.level_holds.at(2), now + hold);
}

TEST(Orders, ChosenCardIsKeptAndStrengthensAtOnce) {
    const float tower_hp = world().data().structures.tower.stats.hp;
    State s = start();
    // The choice depends on pending alone. The seat is still at level 1 here and gets the level 2
    // card all the same.
    s.players[0].pending = 2;
    sim::state::Structure tower;
    tower.id = StructureId{50};
    tower.kind = sim::state::StructureKind::Tower;
    tower.seat = 0;
    // The tower's current hit points differ from the figure in the data on purpose. The bonus is a
    // tenth of the data's figure added to the current value: if that figure were 1000, the tower
    // would end at 200, not at 110.
    tower.hp = 100.0f;
    s.structures.emplace(tower.id, tower);

    // The light card of level 2 gives buildings a tenth of their hit points.
    const auto light = run(s, {0, Command::ChooseCard{0}});
    ASSERT_EQ(light.events.size(), 1u);
    EXPECT_EQ(light.events[0], (Event{Event::CardChosen{0, 2, "grave_chill"}}));
    const auto& p = light.state.players[0];
    EXPECT_EQ(p.cards, (std::vector<std::string>{"grave_chill"}));
    // The card's power is stored with the current tick, so it can be cast without first waiting
    // out a cooldown.
    EXPECT_EQ(p.powers.at("grave_chill"), now);
    EXPECT_EQ(p.pending, std::nullopt);
    EXPECT_FLOAT_EQ(light.state.structures.at(StructureId{50}).hp, 100.0f + 0.1f * tower_hp);

    // This starts again from s, where the card is still waiting, because run worked on a copy.
    const auto dark = run(s, {0, Command::ChooseCard{1}});
    ASSERT_EQ(dark.events.size(), 1u);
    EXPECT_EQ(dark.events[0], (Event{Event::CardChosen{0, 2, "plague_cloud"}}));

    // The choice is gone once taken.
    sim::pathing::Pathing pathing;
    // Both choices sit in one list, so the second is judged on the state the first has left
    // behind, with pending already empty.
    const std::vector<Commanded> twice{{0, Command::ChooseCard{0}}, {0, Command::ChooseCard{0}}};
    const auto out = commands::apply(world(), pathing, s, twice);
    ASSERT_EQ(out.events.size(), 2u);
    EXPECT_EQ(out.events[1], (Event{Event::Rejected{0, "there is no card to choose for this option"}}));
}

// An accepted cast reports where it landed and moves the power's ready tick to now plus its
// cooldown. What it does to units either goes into the state at once or is handed on as strikes.
TEST(Orders, CastsReportTheAimAndStartTheCooldown) {
    const auto cooldown = [](const char* key) { return world().ticks(world().data().powers.at(key).cooldown_s); };

    const auto ground = run(start(), {0, Command::CastPower{"bone_harvest", Vec2{150, 40}}});
    ASSERT_EQ(ground.events.size(), 1u);
    EXPECT_EQ(ground.events[0], (Event{Event::PowerCast{0, "bone_harvest", Vec2{150, 40}, std::nullopt}}));
    EXPECT_EQ(ground.state.players[0].powers.at("bone_harvest"), now + cooldown("bone_harvest"));

    // The command names only the unit. The position in the event, (192, 30), is where unit 2
    // stands in start().
    const auto siphon = run(start(), {0, Command::CastPowerOn{"soul_siphon", UnitId{2}}});
    ASSERT_EQ(siphon.events.size(), 1u);
    EXPECT_EQ(siphon.events[0], (Event{Event::PowerCast{0, "soul_siphon", Vec2{192, 30}, UnitId{2}}}));
    EXPECT_EQ(siphon.state.players[0].powers.at("soul_siphon"), now + cooldown("soul_siphon"));
    // The damage is handed on as strikes, not dealt here.
    ASSERT_FALSE(siphon.strikes.empty());
    EXPECT_EQ(siphon.state.units.at(UnitId{2}).hp, 50.0f);

    // A ward deals no damage, so in contrast to the siphon its effect is already in the returned
    // state as a buff and the strikes stay empty.
    const auto ward = run(start(), {0, Command::CastPowerOn{"bone_ward", UnitId{1}}});
    ASSERT_EQ(ward.events.size(), 1u);
    EXPECT_EQ(ward.events[0], (Event{Event::PowerCast{0, "bone_ward", Vec2{190, 30}, UnitId{1}}}));
    EXPECT_TRUE(ward.strikes.empty());
    EXPECT_EQ(ward.state.units.at(UnitId{1}).buffs.size(), 1u);

    // A unit hidden in the woods is a target again while it is revealed, or
    // once the seat has detected it.
    for (const auto& [revealed_until, detected_by] : {std::pair<std::uint64_t, std::uint8_t>{now + 1, 0},
                                                      std::pair<std::uint64_t, std::uint8_t>{0, 0x01}}) {
        // Each pass lifts only one of the two bars: first a reveal that lasts until now + 1 with
        // no detection, then seat 0's detection bit with a reveal long over. Either one has to be
        // enough by itself.
        State s = start();
        s.units.at(UnitId{2}).in_woods = true;
        s.units.at(UnitId{2}).revealed_until = revealed_until;
        s.units.at(UnitId{2}).detected_by = detected_by;
        const auto out = run(s, {0, Command::CastPowerOn{"soul_siphon", UnitId{2}}});
        ASSERT_EQ(out.events.size(), 1u);
        EXPECT_TRUE(std::holds_alternative<Event::PowerCast>(out.events[0].value));
    }
}

}  // namespace
