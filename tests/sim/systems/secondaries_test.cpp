// Secondary abilities: which units have one, what they aim at, when they
// cast, and how the casts of one tick follow each other.
#include "sim/systems/secondaries.h"
#include "builders.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace pg = data::model::progression;
namespace secondaries = sim::systems::secondaries;
using data::model::GameData;
using data::model::unit::AttackMode;
using data::model::unit::DamageMap;
using data::model::unit::Secondary;
using data::model::unit::SecondaryAim;
using data::model::unit::UnitDef;
using sim::Vec2;
using sim::event::Event;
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
using sim::world::World;

const Owner seat0 = Owner::of_seat(0);
const Owner seat1 = Owner::of_seat(1);

pg::Power power(pg::PowerTarget target, std::vector<pg::Effect> effects) {
    pg::Power p;
    // Differs on purpose from the keys the powers are stored under. The expected events carry the
    // key, such as "mend", so an event that took this name instead would fail.
    p.name = "Shown";
    p.target = target;
    p.effects = std::move(effects);
    return p;
}

// A range of 0 leaves the kind without any attack, which suits abilities that do not depend on the
// reach of a weapon.
UnitDef kind(std::optional<Secondary> secondary, float range_m = 0) {
    UnitDef def;
    def.stats.hp = 100;
    def.stats.radius_m = 0.5f;
    if (range_m > 0) {
        data::model::unit::Attack attack;
        attack.range_m = range_m;
        def.stats.attacks[AttackMode::Ranged] = attack;
        // The map holds a copy of the bow by now, so the same variable can be reused for a 1 m
        // melee attack. With two ranges present, the reach tests can tell whether the longest one
        // is used.
        attack.range_m = 1;
        def.stats.attacks[AttackMode::Melee] = attack;
    }
    def.secondary = std::move(secondary);
    return def;
}

// 10 ticks a second; every kind has 100 hp and a 0.5 m body.
// healer: heals the most wounded (own-unit power, half its maximum).
// slinger: 5 m bow, bolts its target (enemy-unit power, 10 divine).
// pelter: 5 m bow, hails at its target's place (point power, 7 divine in 1 m).
// shouter: roars where it fights (point power, 1 s stun of enemies in 3 m).
// warden: wards itself while it fights (own-unit power, +5 armour).
// broken: its ability names a power the data lacks. spear: no ability.
GameData secondaries_data() {
    GameData data;
    data.rules.simulation.tick_hz = 10;
    // The number after the power's name is the charge needed for a cast. The timer gains the
    // length of a tick each time, 0.1 here, so a need of 2 fills in twenty ticks.
    data.units["healer"] = kind(Secondary{"mend", 2, SecondaryAim::Wounded});
    data.units["slinger"] = kind(Secondary{"bolt", 1, SecondaryAim::Target}, 5);
    data.units["pelter"] = kind(Secondary{"hail", 1, SecondaryAim::Target}, 5);
    data.units["shouter"] = kind(Secondary{"roar", 1, SecondaryAim::Caster});
    data.units["warden"] = kind(Secondary{"ward", 1, SecondaryAim::Caster});
    data.units["broken"] = kind(Secondary{"missing", 1, SecondaryAim::Target}, 5);
    data.units["spear"] = kind(std::nullopt);
    data.powers["mend"] = power(pg::PowerTarget::OwnUnit, {pg::Heal{0, pg::Affects::Own, 0.5f, 0}});
    data.powers["bolt"] =
        power(pg::PowerTarget::EnemyUnit, {pg::AreaDamage{0, pg::Affects::Enemies, DamageMap{0, 0, 0, 10}}});
    data.powers["hail"] = power(pg::PowerTarget::Point, {pg::AreaDamage{1, pg::Affects::Enemies, DamageMap{0, 0, 0, 7}}});
    data.powers["roar"] = power(pg::PowerTarget::Point, {pg::Stun{3, 1}});
    data.powers["ward"] = power(pg::PowerTarget::OwnUnit, {pg::ArmorBuff{0, pg::Affects::Own, 5, 1}});
    data.structures.tower.radius_m = 2;
    return data;
}

const World& world() { return sim_test::world_of<secondaries_data>(); }

