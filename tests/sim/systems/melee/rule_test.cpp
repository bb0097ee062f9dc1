#include "sim/systems/melee/rule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "sim/map/geometry.h"
#include "sim/systems/melee/melee_helpers.h"
#include "sim/systems/melee/search.h"
#include "sim/systems/movement/movement.h"

namespace {

using namespace melee_test;

// The bearing of a point from the centre, in degrees.
float degrees_of(Vec2 p, Vec2 from = centre) {
    return std::atan2(p.y - from.y, p.x - from.x) * 180.0f / std::numbers::pi_v<float>;
}

const Slot::Spot& spot_of(const melee::Assignment& a, std::uint32_t id) {
    return std::get<Slot::Spot>(a.at(UnitId{id}).slot.value);
}

// Standing units on a circle round the centre, every `step` degrees.
std::vector<Unit> circle_of(std::uint32_t first, float radius, int count) {
    std::vector<Unit> out;
    for (int i = 0; i < count; ++i) {
        const float a = static_cast<float>(i) * 2.0f * std::numbers::pi_v<float> / static_cast<float>(count);
        out.push_back(unit_of(first + static_cast<std::uint32_t>(i), "foot", seat0,
                              centre + Vec2{std::cos(a), std::sin(a)} * radius));
    }
    return out;
}


TEST(MeleeRule, AttackersFromOneSideFanOutOverTheRingInBearingOrder) {
    // All three come from the west; the nearest takes its own bearing, the
    // others the first turns (k = -3, then +3) that keep 1.1 m from it.
    const State s = field({unit_of(1, "foot", seat1, centre), attacker(12, {45, 50}), attacker(11, {44, 50}),
                           attacker(13, {43, 50})});
    const auto slots = melee::assign(world(), s, Fight(s).bodies);
    ASSERT_EQ(slots.size(), 3u);
    const std::vector<std::pair<std::uint32_t, float>> want{{12, 180.0f}, {11, 180.0f - 33.75f}, {13, -180.0f + 33.75f}};
    for (const auto& [id, bearing] : want) {
        SCOPED_TRACE(id);
        const Slot::Spot& spot = spot_of(slots, id);
        EXPECT_EQ(slots.at(UnitId{id}).target, Target::unit(UnitId{1}));
        EXPECT_FALSE(spot.approach);
        EXPECT_NEAR(sim::map::geometry::length(spot.spot - centre), ring, 1e-4f);
        EXPECT_NEAR(std::fabs(degrees_of(spot.spot)), std::fabs(bearing), 1e-3f);
        EXPECT_EQ(degrees_of(spot.spot) > 0, bearing > 0);
    }
}

TEST(MeleeRule, AFreeGoalOnTheRingIsKeptOverANearerBearing) {
    Unit a = attacker(10, {45, 50});
    a.goal = centre + Vec2{0, ring + 0.2f};  // within 0.3 m of the ring, due north
    Unit off = attacker(11, {45, 50});
    off.goal = centre + Vec2{0, ring + 0.4f};  // too far off the ring to count
    const State s = field({unit_of(1, "foot", seat1, centre), a});
    EXPECT_EQ(spot_of(melee::assign(world(), s, Fight(s).bodies), 10).spot, *a.goal);

    const State t = field({unit_of(1, "foot", seat1, centre), off});
    EXPECT_NEAR(degrees_of(spot_of(melee::assign(world(), t, Fight(t).bodies), 11).spot), 180.0f, 1e-3f);
}

TEST(MeleeRule, AnAttackerOnTheTargetsCentreSearchesFromDueEast) {
    const State s = field({unit_of(1, "foot", seat1, centre), attacker(10, centre)});
    EXPECT_EQ(spot_of(melee::assign(world(), s, Fight(s).bodies), 10).spot, (centre + Vec2{ring, 0}));
}

TEST(MeleeRule, ABlockedStraightWayGoesRoundOverTheOuterRing) {
    Unit a = attacker(10, {40, 50});
    a.goal = centre + Vec2{0, ring};
    // A friend standing across the straight way, clear of the detour.
    const State s = field({unit_of(1, "foot", seat1, centre), a, unit_of(20, "foot", seat0, {47, 51})});
    const melee::Assignment slots = melee::assign(world(), s, Fight(s).bodies);
    const Slot::Spot& spot = spot_of(slots, 10);
    EXPECT_EQ(spot.spot, *a.goal);
    ASSERT_TRUE(spot.approach);
    EXPECT_NEAR(spot.approach->x, 50.0f, 1e-5f);
    EXPECT_NEAR(spot.approach->y, 50.0f + outer, 1e-4f);

    // A friend walking somewhere is no obstacle.
    State moving = s;
    moving.units.at(UnitId{20}).goal = Vec2{0, 0};
    EXPECT_FALSE(spot_of(melee::assign(world(), moving, Fight(moving).bodies), 10).approach);
}

TEST(MeleeRule, AFullRingMakesAttackersWaitOnTheOuterRingThenWhereTheyStand) {
    // Twelve bystanders fill the melee ring.
    std::vector<Unit> units = circle_of(100, ring, 12);
    units.push_back(unit_of(1, "foot", seat1, centre));
    units.push_back(attacker(10, {44, 50}));
    units.push_back(attacker(11, {43, 50}));
    State s = field(units);
    auto slots = melee::assign(world(), s, Fight(s).bodies);
    const Vec2 first = std::get<Slot::Wait>(slots.at(UnitId{10}).slot.value).at;
    EXPECT_NEAR(first.x, 50.0f - outer, 1e-4f);
    EXPECT_EQ(first.y, 50.0f);
    const Vec2 second = std::get<Slot::Wait>(slots.at(UnitId{11}).slot.value).at;
    EXPECT_NEAR(sim::map::geometry::length(second - centre), outer, 1e-4f);
    EXPECT_NEAR(degrees_of(second), 180.0f - 22.5f, 1e-3f);  // k = -2: 1.1 m from the first

    // Fill the outer ring as well: both wait where they stand.
    for (const Unit& u : circle_of(200, outer, 20)) s.units[u.id] = u;
    slots = melee::assign(world(), s, Fight(s).bodies);
    EXPECT_EQ(slots.at(UnitId{10}).slot, (Slot{Slot::Wait{{44, 50}}}));
    EXPECT_EQ(slots.at(UnitId{11}).slot, (Slot{Slot::Wait{{43, 50}}}));

    // A full but passable ring leaves no open spot.
    const targets::Profile p = *targets::profile(world(), s, Target::unit(UnitId{1}));
    EXPECT_FALSE(melee::open_spot(world(), s, Fight(s).bodies, s.units.at(UnitId{10}),
                                     Target::unit(UnitId{1}), p));
}

TEST(MeleeRule, ATargetWalledInOnAllSidesIsAttackedAtItsCentre) {
    const Vec2 pocket{80.5f, 80.5f};
    const State s = field({unit_of(1, "foot", seat1, pocket), attacker(10, {70, 80})});
    const Fight fight(s);
    const auto slots = melee::assign(world(), s, fight.bodies);
    EXPECT_EQ(slots.at(UnitId{10}).slot, (Slot{Slot::Spot{pocket, std::nullopt}}));
    const targets::Profile p = *targets::profile(world(), s, Target::unit(UnitId{1}));
    EXPECT_EQ(melee::open_spot(world(), s, fight.bodies, s.units.at(UnitId{10}), Target::unit(UnitId{1}), p), pocket);
}

TEST(MeleeRule, WhoCountsAsMelee) {
    struct Case {
        const char* kind;
        bool melee;
        float ring;  // of the assigned spot; 0: not assigned
    };
    const std::vector<Case> cases{
        {"foot", true, ring},
        {"blob", true, 1.0f},  // no attacks: melee with no reach
        {"archer", false, 0},
        {"ghost", false, 0},  // not in the game data
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const State s = field({unit_of(1, "foot", seat1, centre), attacker(10, {44, 50}, 1, c.kind)});
        const Fight fight(s);
        const Unit& a = s.units.at(UnitId{10});
        EXPECT_EQ(melee::melee_reach(world(), a), c.melee);
        const auto slots = melee::assign(world(), s, fight.bodies);
        const targets::Profile p = *targets::profile(world(), s, Target::unit(UnitId{1}));
        const auto open = melee::open_spot(world(), s, fight.bodies, a, Target::unit(UnitId{1}), p);
        if (c.ring == 0) {
            EXPECT_TRUE(slots.empty());
            EXPECT_EQ(open, centre);  // shooters and strangers aim at the centre
        } else {
            EXPECT_NEAR(sim::map::geometry::length(spot_of(slots, 10).spot - centre), c.ring, 1e-4f);
            EXPECT_EQ(open, spot_of(slots, 10).spot);
        }
    }
}

TEST(MeleeRule, EngagedAttackersAndGoneTargetsGetNoSlots) {
    Unit engaged = attacker(10, {44, 50});
    engaged.engaged = true;
    const State s = field({unit_of(1, "foot", seat1, centre), engaged, attacker(11, {44, 52}, 99)});
    EXPECT_TRUE(melee::assign(world(), s, Fight(s).bodies).empty());
}

TEST(MeleeRule, OpenSpotAvoidsThePlacesOthersAreWalkingTo) {
    // Another attacker of the target is on its way to the spot on 12's own
    // bearing; 12 takes the next free turn.
    Unit other = attacker(11, {40, 40});
    other.goal = centre + Vec2{-ring, 0};
    const State s = field({unit_of(1, "foot", seat1, centre), other, attacker(12, {44, 50})});
    const targets::Profile p = *targets::profile(world(), s, Target::unit(UnitId{1}));
    const auto open =
        melee::open_spot(world(), s, Fight(s).bodies, s.units.at(UnitId{12}), Target::unit(UnitId{1}), p);
    ASSERT_TRUE(open);
    EXPECT_NEAR(degrees_of(*open), 180.0f - 33.75f, 1e-3f);
}

TEST(MeleeRule, WaitingSpot) {
    const State s = field({unit_of(1, "foot", seat1, centre)});
    const targets::Profile p = *targets::profile(world(), s, Target::unit(UnitId{1}));
    struct Case {
        const char* kind;
        Vec2 at;
        Vec2 want;
    };
    const std::vector<Case> cases{
        {"foot", {40, 50}, {40, 50}},                  // already outside the outer ring
        {"foot", {50, 51}, {50, 50 + outer}},          // pushed out along its bearing
        {"foot", centre, {50 + outer, 50}},            // on the centre: due east
        {"ghost", {50, 51}, {50, 50 + 0.5f + 0.5f + 1.0f + 0.3f}},  // radius 0.5, no reach
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const Vec2 got = melee::waiting_spot(world(), unit_of(10, c.kind, seat0, c.at), p);
        EXPECT_NEAR(got.x, c.want.x, 1e-4f);
        EXPECT_NEAR(got.y, c.want.y, 1e-4f);
    }
}

}  // namespace


