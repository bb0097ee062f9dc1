/*
 * Checks what one blow does besides hurting its target: which bystanders the splash reaches, which
 * struck units a slam throws and how far, and when a gate hurts its attacker back. One function
 * builds the unit kinds and cards, another lays out two players and their structures, and each
 * test adds its own units to a copy of that state. The splash tests need a spatial index built
 * from those same units. The slam tests instead pass a ready list of strikes whose last entry is
 * the attacker's own blow. The final test chains the steps and books the strikes in a damage
 * ledger.
 */
#include "sim/systems/fight/splash.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/model/progression/hero.h"
#include "sim/systems/damage/ledger.h"
#include "builders.h"

namespace {

namespace pm = data::model::progression;
using data::model::GameData;
using data::model::unit::Attack;
using data::model::unit::AttackMode;
using data::model::unit::ClassTag;
using data::model::unit::UnitDef;
using sim::Vec2;
using sim::ids::Owner;
using sim::ids::StructureId;
using sim::ids::UnitId;
using sim::spatial::SpatialIndex;
using sim::state::State;
using sim::state::Structure;
using sim::state::StructureKind;
using sim::state::Target;
using sim::state::Unit;
using sim::rules::Strike;
using sim::world::World;
namespace fight = sim::systems::fight;

Attack hacking(float hack) {
    Attack a;
    a.damage.hack = hack;
    a.range_m = 1;
    // Double damage against cavalry, so each splashed unit is shown to be
    // measured against its own profile.
    a.bonuses = {{ClassTag::Cavalry, 2}};
    return a;
}

// The 0.5 m radius is part of the distances in the tests: a unit whose centre is 2.5 m away has
// its edge at 2.0 m. A kind made without a class list is infantry, so the cavalry bonus leaves it
// alone.
UnitDef kind(float hp, std::vector<ClassTag> classes = {ClassTag::Infantry}) {
    UnitDef d;
    d.stats.hp = hp;
    d.stats.radius_m = 0.5f;
    d.stats.classes = std::move(classes);
    return d;
}

GameData splash_data() {
    GameData data;
    sim_test::toss_rules(data);

    // Splashes 2 m at half damage, slams, and throws 10 m per whole share.
    UnitDef brute = kind(200);
    Attack smash = hacking(20);
    smash.splash = data::model::unit::Splash{2, 0.5f, 10};
    // A share above zero is what lets a blow slam. This 0.5 and the pusher's 0.3 both do, the
    // sweeper's 0 does not.
    smash.windup_share = 0.5f;
    brute.stats.attacks[AttackMode::Melee] = smash;
    data.units["brute"] = brute;
    // Wound up, but no splash.
    UnitDef pusher = kind(100);
    Attack shove = hacking(20);
    shove.windup_share = 0.3f;
    pusher.stats.attacks[AttackMode::Melee] = shove;
    data.units["pusher"] = pusher;
    // A shot that splashes and winds up: never a splash or slam here.
    UnitDef slinger = kind(100);
    // Only the ranged slot is filled. Code that took whatever attack a unit has, instead of its
    // melee one, would make the slinger splash or slam and fail the tests.
    slinger.stats.attacks[AttackMode::Ranged] = smash;
    data.units["slinger"] = slinger;
    // Splashes without winding up.
    UnitDef sweeper = kind(100);
    // Copied from the brute's attack so that the wind-up is the sole difference between the two.
    // When the sweeper fails to slam, nothing else about the attack can be the reason.
    Attack sweep = smash;
    sweep.windup_share = 0;
    sweeper.stats.attacks[AttackMode::Melee] = sweep;
    data.units["sweeper"] = sweeper;

    data.units["foot"] = kind(200);
    UnitDef armoured = kind(200);
    armoured.stats.armor.hack = 50;
    data.units["armoured"] = armoured;
    // Differs from foot only in its class, so the 20 it takes from a splash (20 x 2 x 0.5),
    // against 10 for foot, comes from the bonus alone.
    data.units["horse"] = kind(200, {ClassTag::Cavalry});
    // Given the same stats as foot, so neither hit points nor armour explain why a slam leaves it
    // on the ground; its kind does.
    data.units["dragon"] = kind(200);

    data.structures.tower.radius_m = 1.5f;
    data.structures.tower.classes = {ClassTag::Building, ClassTag::Tower};
    data.structures.gate.radius_m = 3;

    // A player is tied to these cards by two strings, the key of the hero and the power of the
    // card. Both must match what the state's players hold. The second card also acts on the
    // stronghold but has no spikes, so holding some stronghold card is not enough to hurt back.
    pm::Hero jarl;
    jarl.name = "Jarl";
    pm::Card thorns;
    thorns.power = "thorns";
    thorns.stronghold.effect = pm::Spikes{7};
    pm::Card mortar;
    mortar.power = "mortar";
    mortar.stronghold.effect = pm::BuildingHp{0.2f};
    jarl.cards = {thorns, mortar};
    data.heroes["jarl"] = jarl;
    return data;
}

// Open ground everywhere, 1 m cells, so that throws land where they aim.
const World& world() { return sim_test::world_of<splash_data>(100); }

Unit unit_of(std::uint32_t id, std::string kind, Owner owner, Vec2 at) {
    return sim_test::unit(id, std::move(kind), owner, at, 200);
}

const Owner seat0 = Owner::of_seat(0);
const Owner seat1 = Owner::of_seat(1);

// Seat 0 attacks seat 1's tower at (10, 10) (radius 1.5). Seat 0 holds the
// spikes card, seat 1 only a card without spikes.
State field() {
    State s;
    s.players.resize(2);
    for (std::uint8_t i = 0; i < 2; ++i) {
        s.players[i].seat = i;
        s.players[i].hero = "jarl";
    }
    // Both players have the same hero, whose cards include the spikes. Only the player's own list
    // separates them, so a lookup that read the hero's cards alone would wrongly give seat 1
    // spikes too.
    s.players[0].cards = {"thorns", "mortar"};
    s.players[1].cards = {"mortar"};
    // Neighbours stand 10 m apart on both axes, far beyond the 2 m splash, so a test at one
    // structure is not disturbed by another. The trailing false marks a fallen structure: gate 3
    // of seat 0 and tower 6 of seat 1.
    for (const Structure& st : {sim_test::structure(1, StructureKind::Tower, 1, {10, 10}),
                                sim_test::structure(2, StructureKind::Gate, 0, {30, 30}),
                                sim_test::structure(3, StructureKind::Gate, 0, {40, 40}, false),
                                sim_test::structure(4, StructureKind::Gate, 1, {50, 50}),
                                sim_test::structure(5, StructureKind::Tower, 0, {60, 60}),
                                sim_test::structure(6, StructureKind::Tower, 1, {70, 70}, false)})
        s.structures[st.id] = st;
    return s;
}

// Takes the state by value, so a test changes its own copy. Units are stored under their id, and a
// repeated id would replace the earlier unit without notice.
State with_units(State s, const std::vector<Unit>& units) {
    for (const Unit& u : units) s.units[u.id] = u;
    return s;
}

// The owner is fixed to seat 0. Tests whose attacker is neutral or of seat 1 write out the Strike
// themselves, since the owner of a blow has to agree with its attacker.
Strike blow(Target target, float amount = 20) { return Strike{std::nullopt, target, amount, seat0}; }

// The reach runs from the tower's centre to the unit's edge. Were it measured from the tower's own
// edge, 1.5 m further out, unit 12 would be hit as well. The strikes are compared as a list, so
// their order, here by rising id, is checked along with their amounts.
TEST(Splash, HurtsEnemiesWhoseEdgeIsWithinTheRadiusOfTheStruckTower) {
    const State s = with_units(field(), {
        unit_of(10, "brute", seat0, {8, 10}),
        unit_of(11, "foot", seat1, {12.5f, 10}),       // edge 2.0: just in
        unit_of(12, "foot", seat1, {12.6f, 10}),       // edge 2.1: out
        unit_of(13, "foot", seat0, {11, 10}),          // own side
        unit_of(14, "horse", Owner::neutral(), {10, 11}),  // neutral enemy, cavalry
        unit_of(16, "armoured", seat1, {9, 9}),
        unit_of(17, "ghost", seat1, {10, 10.5f}),      // kind not in the data
        unit_of(18, "foot", Owner::of_seat(2), {20, 20}),  // far away
    });
    // Built only once the units are in place, because the index and the state are passed together
    // and have to describe the same units.
    const SpatialIndex index = SpatialIndex::build(s.units);
    const auto got = fight::splashed(world(), s, index, s.units.at(UnitId{10}), blow(Target::structure(StructureId{1})));
    // 20 hack x 0.5 share; double against cavalry; half through 50 armour.
    const std::vector<Strike> want{
        {std::nullopt, Target::unit(UnitId{11}), 10, seat0},
        {std::nullopt, Target::unit(UnitId{14}), 20, seat0},
        {std::nullopt, Target::unit(UnitId{16}), 5, seat0},
    };
    EXPECT_EQ(got, want);
}

// Unit 12 stands in the woods 1 m from the struck unit and still takes the usual 10. Unit 11 gets
// no splash strike, as it already takes the blow itself and would otherwise be hurt twice. Unit 13
// is near enough too but belongs to the attacker's side.
TEST(Splash, IgnoresTheWoodsAndSkipsTheStruckUnit) {
    Unit hidden = unit_of(12, "foot", seat1, {21, 20});
    hidden.in_woods = true;
    const State s = with_units(field(), {unit_of(10, "brute", seat0, {18, 20}), unit_of(11, "foot", seat1, {20, 20}),
                                         hidden, unit_of(13, "foot", seat0, {20, 21})});
    const SpatialIndex index = SpatialIndex::build(s.units);
    const auto got = fight::splashed(world(), s, index, s.units.at(UnitId{10}), blow(Target::unit(UnitId{11})));
    const std::vector<Strike> want{{std::nullopt, Target::unit(UnitId{12}), 10, seat0}};
    EXPECT_EQ(got, want);
}

TEST(Splash, OnlyAMeleeSplashAtAnAttackableTargetSplashes) {
    struct Case {
        const char* what;
        std::string attacker;
        Owner owner;
        Target target;
    };
    const Case cases[] = {
        {"a ranged attack with a splash", "slinger", seat0, Target::unit(UnitId{11})},
        {"a melee attack without one", "pusher", seat0, Target::unit(UnitId{11})},
        {"an attacker of unknown kind", "ghost", seat0, Target::unit(UnitId{11})},
        {"a fallen tower", "brute", seat0, Target::structure(StructureId{6})},
        {"a struck unit of unknown kind", "brute", seat0, Target::unit(UnitId{13})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Units 12 and 14 are neutral, hostile to seat 0 and at most 1 m from each possible
        // target. A splash would therefore find someone to hurt, and an empty answer must come
        // from the case itself rather than from an empty field.
        const State s = with_units(field(), {unit_of(10, c.attacker, c.owner, {68, 70}),
                                             unit_of(11, "foot", seat1, {70, 70.5f}),
                                             unit_of(12, "foot", Owner::neutral(), {70.5f, 70}),
                                             unit_of(13, "ghost", seat1, {69.5f, 70}),
                                             unit_of(14, "foot", Owner::neutral(), {70, 69.5f})});
        const SpatialIndex index = SpatialIndex::build(s.units);
        EXPECT_TRUE(fight::splashed(world(), s, index, s.units.at(UnitId{10}), blow(c.target)).empty());
    }

    // Two neutral units are never hostile: a neutral attacker spares them.
    const State s = with_units(field(), {unit_of(10, "brute", Owner::neutral(), {68, 70}),
                                         unit_of(11, "foot", seat1, {70, 70.5f}),
                                         unit_of(12, "foot", Owner::neutral(), {70.5f, 70}),
                                         unit_of(13, "foot", Owner::of_seat(2), {70, 69.5f})});
    const SpatialIndex index = SpatialIndex::build(s.units);
    // Unit 11 is the struck one and unit 12 is neutral like the attacker, which leaves unit 13 of
    // seat 2. The splash strike carries the neutral owner of the blow.
    const std::vector<Strike> want{{std::nullopt, Target::unit(UnitId{13}), 10, Owner::neutral()}};
    EXPECT_EQ(fight::splashed(world(), s, index, s.units.at(UnitId{10}),
                              Strike{std::nullopt, Target::unit(UnitId{11}), 20, Owner::neutral()}),
              want);
}

// The strikes on one unit are summed before its share is worked out, so it gets a single throw.
// Unit 99 is not in the state and is passed over without spoiling the rest.
TEST(Slam, ThrowsEachStruckUnitOnceByItsShareOfHitPoints) {
    const State s = with_units(field(), {unit_of(10, "brute", seat0, {18, 20}), unit_of(11, "foot", seat1, {20, 20}),
                                         unit_of(12, "foot", seat1, {20, 22}), unit_of(13, "dragon", seat1, {16, 20})});
    // Unit 11 is hit twice for 60 in all: 60 / 200 x 10 = 3 m. Unit 12: 1.5
    // m. The boss is not thrown. The own blow (last) is at unit 11.
    const std::vector<Strike> hits{blow(Target::unit(UnitId{12}), 30), blow(Target::unit(UnitId{11}), 20),
                                   blow(Target::unit(UnitId{13}), 90), blow(Target::unit(UnitId{99}), 90),
                                   blow(Target::unit(UnitId{11}), 40)};
    const auto got = fight::slam(world(), s, s.units.at(UnitId{10}), hits);
    // Stops the test here if there is no slam, because the lines below read through the optional.
    ASSERT_TRUE(got);
    EXPECT_EQ(got->event, (sim::event::Event::Slam{seat0, UnitId{10}, Vec2{20, 20}}));
    ASSERT_EQ(got->throws.size(), 2u);
    // Throws come in the order in which units first appear among the hits. Unit 12 leads, and the
    // second hit on unit 11 adds to its entry without moving it.
    EXPECT_EQ(got->throws[0].first, UnitId{12});
    EXPECT_EQ(got->throws[0].second.height, 1.5f);
    EXPECT_EQ(got->throws[1].first, UnitId{11});
    EXPECT_EQ(got->throws[1].second.height, 3.0f);
    for (const auto& [id, t] : got->throws) {
        EXPECT_EQ(t.thrower, seat0);
        EXPECT_EQ(t.started, s.tick);
        EXPECT_EQ(t.from, s.units.at(id).position);
        // Away from the attacker at (18, 20).
        EXPECT_GT(t.to.x, t.from.x - 1e-3f);
        EXPECT_GE(t.to.y, t.from.y);
    }
    // The attacker is at (18, 20) and unit 11 at (20, 20), so the push runs along x alone: a throw
    // 3 m high lands 1.5 m further on, at x = 21.5.
    EXPECT_EQ(got->throws[1].second.to, (Vec2{21.5f, 20}));
}

// The event and the throws are decided apart. A wind-up is enough for the event, while throwing
// also needs a splash, so the pusher yields a slam with an empty list and the other rows yield no
// slam at all.
TEST(Slam, WhoSlamsAndWhoThrows) {
    struct Case {
        const char* what;
        std::string attacker;
        Target last;
        bool event;
    };
    const Case cases[] = {
        {"a wound-up blow without a splash reports but throws nobody", "pusher", Target::unit(UnitId{11}), true},
        {"a blow that is not wound up", "sweeper", Target::unit(UnitId{11}), false},
        {"a ranged attack never slams", "slinger", Target::unit(UnitId{11}), false},
        {"a last target without a profile", "brute", Target::structure(StructureId{6}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const State s =
            with_units(field(), {unit_of(10, c.attacker, seat0, {18, 20}), unit_of(11, "foot", seat1, {20, 20})});
        const std::vector<Strike> hits{blow(c.last, 100)};
        const auto got = fight::slam(world(), s, s.units.at(UnitId{10}), hits);
        ASSERT_EQ(got.has_value(), c.event);
        if (got) {
            EXPECT_TRUE(got->throws.empty());
        }
    }
    const State s = with_units(field(), {unit_of(10, "brute", seat0, {18, 20})});
    // With no hits there is no last blow to place the slam at, so even a brute gets no event.
    EXPECT_FALSE(fight::slam(world(), s, s.units.at(UnitId{10}), {}));
}

// The event is placed at the target of the last hit, the tower, although the unit struck earlier
// is the one thrown. The tower itself gets no throw.
TEST(Slam, AtATowerThrowsTheSplashedUnits) {
    const State s = with_units(field(), {unit_of(10, "brute", seat0, {8, 10}), unit_of(11, "foot", seat1, {12, 10})});
    const std::vector<Strike> hits{blow(Target::unit(UnitId{11}), 150), blow(Target::structure(StructureId{1}), 40)};
    const auto got = fight::slam(world(), s, s.units.at(UnitId{10}), hits);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->event.at, (Vec2{10, 10}));
    ASSERT_EQ(got->throws.size(), 1u);
    EXPECT_EQ(got->throws[0].first, UnitId{11});
    EXPECT_EQ(got->throws[0].second.height, 5.0f);  // 150 / 200 x 10, cut to the maximum
}

// The returned strike is aimed at the attacker and owned by the gate's seat, so the harm counts
// for seat 0. Its 7 is the card's value and has nothing to do with the 20 of the incoming blow.
TEST(Spikes, OnlyAStandingGateOfASpikedSeatHurtsBack) {
    struct Case {
        const char* what;
        Target target;
        std::optional<Strike> want;
    };
    const Case cases[] = {
        {"a standing gate of a seat with spikes", Target::structure(StructureId{2}),
         Strike{std::nullopt, Target::unit(UnitId{10}), 7, seat0}},
        {"a fallen gate", Target::structure(StructureId{3}), std::nullopt},
        {"a gate of a seat without spikes", Target::structure(StructureId{4}), std::nullopt},
        {"another structure of a seat with spikes", Target::structure(StructureId{5}), std::nullopt},
        {"a missing structure", Target::structure(StructureId{40}), std::nullopt},
        {"a unit", Target::unit(UnitId{10}), std::nullopt},
    };
    const State s = with_units(field(), {unit_of(10, "brute", seat1, {29, 30})});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(fight::spiked(world(), s, s.units.at(UnitId{10}), Strike{std::nullopt, c.target, 20, seat1}), c.want);
    }
}

// Spikes of 7 beat the attacker's 5 hit points and the blow of 20 beats the gate's 15, so both
// fall to the same exchange. The blow still razes the gate although its attacker was killed two
// steps earlier.
TEST(Spikes, AnAttackerAndAGateFallingTogetherBookTheAttackerFirst) {
    State s = with_units(field(), {unit_of(10, "pusher", seat1, {29, 30})});
    s.units.at(UnitId{10}).hp = 5;
    s.structures.at(StructureId{2}).hp = 15;
    const Unit& attacker = s.units.at(UnitId{10});
    const Strike hit{std::nullopt, Target::structure(StructureId{2}), 20, seat1};
    const auto spikes = fight::spiked(world(), s, attacker, hit);
    ASSERT_TRUE(spikes);

    // The fight's order for one blow: spikes, then splash, then the blow.
    const SpatialIndex index = SpatialIndex::build(s.units);
    std::vector<Strike> strikes{*spikes};
    // Adds nothing in this case, since the pusher has no splash, but keeps the full sequence of a
    // blow.
    for (const Strike& x : fight::splashed(world(), s, index, attacker, hit)) strikes.push_back(x);
    strikes.push_back(hit);

    sim::systems::damage::Ledger ledger{s.units, s.structures, {}, {}};
    // Each strike is booked on the ledger that the one before it returned, so the order of the
    // list decides the order of the deaths.
    for (const Strike& x : strikes) ledger = sim::systems::damage::hit(std::move(ledger), x, s.tick);
    ASSERT_EQ(ledger.killed.size(), 1u);
    EXPECT_EQ(ledger.killed[0].first.id, UnitId{10});
    // The second value is who gets the credit: seat 0 for the kill through its spikes, seat 1 for
    // the gate.
    EXPECT_EQ(ledger.killed[0].second, seat0);
    ASSERT_EQ(ledger.razed.size(), 1u);
    EXPECT_EQ(ledger.razed[0].second, seat1);
}

}  // namespace
