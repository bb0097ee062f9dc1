#include "sim/systems/surround.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "sim/map/geometry.h"
#include "sim/systems/movement/movement.h"

namespace {

using data::model::GameData;
using data::model::unit::Attack;
using data::model::unit::AttackMode;
using data::model::unit::UnitDef;
using sim::Vec2;
using sim::ids::Owner;
using sim::ids::UnitId;
using sim::spatial::SpatialIndex;
using sim::state::State;
using sim::state::Target;
using sim::state::Unit;
using sim::world::World;
namespace surround = sim::systems::surround;
namespace targets = sim::systems::fight::targets;
using Slot = surround::Slot;

UnitDef kind_with(std::optional<std::pair<AttackMode, float>> attack) {
    UnitDef d;
    d.stats.hp = 100;
    d.stats.radius_m = 0.5f;
    d.stats.los_m = 10;
    if (attack) {
        Attack a;
        a.damage.hack = 10;
        a.reload_s = 1;
        a.range_m = attack->second;
        d.stats.attacks[attack->first] = a;
    }
    return d;
}

GameData surround_data() {
    GameData data;
    data.rules.simulation.tick_hz = 10;
    data.units["foot"] = kind_with(std::pair{AttackMode::Melee, 1.0f});
    data.units["archer"] = kind_with(std::pair{AttackMode::Ranged, 8.0f});
    data.units["blob"] = kind_with(std::nullopt);
    return data;
}

// Open ground of 1 m cells, but for a pocket round (80.5, 80.5): one open
// cell in a block of wall, so that no ring point round it can be stood on.
const World& world() {
    static const World w = [] {
        using sim::map::grid::Kind;
        std::vector<sim::map::grid::Terrain> cells(100 * 100, {Kind::Open, 0});
        for (int y = 76; y <= 84; ++y)
            for (int x = 76; x <= 84; ++x)
                if (x != 80 || y != 80) cells[static_cast<std::size_t>(y * 100 + x)] = {Kind::Blocked, 0};
        sim::map::MapGeometry map;
        map.grid = *sim::map::grid::Grid::from_cells(std::move(cells), 100, 1.0f);
        return World(surround_data(), std::move(map));
    }();
    return w;
}

const Owner seat0 = Owner::of_seat(0);
const Owner seat1 = Owner::of_seat(1);
const Vec2 centre{50, 50};
// Foot against foot: 0.5 + 0.5 + (1.0 - 0.05); the outer ring 2 x 0.5 + 0.3 further.
constexpr float ring = 1.95f;
constexpr float outer = 3.25f;

Unit unit_of(std::uint32_t id, std::string kind, Owner owner, Vec2 at) {
    Unit u;
    u.id = UnitId{id};
    u.kind = std::move(kind);
    u.owner = owner;
    u.position = at;
    u.hp = 100;
    return u;
}

Unit attacker(std::uint32_t id, Vec2 at, std::uint32_t target = 1, std::string kind = "foot") {
    Unit u = unit_of(id, std::move(kind), seat0, at);
    u.target = Target::unit(UnitId{target});
    return u;
}

State field(const std::vector<Unit>& units) {
    State s;
    s.players.resize(2);
    s.players[1].seat = 1;
    for (const Unit& u : units) s.units[u.id] = u;
    return s;
}

// The bearing of a point from the centre, in degrees.
float degrees_of(Vec2 p, Vec2 from = centre) {
    return std::atan2(p.y - from.y, p.x - from.x) * 180.0f / std::numbers::pi_v<float>;
}

const Slot::Spot& spot_of(const surround::Assignment& a, std::uint32_t id) {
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

TEST(Surround, AttackersFromOneSideFanOutOverTheRingInBearingOrder) {
    // All three come from the west; the nearest takes its own bearing, the
    // others the first turns (k = -3, then +3) that keep 1.1 m from it.
    const State s = field({unit_of(1, "foot", seat1, centre), attacker(12, {45, 50}), attacker(11, {44, 50}),
                           attacker(13, {43, 50})});
    const auto slots = surround::assign(world(), s, SpatialIndex::build(s.units));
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

TEST(Surround, AFreeGoalOnTheRingIsKeptOverANearerBearing) {
    Unit a = attacker(10, {45, 50});
    a.goal = centre + Vec2{0, ring + 0.2f};  // within 0.3 m of the ring, due north
    Unit off = attacker(11, {45, 50});
    off.goal = centre + Vec2{0, ring + 0.4f};  // too far off the ring to count
    const State s = field({unit_of(1, "foot", seat1, centre), a});
    EXPECT_EQ(spot_of(surround::assign(world(), s, SpatialIndex::build(s.units)), 10).spot, *a.goal);

    const State t = field({unit_of(1, "foot", seat1, centre), off});
    EXPECT_NEAR(degrees_of(spot_of(surround::assign(world(), t, SpatialIndex::build(t.units)), 11).spot), 180.0f, 1e-3f);
}

TEST(Surround, AnAttackerOnTheTargetsCentreSearchesFromDueEast) {
    const State s = field({unit_of(1, "foot", seat1, centre), attacker(10, centre)});
    EXPECT_EQ(spot_of(surround::assign(world(), s, SpatialIndex::build(s.units)), 10).spot, (centre + Vec2{ring, 0}));
}

TEST(Surround, ABlockedStraightWayGoesRoundOverTheOuterRing) {
    Unit a = attacker(10, {40, 50});
    a.goal = centre + Vec2{0, ring};
    // A friend standing across the straight way, clear of the detour.
    const State s = field({unit_of(1, "foot", seat1, centre), a, unit_of(20, "foot", seat0, {47, 51})});
    const surround::Assignment slots = surround::assign(world(), s, SpatialIndex::build(s.units));
    const Slot::Spot& spot = spot_of(slots, 10);
    EXPECT_EQ(spot.spot, *a.goal);
    ASSERT_TRUE(spot.approach);
    EXPECT_NEAR(spot.approach->x, 50.0f, 1e-5f);
    EXPECT_NEAR(spot.approach->y, 50.0f + outer, 1e-4f);

    // A friend walking somewhere is no obstacle.
    State moving = s;
    moving.units.at(UnitId{20}).goal = Vec2{0, 0};
    EXPECT_FALSE(spot_of(surround::assign(world(), moving, SpatialIndex::build(moving.units)), 10).approach);
}

TEST(Surround, AFullRingMakesAttackersWaitOnTheOuterRingThenWhereTheyStand) {
    // Twelve bystanders fill the melee ring.
    std::vector<Unit> units = circle_of(100, ring, 12);
    units.push_back(unit_of(1, "foot", seat1, centre));
    units.push_back(attacker(10, {44, 50}));
    units.push_back(attacker(11, {43, 50}));
    State s = field(units);
    auto slots = surround::assign(world(), s, SpatialIndex::build(s.units));
    const Vec2 first = std::get<Slot::Wait>(slots.at(UnitId{10}).slot.value).at;
    EXPECT_NEAR(first.x, 50.0f - outer, 1e-4f);
    EXPECT_EQ(first.y, 50.0f);
    const Vec2 second = std::get<Slot::Wait>(slots.at(UnitId{11}).slot.value).at;
    EXPECT_NEAR(sim::map::geometry::length(second - centre), outer, 1e-4f);
    EXPECT_NEAR(degrees_of(second), 180.0f - 22.5f, 1e-3f);  // k = -2: 1.1 m from the first

    // Fill the outer ring as well: both wait where they stand.
    for (const Unit& u : circle_of(200, outer, 20)) s.units[u.id] = u;
    slots = surround::assign(world(), s, SpatialIndex::build(s.units));
    EXPECT_EQ(slots.at(UnitId{10}).slot, (Slot{Slot::Wait{{44, 50}}}));
    EXPECT_EQ(slots.at(UnitId{11}).slot, (Slot{Slot::Wait{{43, 50}}}));

    // A full but passable ring leaves no open spot.
    const targets::Profile p = *targets::profile(world(), s, Target::unit(UnitId{1}));
    EXPECT_FALSE(surround::open_spot(world(), s, SpatialIndex::build(s.units), s.units.at(UnitId{10}),
                                     Target::unit(UnitId{1}), p));
}

TEST(Surround, ATargetWalledInOnAllSidesIsAttackedAtItsCentre) {
    const Vec2 pocket{80.5f, 80.5f};
    const State s = field({unit_of(1, "foot", seat1, pocket), attacker(10, {70, 80})});
    const auto index = SpatialIndex::build(s.units);
    const auto slots = surround::assign(world(), s, index);
    EXPECT_EQ(slots.at(UnitId{10}).slot, (Slot{Slot::Spot{pocket, std::nullopt}}));
    const targets::Profile p = *targets::profile(world(), s, Target::unit(UnitId{1}));
    EXPECT_EQ(surround::open_spot(world(), s, index, s.units.at(UnitId{10}), Target::unit(UnitId{1}), p), pocket);
}

TEST(Surround, WhoCountsAsMelee) {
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
        const auto index = SpatialIndex::build(s.units);
        const Unit& a = s.units.at(UnitId{10});
        EXPECT_EQ(surround::melee_reach(world(), a), c.melee);
        const auto slots = surround::assign(world(), s, index);
        const targets::Profile p = *targets::profile(world(), s, Target::unit(UnitId{1}));
        const auto open = surround::open_spot(world(), s, index, a, Target::unit(UnitId{1}), p);
        if (c.ring == 0) {
            EXPECT_TRUE(slots.empty());
            EXPECT_EQ(open, centre);  // shooters and strangers aim at the centre
        } else {
            EXPECT_NEAR(sim::map::geometry::length(spot_of(slots, 10).spot - centre), c.ring, 1e-4f);
            EXPECT_EQ(open, spot_of(slots, 10).spot);
        }
    }
}

TEST(Surround, EngagedAttackersAndGoneTargetsGetNoSlots) {
    Unit engaged = attacker(10, {44, 50});
    engaged.engaged = true;
    const State s = field({unit_of(1, "foot", seat1, centre), engaged, attacker(11, {44, 52}, 99)});
    EXPECT_TRUE(surround::assign(world(), s, SpatialIndex::build(s.units)).empty());
}

TEST(Surround, OpenSpotAvoidsThePlacesOthersAreWalkingTo) {
    // Another attacker of the target is on its way to the spot on 12's own
    // bearing; 12 takes the next free turn.
    Unit other = attacker(11, {40, 40});
    other.goal = centre + Vec2{-ring, 0};
    const State s = field({unit_of(1, "foot", seat1, centre), other, attacker(12, {44, 50})});
    const targets::Profile p = *targets::profile(world(), s, Target::unit(UnitId{1}));
    const auto open =
        surround::open_spot(world(), s, SpatialIndex::build(s.units), s.units.at(UnitId{12}), Target::unit(UnitId{1}), p);
    ASSERT_TRUE(open);
    EXPECT_NEAR(degrees_of(*open), 180.0f - 33.75f, 1e-3f);
}

TEST(Surround, WaitingSpot) {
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
        const Vec2 got = surround::waiting_spot(world(), unit_of(10, c.kind, seat0, c.at), p);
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

TEST(Surround, SharedCrowdsPlaceAsThePlainAssignment) {
    // Slots handed out from the crowds' shared bodies must be the plain
    // ones, whether or not the crowds were asked about the targets before.
    std::size_t slots = 0;
    for (std::uint32_t seed = 1; seed <= 10; ++seed) {
        std::mt19937 rng(seed);
        const State s = random_crowd(rng, seed > 6);
        for (const bool radii : {false, true}) {
            for (const bool asked_first : {false, true}) {
                SCOPED_TRACE(::testing::Message() << "seed " << seed << " radii " << radii << " asked first "
                                                  << asked_first);
                const SpatialIndex index =
                    radii ? SpatialIndex::build(s.units, [](const Unit& u) { return world().unit_radius(u.kind); })
                          : SpatialIndex::build(s.units);
                surround::Crowds crowds(world(), s, index);
                if (asked_first) {
                    for (const auto& [id, a] : s.units) surround::open_spot(crowds, a, Target::unit(UnitId{2}));
                }
                const surround::Assignment plain = surround::assign(world(), s, index);
                ASSERT_EQ(surround::assign(crowds), plain);
                slots += plain.size();
            }
        }
    }
    EXPECT_GT(slots, 200u);
}

TEST(Surround, SharedCrowdsAnswerAsThePlainSearch) {
    // The shared search of a fight must give exactly the plain answers, for
    // indexes with and without kept radii, whoever asks about whom.
    int spots = 0, full = 0, centres = 0;
    for (std::uint32_t seed = 1; seed <= 4; ++seed) {
        std::mt19937 rng(seed);
        const State s = random_crowd(rng);
        for (const bool radii : {false, true}) {
            const SpatialIndex index =
                radii ? SpatialIndex::build(s.units, [](const Unit& u) { return world().unit_radius(u.kind); })
                      : SpatialIndex::build(s.units);
            surround::Crowds crowds(world(), s, index);
            for (const auto& [id, a] : s.units) {
                for (std::uint32_t t = 1; t <= 8; ++t) {
                    SCOPED_TRACE(::testing::Message() << "seed " << seed << " radii " << radii << " attacker "
                                                      << id.value << " target " << t);
                    const Target target = Target::unit(UnitId{t});
                    const auto p = targets::profile(world(), s, target);
                    ASSERT_EQ(crowds.profile(target), p);
                    const auto shared = surround::open_spot(crowds, a, target);
                    if (!p) {
                        EXPECT_FALSE(shared);
                        continue;
                    }
                    const auto plain = surround::open_spot(world(), s, index, a, target, *p);
                    ASSERT_EQ(shared, plain);
                    // A second question gets the answer kept from the first;
                    // the same unit asking from elsewhere, or with another
                    // goal, gets a fresh one.
                    ASSERT_EQ(surround::open_spot(crowds, a, target), plain);
                    Unit moved = a;
                    moved.position = a.position + Vec2{0.7f, -0.4f};
                    ASSERT_EQ(surround::open_spot(crowds, moved, target),
                              surround::open_spot(world(), s, index, moved, target, *p));
                    Unit redirected = a;
                    redirected.goal = p->position + Vec2{0.0f, 1.2f};
                    ASSERT_EQ(surround::open_spot(crowds, redirected, target),
                              surround::open_spot(world(), s, index, redirected, target, *p));
                    if (!plain) ++full;
                    else if (*plain == p->position) ++centres;
                    else ++spots;
                }
            }
        }
    }
    // The crowds are dense enough to fill rings and loose enough to leave
    // room, so both searches are tested on every outcome.
    EXPECT_GT(spots, 100);
    EXPECT_GT(full, 100);
    EXPECT_GT(centres, 10);
}

TEST(Surround, OpenSpotAnswersAsTheSearchOverEveryBodyAndClaim) {
    // The search round a target leaves out bodies too far off to matter and
    // proves ways blocked from the bodies at the ring before it gathers the
    // rest; a foot attacker must get the answer of the plain search over
    // every standing body (each an obstacle and a place) and every claim on
    // the ring (a place only).
    int spots = 0, others = 0;
    for (std::uint32_t seed = 1; seed <= 8; ++seed) {
        std::mt19937 rng(seed);
        const State s = random_crowd(rng, seed > 4);
        const SpatialIndex index = SpatialIndex::build(s.units);
        const auto passage = sim::systems::movement::Passage::from_state(world(), s);
        for (const auto& [id, a] : s.units) {
            if (a.kind != "foot") continue;
            for (std::uint32_t t = 1; t <= 6; ++t) {
                SCOPED_TRACE(::testing::Message() << "seed " << seed << " attacker " << id.value << " target " << t);
                const Target target = Target::unit(UnitId{t});
                const auto p = targets::profile(world(), s, target);
                if (!p || UnitId{t} == id) continue;
                std::vector<surround::Circle> bodies;
                index.visit(p->position, p->radius + 6.0f, [&](UnitId other, const Unit& u, float, Vec2) {
                    if (other == id || other == UnitId{t} || (u.goal && !u.engaged)) return;
                    bodies.push_back(surround::Circle{u.position, 0.5f});
                });
                std::vector<surround::Circle> places = bodies;
                index.visit_targeting(p->position, p->radius + 12.0f, target, [&](UnitId other, const Unit& u, float, Vec2) {
                    if (other == id || u.engaged || !u.goal) return;
                    if (std::fabs(sim::map::geometry::length(*u.goal - p->position) - ring) <= 0.3f)
                        places.push_back(surround::Circle{*u.goal, 0.5f});
                });
                const sim::systems::movement::Walker walker = sim::systems::movement::Walker::of(world(), s, a);
                const sim::systems::movement::Ground ground(world().map().grid, passage.access(walker),
                                                            walker.seat_byte(), {});
                const auto want = surround::pick_on(a, *p, ring, 0.5f, outer, places, bodies,
                                                    [&ground](Vec2 q) { return ground.passable(q); });
                const auto got = surround::open_spot(world(), s, index, a, target, *p);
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

TEST(Surround, SharedCrowdsAnswerAsThePlainSearchRoundPackedRings) {
    // Targets ringed by standing bodies, some of them attackers asking
    // themselves, and by spots claimed on the ring: most searches find the
    // ring taken all round, and the shared search then tests no points, but
    // must still give every attacker the plain answer, its own body, claim
    // and kept goal left out or tried as the plain search does.
    int spots = 0, full = 0;
    for (std::uint32_t seed = 1; seed <= 12; ++seed) {
        std::mt19937 rng(seed);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        std::vector<Unit> units{unit_of(1, "foot", seat1, centre), unit_of(2, "foot", seat1, centre + Vec2{9, 0})};
        std::uint32_t id = 10;
        for (const Vec2 target : {centre, centre + Vec2{9, 0}}) {
            // Six to thirteen bodies: a ring that is closed, closed only
            // by some of them, or left open here and there.
            const int count = 6 + static_cast<int>(unit(rng) * 8);
            for (int i = 0; i < count; ++i) {
                const float a = (static_cast<float>(i) + 0.3f * unit(rng)) * 6.2831853f / static_cast<float>(count);
                Unit u = attacker(id++, target + Vec2{std::cos(a), std::sin(a)} * (ring + 0.2f * (unit(rng) - 0.5f)),
                                  target == centre ? 1 : 2);
                const float pick = unit(rng);
                if (pick < 0.2f) {
                    u.engaged = true;
                } else if (pick < 0.35f) {
                    // Walking to a spot on the ring, or keeping one it stands at.
                    const float b = a + 0.4f * (unit(rng) - 0.5f);
                    u.goal = target + Vec2{std::cos(b), std::sin(b)} * (ring + 0.56f * (unit(rng) - 0.5f));
                }
                units.push_back(u);
            }
        }
        for (int i = 0; i < 30; ++i) {
            const float a = 6.2831853f * unit(rng);
            const Vec2 target = i % 2 == 0 ? centre : centre + Vec2{9, 0};
            Unit u = attacker(id++, target + Vec2{std::cos(a), std::sin(a)} * (3.0f + 5.0f * unit(rng)),
                              i % 2 == 0 ? 1 : 2);
            // A goal kept on the ring may lie up to 0.3 m off it.
            if (unit(rng) < 0.3f) u.goal = target + Vec2{std::cos(a), std::sin(a)} * (ring + 0.56f * (unit(rng) - 0.5f));
            units.push_back(u);
        }
        const State s = field(units);
        const SpatialIndex index = SpatialIndex::build(s.units);
        surround::Crowds crowds(world(), s, index);
        for (const std::uint32_t t : {1u, 2u}) {
            const Target target = Target::unit(UnitId{t});
            const targets::Profile p = *targets::profile(world(), s, target);
            for (const auto& [uid, a] : s.units) {
                if (uid.value <= 2) continue;
                SCOPED_TRACE(::testing::Message() << "seed " << seed << " attacker " << uid.value << " target " << t);
                const auto plain = surround::open_spot(world(), s, index, a, target, p);
                ASSERT_EQ(surround::open_spot(crowds, a, target), plain);
                // The same unit from a step away asks again.
                Unit moved = a;
                moved.position = a.position + Vec2{0.3f, 0.2f};
                ASSERT_EQ(surround::open_spot(crowds, moved, target),
                          surround::open_spot(world(), s, index, moved, target, p));
                (plain ? spots : full) += 1;
            }
        }
    }
    EXPECT_GT(spots, 40);
    EXPECT_GT(full, 600);
}

TEST(Surround, SharedCrowdsAnswerAsThePlainSearchInAPress) {
    // A press of standing bodies, packed so tight that most of them stand
    // walled in by their neighbours, or overlapping one: every way out of
    // the press is blocked, though the rings round the targets have room,
    // and the shared search may conclude so without trying the ring. Loose
    // patches and walkers (which block nothing) leave ways open here and
    // there. Every slot and answer must be the plain one, for attackers
    // from the press and from a step outside it, at targets near and far.
    int none = 0, spots = 0;
    std::size_t slots = 0;
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
        std::mt19937 rng(seed);
        std::uniform_real_distribution<float> jitter(-0.12f, 0.12f);
        std::uniform_int_distribution<int> pick(0, 99);
        const float spacing = seed % 2 == 0 ? 1.0f : 1.08f;
        std::vector<Unit> units;
        std::uint32_t id = 1;
        for (int row = -6; row <= 6; ++row) {
            for (int col = -6; col <= 6; ++col) {
                if (pick(rng) < 6) continue;  // a gap
                const Vec2 at = centre + Vec2{col * spacing + jitter(rng), row * spacing + jitter(rng)};
                Unit u = unit_of(id++, "foot", col < 0 ? seat0 : seat1, at);
                const int what = pick(rng);
                if (what < 40) {
                    u.engaged = true;
                } else if (what < 50) {
                    u.goal = at + Vec2{jitter(rng), 1.0f};  // walking: no obstacle
                }
                u.target = Target::unit(UnitId{1 + static_cast<std::uint32_t>(pick(rng)) % 9});
                units.push_back(u);
            }
        }
        const State s = field(units);
        for (const bool radii : {false, true}) {
            const SpatialIndex index =
                radii ? SpatialIndex::build(s.units, [](const Unit& u) { return world().unit_radius(u.kind); })
                      : SpatialIndex::build(s.units);
            surround::Crowds crowds(world(), s, index);
            // The placing of every attacker of the press first, as the
            // fight does it, then the questions.
            const surround::Assignment placed = surround::assign(world(), s, index);
            ASSERT_EQ(surround::assign(crowds), placed);
            slots += placed.size();
            for (const auto& [aid, a] : s.units) {
                if (aid.value % 3 != seed % 3) continue;
                for (const std::uint32_t t : {1u, 5u, 40u, 80u, 120u, 160u}) {
                    const Target target = Target::unit(UnitId{t});
                    const auto p = targets::profile(world(), s, target);
                    if (!p || UnitId{t} == aid) continue;
                    SCOPED_TRACE(::testing::Message() << "seed " << seed << " radii " << radii << " attacker "
                                                      << aid.value << " target " << t);
                    const auto plain = surround::open_spot(world(), s, index, a, target, *p);
                    ASSERT_EQ(surround::open_spot(crowds, a, target), plain);
                    (plain ? spots : none) += 1;
                    // The same unit half a body away, in or out of the press.
                    Unit moved = a;
                    moved.position = a.position + Vec2{0.45f, -0.3f};
                    ASSERT_EQ(surround::open_spot(crowds, moved, target),
                              surround::open_spot(world(), s, index, moved, target, *p));
                }
            }
        }
    }
    EXPECT_GT(none, 300);
    EXPECT_GT(spots, 50);
    EXPECT_GT(slots, 300u);
}

TEST(Surround, AKeptGoalOffTheRingIsTriedWhenTheRingIsTakenAllRound) {
    // Eight bodies 1.05 m from the target's centre take every point of the
    // melee ring (1.95 m) but none 0.28 m beyond it, where attacker 11 keeps
    // its goal between two of them.
    std::vector<Unit> units{unit_of(1, "foot", seat1, centre)};
    for (int k = 0; k < 8; ++k) {
        const float a = static_cast<float>(k) * std::numbers::pi_v<float> / 4.0f;
        units.push_back(unit_of(100 + static_cast<std::uint32_t>(k), "foot", seat0,
                                centre + Vec2{std::cos(a), std::sin(a)} * 1.05f));
    }
    const float between = std::numbers::pi_v<float> / 8.0f;
    const Vec2 bearing{std::cos(between), std::sin(between)};
    units.push_back(attacker(10, centre + Vec2{-6, 0}));
    Unit keeper = attacker(11, centre + bearing * 6.0f);
    keeper.goal = centre + bearing * (ring + 0.28f);
    units.push_back(keeper);
    const State s = field(units);
    const SpatialIndex index = SpatialIndex::build(s.units);
    const Target target = Target::unit(UnitId{1});
    const targets::Profile p = *targets::profile(world(), s, target);
    // Both orders: after another attacker's search found the ring full, the
    // shared search knows it is taken all round.
    for (const bool other_first : {false, true}) {
        SCOPED_TRACE(other_first);
        surround::Crowds crowds(world(), s, index);
        if (other_first) {
            EXPECT_FALSE(surround::open_spot(crowds, s.units.at(UnitId{10}), target));
        }
        EXPECT_EQ(surround::open_spot(crowds, s.units.at(UnitId{11}), target), keeper.goal);
        EXPECT_EQ(surround::open_spot(world(), s, index, s.units.at(UnitId{11}), target, p), keeper.goal);
    }
}
