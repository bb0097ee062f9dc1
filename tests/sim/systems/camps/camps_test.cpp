// Neutral camps: the kind a camp gets, where its guards stand, how far they
// may be drawn away, and who cleared it.
#include "sim/systems/camps/camps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace dr = data::model::rules;
using data::model::GameData;
using sim::Vec2;
using sim::event::Event;
using sim::ids::Owner;
using sim::ids::UnitId;
using sim::map::CampSite;
using sim::rng::Pcg32;
using sim::state::Order;
using sim::state::Unit;
using sim::world::World;
namespace camps = sim::systems::camps;

// The defaults give a kind without members, leader or extra places, so each test spells out only
// what it is about.
dr::CampKind kind(std::string name, float from_s, std::vector<std::string> units = {},
                  std::optional<std::string> leader = std::nullopt, std::uint32_t extra = 0) {
    dr::CampKind k;
    k.name = std::move(name);
    k.from_s = from_s;
    k.units = std::move(units);
    k.leader = std::move(leader);
    k.extra = extra;
    return k;
}

// Ten ticks a second. "raider" has 80 hit points; "chief" belongs to a
// faction whose flavour multiplies hit points by 1.5. Two overlapping
// clearings at (0, 0) and (3, 0), each 5 m, with a 2 m leash; the map
// centre (100, 100) has a 20 m zone.
World camp_world(dr::CampRules rules = {}) {
    GameData data;
    data.rules.simulation.tick_hz = 10;
    // The leash is set over whatever rules a test passes in, so tests vary only kinds and packs.
    // With a 5 m clearing it gives the 7 m radius that the leash tests expect.
    rules.leash_m = 2;
    data.rules.camps = std::move(rules);
    data::model::unit::UnitDef raider;
    raider.neutral = true;
    raider.stats.hp = 80;
    data.units["raider"] = raider;
    data::model::progression::Faction wild;
    // 200 base hit points times 1.5 give the chief's 300 in the raise test. The raider has no
    // faction and keeps its 80.
    wild.flavour.hp = 1.5f;
    data.factions["wild"] = wild;
    data::model::unit::UnitDef chief;
    chief.faction = "wild";
    chief.stats.hp = 200;
    data.units["chief"] = chief;
    sim::map::MapGeometry map;
    map.centre = {100, 100};
    map.centre_zone_radius_m = 20;
    // Each site has a centre, a facing direction, a clearing radius and a number of barbarians.
    // The centres are 3 m apart with 5 m clearings, so a point can lie in both and the order of
    // the list matters.
    map.camps = {CampSite{{0, 0}, {1, 0}, 5, 3}, CampSite{{3, 0}, {1, 0}, 5, 3}};
    return World(std::move(data), std::move(map));
}

TEST(CampsChoose, TakesTheLatestKindWhoseTimeHasCome) {
    dr::CampRules rules;
    rules.kinds = {kind("camp", 0), kind("warband", 120), kind("horde", 300)};
    const World world = camp_world(rules);
    struct Case {
        std::uint64_t now;
        std::size_t kind;
    };
    // Kinds start at a time in seconds while the clock counts ticks: 120 s at ten ticks a second
    // is tick 1200, so 1199 still gives the first kind and 1200 the second.
    for (const Case c : {Case{0, 0}, Case{1199, 0}, Case{1200, 1}, Case{2000, 1}, Case{3000, 2}, Case{99999, 2}}) {
        SCOPED_TRACE(c.now);
        Pcg32 rng = Pcg32::seeded(7);
        EXPECT_EQ(camps::choose(world, rng, c.now), (camps::Choice{std::nullopt, c.kind}));
        EXPECT_EQ(rng, Pcg32::seeded(7));  // no packs, no draw
    }

    // Before any kind's time the first one is used; kinds out of time order
    // still give the highest index that qualifies.
    dr::CampRules late;
    late.kinds = {kind("late", 50), kind("early", 0), kind("later", 60)};
    Pcg32 rng = Pcg32::seeded(7);
    const World late_world = camp_world(late);
    // At tick 0 only "early" has begun, so its index 1 is chosen even though it stands between two
    // later kinds.
    EXPECT_EQ(camps::choose(late_world, rng, 0).kind, 1u);
    late.kinds = {kind("late", 50)};
    const World later_world = camp_world(late);
    // No kind has begun yet, so index 0 is the fallback and a camp still gets a kind.
    EXPECT_EQ(camps::choose(later_world, rng, 0).kind, 0u);
}