// The default charge of 5 is above every need in the data, so a unit is ready to cast unless a
// test lowers it.
Unit unit(std::uint32_t id, Owner owner, Vec2 at, std::string kind, float hp = 100, float mana = 5) {
    Unit u = sim_test::unit(id, std::move(kind), owner, at, hp);
    u.secondary_timer = mana;
    return u;
}

// Wraps the units in a battle at tick 100 with no strikes or events yet, the form that cast takes
// in and hands back. Tests can therefore compare the states before and after, or feed one result
// into the next cast.
secondaries::Running running(std::vector<Unit> units) {
    State state;
    state.tick = 100;
    state.phase.value = sim::state::Phase::Battle{};
    for (std::uint8_t seat = 0; seat < 4; ++seat) {
        sim::state::PlayerState p;
        p.seat = seat;
        state.players.push_back(p);
    }
    for (Unit& u : units) state.units[u.id] = std::move(u);
    Structure tower;
    tower.id = StructureId{40};
    tower.kind = StructureKind::Tower;
    tower.seat = 1;
    // 8 m from a caster at (10, 10). With its radius of 2 m the edge is 6 m away, within the 6.5 m
    // reach of the bows, so a refusal to aim at it cannot be put down to distance.
    tower.position = {18, 10};
    tower.hp = 500;
    state.structures[tower.id] = tower;
    // Above the ids in use here, the tower's 40 being the largest, so a newly given id cannot
    // clash with one of them.
    state.next_id = 50;
    return secondaries::Running{std::move(state), {}, {}};
}

// The place is part of the event even when a unit is named as the target. The target stays empty
// for powers aimed at a point.
Event cast_event(Owner owner, std::uint32_t caster, std::string power, Vec2 at, std::optional<std::uint32_t> target) {
    std::optional<UnitId> t;
    if (target) t = UnitId{*target};
    return Event::UnitCast{owner, UnitId{caster}, std::move(power), at, t};
}

// Takes the unit by value and returns the changed copy. It sets the target but not the engaged
// flag, which the caster tests treat as a separate reason to fight.
Unit targeting(Unit u, Target t) {
    u.target = t;
    return u;
}

// ---- secondary ----

TEST(Secondaries, AnAbilityNeedsAKnownKindAndAKnownPower) {
    // The kind "broken" does have an ability in its definition, but the power it names is not in
    // the data. Null is expected all the same, so callers may rely on a returned ability having
    // its power.
    struct Case {
        std::string kind;
        const char* power;  // null: no ability
    };
    for (const Case& c : std::vector<Case>{{"healer", "mend"}, {"broken", nullptr}, {"spear", nullptr}, {"ghost", nullptr}}) {
        const Secondary* s = secondaries::secondary(world(), unit(1, seat0, {0, 0}, c.kind));
        if (c.power) {
            ASSERT_NE(s, nullptr) << c.kind;
            EXPECT_EQ(s->power, c.power);
        } else {
            EXPECT_EQ(s, nullptr) << c.kind;
        }
    }
}

// ---- aims ----

TEST(Secondaries, HealerAimsAtTheMostWoundedOwnUnitNearby) {
    // Wounded means strictly below three quarters of the maximum, and the healer itself is a
    // candidate. Distance is taken between centres with no allowance for the bodies: 18 - 10 = 8 m
    // counts, 8.01 m does not.
    struct Case {
        const char* name;
        std::vector<Unit> others;  // besides the healer, unit 1 at (10, 10)
        float healer_hp;
        std::optional<std::uint32_t> healed;  // none: no cast
    };
    const std::vector<Case> cases{
        {"heals itself when it is the most wounded", {unit(2, seat0, {11, 10}, "spear", 70)}, 50, 1},
        {"a tie goes to the smaller id", {unit(3, seat0, {11, 10}, "spear", 40), unit(2, seat0, {9, 10}, "spear", 40)}, 100, 2},
        {"the smaller share wins", {unit(2, seat0, {11, 10}, "spear", 60), unit(3, seat0, {9, 10}, "spear", 30)}, 100, 3},
        {"exactly three quarters is not wounded", {unit(2, seat0, {11, 10}, "spear", 75)}, 75, std::nullopt},
        {"an enemy is never healed", {unit(2, seat1, {11, 10}, "spear", 5)}, 100, std::nullopt},
        {"8 m away still counts", {unit(2, seat0, {18, 10}, "spear", 10)}, 100, 2},
        {"farther does not", {unit(2, seat0, {18.01f, 10}, "spear", 10)}, 100, std::nullopt},
    };
    for (const Case& c : cases) {
        std::vector<Unit> units = c.others;
        // The charge is exactly what "mend" needs, so the cases with a cast also show that
        // reaching the need is enough.
        units.push_back(unit(1, seat0, {10, 10}, "healer", c.healer_hp, 2));
        const secondaries::Running before = running(units);
        const secondaries::Running after = secondaries::cast(world(), before, UnitId{1});
        if (!c.healed) {
            // Comparing the whole state covers the timer as well. A healer that finds nobody to
            // heal must not spend its charge.
            EXPECT_EQ(after.state, before.state) << c.name << ": the charge is kept";
            EXPECT_TRUE(after.events.empty()) << c.name;
            continue;
        }
        const Unit& healed = after.state.units.at(UnitId{*c.healed});
        EXPECT_EQ(after.events, (std::vector<Event>{cast_event(seat0, 1, "mend", healed.position, *c.healed)})) << c.name;
        // Half of the maximum is 50 points, so a unit at 30 ends at 80. The bound of 100 keeps the
        // expectation right for a patient that the heal would overfill.
        EXPECT_FLOAT_EQ(healed.hp, std::min(before.state.units.at(healed.id).hp + 50.0f, 100.0f)) << c.name;
        EXPECT_EQ(after.state.units.at(UnitId{1}).secondary_timer, 0.0f) << c.name;
    }
}