namespace {

// A random crowd round the centre and round the walled pocket: fighters of
// both seats and of every kind, some engaged, some walking to a spot on a
// ring or elsewhere, some standing, attacking one of the first few units.
// A `mob` is bigger and mostly foot of one seat going for one of the first
// two units, so that each of them has dozens of attackers of one kind to
// place.
State random_crowd(std::mt19937& rng, bool mob = false) {
    std::uniform_real_distribution<float> offset(-7.0f, 7.0f);
    std::uniform_int_distribution<int> pick(0, 99);
    const std::vector<std::string> kinds{"foot", "foot", "foot", "archer", "blob", "ghost"};
    std::vector<Unit> units;
    for (std::uint32_t id = 1; id <= (mob ? 110u : 70u); ++id) {
        const Vec2 around = id % 7 == 0 ? Vec2{80.5f, 80.5f} : centre;
        const bool follower = mob && id > 2 && pick(rng) < 85;
        Unit u = unit_of(id, follower ? "foot" : kinds[static_cast<std::size_t>(pick(rng)) % kinds.size()],
                         follower || pick(rng) < 50 ? seat0 : seat1,
                         around + Vec2{offset(rng), offset(rng)} * (id <= 5 ? 0.3f : 1.0f));
        if (pick(rng) < 80)
            u.target = Target::unit(UnitId{static_cast<std::uint32_t>(1 + pick(rng) % (mob ? 2 : 6))});
        u.engaged = pick(rng) < 25;
        const int goal = pick(rng);
        if (goal < 40) {
            // A spot on the foot ring of a likely target.
            const float a = static_cast<float>(pick(rng)) * 0.0628f;
            u.goal = u.position + Vec2{std::cos(a), std::sin(a)} * (pick(rng) < 50 ? ring : 4.0f);
        } else if (goal < 60) {
            u.goal = around + Vec2{offset(rng), offset(rng)};
        }
        units.push_back(u);
    }
    return field(units);
}

}  // namespace