TEST(CampsChoose, PacksDrawOnceAndPickByRunningChance) {
    dr::CampRules rules;
    rules.kinds = {kind("camp", 0)};
    // The kinds inside a pack have start times too. The test asks at tick 100, which is 10 s, so
    // "lair" has just begun and a wolves result must carry kind 1.
    dr::CampPack wolves{"wolves", 0.5f, {kind("den", 0), kind("lair", 10)}};
    dr::CampPack bears{"bears", 0.25f, {kind("cave", 0)}};
    rules.packs = {wolves, bears};
    const World world = camp_world(rules);
    for (std::uint64_t seed = 0; seed < 40; ++seed) {
        SCOPED_TRACE(seed);
        Pcg32 rng = Pcg32::seeded(seed);
        Pcg32 copy = rng;
        // Repeats the expected draw on a copy of the generator. Dropping 8 of the 32 bits leaves
        // 24, and dividing by 2^24 = 16777216 gives a roll from 0 up to but not including 1.
        const double roll = static_cast<double>(copy.next_u32() >> 8) / 16777216.0;
        const camps::Choice got = camps::choose(world, rng, 100);
        // Equal generators afterwards prove the single draw, also when no pack is picked. A
        // different number of draws would shift each later random result of a match.
        EXPECT_EQ(rng, copy);  // exactly one draw
        // Chances add up along the list: wolves take rolls below 0.5 and bears those below 0.5 +
        // 0.25 = 0.75. A roll of 0.6 therefore means bears, and 0.8 means no pack.
        if (roll < 0.5) {
            EXPECT_EQ(got, (camps::Choice{0, 1}));
        } else if (roll < 0.75) {
            EXPECT_EQ(got, (camps::Choice{1, 0}));
        } else {
            EXPECT_EQ(got, (camps::Choice{std::nullopt, 0}));  // chances ran out: the kinds table
        }
    }
}

// Positions come from sines and cosines in floats, so they are compared within a small tolerance
// instead of exactly.
void expect_near(Vec2 got, Vec2 want) {
    EXPECT_NEAR(got.x, want.x, 1e-4f);
    EXPECT_NEAR(got.y, want.y, 1e-4f);
}

// cos 1.2 = 0.3623578, sin 1.2 = 0.9320391; the arc's radius is 2.2 m about
// a point 0.3 m ahead of the site's centre.
TEST(CampsRaise, LeaderAheadThenMembersOnTheArc) {
    const World world = camp_world();
    // This site faces along +y, unlike the others, which shows that places turn with the facing
    // direction.
    const CampSite site{{50, 50}, {0, 1}, 5, 3};
    // Three barbarians give three places, at -1.2, 0 and +1.2 radians. The unknown "ghost" leaves
    // the middle one empty, and the fourth name gets no place at all.
    const auto units = camps::raise(world, site, kind("band", 0, {"raider", "ghost", "raider", "raider"}, "chief"), 40);

    ASSERT_EQ(units.size(), 3u);  // leader, then raider and raider; "ghost" takes its place but no id
    const Vec2 places[] = {{50, 53.7f}, {50 + 2.2f * 0.9320391f, 50.3f + 2.2f * 0.3623578f},
                           {50 - 2.2f * 0.9320391f, 50.3f + 2.2f * 0.3623578f}};
    const char* kinds[] = {"chief", "raider", "raider"};
    const float hps[] = {300, 80, 80};
    for (std::size_t i = 0; i < units.size(); ++i) {
        SCOPED_TRACE(i);
        const Unit& u = units[i];
        // Ids run on from 40 over the units really raised, leader first, so the skipped "ghost"
        // leaves no gap.
        EXPECT_EQ(u.id, UnitId{40 + static_cast<std::uint32_t>(i)});
        EXPECT_EQ(u.kind, kinds[i]);
        EXPECT_EQ(u.owner, Owner::neutral());
        expect_near(u.position, places[i]);
        // The post is the place where the unit was raised; the leash later uses it to find the
        // guard's clearing.
        EXPECT_EQ(u.post, u.position);
        EXPECT_EQ(u.hp, hps[i]);
        EXPECT_EQ(u.order, Order{});
        EXPECT_FALSE(u.target);
        EXPECT_TRUE(u.buffs.empty());
    }
}

