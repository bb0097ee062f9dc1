// A bot's brain (seeding, think interval, draws) and its view of the match.
#include "sim/bot/brain.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "sim/bot/view.h"

namespace {

using data::model::GameData;
using sim::Vec2;
using sim::bot::Brain;
using sim::bot::view::View;
using sim::ids::Owner;
using sim::ids::StructureId;
using sim::ids::UnitId;
using sim::state::State;
using sim::state::Structure;
using sim::state::StructureKind;
using sim::state::Unit;
using sim::world::World;

constexpr float nan_f = std::numeric_limits<float>::quiet_NaN();
// The largest tick value, which an interval too long to be represented must settle on.
constexpr std::uint64_t never = std::numeric_limits<std::uint64_t>::max();

// Builds a small world without reading any data files. Its one unit kind has 100 hit points and
// sees 10 m, and the fixture's health shares and sight results below rest on these two numbers.
World world_with(std::uint32_t tick_hz, float interval_s) {
    GameData data;
    data.rules.simulation.tick_hz = tick_hz;
    data.bots.decision_interval_s = interval_s;
    data::model::unit::UnitDef scout;
    scout.stats.hp = 100;
    scout.stats.los_m = 10;
    data.units["scout"] = scout;
    sim::map::MapGeometry map;
    map.centre = {500, 500};
    return World(std::move(data), std::move(map));
}

TEST(BotBrain, SeedZeroSpreadsTheFirstThinksOverTheInterval) {
    const World world = world_with(20, 1.0f);  // 20 ticks
    ASSERT_EQ(sim::bot::interval(world), 20u);
    const Brain zero = Brain::create(world, 0, 0);
    const Brain one = Brain::create(world, 1, 0);
    // Fixed results for seed 0: both lie inside the 20-tick interval and ten ticks apart. A change
    // in how the seed and seat are mixed, or in the order of draws, shows up here.
    EXPECT_EQ(zero.next_think, 9u);
    EXPECT_EQ(one.next_think, 19u);

    EXPECT_EQ(zero.seat, 0);
    EXPECT_EQ(one.seat, 1);
    EXPECT_EQ(zero.last_pick, 0u);
    EXPECT_EQ(zero.next_regroup, 0u);
    EXPECT_FALSE(zero.plan.has_value());
    EXPECT_FALSE(zero.started);
    // The match seed is the same for both, so the seat alone has to give each bot its own random
    // numbers.
    EXPECT_NE(zero.rng, one.rng);
    EXPECT_EQ(Brain::create(world, 0, 0), zero);
    // A PCG generator needs an odd increment to reach its full period.
    EXPECT_EQ(zero.rng.increment() & 1u, 1u);
}

TEST(BotBrain, IntervalIsAtLeastOneTickAndSaturates) {
    struct Case {
        std::uint32_t tick_hz;
        float seconds;
        std::uint64_t want;
    };
    // Zero, negative and NaN lengths, and those below one tick, give 1: 0.25 s at 1 Hz is a
    // quarter of a tick. A result of 0 would leave no interval to place the first think in. A
    // length like 1e30 s must be capped, because converting such a float to an integer is
    // undefined in C++.
    const std::vector<Case> cases = {
        {20, 1.0f, 20},    {20, 0.0f, 1},   {20, -3.0f, 1},  {20, nan_f, 1},
        {1, 0.25f, 1},     {20, 0.01f, 1},  {20, 0.3f, 6},   {20, 1e30f, never},
        {0, 2.0f, 2},  // a tick rate of 0 counts as 1
    };
    for (const Case& c : cases) {
        const World world = world_with(c.tick_hz, c.seconds);
        EXPECT_EQ(sim::bot::interval(world), c.want) << c.tick_hz << " Hz, " << c.seconds << " s";
        // The first think always falls inside the first interval.
        EXPECT_LT(Brain::create(world, 2, 77).next_think, std::max<std::uint64_t>(c.want, 1));
    }
    // With a one-tick interval every bot may think at once.
    EXPECT_EQ(Brain::create(world_with(20, 0.0f), 3, 12345).next_think, 0u);
}

TEST(BotBrain, SixtyFourBitDrawTakesTheLowHalfFirstAndFractionsStayBelowOne) {
    sim::rng::Pcg32 a(42, 54);
    sim::rng::Pcg32 b = a;
    // Two separate statements fix the order of the draws, and the 64-bit type lets the high half
    // be shifted by 32 without loss.
    const std::uint64_t low = b.next_u32();
    const std::uint64_t high = b.next_u32();
    EXPECT_EQ(sim::bot::draw_u64(a), low | (high << 32));
    // Equal generators show that exactly two draws were used.
    EXPECT_EQ(a, b);

    sim::rng::Pcg32 c(7, 9);
    for (int i = 0; i < 100; ++i) {
        const float f = sim::bot::draw_fraction(c);
        EXPECT_GE(f, 0.0f);
        EXPECT_LE(f, 1.0f);
    }
}

// Seat 0 with two scouts near (100, 100); seat 1 with one unit in its sight
// and one far away; a neutral unit in sight.
struct BotViewFixture : ::testing::Test {
    World world = world_with(20, 1.0f);
    State state;

