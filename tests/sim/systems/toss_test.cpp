/*
 * Drives the toss rules through one throw's life on a small hand-built map. toss turns a push into
 * an optional flight record, thrown stores such records on units in a State, pin moves those units
 * along their line each tick, and land returns the fall strikes due at the state's tick. The early
 * tests check each call alone with round rule numbers so that expected ticks, points and damage
 * can be worked out by hand. The last test chains them and feeds the strikes into the damage
 * ledger to see who gets the kill.
 */
#include "sim/systems/toss.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sim/rules/modifiers.h"
#include "sim/systems/damage/ledger.h"
#include "builders.h"

namespace {

using data::model::GameData;
using sim::Vec2;
using sim::ids::Owner;
using sim::ids::UnitId;
using sim::map::grid::Grid;
using sim::map::grid::Kind;
using sim::map::grid::Terrain;
using sim::state::State;
using sim::state::Swing;
using sim::state::Target;
using sim::state::Toss;
using sim::state::Unit;
using sim::rules::Strike;
using sim::world::World;
namespace toss = sim::systems::toss;

constexpr float nan = std::numeric_limits<float>::quiet_NaN();

// 1 m cells, 20 x 20: woods in the corner x, y < 5, a wall from x = 12 on
// for rows 8 to 11, a gate cell at (15, 15); open ground elsewhere.
Grid field_grid() {
    // Cells are stored row by row, cell (x, y) at x + y * 20, so the vector must hold exactly 20 *
    // 20 = 400 entries. The gate at (15, 15) is entry 315.
    std::vector<Terrain> cells(400, Terrain{Kind::Open, 0});
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            Terrain& t = cells[static_cast<std::size_t>(x + y * 20)];
            if (x < 5 && y < 5) t = Terrain{Kind::Woods, 0};
            if (x >= 12 && y >= 8 && y <= 11) t = Terrain{Kind::Blocked, 0};
        }
    cells[15 + 15 * 20] = Terrain{Kind::Gate, 1};
    return *Grid::from_cells(std::move(cells), 20, 1.0f);
}

// At 10 ticks per second a tick is 0.1 s. A push of height h carries the unit h * 0.5 m, costs h *
// 4 hp on landing and keeps it down for stand_base_s + stand_s_per_m * h seconds. The expected
// values in the tests follow from these numbers, so changing one here means reworking them.
GameData toss_data(float stand_base_s = 0.5f, float stand_s_per_m = 0.25f) {
    GameData data;
    data.rules.simulation.tick_hz = 10;
    data.rules.toss.gravity_mps2 = 10;
    data.rules.toss.max_height_m = 5;
    data.rules.toss.throw_share = 0.5f;
    data.rules.toss.fall_hp_per_m = 4;
    data.rules.toss.stand_base_s = stand_base_s;
    data.rules.toss.stand_s_per_m = stand_s_per_m;
    // Being named in an era is what makes "dragon" a boss. Its stats are the same as the spear's,
    // so a refused throw can't come from a difference in hp.
    data::model::rules::DragonEra era;
    era.unit = "dragon";
    data.rules.boss.eras = {era};
    data::model::unit::UnitDef spear;
    spear.stats.hp = 100;
    data.units["spear"] = spear;
    data.units["dragon"] = spear;
    return data;
}

World world_with(GameData data) {
    sim::map::MapGeometry map;
    map.grid = field_grid();
    return World(std::move(data), std::move(map));
}

// Built on the first call and shared as const by the tests that use the default rules. A test that
// needs another rule value builds its own World from a changed toss_data().
const World& world() {
    static const World w = world_with(toss_data());
    return w;
}

Unit unit_at(std::uint32_t id, Vec2 at, std::string kind = "spear") {
    return sim_test::unit(id, std::move(kind), Owner::of_seat(1), at);
}

// A different seat from the seat 1 that unit_at gives its units, so a result that carried the
// victim's owner instead of the pusher's would fail the comparisons.
const Owner thrower = Owner::of_seat(2);