TEST(CampsRaise, SmallAndDegenerateCamps) {
    const World world = camp_world();
    // No barbarians and no extra still leave one place, straight ahead.
    auto one = camps::raise(world, CampSite{{0, 0}, {1, 0}, 5, 0}, kind("lone", 0, {"raider", "raider"}), 1);
    ASSERT_EQ(one.size(), 1u);
    // A single place lies at angle 0: 0.3 m ahead plus the 2.2 m radius is 2.5 m.
    expect_near(one[0].position, {2.5f, 0});
    // `extra` widens the arc: 1 + 1 places, at -1.2 and +1.2 radians.
    auto two = camps::raise(world, CampSite{{0, 0}, {1, 0}, 5, 1}, kind("pair", 0, {"raider", "raider"}, {}, 1), 1);
    ASSERT_EQ(two.size(), 2u);
    expect_near(two[0].position, {0.3f + 2.2f * 0.3623578f, -2.2f * 0.9320391f});
    // A kind with no members but a leader raises the leader alone; a small
    // clearing brings the leader closer.
    auto leader = camps::raise(world, CampSite{{0, 0}, {1, 0}, 2, 4}, kind("chief", 0, {}, "chief"), 9);
    ASSERT_EQ(leader.size(), 1u);
    EXPECT_EQ(leader[0].kind, "chief");
    // In a clearing of 2 m the leader stands 1.6 m ahead, against 3.7 m in the 5 m clearing above.
    expect_near(leader[0].position, {1.6f, 0});
    // Ids never run past the largest one.
    auto tight = camps::raise(world, CampSite{{0, 0}, {1, 0}, 5, 3}, kind("band", 0, {"raider", "raider"}),
                              std::numeric_limits<std::uint32_t>::max() - 1);
    // The first raider takes the last id below the maximum. The second would need the maximum
    // itself, which is not handed out, so the camp comes out smaller.
    ASSERT_EQ(tight.size(), 1u);
    EXPECT_EQ(tight[0].id, UnitId{std::numeric_limits<std::uint32_t>::max() - 1});
}

// Position and post are given separately, so a unit can stand far from the place it is tied to.
Unit at(Owner owner, Vec2 position, std::optional<Vec2> post) {
    Unit u;
    u.id = UnitId{1};
    u.owner = owner;
    u.position = position;
    u.post = post;
    return u;
}

TEST(CampsLeash, GuardsStayNearTheirClearingOthersNearTheCentre) {
    const World world = camp_world();
    struct Case {
        const char* name;
        Unit unit;
        camps::Leash leash;
    };
    const camps::Leash centre{{100, 100}, 20};
    // The post decides, not the position. A post at (4, 0) is nearer to the second centre, yet the
    // first clearing in the list wins. One at (7, 0) is beyond the first's 5 m but 4 m from the
    // second, and (0, 5) shows that the rim counts as inside. Without a clearing, or for a seat's
    // unit, the centre zone applies.
    const Case cases[] = {
        {"tied inside both clearings: the first wins", at(Owner::neutral(), {50, 50}, Vec2{4, 0}), {{0, 0}, 7}},
        {"tied inside the second only", at(Owner::neutral(), {0, 0}, Vec2{7, 0}), {{3, 0}, 7}},
        {"tied on the rim of the first", at(Owner::neutral(), {0, 0}, Vec2{0, 5}), {{0, 0}, 7}},
        {"tied outside every clearing", at(Owner::neutral(), {0, 0}, Vec2{50, 50}), centre},
        {"neutral but tied nowhere", at(Owner::neutral(), {0, 0}, std::nullopt), centre},
        {"a seat's unit tied in a clearing", at(Owner::of_seat(1), {0, 0}, Vec2{0, 0}), centre},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(camps::leash(world, c.unit), c.leash);
    }
}