    void SetUp() override {
        // One player per seat, pushed in seat order, so that the index in the list equals the
        // seat.
        for (std::uint8_t s = 0; s < 4; ++s) {
            sim::state::PlayerState p;
            p.seat = s;
            state.players.push_back(p);
        }
        // Unit 2 is 5 m and unit 3 is 6 m from unit 1, both within the 10 m sight, while unit 4 is
        // far outside it. The hit points 50, 250 and -5 against a maximum of 100 serve the health
        // test.
        add(1, Owner::of_seat(0), {100, 100}, 50);
        add(2, Owner::of_seat(1), {105, 100}, 100);
        add(3, Owner::neutral(), {100, 106}, 100);
        add(4, Owner::of_seat(1), {400, 400}, 100);
        add(5, Owner::of_seat(0), {102, 100}, 250);
        add(6, Owner::of_seat(0), {102, 100}, -5);
    }

    void add(std::uint32_t id, Owner owner, Vec2 at, float hp) {
        Unit u;
        u.id = UnitId{id};
        u.kind = "scout";
        u.owner = owner;
        u.position = at;
        u.hp = hp;
        state.units[u.id] = u;
    }

    // Adds a structure of any kind, a wonder by default. Using an id again replaces the earlier
    // structure.
    void wonder(std::uint32_t id, std::uint8_t seat, bool standing, StructureKind kind = StructureKind::Wonder) {
        Structure s;
        s.id = StructureId{id};
        s.kind = kind;
        s.seat = seat;
        s.standing = standing;
        state.structures[s.id] = s;
    }
};

// Keeps the order of the query, so the comparisons check the order of the units as well as the
// selection.
std::vector<std::uint32_t> ids(const sim::bot::view::Units& units) {
    std::vector<std::uint32_t> out;
    for (const Unit* u : units) out.push_back(u->id.value);
    return out;
}

TEST_F(BotViewFixture, UnitQueriesFollowOwnershipAndSight) {
    const View view(world, state, 0);
    // Unit 6 has negative hit points and is still listed: ownership decides here, not health.
    EXPECT_EQ(ids(view.own_units()), (std::vector<std::uint32_t>{1, 5, 6}));
    EXPECT_EQ(ids(view.obedient_units()), (std::vector<std::uint32_t>{1, 5, 6}));
    // The neutral unit 3 counts as an enemy unit but not as a unit of an enemy player.
    EXPECT_EQ(ids(view.enemy_units()), (std::vector<std::uint32_t>{2, 3}));
    EXPECT_EQ(ids(view.enemy_players_units()), (std::vector<std::uint32_t>{2}));

    // Seat 1 sees seat 0's units near its own unit 2 but nothing else.
    const View other(world, state, 1);
    EXPECT_EQ(ids(other.own_units()), (std::vector<std::uint32_t>{2, 4}));
    EXPECT_EQ(ids(other.enemy_players_units()), (std::vector<std::uint32_t>{1, 5, 6}));
}

TEST_F(BotViewFixture, HealthIsAShareClampedToOne) {
    const View view(world, state, 0);
    EXPECT_FLOAT_EQ(view.health(state.units.at(UnitId{1})), 0.5f);
    EXPECT_FLOAT_EQ(view.health(state.units.at(UnitId{5})), 1.0f);
    // The share is limited below as well: -5 of 100 gives 0, not a negative share.
    EXPECT_FLOAT_EQ(view.health(state.units.at(UnitId{6})), 0.0f);
}

TEST_F(BotViewFixture, WonderOfTakesTheFirstStandingWonderOfThatSeat) {
    wonder(10, 0, false);                        // destroyed
    wonder(11, 1, true);                         // another seat's
    wonder(12, 0, true, StructureKind::Tower);  // not a wonder
    const View before(world, state, 0);
    EXPECT_EQ(before.wonder_of(0), nullptr);
    ASSERT_NE(before.wonder_of(1), nullptr);
    EXPECT_EQ(before.wonder_of(1)->id, StructureId{11});
    EXPECT_EQ(before.wonder_of(2), nullptr);

    // Added in the order 14, 13 on purpose of the check below: the first standing wonder is the
    // one with the lowest id, not the one added first.
    wonder(14, 0, true);
    wonder(13, 0, true);
    const View after(world, state, 0);
    ASSERT_NE(after.wonder_of(0), nullptr);
    EXPECT_EQ(after.wonder_of(0)->id, StructureId{13});
}

TEST(BotView, DensestAndCentroid) {
    using sim::bot::view::centroid;
    using sim::bot::view::densest;
    EXPECT_FALSE(densest({}, 5.0f).has_value());
    EXPECT_FALSE(centroid({}).has_value());

    // All farther apart than the radius: the first point, alone.
    auto apart = densest({{0, 0}, {10, 0}, {20, 0}}, 5.0f);
    ASSERT_TRUE(apart);
    EXPECT_EQ(apart->first, (Vec2{0, 0}));
    EXPECT_EQ(apart->second, 1u);

    // The rim counts; the later, strictly larger group wins.
    auto group = densest({{0, 0}, {50, 0}, {53, 0}, {56, 4}}, 5.0f);
    ASSERT_TRUE(group);
    EXPECT_EQ(group->second, 3u);
    EXPECT_EQ(group->first, (Vec2{(50.0f + 53.0f + 56.0f) / 3.0f, 4.0f / 3.0f}));

    // Two groups of equal size: the first stays.
    auto tie = densest({{0, 0}, {1, 0}, {100, 0}, {101, 0}}, 2.0f);
    ASSERT_TRUE(tie);
    EXPECT_EQ(tie->first, (Vec2{0.5f, 0}));
    EXPECT_EQ(tie->second, 2u);

    EXPECT_EQ(centroid({{0, 0}, {2, 4}, {4, 2}}), (Vec2{2, 2}));
}

}  // namespace