// A target at x = 17 is 7 m away, and less its own 0.5 m body that is exactly 6.5 m, so the limit
// is included. At 17.01 the gap is 6.51 m and nothing is cast.
TEST(Secondaries, TargetAbilitiesAimAtWhatTheUnitAttacksWithinReach) {
    // Reach: the longest bow (5 m) + the body (0.5 m) + 1 m = 6.5 m from the
    // caster's centre to the target's edge.
    struct Case {
        const char* name;
        std::string caster_kind;
        Target target;
        std::vector<Unit> others;
        // The strikes are compared in full, including the target, the damage and the seat they
        // come from. An empty list also tells the loop to expect an unchanged state and no events.
        std::vector<Strike> strikes;  // empty: no cast
        Vec2 at;
        // Stays empty for the hail on the tower: a point power records the place it falls on,
        // while its strike still names the structure it hits.
        std::optional<std::uint32_t> aimed;
    };
    const Target enemy = Target::unit(UnitId{2});
    const Target tower = Target::structure(StructureId{40});
    const std::vector<Case> cases{
        {"an enemy unit at the edge of reach",
         "slinger",
         enemy,
         {unit(2, seat1, {17, 10}, "spear")},
         {{std::nullopt, enemy, 10, seat0}},
         {17, 10},
         2},
        {"an enemy unit just out of reach", "slinger", enemy, {unit(2, seat1, {17.01f, 10}, "spear")}, {}, {}, {}},
        {"an own unit is not hostile", "slinger", enemy, {unit(2, seat0, {12, 10}, "spear")}, {}, {}, {}},
        {"a target that is gone", "slinger", enemy, {}, {}, {}, {}},
        {"an enemy-unit power never aims at a structure", "slinger", tower, {}, {}, {}, {}},
        {"a point power aims at the structure's place",
         "pelter",
         tower,
         {},
         {{std::nullopt, tower, 7, seat0}},
         {18, 10},
         std::nullopt},
    };
    for (const Case& c : cases) {
        std::vector<Unit> units = c.others;
        units.push_back(targeting(unit(1, seat0, {10, 10}, c.caster_kind), c.target));
        const secondaries::Running before = running(units);
        const secondaries::Running after = secondaries::cast(world(), before, UnitId{1});
        EXPECT_EQ(after.strikes, c.strikes) << c.name;
        if (c.strikes.empty()) {
            EXPECT_EQ(after.state, before.state) << c.name;
            EXPECT_TRUE(after.events.empty()) << c.name;
        } else {
            // Read from the same data the cast uses, so the table need not repeat which power
            // belongs to which kind.
            const std::string ability = world().data().units.at(c.caster_kind).secondary->power;
            EXPECT_EQ(after.events, (std::vector<Event>{cast_event(seat0, 1, ability, c.at, c.aimed)})) << c.name;
        }
    }
}