TEST(CampsProvokes, CampGuardsAnswerOnlyAttackersWithinTheLeash) {
    const World world = camp_world();
    // The guard is tied in the first clearing but stands at (20, 20), far outside its 7 m leash.
    // The cases that still provoke it show that the attacker's distance from the clearing counts,
    // not the guard's own.
    const Unit guard = at(Owner::neutral(), {20, 20}, Vec2{-1, 0});
    struct Case {
        const char* name;
        Unit attacker;
        Unit unit;
        bool provokes;
    };
    // The limit itself is included: an attacker 7 m from the clearing's centre provokes the guard,
    // one at 7.01 m doesn't. The last two units are no camp guards, since one is tied outside both
    // clearings and the other belongs to a seat, and they answer an attacker far from either camp.
    const Case cases[] = {
        {"attacker inside the clearing", at(Owner::of_seat(0), {1, 1}, {}), guard, true},
        {"attacker exactly at the leash", at(Owner::of_seat(0), {0, -7}, {}), guard, true},
        {"attacker just beyond the leash", at(Owner::of_seat(0), {0, -7.01f}, {}), guard, false},
        {"guard away from home, attacker at home", at(Owner::of_seat(0), {0, 0}, {}), guard, true},
        {"a neutral tied nowhere", at(Owner::of_seat(0), {90, 90}, {}), at(Owner::neutral(), {0, 0}, Vec2{60, 0}), true},
        {"a seat's unit", at(Owner::of_seat(0), {90, 90}, {}), at(Owner::of_seat(1), {0, 0}, Vec2{0, 0}), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(camps::provokes(world, c.attacker, c.unit), c.provokes);
    }
}

Event died(std::uint32_t unit, std::optional<Owner> killer) {
    return Event{Event::UnitDied{UnitId{unit}, Owner::neutral(), killer, 0}};
}

TEST(CampsLastKiller, TheLatestSeatKillOfAGuard) {
    // Only deaths of these two ids may count, so the event for unit 7 must not change the result.
    const std::vector<UnitId> guards{UnitId{5}, UnitId{6}};
    struct Case {
        const char* name;
        std::vector<Event> events;
        std::optional<std::uint8_t> seat;
    };
    // The list is in time order and the last fitting entry wins, unlike the boss, where the first
    // seat kill counts. Neutral or missing killers don't erase an earlier seat's claim; the result
    // is empty only when no seat killed a guard.
    const Case cases[] = {
        {"no events", {}, std::nullopt},
        {"the latest kill wins", {died(5, Owner::of_seat(1)), died(6, Owner::of_seat(3))}, 3},
        {"a neutral last blow passes to the earlier seat kill",
         {died(5, Owner::of_seat(2)), died(6, Owner::neutral())}, 2},
        {"a death without a killer is passed over", {died(5, Owner::of_seat(0)), died(6, std::nullopt)}, 0},
        {"other units' deaths do not count", {died(5, Owner::of_seat(1)), died(7, Owner::of_seat(2))}, 1},
        {"only neutral and unknown killers", {died(5, Owner::neutral()), died(6, std::nullopt)}, std::nullopt},
        {"other events are skipped",
         {died(6, Owner::of_seat(2)), Event{Event::GuardsSpawned{3}}, Event{Event::BossAppeared{0}}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(camps::last_killer(c.events, guards), c.seat);
    }
}

}  // namespace
