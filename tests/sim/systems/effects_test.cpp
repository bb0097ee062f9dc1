// Power effects: who an aim covers, who a buff reaches, the strikes of damage
// effects and what the other effects change, one effect after another.
#include "sim/systems/effects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sim/map/geometry.h"
#include "sim/systems/powers/powers.h"
#include "builders.h"

namespace {

namespace pg = data::model::progression;
namespace effects = sim::systems::effects;
using data::model::GameData;
using data::model::unit::DamageMap;
using sim::Vec2;
using sim::ids::Owner;
using sim::ids::StructureId;
using sim::ids::UnitId;
using sim::state::Buff;
using sim::state::BuffEffect;
using sim::state::State;
using sim::state::Structure;
using sim::state::StructureKind;
using sim::state::Target;
using sim::state::Unit;
using sim::rules::Strike;
using sim::systems::powers::Aim;
using sim::world::World;

// Checks what the effects of a power do to a battle state and which strikes they hand back. Tests
// build a small state at tick 100 from hand-placed units and towers, wrap one or more effects in a
// power, and pass both with an aim to the effects code, which returns the changed state and a list
// of strikes. Buffs, heals, tosses, summons and moves show up in the returned state, while damage
// appears only as strikes, so the victims' hit points stay as they were. Many tests compare whole
// states, so an unexpected change to a field that takes part in state equality also makes them
// fail.
constexpr float nan = std::numeric_limits<float>::quiet_NaN();
const Owner seat0 = Owner::of_seat(0);
const Owner seat1 = Owner::of_seat(1);
const Owner neutral = Owner::neutral();

// 1 m cells, 40 x 40, all open ground. Cell (0, 0) is open on purpose: a
// coordinate that is not a number falls into it.
// 10 ticks a second. "spear": 100 hp, 50 hack armour, body 0.5 m. "rider":
// 100 hp, body 1 m, of the "north" faction, whose rage lasts 5 s and stacks
// 4 high. "imp" a summoned kind, "ghoul" a raised one. Towers have a 2 m
// footprint and 20 hack armour.
GameData effects_data() {
    // The kinds "ghost" and "wraith" used further down are left out of this data on purpose: they
    // stand for kinds the rules do not know. Adding either here would defeat the tests that use
    // it.
    GameData data;
    data.rules.simulation.tick_hz = 10;
    data.rules.toss.gravity_mps2 = 10;
    // This stays above the 10 m of the highest throw expected in the launch test, so the expected
    // heights follow from damage alone.
    data.rules.toss.max_height_m = 20;
    // A throw carries a unit half as far as it is high: 5 m up lands 2.5 m away.
    data.rules.toss.throw_share = 0.5f;
    data.rules.toss.fall_hp_per_m = 4;
    data.rules.toss.stand_base_s = 0.5f;
    data.rules.toss.stand_s_per_m = 0.25f;
    data::model::unit::UnitDef spear;
    spear.stats.hp = 100;
    spear.stats.radius_m = 0.5f;
    // Armour works as a percentage here, so 10 hack lands as 5 on a spear. No other armour type is
    // set, which lets pierce and divine damage through in full.
    spear.stats.armor.hack = 50;
    data.units["spear"] = spear;
    data::model::unit::UnitDef rider;
    rider.faction = "north";
    rider.stats.hp = 100;
    rider.stats.radius_m = 1.0f;
    data.units["rider"] = rider;
    // Only "rider" belongs to this faction. The spear has no faction set, which makes it the unit
    // without rage in the enrage test.
    pg::Faction north;
    north.rage = pg::Rage{.attack_rate_per_stack = 0.25f, .duration_s = 5, .max_stacks = 4};
    data.factions["north"] = north;
    data::model::unit::UnitDef imp;
    imp.summoned = true;
    imp.stats.hp = 20;
    imp.stats.radius_m = 0.5f;
    data.units["imp"] = imp;
    data::model::unit::UnitDef ghoul;
    ghoul.raised = true;
    ghoul.stats.hp = 40;
    ghoul.stats.radius_m = 0.5f;
    data.units["ghoul"] = ghoul;
    data.structures.tower.radius_m = 2;
    data.structures.tower.stats.armor.hack = 20;
    return data;
}

// Open ground of 40 by 40 one-metre cells.
const World& world() { return sim_test::world_of<effects_data>(40); }

// The hit points are given apart from the kind's maximum, so a test can start a unit wounded. The
// kind is only a name here and need not exist in the data.
Unit unit(std::uint32_t id, Owner owner, Vec2 at, std::string kind = "spear", float hp = 100) {
    return sim_test::unit(id, std::move(kind), owner, at, hp);
}

// A fallen tower keeps its 500 hit points, so a test with standing = false shows that the flag
// alone takes it out of reach of a blast.
Structure tower(std::uint32_t id, std::uint8_t seat, Vec2 at, bool standing = true) {
    Structure s;
    s.id = StructureId{id};
    s.kind = StructureKind::Tower;
    s.seat = seat;
    s.position = at;
    s.hp = 500;
    s.standing = standing;
    return s;
}

State state_with(const std::vector<Unit>& units, const std::vector<Structure>& structures = {}) {
    // The state stands at tick 100, and at 10 ticks a second each end tick expected below is 100
    // plus ten times the duration: 3 s gives 130.
    State state = sim_test::field(units, structures, 100);
    state.phase.value = sim::state::Phase::Battle{};
    // Four seats exist even where the units use only two, because the summoning test casts for
    // seat 2.
    for (std::uint8_t seat = 0; seat < 4; ++seat) {
        sim::state::PlayerState p;
        p.seat = seat;
        state.players.push_back(p);
    }
    // Units created by an effect take ids from 50 upwards, clear of the hand-picked ids, which
    // stay below 10. The summoning test looks its new units up as 50 and 52.
    state.next_id = 50;
    return state;
}

pg::Power power_of(std::vector<pg::Effect> effects) {
    pg::Power p;
    p.name = "Test";
    p.effects = std::move(effects);
    return p;
}

// With no unit in the aim, coverage is decided by the circle around the point.
Aim at(Vec2 point) { return Aim{std::nullopt, point}; }
// The point is still passed along with the unit, so tests can place it over something else and
// show that it does not widen who is hit.
Aim on(std::uint32_t id, Vec2 point) { return Aim{UnitId{id}, point}; }

// Matches the whole buff, its end tick included, so a right effect with a wrong duration counts as
// missing. A unit carrying two equal entries is listed twice.
std::vector<std::uint32_t> buffed(const State& state, const Buff& buff) {
    std::vector<std::uint32_t> out;
    for (const auto& [id, u] : state.units)
        for (const Buff& b : u.buffs)
            if (b == buff) out.push_back(id.value);
    return out;
}

// The amount is what is left after any armour has been applied, and it is compared exactly.
Strike on_unit(std::uint32_t id, float amount, Owner source) {
    return Strike{std::nullopt, Target::unit(UnitId{id}), amount, source};
}
Strike on_structure(std::uint32_t id, float amount, Owner source) {
    return Strike{std::nullopt, Target::structure(StructureId{id}), amount, source};
}

// ---- Aim::covers ----

TEST(Effects, AimCoversItsUnitOrBodiesReachingTheCircle) {
    struct Case {
        const char* name;
        Aim aim;
        Unit unit;
        float radius_m;
        bool covers;
    };
    // The reach is the radius plus the unit's body. A spear 1.5 m away is covered at radius 1.0,
    // since 1.0 + 0.5 = 1.5, but not at 0.99, which reaches 1.49. At radius 0 only the body
    // counts, so the rider is covered from 1 m. The last case needs a check that fails when the
    // distance is not a number, as "distance <= reach" does and a negated "distance > reach" would
    // not.
    const std::vector<Case> cases{
        {"unit aim ignores a huge radius for others", on(5, {20, 20}), unit(6, seat0, {20, 20}), 100, false},
        {"unit aim covers its unit far away", on(5, {20, 20}), unit(5, seat0, {90, 90}), 0, true},
        {"body exactly on the edge", at({20, 20}), unit(1, seat0, {21.5f, 20}), 1.0f, true},
        {"body just past the edge", at({20, 20}), unit(1, seat0, {21.5f, 20}), 0.99f, false},
        {"radius 0 still reaches a body over the point", at({20, 20}), unit(1, seat0, {20.4f, 20}), 0, true},
        {"bigger body reaches farther", at({20, 20}), unit(1, seat0, {21, 20}, "rider"), 0, true},
        {"unknown kind counts 0.5 m", at({20, 20}), unit(1, seat0, {20.5f, 20}, "ghost"), 0, true},
        {"unknown kind no more", at({20, 20}), unit(1, seat0, {20.6f, 20}, "ghost"), 0, false},
        {"not-a-number point covers nothing", at({nan, 20}), unit(1, seat0, {20, 20}), 5, false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.aim.covers(world(), c.unit, c.radius_m), c.covers) << c.name;
}

// ---- touch_units ----

TEST(Effects, TouchUnitsPicksOwnOrEnemiesByExactOwner) {
    // Unit 4 belongs to the caster in the first two cases but stands about 21 m off, so it shows
    // that the side alone is not enough.
    const State before = state_with({unit(1, seat0, {20, 20}), unit(2, seat1, {20, 20}), unit(3, neutral, {20, 20}),
                                     unit(4, seat0, {35, 35})});
    const Buff stun{BuffEffect{BuffEffect::Stun{}}, 130};
    struct Case {
        Owner caster;
        pg::Affects affects;
        std::vector<std::uint32_t> touched;
    };
    // Enemies are all units whose owner differs from the caster, neutral ones included. A neutral
    // caster in turn has the neutral units as its own and both seats as enemies.
    const std::vector<Case> cases{
        {seat0, pg::Affects::Own, {1}},
        {seat0, pg::Affects::Enemies, {2, 3}},
        {neutral, pg::Affects::Own, {3}},
        {neutral, pg::Affects::Enemies, {1, 2}},
    };
    for (const Case& c : cases) {
        const State after = effects::touch_units(world(), before, c.caster, at({20, 20}), 3, c.affects, stun);
        EXPECT_EQ(buffed(after, stun), c.touched);
        // The expected state is built from the old one by adding just the buff, so the comparison
        // covers the untouched units and the rest of the state too.
        State expected = before;
        for (std::uint32_t id : c.touched) expected.units.at(UnitId{id}).buffs.push_back(stun);
        EXPECT_EQ(after, expected) << "nothing but the buff lists changes";
    }
}

TEST(Effects, TwoCastsStackAsTwoEntries) {
    // Radius 3 m, 5 armour points, 2 s: the buff ends at tick 120.
    const pg::Power armour = power_of({pg::ArmorBuff{3, pg::Affects::Own, 5, 2}});
    State state = state_with({unit(1, seat0, {20, 20})});
    state = effects::unleash(world(), std::move(state), seat0, armour, at({20, 20})).state;
    state = effects::unleash(world(), std::move(state), seat0, armour, at({20, 20})).state;
    const Buff b{BuffEffect{BuffEffect::ArmorPoints{5}}, 120};
    // Equal buffs are neither merged nor refreshed. A unit under both casts holds two entries of 5
    // points each.
    EXPECT_EQ(state.units.at(UnitId{1}).buffs, (std::vector<Buff>{b, b}));
}

// ---- buffs of each kind ----

TEST(Effects, BuffKindsReachTheirSideForTheirDuration) {
    // Unit 1 is the caster's (seat 0), 2 an enemy, both at the point.
    struct Case {
        const char* name;
        pg::Effect effect;
        Buff buff;
        std::vector<std::uint32_t> touched;
    };
    // Part ticks give a later end: 0.25 s is 2.5 ticks and ends at 103. Burn stores damage per
    // second and its caster, so 30 over 2 s becomes 15; with no duration the divisor is 0.1 and 3
    // becomes 30. A negative duration ends at the current tick, not before it.
    const std::vector<Case> cases{
        {"attack", pg::AttackBuff{2, pg::Affects::Own, 1.5f, 3}, {BuffEffect{BuffEffect::AttackFactor{1.5f}}, 130}, {1}},
        {"armour on enemies", pg::ArmorBuff{2, pg::Affects::Enemies, -10, 1}, {BuffEffect{BuffEffect::ArmorPoints{-10}}, 110}, {2}},
        {"speed", pg::Speed{2, pg::Affects::Own, 0.5f, 0.25f}, {BuffEffect{BuffEffect::SpeedFactor{0.5f}}, 103}, {1}},
        {"burn hits enemies, dps over the duration", pg::Burn{2, 30, 2}, {BuffEffect{BuffEffect::Burn{seat0, 15}}, 120}, {2}},
        {"burn of no duration divides by 0.1 and ends now", pg::Burn{2, 3, 0}, {BuffEffect{BuffEffect::Burn{seat0, 30}}, 100}, {2}},
        {"stun hits enemies", pg::Stun{2, 1}, {BuffEffect{BuffEffect::Stun{}}, 110}, {2}},
        {"undying for own", pg::Undying{2, 4}, {BuffEffect{BuffEffect::Undying{}}, 140}, {1}},
        {"lifesteal for own", pg::Lifesteal{2, 0.2f, 1}, {BuffEffect{BuffEffect::Lifesteal{0.2f}}, 110}, {1}},
        {"negative duration ends now", pg::Stun{2, -3}, {BuffEffect{BuffEffect::Stun{}}, 100}, {2}},
    };
    // Both units stand at the aim point, so only the side an effect picks can tell them apart.
    const State before = state_with({unit(1, seat0, {20, 20}), unit(2, seat1, {20, 20})});
    for (const Case& c : cases) {
        const auto [after, strikes] = effects::unleash(world(), before, seat0, power_of({c.effect}), at({20, 20}));
        EXPECT_EQ(buffed(after, c.buff), c.touched) << c.name;
        EXPECT_TRUE(strikes.empty()) << c.name;
    }
}

// ---- heal ----

TEST(Effects, HealAtOnceUpToTheMaximumOrLaterAsABuff) {
    struct Case {
        const char* name;
        float after_s;
        float hp;
        float healed_hp;
        std::vector<Buff> buffs;
    };
    // A delay of 0.05 s is half a tick, yet the buff ends one tick later, at 101, and not in the
    // tick of the cast. It keeps the fraction 0.3, not an amount of hit points.
    const Buff mend{BuffEffect{BuffEffect::Heal{0.3f}}, 101};
    // The fraction is taken of the maximum, not of the current hit points: 0.3 of 100 is 30, so 50
    // becomes 80, while 90 would become 120 and stops at 100.
    const std::vector<Case> cases{
        {"at once", 0, 50, 80, {}},
        {"capped at the maximum", 0, 90, 100, {}},
        {"negative delay heals at once", -1, 50, 80, {}},
        {"any positive delay gives a buff", 0.05f, 50, 50, {mend}},
    };
    for (const Case& c : cases) {
        // The enemy is badly wounded and in range, so a heal that ignored sides would change it.
        const State before = state_with({unit(1, seat0, {20, 20}, "spear", c.hp), unit(2, seat1, {20, 20}, "spear", 10)});
        const pg::Power heal = power_of({pg::Heal{2, pg::Affects::Own, 0.3f, c.after_s}});
        const State after = effects::unleash(world(), before, seat0, heal, at({20, 20})).state;
        EXPECT_EQ(after.units.at(UnitId{1}).hp, c.healed_hp) << c.name;
        EXPECT_EQ(after.units.at(UnitId{1}).buffs, c.buffs) << c.name;
        EXPECT_EQ(after.units.at(UnitId{2}), before.units.at(UnitId{2})) << c.name;
    }
}

// ---- damage ----

TEST(Effects, AreaDamageStrikesUnitsThenStructuresReducedByArmour) {
    // 10 hack, 4 pierce, 1 divine: a spear (50 hack armour) takes 5 + 4 + 1,
    // a tower (20 hack armour) 8 + 4 + 1.
    const pg::Power blast = power_of({pg::AreaDamage{3, pg::Affects::Enemies, DamageMap{10, 4, 0, 1}}});
    // A tower is reached up to 3 + 2 = 5 m from the point: tower 5 at 4.9 m is in, tower 8 at 5.1
    // m is out. Tower 7 is close enough but no longer stands, and tower 6 belongs to seat 0, so it
    // is an enemy only for the neutral caster.
    const State before = state_with(
        {unit(1, seat0, {20, 20}), unit(2, seat1, {21, 20}), unit(3, neutral, {22, 20}), unit(4, seat1, {30, 30})},
        {tower(5, 1, {24.9f, 20}), tower(6, 0, {20, 22}), tower(7, 1, {20, 17}, false), tower(8, 2, {25.1f, 20})});
    struct Case {
        const char* name;
        Owner caster;
        Aim aim;
        std::vector<Strike> strikes;
    };
    // In the third case the point lies right on tower 5, which must still be spared because the
    // aim names a unit.
    const std::vector<Case> cases{
        {"point aim: enemy units, then enemy standing structures whose footprint reaches",
         seat0,
         at({20, 20}),
         {on_unit(2, 10, seat0), on_unit(3, 10, seat0), on_structure(5, 13, seat0)}},
        {"a neutral caster's enemies are every seat's units and structures",
         neutral,
         at({20, 20}),
         {on_unit(1, 10, neutral), on_unit(2, 10, neutral), on_structure(5, 13, neutral), on_structure(6, 13, neutral)}},
        {"unit aim: only the unit, never structures", seat0, on(2, {24.9f, 20}), {on_unit(2, 10, seat0)}},
        {"unit aim at an own unit strikes nothing", seat0, on(1, {20, 20}), {}},
    };
    for (const Case& c : cases) {
        const auto [after, strikes] = effects::unleash(world(), before, c.caster, blast, c.aim);
        EXPECT_EQ(strikes, c.strikes) << c.name;
        EXPECT_EQ(after, before) << c.name << ": strikes are applied by the caller";
    }
}

TEST(Effects, DrainTakesWhatTheVictimsHaveAndSharesItAmongOwnUnits) {
    struct Case {
        const char* name;
        std::vector<Unit> units;
        Aim aim;
        std::vector<Strike> strikes;
        std::vector<float> hp_after;  // of units 1, 2, ... in id order
    };
    // This buff ends at 101, one tick after the state's 100, and still counts. The one below ends
    // at 100 and has already lapsed, so a buff holds only while its end tick is greater than the
    // current tick.
    Unit undying = unit(3, seat1, {20, 20}, "spear", 4);
    undying.buffs = {Buff{BuffEffect{BuffEffect::Undying{}}, 101}};
    Unit lapsed = unit(3, seat1, {20, 20}, "spear", 4);
    lapsed.buffs = {Buff{BuffEffect{BuffEffect::Undying{}}, 100}};
    // Each victim gives the smaller of 10 and what it can lose, and the sum is split evenly. In
    // the first case 20 makes 10 each: unit 1 goes from 50 to 60, and unit 2 from 95 to 100, its
    // spare 5 going to nobody. An undying victim with 4 can lose 3, so the healer reaches 53. The
    // strike stays at the full 10 throughout, and the victims' hit points do not drop here.
    const std::vector<Case> cases{
        {"two recipients share two victims' 10 each",
         {unit(1, seat0, {20, 20}, "spear", 50), unit(2, seat0, {21, 20}, "spear", 95), unit(3, seat1, {20, 20}),
          unit(4, seat1, {21, 20})},
         at({20, 20}),
         {on_unit(3, 10, seat0), on_unit(4, 10, seat0)},
         {60, 100, 100, 100}},
        {"a weak victim yields only its hit points",
         {unit(1, seat0, {20, 20}, "spear", 50), unit(3, seat1, {20, 20}, "spear", 4)},
         at({20, 20}),
         {on_unit(3, 10, seat0)},
         {54, 4}},
        {"an undying victim keeps 1 hit point",
         {unit(1, seat0, {20, 20}, "spear", 50), undying},
         at({20, 20}),
         {on_unit(3, 10, seat0)},
         {53, 4}},
        {"an undying buff that ended does not protect",
         {unit(1, seat0, {20, 20}, "spear", 50), lapsed},
         at({20, 20}),
         {on_unit(3, 10, seat0)},
         {54, 4}},
        {"unit aim at an enemy strikes it and heals nobody",
         {unit(1, seat0, {20, 20}, "spear", 50), unit(3, seat1, {20, 20})},
         on(3, {20, 20}),
         {on_unit(3, 10, seat0)},
         {50, 100}},
    };
    const pg::Power drain = power_of({pg::Drain{2, 10}});
    for (const Case& c : cases) {
        // The enemy tower is well within reach in the point-aimed cases, so a drain that struck
        // structures would add a strike to the list.
        const State before = state_with(c.units, {tower(9, 1, {20, 21})});
        const auto [after, strikes] = effects::unleash(world(), before, seat0, drain, c.aim);
        EXPECT_EQ(strikes, c.strikes) << c.name << ": armour is ignored and structures are never struck";
        std::vector<float> hp;
        // Walks the units in map order, so where ids 1 and 3 are the only ones, the second value
        // belongs to unit 3.
        for (const auto& [id, u] : after.units) hp.push_back(u.hp);
        EXPECT_EQ(hp, c.hp_after) << c.name;
    }
}

// ---- reveal, summon, raise dead ----

TEST(Effects, RevealSummonAndRaiseDeadNeedASeat) {
    // The two imps take ids 50 and 51 before the ghoul gets 52, so the order of the effects
    // decides the ids checked below.
    const pg::Power power = power_of({pg::Reveal{12, 2}, pg::Summon{"imp", 2, 3},
                                      pg::RaiseDead{5, "ghoul", 1, 10, 4, 0, 0}});
    State before = state_with({});
    // The corpse lies 1 m from the aim point and starts unused; raising the ghoul marks it used.
    before.corpses = {sim::state::Corpse{{21, 20}, 95, false}};

    const State cast = effects::unleash(world(), before, Owner::of_seat(2), power, at({20, 20})).state;
    // The reveal keeps the point, its end tick 100 + 2 x 10 = 120, the radius 12 and the caster's
    // seat 2.
    EXPECT_EQ(cast.reveals, (std::vector<sim::state::Reveal>{{{20, 20}, 120, 12, 2}}));
    ASSERT_EQ(cast.units.size(), 3u);
    const Unit& first = cast.units.at(UnitId{50});
    EXPECT_EQ(first.kind, "imp");
    EXPECT_EQ(first.owner, Owner::of_seat(2));
    EXPECT_EQ(first.position, (Vec2{21.5f, 20}));
    // A summoned unit carries its own end as a Lifetime buff: 3 s from tick 100 gives 130.
    EXPECT_EQ(first.buffs, (std::vector<Buff>{{BuffEffect{BuffEffect::Lifetime{}}, 130}}));
    EXPECT_EQ(cast.units.at(UnitId{52}).kind, "ghoul");
    EXPECT_TRUE(cast.corpses[0].used);

    // A neutral caster leaves the whole state alone: no reveal, no new unit, and the corpse stays
    // unused.
    EXPECT_EQ(effects::unleash(world(), before, neutral, power, at({20, 20})).state, before);
}

TEST(Effects, SummonOfAnUnknownKindDoesNothing) {
    const State before = state_with({});
    // The whole state is compared, so besides adding no unit, the failed summon must leave next_id
    // at 50.
    EXPECT_EQ(effects::unleash(world(), before, seat0, power_of({pg::Summon{"wraith", 2, 3}}), at({20, 20})).state,
              before);
}

// ---- enrage ----

TEST(Effects, EnrageFillsRageOfOwnUnitsWhoseFactionHasIt) {
    Unit rider = unit(1, seat0, {20, 20}, "rider");
    // The rider starts with one stack that would end at 105, so the test shows both values being
    // replaced: the stacks jump to the faction's maximum of 4 and the end moves to 100 + 5 x 10 =
    // 150.
    rider.rage = 1;
    rider.rage_until = 105;
    const State before = state_with({rider, unit(2, seat0, {20, 20}), unit(3, seat1, {20, 20}, "rider")});
    const State after = effects::unleash(world(), before, seat0, power_of({pg::Enrage{2}}), at({20, 20})).state;
    EXPECT_EQ(after.units.at(UnitId{1}).rage, 4u);
    EXPECT_EQ(after.units.at(UnitId{1}).rage_until, 150u);
    EXPECT_EQ(after.units.at(UnitId{2}), before.units.at(UnitId{2})) << "no rage trait";
    EXPECT_EQ(after.units.at(UnitId{3}), before.units.at(UnitId{3})) << "an enemy";
}

// ---- launch ----

TEST(Effects, LaunchThrowsEnemiesAwayByTheirShareAndReturnsTheStrikes) {
    // 50 hack against 50 armour: 25 of 100 hit points, a 0.25 share; times
    // 20 m a share, a 5 m throw (as high, and half as far). The rider takes
    // 50, a 10 m throw.
    const pg::Power launch = power_of({pg::Launch{3, DamageMap{50, 0, 0, 0}, 20}});
    // The tower stands 2 m from the point and takes 50 hack less 20 percent, a strike of 40. Unit
    // 3 is the caster's own and in range, so only its side keeps it on the ground.
    const State before = state_with({unit(1, seat1, {22, 20}), unit(2, seat1, {20, 22}, "rider"), unit(3, seat0, {21, 20})},
                                    {tower(9, 1, {20, 18})});
    const auto [after, strikes] = effects::unleash(world(), before, seat0, launch, at({20, 20}));
    EXPECT_EQ(strikes, (std::vector<Strike>{on_unit(1, 25, seat0), on_unit(2, 50, seat0), on_structure(9, 40, seat0)}));

    struct Case {
        std::uint32_t id;
        float height;
        Vec2 lands;
    };
    // Units fly straight away from the aim point. Unit 1, east of it, goes from x = 22 to 24.5;
    // the rider, on the +y side, goes from y = 22 to 27, half of its 10 m height.
    for (const Case& c : std::vector<Case>{{1, 5, {24.5f, 20}}, {2, 10, {20, 27}}}) {
        const Unit& u = after.units.at(UnitId{c.id});
        ASSERT_TRUE(u.toss.has_value()) << c.id;
        EXPECT_EQ(u.toss->thrower, seat0);
        EXPECT_EQ(u.toss->from, before.units.at(UnitId{c.id}).position);
        EXPECT_EQ(u.toss->height, c.height) << c.id;
        // The landing point comes out of a direction and a distance in floats, so it is checked
        // within a small tolerance, unlike the height.
        EXPECT_NEAR(sim::map::geometry::length(u.toss->to - c.lands), 0.0f, 1e-4f) << c.id;
        EXPECT_EQ(u.hp, before.units.at(UnitId{c.id}).hp) << "damage lands later";
    }
    EXPECT_FALSE(after.units.at(UnitId{3}).toss.has_value()) << "own units stay";
}

TEST(Effects, LaunchTooWeakToLiftThrowsNobody) {
    // 0.1 hack is 0.05 after armour, a share of 0.0005 of 100 hit points, which at 1 m a share is
    // a throw of half a millimetre. That leaves no toss on the unit, but the strike is still
    // returned.
    const pg::Power launch = power_of({pg::Launch{3, DamageMap{0.1f, 0, 0, 0}, 1}});
    const State before = state_with({unit(1, seat1, {22, 20})});
    const auto [after, strikes] = effects::unleash(world(), before, seat0, launch, at({20, 20}));
    EXPECT_EQ(after, before);
    EXPECT_EQ(strikes.size(), 1u);
}

// ---- recall ----

TEST(Effects, RecallGathersIdleObedientUnitsRingByRing) {
    // Units 2 to 5 each have one reason to stay: an order, a target, a toss, or being of a raised
    // kind. Giving one of them a second reason would hide a broken check.
    Unit busy_order = unit(2, seat0, {35, 35});
    busy_order.order.value = sim::state::Order::Move{{36, 36}};
    Unit busy_target = unit(3, seat0, {35, 35});
    busy_target.target = Target::unit(UnitId{9});
    Unit tossed = unit(4, seat0, {35, 35});
    tossed.toss = sim::state::Toss{{35, 35}, {35, 35}, 90, 95, 105, 1, seat1};
    Unit unbound = unit(5, seat0, {35, 35}, "ghoul");
    // Goals and the engaged flag do not make a unit busy. The walker is gathered, and all three
    // are cleared so that it does not set off again from its new spot.
    Unit walker = unit(6, seat0, {35, 35});
    walker.goal = Vec2{36, 36};
    walker.march_goal = Vec2{37, 37};
    walker.engaged = true;
    Unit first = unit(1, seat0, {30, 30});
    const State before = state_with({first, busy_order, busy_target, tossed, unbound, walker, unit(7, seat1, {31, 31}),
                                     unit(8, seat0, {33, 33})});
    // The candidates stand 13 m or more from the point and are still gathered by Recall{0}.
    const State after = effects::unleash(world(), before, seat0, power_of({pg::Recall{0}}), at({20.5f, 20.5f})).state;

    // Three candidates (1, 6, 8): the point itself, then ring 1 (1.3 m, six
    // spots) taken whole.
    const Unit& u1 = after.units.at(UnitId{1});
    EXPECT_EQ(u1.position, (Vec2{20.5f, 20.5f}));
    // The post moves along with the unit.
    EXPECT_EQ(u1.post, (Vec2{20.5f, 20.5f}));
    const Unit& u6 = after.units.at(UnitId{6});
    // Places are handed out in id order: unit 1 takes the point and unit 6 the first spot of the
    // ring, due east.
    EXPECT_EQ(u6.position, (Vec2{20.5f + 1.3f, 20.5f}));
    EXPECT_EQ(u6.goal, std::nullopt);
    EXPECT_EQ(u6.march_goal, std::nullopt);
    EXPECT_FALSE(u6.engaged);
    const Unit& u8 = after.units.at(UnitId{8});
    EXPECT_NEAR(sim::map::geometry::length(u8.position - Vec2{20.5f, 20.5f}), 1.3f, 1e-5f);
    // Unit 8 gets the second of the six spots, 60 degrees round from the first: y is 20.5 + 1.3 x
    // 0.866, about 21.63.
    EXPECT_NEAR(u8.position.y, 20.5f + 1.3f * std::sin(2 * 3.14159265f / 6), 1e-5f);
    for (std::uint32_t id : {2u, 3u, 4u, 5u, 7u})
        EXPECT_EQ(after.units.at(UnitId{id}), before.units.at(UnitId{id})) << id;
}

TEST(Effects, RecallWithoutGroundMovesNobody) {
    const State before = state_with({unit(1, seat0, {30, 30}), unit(2, seat0, {31, 31})});
    struct Case {
        const char* name;
        Vec2 point;
    };
    // 24 rings of 1.3 m reach 29.9 m, nowhere near the grid from the first
    // point; a point that is not a number lies nowhere.
    for (const Case& c : std::vector<Case>{{"far off the grid", {-100, -100}}, {"not a number", {nan, nan}}}) {
        EXPECT_EQ(effects::unleash(world(), before, seat0, power_of({pg::Recall{0}}), at(c.point)).state, before)
            << c.name;
    }
}

TEST(Effects, RecallLeavesTheSurplusWhereItIs) {
    // From 29.88 m west of the grid only the east spot of the last ring
    // (23 x 1.3 m) lands on open ground.
    std::vector<Unit> units;
    for (std::uint32_t id = 1; id <= 3; ++id) units.push_back(unit(id, seat0, {30, 30}));
    const State before = state_with(units);
    // The spot lies at x = -29.88 + 29.9 = 0.02. On that ring, a spot more than about 2.1 degrees
    // off due east already has x below 0 and is off the grid.
    const State after = effects::unleash(world(), before, seat0, power_of({pg::Recall{0}}), at({-29.88f, 20})).state;
    EXPECT_NEAR(after.units.at(UnitId{1}).position.x, 0.02f, 1e-4f);
    // The lowest id gets the only place; the other two keep their whole state, not just their
    // position.
    EXPECT_EQ(after.units.at(UnitId{1}).position.y, 20.0f);
    EXPECT_EQ(after.units.at(UnitId{2}), before.units.at(UnitId{2}));
    EXPECT_EQ(after.units.at(UnitId{3}), before.units.at(UnitId{3}));
}

// ---- order of effects ----

TEST(Effects, LaterEffectsSeeTheStateBeforeEarlierStrikesLand) {
    // The first blast would kill a unit with 5 hit points many times over, yet the stun and the
    // second blast still reach it, because no strike has been applied in between.
    const pg::Power power = power_of({pg::AreaDamage{2, pg::Affects::Enemies, DamageMap{0, 0, 0, 500}}, pg::Stun{2, 1},
                                      pg::AreaDamage{2, pg::Affects::Enemies, DamageMap{0, 0, 0, 7}}});
    const State before = state_with({unit(1, seat1, {20, 20}, "spear", 5)});
    const auto [after, strikes] = effects::unleash(world(), before, seat0, power, at({20, 20}));
    EXPECT_EQ(after.units.at(UnitId{1}).buffs, (std::vector<Buff>{{BuffEffect{BuffEffect::Stun{}}, 110}}));
    // Strikes come in the order of the effects. They are not merged into one per unit, nor cut
    // down to the 5 hit points the victim has.
    EXPECT_EQ(strikes, (std::vector<Strike>{on_unit(1, 500, seat0), on_unit(1, 7, seat0)}));
}

TEST(Effects, APowerWithoutEffectsChangesNothing) {
    const State before = state_with({unit(1, seat1, {20, 20})});
    const auto [after, strikes] = effects::unleash(world(), before, seat0, power_of({}), at({20, 20}));
    EXPECT_EQ(after, before);
    EXPECT_TRUE(strikes.empty());
}

// ---- faded ----

TEST(Effects, FadedWhenALifetimeHasRunOut) {
    struct Case {
        const char* name;
        std::vector<Buff> buffs;
        bool faded;
    };
    // The check runs at tick 100, and a lifetime ending at exactly 100 is already over while one
    // ending at 101 is not. Other kinds of buff never make a unit fade, however long ago they
    // ended.
    const std::vector<Case> cases{
        {"no buffs", {}, false},
        {"lifetime ends later", {{BuffEffect{BuffEffect::Lifetime{}}, 101}}, false},
        {"lifetime ends now", {{BuffEffect{BuffEffect::Lifetime{}}, 100}}, true},
        {"lifetime ended before", {{BuffEffect{BuffEffect::Lifetime{}}, 3}}, true},
        {"other buffs that ended do not count", {{BuffEffect{BuffEffect::Stun{}}, 3}}, false},
    };
    for (const Case& c : cases) {
        Unit u = unit(1, seat0, {0, 0});
        u.buffs = c.buffs;
        EXPECT_EQ(effects::faded(u, 100), c.faded) << c.name;
    }
}

}  // namespace