TEST(Toss, AFlightFollowsTheRules) {
    // h = 2, throw 1 m along +x, flight 2 * sqrt(0.4) s = 13 ticks, ground
    // 0.5 + 0.25 * 2 = 1 s = 10 ticks.
    const auto t = toss::toss(world(), 100, unit_at(3, {8.5f, 6.5f}), toss::Push{{7.5f, 6.5f}, 2, thrower});
    ASSERT_TRUE(t);
    EXPECT_EQ(t->from, (Vec2{8.5f, 6.5f}));
    EXPECT_EQ(t->to, (Vec2{9.5f, 6.5f}));
    EXPECT_EQ(t->started, 100u);
    EXPECT_EQ(t->lands, 113u);
    EXPECT_EQ(t->stands, 123u);
    EXPECT_EQ(t->height, 2.0f);
    EXPECT_EQ(t->thrower, thrower);
}

TEST(Toss, HeightAndWhoCanBeThrown) {
    struct Case {
        const char* what;
        std::string kind;
        float distance;
        std::optional<float> height;
    };
    // The units stand on the open row y = 15.5, so terrain can't influence the outcome. The cap is
    // max_height_m = 5: a push of 8 gives a height of 5, while 0.15 passes through unchanged.
    const Case cases[] = {
        {"a push of 0.1 m lifts nothing", "spear", 0.1f, std::nullopt},
        {"0.15 m is enough", "spear", 0.15f, 0.15f},
        {"above the maximum is cut to it", "spear", 8, 5.0f},
        {"a distance that is not a number takes the maximum", "spear", nan, 5.0f},
        {"the boss is never thrown", "dragon", 2, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto t = toss::toss(world(), 0, unit_at(3, {8.5f, 15.5f}, c.kind), toss::Push{{7.5f, 15.5f}, c.distance, thrower});
        // Stops the test before the optionals are read: when both agree on having a value,
        // *c.height is valid wherever t is.
        ASSERT_EQ(t.has_value(), c.height.has_value());
        if (t) {
            EXPECT_EQ(t->height, *c.height);
        }
    }
}

// A distance that is not a number normally falls back to the maximum, but here the maximum is NaN
// too, which leaves no usable height. The second push shows that the NaN maximum alone doesn't
// stop a throw with an ordinary distance.
TEST(Toss, ANaNHeightThrowsNothing) {
    GameData data = toss_data();
    data.rules.toss.max_height_m = nan;
    const World w = world_with(std::move(data));
    EXPECT_FALSE(toss::toss(w, 0, unit_at(3, {8.5f, 15.5f}), toss::Push{{7.5f, 15.5f}, nan, thrower}));
    ASSERT_TRUE(toss::toss(w, 0, unit_at(3, {8.5f, 15.5f}), toss::Push{{7.5f, 15.5f}, 2, thrower}));
}

TEST(Toss, LandsOnTheFarthestWalkableEighth) {
    struct Case {
        const char* what;
        Vec2 at;
        Vec2 origin;
        float distance;
        Vec2 lands;
    };
    // Each push of 4 flies 4 * 0.5 = 2 m, so landing points are tried in steps of 0.25 m. At the
    // grid edge 19.5 + 0.25 = 19.75 is still in the last cell and 20.0 is outside. In the woods
    // every step from 3.25 down to 1.5 is in woods, so the toss still happens but ends where it
    // began.
    const Case cases[] = {
        // Throw of 2 m toward the wall at x = 12: 12.5, 12.25 and 12.0 are
        // in it, 11.75 is not.
        {"toward a wall", {10.5f, 9.5f}, {9.5f, 9.5f}, 4, {11.75f, 9.5f}},
        {"open ground all the way", {10.5f, 14.5f}, {9.5f, 14.5f}, 4, {12.5f, 14.5f}},
        {"a gate cell is walkable", {13.5f, 15.5f}, {12.5f, 15.5f}, 4, {15.5f, 15.5f}},
        {"deeper into the woods stays put", {3.5f, 3.5f}, {4.5f, 3.5f}, 4, {3.5f, 3.5f}},
        {"off the grid counts as blocked", {19.5f, 14.5f}, {18.5f, 14.5f}, 4, {19.75f, 14.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto t = toss::toss(world(), 0, unit_at(3, c.at), toss::Push{c.origin, c.distance, thrower});
        ASSERT_TRUE(t);
        EXPECT_EQ(t->from, c.at);
        EXPECT_EQ(t->to, c.lands);
    }
}

// With the unit exactly on the origin there is no direction to push along, so the id taken as an
// angle in radians supplies one. That keeps the result repeatable and sends units 3 and 4
// different ways.
TEST(Toss, AUnitOnThePushOriginFliesByItsId) {
    const Vec2 at{10.5f, 14.5f};
    for (const std::uint32_t id : {3u, 4u}) {
        const auto t = toss::toss(world(), 0, unit_at(id, at), toss::Push{at, 2, thrower});
        ASSERT_TRUE(t);
        const float theta = static_cast<float>(id);
        const Vec2 d{std::cos(theta), std::sin(theta)};
        // The comparison is on computed floats, so the offset is built as direction times throw
        // share 0.5 times height 2.
        EXPECT_EQ(t->to, at + d * 0.5f * 2.0f);
    }
}

TEST(Toss, ThrownAgainFliesOnFromWhereItIs) {
    Unit u = unit_at(3, {9.5f, 14.5f});
    // The unit's own position stays at the start of the line, so the expected starting points
    // below can come only from the stored toss and the tick.
    u.toss = Toss{{9.5f, 14.5f}, {9.5f, 18.5f}, 100, 110, 120, 3, Owner::of_seat(0)};

    // Half-way through the flight: starts at the middle of the line and
    // keeps the higher of the two heights.
    const auto mid = toss::toss(world(), 105, u, toss::Push{{8.5f, 16.5f}, 1, thrower});
    ASSERT_TRUE(mid);
    EXPECT_EQ(mid->from, (Vec2{9.5f, 16.5f}));
    EXPECT_EQ(mid->height, 3.0f);
    // The throw length uses the kept height, not the new push: 3 * 0.5 = 1.5 m, where the push of
    // 1 alone would give 0.5 m.
    EXPECT_EQ(mid->to, (Vec2{9.5f + 1.5f, 16.5f}));
    EXPECT_EQ(mid->thrower, thrower);

    // Lying on the ground: starts at the landing point with the new height.
    const auto down = toss::toss(world(), 112, u, toss::Push{{8.5f, 18.5f}, 1, thrower});
    ASSERT_TRUE(down);
    EXPECT_EQ(down->from, (Vec2{9.5f, 18.5f}));
    EXPECT_EQ(down->height, 1.0f);
}

// Zero ground time makes lands and stands the same tick, 113. The stun has to end at that tick
// without the fall strike being lost with it.
TEST(Toss, WithNoGroundTimeItStandsOnLanding) {
    const World w = world_with(toss_data(0, 0));
    const auto t = toss::toss(w, 100, unit_at(3, {8.5f, 6.5f}), toss::Push{{7.5f, 6.5f}, 2, thrower});
    ASSERT_TRUE(t);
    EXPECT_EQ(t->lands, 113u);
    EXPECT_EQ(t->stands, 113u);

    State s;
    s.tick = 113;
    Unit u = unit_at(3, t->from);
    u.toss = t;
    s.units[u.id] = u;
    // It may act in its landing tick and still takes its fall there.
    EXPECT_FALSE(sim::rules::modifiers::stunned(s, s.units.at(u.id)));
    EXPECT_EQ(toss::land(w, s).size(), 1u);
}

// With the huge gravity the flight takes about 0.00013 s, far below one tick, yet it still lands
// at 7 + 1 = 8. Without that minimum a unit would land in the tick it was thrown. With zero
// gravity the time is infinite, and both ticks stop at the largest value instead of wrapping round
// to a small one.
TEST(Toss, FlightTicksAtLeastOneAndSaturate) {
    GameData data = toss_data();
    data.rules.toss.gravity_mps2 = 1e9f;  // a flight shorter than a tick
    const World quick = world_with(data);
    auto t = toss::toss(quick, 7, unit_at(3, {8.5f, 6.5f}), toss::Push{{7.5f, 6.5f}, 2, thrower});
    ASSERT_TRUE(t);
    EXPECT_EQ(t->lands, 8u);

    data.rules.toss.gravity_mps2 = 0;  // a flight that never ends
    const World slow = world_with(data);
    t = toss::toss(slow, 7, unit_at(3, {8.5f, 6.5f}), toss::Push{{7.5f, 6.5f}, 2, thrower});
    ASSERT_TRUE(t);
    EXPECT_EQ(t->lands, UINT64_MAX);
    EXPECT_EQ(t->stands, UINT64_MAX);
}

TEST(TossThrown, PutsListedUnitsInTheAir) {
    State s;
    Unit u = unit_at(3, {1, 1});
    // Swing, goal and engaged are set so that the test can see them cleared: a thrown unit drops
    // what it was doing.
    u.swing = Swing{Target::unit(UnitId{9}), 90, 95};
    u.goal = Vec2{4, 4};
    u.engaged = true;
    s.units[u.id] = u;
    s.units[UnitId{4}] = unit_at(4, {2, 2});
    const Toss first{{1, 1}, {2, 1}, 100, 110, 120, 2, thrower};
    const Toss second{{1, 1}, {1, 2}, 100, 111, 121, 3, thrower};
    // Id 99 isn't in the state: its entry must be skipped and must not create a unit, which the
    // final size of 2 checks. Unit 3 is listed twice to fix which throw counts.
    const std::vector<std::pair<UnitId, Toss>> throws{{UnitId{3}, first}, {UnitId{99}, first}, {UnitId{3}, second}};

    const State after = toss::thrown(s, throws);
    const Unit& a = after.units.at(UnitId{3});
    EXPECT_EQ(a.toss, second);  // the later throw of the list wins
    EXPECT_FALSE(a.swing);
    EXPECT_FALSE(a.goal);
    EXPECT_FALSE(a.engaged);
    // Storing the toss doesn't move the unit; changing the position is left to pin.
    EXPECT_EQ(a.position, (Vec2{1, 1}));
    EXPECT_EQ(after.units.at(UnitId{4}), s.units.at(UnitId{4}));
    EXPECT_EQ(after.units.size(), 2u);
}

TEST(TossPin, HoldsUnitsOnTheirFlight) {
    const Toss t{{0, 0}, {8, 4}, 100, 104, 110, 2, thrower};
    struct Case {
        std::uint64_t tick;
        Vec2 position;
        bool tossed;
    };
    // The flight lasts 4 ticks, so tick 101 is a quarter of the way, (2, 1), and 103 three
    // quarters, (6, 3). From 104 the unit lies at the landing point, and at 110 the toss is
    // removed while the position is still set to (8, 4).
    const Case cases[] = {
        {100, {0, 0}, true}, {101, {2, 1}, true}, {103, {6, 3}, true},
        {104, {8, 4}, true}, {109, {8, 4}, true}, {110, {8, 4}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tick);
        State s;
        s.tick = c.tick;
        Unit u = unit_at(3, {50, 50});  // wherever movement put it
        u.toss = t;
        s.units[u.id] = u;
        s.units[UnitId{4}] = unit_at(4, {7, 7});
        const State after = toss::pin(s);
        EXPECT_EQ(after.units.at(UnitId{3}).position, c.position);
        EXPECT_EQ(after.units.at(UnitId{3}).toss.has_value(), c.tossed);
        EXPECT_EQ(after.units.at(UnitId{4}), s.units.at(UnitId{4}));
    }

    State calm;
    calm.units[UnitId{4}] = unit_at(4, {7, 7});
    // A state without tossed units comes back equal.
    EXPECT_EQ(toss::pin(calm), calm);
}

TEST(TossLand, FallStrikesOnTheLandingTickOnly) {
    State s;
    s.tick = 110;
    // Added out of order, while the expected strikes run in id order. Each unit's height is its id
    // and its thrower's seat is id - 3, so the strikes differ: unit 3 takes 3 * 4 = 12 for seat 0
    // and unit 5 takes 5 * 4 = 20 for seat 2. Unit 4 lands one tick later and must be absent.
    for (std::uint32_t id : {5u, 3u, 4u}) {
        Unit u = unit_at(id, {1, 1});
        const std::uint64_t lands = id == 4 ? 111 : 110;
        u.toss = Toss{{1, 1}, {1, 1}, 100, lands, 120, static_cast<float>(id), Owner::of_seat(static_cast<std::uint8_t>(id - 3))};
        s.units[u.id] = u;
    }
    s.units[UnitId{6}] = unit_at(6, {1, 1});
    const std::vector<Strike> want{
        {std::nullopt, Target::unit(UnitId{3}), 12, Owner::of_seat(0)},
        {std::nullopt, Target::unit(UnitId{5}), 20, Owner::of_seat(2)},
    };
    EXPECT_EQ(toss::land(world(), s), want);

    // A rate of zero, below zero or NaN yields no strikes at all, so a fall can never heal or put
    // NaN into hp.
    for (const float rate : {0.0f, -1.0f, nan}) {
        GameData data = toss_data();
        data.rules.toss.fall_hp_per_m = rate;
        EXPECT_TRUE(toss::land(world_with(data), s).empty());
    }
}

TEST(TossScenario, AThrownUnitFliesLandsAndIsKilledByItsFallForTheThrower) {
    State s;
    s.tick = 100;
    Unit u = unit_at(3, {8.5f, 6.5f});
    u.hp = 7;  // less than the 2 m * 4 hp fall
    s.units[u.id] = u;
    const auto t = toss::toss(world(), s.tick, u, toss::Push{{7.5f, 6.5f}, 2, thrower});
    ASSERT_TRUE(t);
    const std::vector<std::pair<UnitId, Toss>> throws{{u.id, *t}};
    s = toss::thrown(std::move(s), throws);

    // Runs ticks 101 to 112, with land before pin in each. The loop leaves s.tick at 113, the
    // landing tick, with the position still the one pinned at 112.
    for (s.tick = 101; s.tick < 113; ++s.tick) {
        EXPECT_TRUE(toss::land(world(), s).empty());
        EXPECT_TRUE(sim::rules::modifiers::stunned(s, s.units.at(u.id)));
        s = toss::pin(std::move(s));
    }
    // Pinned at tick 112, twelve thirteenths along the line.
    const float g = 12.0f / 13.0f;
    // Written as the weighted sum of both ends, because rearranging it could change the last bits
    // of the floats and break the exact comparison.
    EXPECT_EQ(s.units.at(u.id).position, (Vec2{9.5f * g + 8.5f * (1.0f - g), 6.5f * g + 6.5f * (1.0f - g)}));

    const auto falls = toss::land(world(), s);
    ASSERT_EQ(falls.size(), 1u);
    sim::systems::damage::Ledger ledger{s.units, s.structures, {}, {}};
    // hit takes the ledger over and returns the updated one, so the result must be assigned back.
    // The fall of 2 * 4 = 8 exceeds the 7 hp left, which makes the kill.
    for (const Strike& f : falls) ledger = sim::systems::damage::hit(std::move(ledger), f, s.tick);
    ASSERT_EQ(ledger.killed.size(), 1u);
    EXPECT_EQ(ledger.killed[0].second, thrower);
}

}  // namespace