// Being engaged or having a target is enough by itself, and one case covers each. Both abilities
// happen at the caster's place, but only the own-unit power also names the caster as its target.
TEST(Secondaries, CasterAbilitiesFireOnlyWhileTheUnitFights) {
    struct Case {
        const char* name;
        std::string kind;
        bool engaged;
        std::optional<Target> target;
        std::optional<Event> event;
    };
    const Target foe = Target::unit(UnitId{2});
    const std::vector<Case> cases{
        {"idle: no cast", "shouter", false, std::nullopt, std::nullopt},
        {"engaged", "shouter", true, std::nullopt, cast_event(seat0, 1, "roar", {10, 10}, std::nullopt)},
        {"with a target", "shouter", false, foe, cast_event(seat0, 1, "roar", {10, 10}, std::nullopt)},
        {"an own-unit power aims at the caster", "warden", true, std::nullopt, cast_event(seat0, 1, "ward", {10, 10}, 1)},
    };
    for (const Case& c : cases) {
        Unit caster = unit(1, seat0, {10, 10}, c.kind);
        caster.engaged = c.engaged;
        caster.target = c.target;
        // The enemy stands 1 m away in every case, the idle one included. The missing cast there
        // comes from the caster not fighting, not from an empty field.
        const secondaries::Running before = running({caster, unit(2, seat1, {11, 10}, "spear")});
        const secondaries::Running after = secondaries::cast(world(), before, UnitId{1});
        if (!c.event) {
            EXPECT_EQ(after.state, before.state) << c.name;
            EXPECT_TRUE(after.events.empty()) << c.name;
        } else {
            EXPECT_EQ(after.events, std::vector<Event>{*c.event}) << c.name;
        }
    }
}

// ---- readiness ----

TEST(Secondaries, NoCastWithoutFullChargeWhileStunnedOrForAMissingUnit) {
    // Each caster here lacks just one condition. This one fights but has 0.9 of the 1 it needs,
    // and the next two copy it and fill the charge, so that the stun or the toss is all that stops
    // them.
    Unit low = unit(1, seat0, {10, 10}, "shouter", 100, 0.9f);
    low.engaged = true;
    Unit stunned = low;
    stunned.secondary_timer = 1;
    // Ends one tick after the current tick 100, so it still holds.
    stunned.buffs = {Buff{BuffEffect{BuffEffect::Stun{}}, 101}};
    Unit tossed = low;
    tossed.secondary_timer = 1;
    tossed.toss = sim::state::Toss{{10, 10}, {10, 10}, 90, 95, 101, 1, seat1};
    // Has a full charge and an enemy 1 m away, well within its bow's reach. The missing power is
    // what prevents the cast.
    Unit broken = targeting(unit(1, seat0, {10, 10}, "broken"), Target::unit(UnitId{2}));
    struct Case {
        const char* name;
        Unit caster;
        UnitId id;
    };
    // The last case asks for id 9, which is not among the units. The call must hand back its input
    // and not fail on the lookup.
    for (const Case& c : std::vector<Case>{{"short of charge", low, UnitId{1}},
                                           {"stunned", stunned, UnitId{1}},
                                           {"still lying after a throw", tossed, UnitId{1}},
                                           {"a power the data lacks", broken, UnitId{1}},
                                           {"not on the field", low, UnitId{9}}}) {
        const secondaries::Running before = running({c.caster, unit(2, seat1, {11, 10}, "spear")});
        const secondaries::Running after = secondaries::cast(world(), before, c.id);
        EXPECT_EQ(after.state, before.state) << c.name;
        EXPECT_TRUE(after.events.empty()) << c.name;
        EXPECT_TRUE(after.strikes.empty()) << c.name;
    }
}

