// The hero step of a bot's think: level-ups, card choices and pedestal
// picks, and the counter scores behind the picks.
#include "sim/bot/island.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <string>
#include <vector>

namespace {

using data::model::GameData;
using data::model::unit::Attack;
using data::model::unit::AttackMode;
using data::model::unit::Bonus;
using data::model::unit::ClassTag;
using data::model::unit::Stats;
using sim::Vec2;
using sim::bot::Brain;
using sim::bot::island::counter_score;
using sim::bot::island::hero;
using sim::bot::view::View;
using sim::command::Command;
using sim::map::island::Spot;
using sim::state::AvatarState;
using sim::state::State;
using sim::world::World;

// Every ordered comparison with NaN is false, so a NaN bonus could slip through or stick in a
// running maximum, depending on which way round it is tested.
constexpr float nan_f = std::numeric_limits<float>::quiet_NaN();

// A kind without bonuses gets no attack at all, so the scores also have to cope with an empty
// attack table.
Stats stats(std::vector<ClassTag> classes, std::vector<Bonus> bonuses = {}) {
    Stats s;
    s.classes = std::move(classes);
    s.hp = 10;
    if (!bonuses.empty()) {
        Attack a;
        a.bonuses = std::move(bonuses);
        s.attacks[AttackMode::Melee] = a;
    }
    return s;
}

// Each enemy adds the kind's best bonus against it minus its best bonus against the kind, where a
// best is never under 1. The sum is divided by the number of enemies.
TEST(BotIsland, CounterScoreIsTheMeanEdgeOverTheEnemies) {
    const Stats spear = stats({ClassTag::Infantry}, {{ClassTag::Cavalry, 2.0f}, {ClassTag::Cavalry, 3.0f}});
    const Stats horse = stats({ClassTag::Cavalry}, {{ClassTag::Infantry, 1.5f}});
    const Stats weak = stats({ClassTag::Infantry}, {{ClassTag::Cavalry, 0.5f}, {ClassTag::Cavalry, nan_f}});
    const Stats archer = stats({ClassTag::RangedSoldier});
    struct Case {
        const Stats* kind;
        std::vector<const Stats*> enemies;
        float want;
    };
    // Spear against horse takes the larger of 2 and 3, less the horse's 1.5, which is 1.5; an
    // archer beside it adds 1 - 1 = 0, so the mean is 0.75. The weak spear has only 0.5 and NaN,
    // falls back to 1 and scores -0.5. No enemies give 0 instead of a division by zero.
    const std::vector<Case> cases = {
        {&spear, {}, 0.0f},
        {&spear, {&horse}, 3.0f - 1.5f},
        {&horse, {&spear}, 1.5f - 3.0f},
        {&spear, {&horse, &archer}, (1.5f + 0.0f) / 2.0f},
        {&weak, {&horse}, 1.0f - 1.5f},  // bonuses below 1 and NaN never count
        {&archer, {&archer, &archer}, 0.0f},
    };
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_FLOAT_EQ(counter_score(*cases[i].kind, cases[i].enemies), cases[i].want) << "case " << i;
    EXPECT_TRUE(sim::bot::island::is_siege(stats({ClassTag::SiegeWeapon})));
    EXPECT_FALSE(sim::bot::island::is_siege(stats({ClassTag::Infantry})));
}

// Levels 1 to 3 with 4 pedestals per island; seat 0's player at level 3.
struct BotHero : ::testing::Test {
    // The test framework builds a new fixture for each test, so changes to the data or the state
    // do not carry over to the next one.
    GameData data;
    State state;

    void SetUp() override {
        data.rules.simulation.tick_hz = 10;
        data.bots.pick_review_s = 2.0f;  // 20 ticks
        data.map.island.pedestals_per_island = 4;
        data.units["spear"].stats = stats({ClassTag::Infantry});
        data.units["pike"].stats = stats({ClassTag::Infantry});
        data.units["ram"].stats = stats({ClassTag::SiegeWeapon});
        data.levels[1].xp_required = 0;
        data.levels[2].xp_required = 100;
        data.levels[3].xp_required = 300;
        // Level 4 has a threshold but never an island: it gives level 3 something to reach and
        // serves as the top level, since no level 5 exists.
        data.levels[4].xp_required = 600;
        // The tick that holds and the last pick are measured against: a review 20 ticks after a
        // pick at 980 falls due exactly now.
        state.tick = 1000;
        state.phase.value = sim::state::Phase::Battle{};
        for (std::uint8_t s = 0; s < 4; ++s) {
            sim::state::PlayerState p;
            p.seat = s;
            state.players.push_back(p);
        }
        player().level = 3;
        // Between the 300 of level 3 and the 600 of level 4, so no level-up is due by default and
        // the step goes on to cards and pedestals.
        player().xp = 400;
        // At a centre the pedestals are weighed whatever the last pick was, so tests that do not
        // care about timing start here.
        stand(Spot{Spot::Centre{3}});
    }