TEST(MeleeRule, OpenSpotAnswersAsTheSearchOverEveryBodyAndClaim) {
    // The search round a target leaves out bodies too far off to matter and
    // proves ways blocked from the bodies at the ring before it gathers the
    // rest; a foot attacker must get the answer of the plain search over
    // every standing body (each an obstacle and a place) and every claim on
    // the ring (a place only).
    int spots = 0, others = 0;
    for (std::uint32_t seed = 1; seed <= 8; ++seed) {
        std::mt19937 rng(seed);
        const State s = random_crowd(rng, seed > 4);
        const Fight fight(s);
        const auto passage = sim::systems::movement::Passage::from_state(world(), s);
        for (const auto& [id, a] : s.units) {
            if (a.kind != "foot") continue;
            for (std::uint32_t t = 1; t <= 6; ++t) {
                SCOPED_TRACE(::testing::Message() << "seed " << seed << " attacker " << id.value << " target " << t);
                const Target target = Target::unit(UnitId{t});
                const auto p = targets::profile(world(), s, target);
                if (!p || UnitId{t} == id) continue;
                std::vector<melee::Circle> bodies;
                fight.index.visit(p->position, p->radius + 6.0f, [&](UnitId other, const Unit& u, Vec2) {
                    if (other == id || other == UnitId{t} || (u.goal && !u.engaged)) return;
                    bodies.push_back(melee::Circle{u.position, 0.5f});
                });
                std::vector<melee::Circle> places = bodies;
                fight.bodies.visit_targeting(p->position, p->radius + 12.0f, target, [&](UnitId other, const Unit& u, float, Vec2) {
                    if (other == id || u.engaged || !u.goal) return;
                    if (std::fabs(sim::map::geometry::length(*u.goal - p->position) - ring) <= 0.3f)
                        places.push_back(melee::Circle{*u.goal, 0.5f});
                });
                const sim::systems::movement::Walker walker = sim::systems::movement::Walker::of(world(), s, a);
                const sim::systems::movement::Ground ground(world().map().grid, passage.access(walker),
                                                            walker.seat_byte(), {});
                melee::Rooms rooms;
                const auto want = melee::pick_tested(
                    a, p->position, ring, 0.5f, outer, melee::Places{places, 0},
                    [&] { return std::span<const melee::Circle>(bodies); },
                    [&ground](Vec2 q) { return ground.passable(q); }, rooms);
                const auto got = melee::open_spot(world(), s, fight.bodies, a, target, *p);
                if (want) {
                    ASSERT_EQ(got, want->spot);
                    ++spots;
                } else {
                    // No free spot: none, or the centre when no ring point
                    // can be stood on.
                    ASSERT_TRUE(!got || *got == p->position);
                    ++others;
                }
            }
        }
    }
    EXPECT_GT(spots, 100);
    EXPECT_GT(others, 100);
}