TEST(Secondaries, CastsOfOneTickFollowEachOtherInIdOrder) {
    // Unit 1 roars first and stuns unit 2, which then cannot roar. Unit 3's
    // bolt will kill unit 4, and unit 4 still bolts back: strikes land only
    // after every cast. Earlier strikes and events are kept.
    Unit roar0 = unit(1, seat0, {10, 10}, "shouter");
    roar0.engaged = true;
    Unit roar1 = unit(2, seat1, {11, 10}, "shouter");
    roar1.engaged = true;
    // These two are 3 m apart, within each other's reach, and about 28 m from the shouters. The
    // roar, which covers 3 m, cannot touch them, and the pairs do not influence each other.
    const Unit bolt0 = targeting(unit(3, seat0, {30, 30}, "slinger"), Target::unit(UnitId{4}));
    const Unit bolt1 = targeting(unit(4, seat1, {33, 30}, "slinger", 5), Target::unit(UnitId{3}));
    secondaries::Running tick = running({roar0, roar1, bolt0, bolt1});
    // Put in before the first cast to show that cast appends to the lists it receives and does not
    // start them afresh.
    const Strike earlier{std::nullopt, Target::unit(UnitId{3}), 1, seat1};
    tick.strikes = {earlier};
    tick.events = {Event::BattleStarted{}};
    // Each cast works on the result of the one before, which is how the stun from unit 1 reaches
    // unit 2 in the same tick. Running the ids in another order would change who gets to roar.
    for (std::uint32_t id = 1; id <= 4; ++id) tick = secondaries::cast(world(), std::move(tick), UnitId{id});

    // Unit 2 has no entry: it was already stunned when its turn came. The other casts follow in
    // the order of their ids, behind the event that was there first.
    EXPECT_EQ(tick.events, (std::vector<Event>{Event::BattleStarted{}, cast_event(seat0, 1, "roar", {10, 10}, std::nullopt),
                                               cast_event(seat0, 3, "bolt", {33, 30}, 4),
                                               cast_event(seat1, 4, "bolt", {30, 30}, 3)}));
    EXPECT_EQ(tick.strikes, (std::vector<Strike>{earlier, {std::nullopt, Target::unit(UnitId{4}), 10, seat0},
                                                 {std::nullopt, Target::unit(UnitId{3}), 10, seat1}}));
    EXPECT_EQ(tick.state.units.at(UnitId{2}).secondary_timer, 5.0f) << "the stunned unit keeps its charge";
    for (std::uint32_t id : {1u, 3u, 4u}) EXPECT_EQ(tick.state.units.at(UnitId{id}).secondary_timer, 0.0f) << id;
    // The bolt for 10 is recorded but not yet taken off. That is why unit 4, with 5 points left,
    // could still cast in its turn.
    EXPECT_EQ(tick.state.units.at(UnitId{4}).hp, 5.0f);
}

// Charging comes before casting and is cut at the need. The warden goes from 0.95 to 1.05, is held
// at 1 and casts in the same tick; were casting done first, it would have to wait for the next
// one.
TEST(Secondaries, ATickChargesEveryAbilityThenTheReadyCast) {
    // The warden fills up this tick and wards itself; the healer is full but
    // finds nobody wounded and keeps its charge; the shouter does not fight
    // and stays at its need; units without an ability hold no charge.
    Unit warden = unit(1, seat0, {10, 10}, "warden", 100, 0.95f);
    warden.engaged = true;
    const Unit healer = unit(2, seat0, {20, 10}, "healer", 100, 1.95f);
    const Unit filling = unit(3, seat0, {30, 10}, "healer", 100, 0.5f);
    // Starts far above its need of 1, which shows that the cut also lowers a charge that is
    // already too high.
    const Unit shouter = unit(4, seat1, {40, 10}, "shouter", 100, 7);
    const Unit spear = unit(5, seat1, {50, 10}, "spear", 100, 3);
    const Unit broken = unit(6, seat1, {60, 10}, "broken", 100, 3);
    // Takes a bare state, unlike cast, so the tick begins with empty lists and what they hold
    // afterwards comes from this call.
    const secondaries::Running tick =
        secondaries::advance(world(), running({warden, healer, filling, shouter, spear, broken}).state);

    EXPECT_EQ(tick.events, (std::vector<Event>{cast_event(seat0, 1, "ward", {10, 10}, 1)}));
    EXPECT_TRUE(tick.strikes.empty());
    const auto charge = [&](std::uint32_t id) { return tick.state.units.at(UnitId{id}).secondary_timer; };
    EXPECT_EQ(charge(1), 0.0f);
    EXPECT_EQ(charge(2), 2.0f);
    // An exact comparison works because the expected value is formed from the same starting charge
    // and tick length; a written 0.6 might differ in its last bit.
    EXPECT_EQ(charge(3), 0.5f + world().dt());
    EXPECT_EQ(charge(4), 1.0f);
    // The spear has no ability and the broken kind names an unknown power. Both are treated alike,
    // and the 3 they started with is wiped.
    EXPECT_EQ(charge(5), 0.0f);
    EXPECT_EQ(charge(6), 0.0f);
}

}  // namespace