    // The players were added in seat order, so index 0 is seat 0, the seat every view here is made
    // for.
    sim::state::PlayerState& player() { return state.players[0]; }
    void stand(Spot spot) { player().avatar.value = AvatarState::Standing{spot}; }
    // The order of the calls matters. Islands are appended, and a pedestal's number is 4 times the
    // island's index plus the unit's place in its list.
    void island(std::uint32_t level, std::vector<std::string> names) {
        data::model::progression::CarouselIsland i;
        i.units = std::move(names);
        data.levels[level].islands.push_back(i);
    }
    // Ids start at 1 on every call, so a second army would overwrite the first; clear the units
    // before calling it again.
    void army(std::uint32_t plain, std::uint32_t siege) {
        std::uint32_t id = 1;
        for (std::uint32_t i = 0; i < plain + siege; ++i, ++id) {
            sim::state::Unit u;
            u.id = sim::ids::UnitId{id};
            u.kind = i < plain ? "spear" : "ram";
            u.owner = sim::ids::Owner::of_seat(0);
            u.position = {10.0f * static_cast<float>(i), 0};
            u.hp = 10;
            state.units[u.id] = u;
        }
    }
    // The map is empty, as the hero step needs no battlefield here. Tests finish changing the data
    // before they call this.
    World world() const { return World(data, sim::map::MapGeometry{}); }
};

Command walk(std::uint32_t level, std::uint64_t pedestal) { return Command{Command::WalkAvatar{level, pedestal}}; }

TEST_F(BotHero, LevelsUpExactlyWhenTheRuleWouldAccept) {
    struct Case {
        const char* name;
        std::uint32_t level;
        float xp;
        bool in_match;
        AvatarState avatar;
        bool level_up;
    };
    const AvatarState standing{AvatarState::Standing{Spot{Spot::Centre{3}}}};
    const AvatarState walking{AvatarState::Walking{Spot{Spot::Centre{3}}, Spot{Spot::Pedestal{3, 1}}, 2000, {}}};
    // The hold runs to tick 2000 and the state is at 1000, so the player is still held. Once the
    // tick is reached the hold is over, as the pedestal cases below show.
    const AvatarState held{AvatarState::Held{3, 2000}};
    // 600 xp is exactly the threshold for level 4, and 599.9 falls short. A player at level 4 has
    // no next threshold, so no amount of xp helps.
    const std::vector<Case> cases = {
        {"ready", 3, 600, true, standing, true},
        {"walking is free", 3, 600, true, walking, true},
        {"held is not", 3, 600, true, held, false},
        {"xp one short", 3, 599.9f, true, standing, false},
        {"top level", 4, 1e9f, true, standing, false},
        {"out of the match", 3, 600, false, standing, false},
    };
    for (const Case& c : cases) {
        player().level = c.level;
        player().xp = c.xp;
        player().in_match = c.in_match;
        player().avatar = c.avatar;
        const World w = world();
        const View view(w, state, 0);
        Brain brain;
        sim::rng::Pcg32 rng(1, 1);
        const auto step = hero(view, brain, rng);
        EXPECT_EQ(step.order == std::optional<Command>(Command{Command::LevelUp{}}), c.level_up) << c.name;
    }
}

TEST_F(BotHero, LevelUpBeatsACardChoiceWhichDrawsOnce) {
    player().xp = 600;
    player().pending = 3;
    const World w = world();
    Brain brain;
    sim::rng::Pcg32 rng(99, 7);
    // Generators compare equal only in the same state, so a copy taken beforehand shows whether
    // the step has drawn from this one.
    const sim::rng::Pcg32 before = rng;
    {
        const View view(w, state, 0);
        const auto step = hero(view, brain, rng);
        EXPECT_EQ(step.order, Command{Command::LevelUp{}});
        EXPECT_FALSE(step.weighed);
        EXPECT_EQ(rng, before);  // no draw
    }
    // Without the xp for a level-up, the pending card choice is next in line.
    player().xp = 0;
    // The step only returns an order and leaves the state alone, so the choice stays pending and
    // each turn starts from the generator's new position.
    for (int i = 0; i < 4; ++i) {
        sim::rng::Pcg32 expect = rng;
        // The low bit of a single draw decides between options 0 and 1. Comparing the generators
        // afterwards proves it was one draw, no more.
        const std::uint64_t option = expect.next_u32() & 1u;
        const View view(w, state, 0);
        const auto step = hero(view, brain, rng);
        EXPECT_EQ(step.order, Command{Command::ChooseCard{option}});
        EXPECT_EQ(rng, expect);
    }
}

TEST_F(BotHero, SiegeOnlyWhenTheArmyIsShortOfIt) {
    // The ram is the sole candidate on any island, so an empty order means the siege rule turned
    // it down, not that something better won.
    island(1, {"ram"});
    struct Case {
        std::uint32_t plain, siege;
        bool picks_ram;
    };
    // Seven units get no ram, whether they hold none (7+0) or one (6+1). At eight, one ram leaves
    // room for another but two do not, and 24 units with four still take one. Both the army's size
    // and the share of siege in it count.
    const std::vector<Case> cases = {{7, 0, false}, {6, 1, false}, {7, 1, true}, {6, 2, false}, {20, 4, true}};
    for (const Case& c : cases) {
        state.units.clear();
        army(c.plain, c.siege);
        const World w = world();
        const View view(w, state, 0);
        Brain brain;
        sim::rng::Pcg32 rng(5, 3);
        const sim::rng::Pcg32 before = rng;
        const auto step = hero(view, brain, rng);
        // Weighed says that the pedestals were looked at, and it holds even when no candidate is
        // left to walk to.
        EXPECT_TRUE(step.weighed);
        EXPECT_EQ(step.order == std::optional<Command>(walk(1, 0)), c.picks_ram) << c.plain << "+" << c.siege;
        // A skipped siege candidate draws nothing.
        EXPECT_EQ(rng == before, !c.picks_ram);
    }
}

TEST_F(BotHero, HigherLevelsWinAndUnknownNamesKeepTheirSlot) {
    // The level 1 pike can never win, but it still takes a draw, so it belongs in the count of
    // three below.
    island(1, {"pike"});
    island(3, {"spear"});
    island(3, {"ghost", "pike"});  // pike is pedestal 4 + 1
    const World w = world();
    std::uint32_t to_three = 0;
    std::set<std::uint64_t> pedestals;
    for (std::uint32_t seed = 0; seed < 40; ++seed) {
        const View view(w, state, 0);
        Brain brain;
        sim::rng::Pcg32 rng(seed * 7919u, seed);
        sim::rng::Pcg32 expect = rng;
        // The known kinds are the pike on level 1 and the spear and pike on level 3. The ghost is
        // not in the data, so it costs no draw, though it still fills slot 0 of its island.
        for (int i = 0; i < 3; ++i) expect.next_u32();  // one draw per known kind
        const auto step = hero(view, brain, rng);
        EXPECT_EQ(rng, expect);
        ASSERT_TRUE(step.order);
        const auto& w_avatar = std::get<Command::WalkAvatar>(step.order->value);
        if (w_avatar.level == 3) ++to_three;
        pedestals.insert(w_avatar.pedestal);
    }
    // In none of the 40 seeds does the random term lift the level 1 unit over those of level 3.
    EXPECT_EQ(to_three, 40u);
    // No enemies are in sight, so the two level 3 kinds score alike and chance decides: over the
    // seeds both the spear at 0 and the pike at 5 turn up.
    EXPECT_EQ(pedestals, (std::set<std::uint64_t>{0, 5}));
}

TEST_F(BotHero, PedestalReviewTimingAndTheSamePedestal) {
    island(3, {"spear"});
    const World w = world();
    struct Case {
        const char* name;
        AvatarState avatar;
        std::uint64_t last_pick;
        bool weighed;
        std::optional<Command> order;
    };
    // The spear on pedestal 0 of level 3 is the only candidate. A pick at 980 is 20 ticks old and
    // due, one at 981 is 19 and not. The timer matters only at a pedestal: a centre, or a hold
    // that has just ended, is weighed one tick after a pick, and walking or held players wait
    // however old theirs is. Standing at the best pedestal already gives no order.
    const std::vector<Case> cases = {
        {"at the chosen pedestal, review due", {AvatarState::Standing{Spot{Spot::Pedestal{3, 0}}}}, 980, true,
         std::nullopt},
        {"at another pedestal, review due", {AvatarState::Standing{Spot{Spot::Pedestal{2, 1}}}}, 980, true,
         walk(3, 0)},
        {"at a pedestal, review not due", {AvatarState::Standing{Spot{Spot::Pedestal{2, 1}}}}, 981, false,
         std::nullopt},
        {"at the centre, always", {AvatarState::Standing{Spot{Spot::Centre{1}}}}, 999, true, walk(3, 0)},
        {"walking", {AvatarState::Walking{Spot{Spot::Centre{1}}, Spot{Spot::Pedestal{1, 0}}, 1200, {}}}, 0, false,
         std::nullopt},
        {"held", {AvatarState::Held{3, 1001}}, 0, false, std::nullopt},
        {"held, hold over: at the centre", {AvatarState::Held{3, 1000}}, 999, true, walk(3, 0)},
    };
    player().xp = 0;
    for (const Case& c : cases) {
        player().avatar = c.avatar;
        const View view(w, state, 0);
        Brain brain;
        brain.last_pick = c.last_pick;
        sim::rng::Pcg32 rng(11, 13);
        const auto step = hero(view, brain, rng);
        EXPECT_EQ(step.weighed, c.weighed) << c.name;
        EXPECT_EQ(step.order, c.order) << c.name;
    }
}

TEST_F(BotHero, AnAbsurdReviewTimeMeansNeverAgainNotEveryThink) {
    island(3, {"spear"});
    // At 10 ticks a second this is 1e31 ticks, far more than 64 bits hold. Casting such a float
    // straight to an integer is undefined in C++ and could come out as a short wait.
    data.bots.pick_review_s = 1e30f;
    player().xp = 0;
    // The timer only counts at a pedestal; at a centre the step would weigh the pick anyway.
    stand(Spot{Spot::Pedestal{2, 0}});
    const World w = world();
    const View view(w, state, 0);
    Brain brain;
    brain.last_pick = 100;
    sim::rng::Pcg32 rng(1, 1);
    const auto step = hero(view, brain, rng);
    EXPECT_FALSE(step.weighed);
    EXPECT_FALSE(step.order);
}

TEST_F(BotHero, EnemiesSteerThePickWithinALevel) {
    // Against visible horsemen the spearmen beat the pikes by more than the
    // random term can make up; the same kinds at the same level otherwise.
    data.units["spear"].stats = stats({ClassTag::Infantry}, {{ClassTag::Cavalry, 3.0f}});
    // The horse has no bonuses, so against it the spear scores 3 - 1 = 2 and the pike 1 - 1 = 0.
    data.units["horse"].stats = stats({ClassTag::Cavalry});
    data.units["scout"].stats = stats({ClassTag::Infantry});
    data.units["scout"].stats.los_m = 50;
    // The pike comes first, so the expected pedestal 1 cannot come from simply taking the first
    // unit.
    island(3, {"pike", "spear"});
    // The scout gives seat 0 its sight: there is no reveal here, and enemies that are not visible
    // do not count. The rider stands within its 50 m.
    sim::state::Unit eye;
    eye.id = sim::ids::UnitId{1};
    eye.kind = "scout";
    eye.owner = sim::ids::Owner::of_seat(0);
    eye.hp = 10;
    state.units[eye.id] = eye;
    sim::state::Unit rider = eye;
    rider.id = sim::ids::UnitId{2};
    rider.kind = "horse";
    rider.owner = sim::ids::Owner::of_seat(1);
    rider.position = {5, 0};
    state.units[rider.id] = rider;
    player().xp = 0;
    const World w = world();
    for (std::uint32_t seed = 0; seed < 20; ++seed) {
        const View view(w, state, 0);
        Brain brain;
        sim::rng::Pcg32 rng(seed, 2 * seed + 1);
        EXPECT_EQ(hero(view, brain, rng).order, walk(3, 1)) << seed;
    }
}

}  // namespace
