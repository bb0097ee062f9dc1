/*
 * Checks what units do once they fight: blows and shots leave on time, swings wind up or get lost,
 * and attackers out of reach walk. Some tests let a single unit act, others advance the whole
 * state by one tick, which only returns strikes and shots and leaves the damage to the damage
 * ledger. Timing runs on absolute ticks held by the unit, namely when it is ready again and when
 * its swing comes due, so tests can start in the middle of a swing. The last test plays a small
 * battle on the real map and compares its complete list of blows.
 */
#include "sim/systems/fight/fight.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "data/load.h"
#include "data/model/progression/hero.h"
#include "sim/map/geometry.h"
#include "sim/map/map.h"
#include "sim/systems/damage/ledger.h"
#include "builders.h"

namespace {

namespace pm = data::model::progression;
using data::model::GameData;
using data::model::unit::Attack;
using data::model::unit::AttackMode;
using data::model::unit::ModelClass;
using data::model::unit::UnitDef;
using data::model::world::ShotKind;
using sim::Vec2;
using sim::ids::Owner;
using sim::ids::StructureId;
using sim::ids::UnitId;
using sim::spatial::SpatialIndex;
using sim::state::Buff;
using sim::state::BuffEffect;
using sim::state::Order;
using sim::state::Shot;
using sim::state::Stance;
using sim::state::State;
using sim::state::Structure;
using sim::state::StructureKind;
using sim::state::Swing;
using sim::state::Target;
using sim::state::Unit;
using sim::rules::Strike;
using sim::world::World;
namespace fight = sim::systems::fight;
namespace melee = sim::systems::melee;

Attack attack(float range, float reload, float hack, float windup = 0) {
    Attack a;
    a.damage.hack = hack;
    a.reload_s = reload;
    a.range_m = range;
    a.windup_share = windup;
    return a;
}

UnitDef kind(float los, std::optional<std::pair<AttackMode, Attack>> weapon) {
    UnitDef d;
    d.stats.hp = 100;
    d.stats.radius_m = 0.5f;
    d.stats.los_m = los;
    if (weapon) d.stats.attacks[weapon->first] = weapon->second;
    return d;
}

GameData fight_data() {
    GameData data;
    sim_test::toss_rules(data);
    data.rules.combat.projectile_speed_mps = 60;
    data.rules.camps.leash_m = 3;

    data.units["foot"] = kind(10, std::pair{AttackMode::Melee, attack(1, 1, 10)});
    data.units["brute"] = kind(10, std::pair{AttackMode::Melee, attack(1, 2, 20, 0.25f)});
    UnitDef archer = kind(40, std::pair{AttackMode::Ranged, attack(30, 2, 10)});
    archer.model = ModelClass::Archer;
    data.units["archer"] = archer;
    UnitDef mage = archer;
    mage.model = ModelClass::Mage;
    data.units["mage"] = mage;
    // Copied from the archer, model included, so only the named shot sets it apart. The expected
    // axe shows that a shot kind of its own wins over the one that follows from the model.
    UnitDef thrower = archer;
    thrower.shot = ShotKind::Axe;
    data.units["thrower"] = thrower;
    // Stands there; cannot hit back.
    data.units["dummy"] = kind(10, std::nullopt);
    // Splashes at everyone near the struck target.
    Attack sweep = attack(1, 1, 20);
    // Half of the blow's 20 goes to others near the target, so 10 each, and the last value of 0
    // means that nobody is thrown.
    sweep.splash = data::model::unit::Splash{4, 0.5f, 0};
    data.units["sweeper"] = kind(10, std::pair{AttackMode::Melee, sweep});
    // A slam that throws: 10 m per whole share of hit points.
    Attack smash = attack(1, 2, 20, 0.25f);
    smash.splash = data::model::unit::Splash{2, 0.5f, 10};
    data.units["smasher"] = kind(10, std::pair{AttackMode::Melee, smash});
    // At home in the woods: seen for 2 s after each attack.
    UnitDef ranger = kind(10, std::pair{AttackMode::Melee, attack(1, 1, 10)});
    ranger.faction = "sylvan";
    data.units["ranger"] = ranger;
    pm::Faction sylvan;
    sylvan.forest = pm::Forest{};
    sylvan.forest->reveal_after_attack_s = 2;
    data.factions["sylvan"] = sylvan;
    data.units["dragon"] = kind(10, std::nullopt);

    data.structures.tower.radius_m = 1.5f;
    data.structures.gate.radius_m = 3;
    data.structures.gate_tower.radius_m = 2;

    pm::Hero jarl;
    pm::Card thorns;
    // Players hold cards by this power name: the spikes work only in the test that puts "thorns"
    // into a player's cards, although every player here has the hero.
    thorns.power = "thorns";
    thorns.stronghold.effect = pm::Spikes{7};
    jarl.cards = {thorns};
    data.heroes["jarl"] = jarl;
    return data;
}

// Open ground of 1 m cells; one camp clearing at (80, 20).
const World& world() {
    static const World w(fight_data(), sim_test::camp_field(sim_test::open_grid(100)));
    return w;
}

const Owner seat0 = Owner::of_seat(0);
const Owner seat1 = Owner::of_seat(1);

// A target that stands and never fights back.
Unit dummy(std::uint32_t id, Vec2 at, Owner owner = seat1) {
    Unit u = sim_test::unit(id, "dummy", owner, at);
    u.stance = Stance::Hold;
    return u;
}

// The clock starts at 100 by default, so a test can place a swing's start at 95 or a reveal's end
// at 50 in the past, which unsigned ticks could not express from 0.
State field(const std::vector<Unit>& units, std::uint64_t tick = 100) {
    State s = sim_test::field(units, {}, tick);
    s.players.resize(2);
    for (std::uint8_t i = 0; i < 2; ++i) {
        s.players[i].seat = i;
        s.players[i].hero = "jarl";
    }
    return s;
}

Target unit_t(std::uint32_t id) { return Target::unit(UnitId{id}); }


// Only the one unit acts. Its strike or shot comes back beside the changed unit and nothing is
// applied to the target, whose hit points stay as they were.
fight::Acted act_of(const State& s, std::uint32_t id, const melee::Assignment& slots = {}) {
    sim_test::Fighting f(world(), s);
    return fight::act(f.ctx, slots, s.units.at(UnitId{id}));
}

// One tick of fighting, with the strikes applied; the clock moves on.
fight::Outcome tick(State& s) {
    // The outcome returned is the one before damage: out.state still shows the hit points from
    // before the strikes, while s has them applied. Strikes run through the ledger one after
    // another under the old tick, and the clock moves only afterwards. Shots are handed back but
    // not landed, so a target under fire keeps its hit points.
    fight::Outcome out = fight::advance(world(), s);
    sim::systems::damage::Ledger ledger{out.state.units, out.state.structures, {}, {}};
    for (const Strike& st : out.strikes) ledger = sim::systems::damage::hit(std::move(ledger), st, s.tick);
    s = out.state;
    s.units = ledger.units;
    s.structures = ledger.structures;
    ++s.tick;
    return out;
}

// The gap is 29 m of a 30 m range, so the archer can stay where it is and has no goal. It counts
// as engaged on the ticks between shots too, and the shot records where it was fired from, not
// where it lands.
TEST(Fight, ARangedShotLeavesWhenReadyAndFliesItsDistance) {
    State s = field({sim_test::unit(1, "archer", seat0, {20, 20}), dummy(2, {50, 20})});
    // 30 m at 60 m/s: 5 ticks of flight; a 2 s reload: 20 ticks.
    for (std::uint64_t t = 100; t <= 120; ++t) {
        SCOPED_TRACE(t);
        const fight::Outcome out = tick(s);
        const Unit& a = out.state.units.at(UnitId{1});
        EXPECT_TRUE(a.engaged);
        EXPECT_EQ(a.target, unit_t(2));
        EXPECT_FALSE(a.goal);
        EXPECT_TRUE(out.strikes.empty());
        if (t == 100 || t == 120) {
            Shot want;
            want.target = unit_t(2);
            want.at = {20, 20};
            want.fired_at = t;
            want.arrives = t + 5;
            want.damage = 10;
            want.owner = seat0;
            want.kind = ShotKind::Arrow;
            EXPECT_EQ(out.shots, std::vector<Shot>{want});
            EXPECT_EQ(a.ready_at, t + 20);
        } else {
            EXPECT_TRUE(out.shots.empty());
        }
    }
}

TEST(Fight, ShotKindsAndAShotAtPointBlankRange) {
    const std::vector<std::pair<const char*, ShotKind>> cases{
        {"archer", ShotKind::Arrow}, {"mage", ShotKind::Magic}, {"thrower", ShotKind::Axe}};
    for (const auto& [kind, want] : cases) {
        SCOPED_TRACE(kind);
        const State s = field({sim_test::unit(1, kind, seat0, {20, 20}), dummy(2, {20, 20})});
        const auto out = act_of(s, 1);
        ASSERT_TRUE(out.shot);
        EXPECT_EQ(out.shot->kind, want);
        EXPECT_EQ(out.shot->arrives, 101u);  // even 0 m takes a tick
        EXPECT_FALSE(out.strike);
    }
}

TEST(Fight, AWoundUpBlowFallsWhenItsSwingComesDue) {
    State s = field({sim_test::unit(1, "brute", seat0, {20, 20}), dummy(2, {21.5f, 20})});
    // Reload 2 s, wind-up a quarter of it: 5 ticks.
    std::map<std::uint64_t, float> blows;
    for (std::uint64_t t = 100; t <= 125; ++t) {
        SCOPED_TRACE(t);
        const fight::Outcome out = tick(s);
        const Unit& a = out.state.units.at(UnitId{1});
        EXPECT_TRUE(a.engaged);
        EXPECT_EQ(a.target, unit_t(2));
        for (const Strike& st : out.strikes) blows[t] += st.amount;
        // The reload counts from the start of the swing, not from the blow: started at 100, the
        // blow falls at 105 and the next swing starts at 120, so blows stay 20 ticks apart.
        if (t == 100 || t == 120) {
            EXPECT_EQ(a.swing, (Swing{unit_t(2), t, t + 5}));
            EXPECT_EQ(a.ready_at, t + 20);
        } else if (t == 105 || t == 125) {
            EXPECT_FALSE(a.swing);
            // A wound-up melee blow is a slam, even without a splash.
            ASSERT_EQ(out.events.size(), 1u);
            EXPECT_EQ(out.events[0], (sim::event::Event{sim::event::Event::Slam{seat0, UnitId{1}, {21.5f, 20}}}));
        }
    }
    EXPECT_EQ(blows, (std::map<std::uint64_t, float>{{105, 20.0f}, {125, 20.0f}}));
    EXPECT_EQ(s.units.at(UnitId{2}).hp, 60.0f);
}

TEST(Fight, AnUnwoundBlowFallsAtOnceAndAgainAfterTheReload) {
    State s = field({sim_test::unit(1, "foot", seat0, {20, 20}), dummy(2, {21.5f, 20})});
    std::vector<std::uint64_t> at;
    for (std::uint64_t t = 100; t <= 120; ++t) {
        const fight::Outcome out = tick(s);
        if (!out.strikes.empty()) {
            EXPECT_EQ(out.strikes, (std::vector<Strike>{{std::nullopt, unit_t(2), 10, seat0}}));
            at.push_back(t);
        }
        EXPECT_TRUE(out.state.units.at(UnitId{1}).engaged);  // standing at its target while reloading
    }
    EXPECT_EQ(at, (std::vector<std::uint64_t>{100, 110, 120}));
}

// The gap is the distance less 1 m of bodies. A fresh attacker reaches 1 + 0.3 m, so 1.29 is in
// and 1.4 is out. One already engaged gets 0.5 m more, so 1.4 is in and 1.85 is past 1.8. This
// keeps a fight from breaking off whenever the target shifts a little.
TEST(Fight, ReachGraceAndTheEngagedUnitsExtraReach) {
    struct Case {
        const char* name;
        float distance;  // centre to centre; bodies 0.5 m each, reach 1 m
        bool engaged;
        bool strikes;
    };
    const std::vector<Case> cases{
        {"0.29 m past the reach", 2.29f, false, true},
        {"0.4 m past the reach, fresh", 2.4f, false, false},
        {"0.4 m past the reach, engaged on it", 2.4f, true, true},
        {"0.85 m past the reach, engaged on it", 2.85f, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Unit a = sim_test::unit(1, "foot", seat0, {20, 20});
        a.engaged = c.engaged;
        a.target = unit_t(2);
        const auto out = act_of(field({a, dummy(2, {20 + c.distance, 20})}), 1);
        EXPECT_EQ(out.strike.has_value(), c.strikes);
        EXPECT_EQ(out.unit.engaged, c.strikes);
        EXPECT_EQ(out.unit.target, unit_t(2));
        EXPECT_EQ(out.unit.goal.has_value(), !c.strikes);  // out of reach it walks
    }
}

// The swing was due at 103, inside a stun that ends at 105, and is gone from the first stunned
// tick. The time to be ready stays 118, so a stun costs the blow and gives no earlier retry. At
// 105 the stun no longer counts and the unit is engaged again, but the new swing starts only at
// 118 and comes due at 123.
TEST(Fight, AStunLosesTheSwingAndTheNextOneWaitsForTheReload) {
    Unit a = sim_test::unit(1, "brute", seat0, {20, 20});
    a.swing = Swing{unit_t(2), 98, 103};
    a.ready_at = 118;
    a.engaged = true;
    a.target = unit_t(2);
    a.buffs = {Buff{BuffEffect{BuffEffect::Stun{}}, 105}};
    State s = field({a, dummy(2, {21.5f, 20})});
    for (std::uint64_t t = 100; t < 118; ++t) {
        SCOPED_TRACE(t);
        const fight::Outcome out = tick(s);
        const Unit& u = out.state.units.at(UnitId{1});
        EXPECT_TRUE(out.strikes.empty());
        EXPECT_FALSE(u.swing);
        EXPECT_EQ(u.engaged, t >= 105);  // stunned, then waiting at its target
    }
    const fight::Outcome out = tick(s);
    EXPECT_EQ(out.state.units.at(UnitId{1}).swing, (Swing{unit_t(2), 118, 123}));
}

// The target has moved 5 m away, a gap of 4 m, when the swing comes due. The reload is not given
// back: ready_at stays 115. The target is kept too, and the unit walks after it.
TEST(Fight, ASwingThatComesDueOutOfReachIsLost) {
    Unit a = sim_test::unit(1, "brute", seat0, {20, 20});
    a.swing = Swing{unit_t(2), 95, 100};
    a.ready_at = 115;
    a.engaged = true;
    a.target = unit_t(2);
    const auto out = act_of(field({a, dummy(2, {25, 20})}), 1);
    EXPECT_FALSE(out.strike);
    EXPECT_FALSE(out.unit.swing);
    EXPECT_EQ(out.unit.ready_at, 115u);
    EXPECT_FALSE(out.unit.engaged);
    EXPECT_EQ(out.unit.target, unit_t(2));
    ASSERT_TRUE(out.unit.goal);
    EXPECT_NEAR(sim::map::geometry::length(*out.unit.goal - Vec2{25, 20}), 1.95f, 1e-4f);  // a spot on the ring

    // Held while the swing is still winding up, whatever the target does.
    Unit winding = a;
    winding.swing = Swing{unit_t(2), 98, 103};
    const auto held = act_of(field({winding, dummy(2, {25, 20})}), 1);
    EXPECT_EQ(held.unit.swing, winding.swing);
    EXPECT_TRUE(held.unit.engaged);
    EXPECT_FALSE(held.unit.goal);
}

// The order matters here: from x 10 the target is 15 m away, past the sight of 10 m, and only an
// ordered attack keeps it. At x 21.4 the approach at 21.75 is 0.35 m off and counts as reached, so
// the spot is next. Without a slot for its own target the unit heads for the near side of the
// ring, 25 - 1.95 = 23.05.
TEST(Fight, WhereAnAttackerOutOfReachWalks) {
    const Vec2 spot{23.05f, 20};
    const Vec2 approach{21.75f, 20};
    struct Case {
        const char* name;
        std::optional<melee::Placed> slot;
        Vec2 at;
        Vec2 want;
    };
    const std::vector<Case> cases{
        {"its spot", melee::Placed{unit_t(2), {melee::Slot::Spot{spot, std::nullopt}}}, {10, 20}, spot},
        {"the approach first", melee::Placed{unit_t(2), {melee::Slot::Spot{spot, approach}}}, {10, 20},
         approach},
        {"then the spot", melee::Placed{unit_t(2), {melee::Slot::Spot{spot, approach}}}, {21.4f, 20}, spot},
        {"its waiting place", melee::Placed{unit_t(2), {melee::Slot::Wait{{30, 30}}}}, {10, 20}, {30, 30}},
        {"a slot for another target is not used", melee::Placed{unit_t(3), {melee::Slot::Wait{{30, 30}}}},
         {10, 20}, {25 - 1.95f, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Unit a = sim_test::unit(1, "foot", seat0, c.at);
        a.order = Order{Order::Attack{unit_t(2)}};
        melee::Assignment slots;
        if (c.slot) slots[a.id] = *c.slot;
        const auto out = act_of(field({a, dummy(2, {25, 20}), dummy(3, {60, 60})}), 1, slots);
        ASSERT_TRUE(out.unit.goal);
        EXPECT_NEAR(out.unit.goal->x, c.want.x, 1e-4f);
        EXPECT_NEAR(out.unit.goal->y, c.want.y, 1e-4f);
    }
}

// Each unit starts engaged on unit 9, which is not in the state, so the old target and the
// engagement must both be cleared. A post 1 m away is near enough to stay put, 2 m is not. Neutral
// units return whatever their stance says.
TEST(Fight, WithoutATargetUnitsGoHomeOrStay) {
    struct Case {
        const char* name;
        Unit unit;
        std::optional<Vec2> goal;
    };
    const auto with = [](Unit u, Stance stance, std::optional<Vec2> post) {
        u.stance = stance;
        u.post = post;
        u.target = unit_t(9);  // gone
        u.engaged = true;
        return u;
    };
    const std::vector<Case> cases{
        {"defensive, 2 m from its post", with(sim_test::unit(1, "foot", seat0, {20, 20}), Stance::Defensive, Vec2{22, 20}),
         Vec2{22, 20}},
        {"defensive, 1 m from its post", with(sim_test::unit(1, "foot", seat0, {20, 20}), Stance::Defensive, Vec2{21, 20}),
         std::nullopt},
        {"aggressive stays", with(sim_test::unit(1, "foot", seat0, {20, 20}), Stance::Aggressive, Vec2{22, 20}),
         std::nullopt},
        {"neutral goes home", with(sim_test::unit(1, "foot", Owner::neutral(), {20, 20}), Stance::Aggressive, Vec2{22, 20}),
         Vec2{22, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto out = act_of(field({c.unit}), 1);
        EXPECT_EQ(out.unit.goal, c.goal);
        EXPECT_FALSE(out.unit.target);
        EXPECT_FALSE(out.unit.engaged);
    }
}

// The guard stands only 2.5 m from the first target, which is 8.5 m from the post and so past the
// 8 m leash; distance to the guard does not save it. At y 27.5 the target is 7.5 m from the post
// and is kept.
TEST(Fight, ACampGuardDropsATargetBeyondItsLeashAndGoesHome) {
    Unit guard = sim_test::unit(1, "foot", Owner::neutral(), {80, 26});
    guard.post = Vec2{80, 20};
    guard.target = unit_t(2);
    // Leash: clearing 5 m + 3 m round (80, 20).
    const auto gone = act_of(field({guard, dummy(2, {80, 28.5f}, seat0)}), 1);
    EXPECT_FALSE(gone.unit.target);
    EXPECT_EQ(gone.unit.goal, (Vec2{80, 20}));
    const auto kept = act_of(field({guard, dummy(2, {80, 27.5f}, seat0)}), 1);
    EXPECT_EQ(kept.unit.target, unit_t(2));
}

// The search returns the nearest structure by edge, the gate tower at 3 m, without regard to its
// shelter. That pick is then dropped, and there is no second search: the ordinary tower 10 m away
// is in range of the archer but is not shot at.
TEST(Fight, AShelteredGateTowerIsNoTargetAtAll) {
    State s = field({sim_test::unit(1, "archer", seat0, {20, 20})});
    Structure gate;
    gate.id = StructureId{50};
    gate.kind = StructureKind::Gate;
    gate.seat = 1;
    gate.position = {90, 90};
    Structure tower = gate;
    tower.id = StructureId{51};
    tower.kind = StructureKind::GateTower;
    tower.position = {25, 20};
    Structure other = gate;
    other.id = StructureId{52};
    other.kind = StructureKind::Tower;
    other.position = {30, 20};
    for (const Structure& st : {gate, tower, other}) s.structures[st.id] = st;
    const auto out = act_of(s, 1);
    EXPECT_FALSE(out.unit.target);
    EXPECT_FALSE(out.shot);
}

// The healing is half of what the target could still lose: 5 from a blow of 10, but only 2 from a
// target with 4 hit points left. It stops at the full 100, so 98 does not become 103. It is
// applied by the act itself, before any strike reaches the ledger.
TEST(Fight, LifestealHealsByWhatTheBlowCouldTake) {
    struct Case {
        float target_hp;
        float hp;
        float want;
    };
    // A blow of 10 with half of it stolen.
    const std::vector<Case> cases{{100, 50, 55}, {4, 50, 52}, {100, 98, 100}};
    for (const Case& c : cases) {
        Unit a = sim_test::unit(1, "foot", seat0, {20, 20});
        a.hp = c.hp;
        a.buffs = {Buff{BuffEffect{BuffEffect::Lifesteal{0.5f}}, 1000}};
        Unit d = dummy(2, {21.5f, 20});
        d.hp = c.target_hp;
        EXPECT_EQ(act_of(field({a, d}), 1).unit.hp, c.want);
    }
}

// The blow at tick 100 makes the ranger visible for 2 s, 20 ticks, so until 120. The mark is set
// although this map is open ground. While it is still reloading, the old value of 50 stays.
TEST(Fight, AnAttackFromTheWoodsRevealsTheAttacker) {
    Unit a = sim_test::unit(1, "ranger", seat0, {20, 20});
    a.revealed_until = 50;
    const auto out = act_of(field({a, dummy(2, {21.5f, 20})}), 1);
    EXPECT_TRUE(out.strike);
    EXPECT_EQ(out.unit.revealed_until, 120u);
    a.ready_at = 200;  // no blow, no reveal
    EXPECT_EQ(act_of(field({a, dummy(2, {21.5f, 20})}), 1).unit.revealed_until, 50u);
}

TEST(Fight, StrikesOfABlowAtASpikedGateComeSpikesFirstThenSplashThenTheBlow) {
    State s = field({sim_test::unit(1, "sweeper", seat0, {20, 20}), dummy(2, {24, 21}), dummy(3, {40, 40})});
    s.players[1].cards = {"thorns"};
    Structure gate;
    gate.id = StructureId{50};
    gate.kind = StructureKind::Gate;
    gate.seat = 1;
    gate.position = {24, 20};
    gate.hp = 500;
    s.structures[gate.id] = gate;
    // The order is needed because units come before structures: left to choose, the sweeper would
    // go for the dummy 4.1 m away instead of the gate.
    s.units.at(UnitId{1}).order = Order{Order::Attack{Target::structure(gate.id)}};
    const fight::Outcome out = fight::advance(world(), s);
    // The spikes hit the attacker for 7 in the name of the gate's owner. The dummy 1 m from the
    // gate's centre takes half the blow, and the one at (40, 40) is out of the splash.
    const std::vector<Strike> want{
        {std::nullopt, unit_t(1), 7, seat1},
        {std::nullopt, unit_t(2), 10, seat0},
        {std::nullopt, Target::structure(gate.id), 20, seat0},
    };
    EXPECT_EQ(out.strikes, want);
    EXPECT_TRUE(out.events.empty());  // not wound up: no slam
}

// The swing comes due on this very tick. Unit 3 is 1 m from the struck one, inside the 2 m splash,
// and takes half of 20. Throws end whatever the thrown unit was doing, so it is neither engaged
// nor walking afterwards.
TEST(Fight, ASlamThrowsTheUnitsItHurtAfterEveryoneActed) {
    Unit a = sim_test::unit(1, "smasher", seat0, {20, 20});
    a.swing = Swing{unit_t(2), 95, 100};
    a.ready_at = 115;
    a.target = unit_t(2);
    a.engaged = true;
    State s = field({a, dummy(2, {21.5f, 20}), dummy(3, {22.5f, 20})});
    const fight::Outcome out = fight::advance(world(), s);
    EXPECT_EQ(out.strikes, (std::vector<Strike>{{std::nullopt, unit_t(3), 10, seat0},
                                                 {std::nullopt, unit_t(2), 20, seat0}}));
    ASSERT_EQ(out.events.size(), 1u);
    for (const std::uint32_t id : {2u, 3u}) {
        const Unit& thrown = out.state.units.at(UnitId{id});
        ASSERT_TRUE(thrown.toss) << id;
        EXPECT_FALSE(thrown.engaged);
        EXPECT_FALSE(thrown.goal);
    }
    // Shares of 100 hit points, 10 m per share: pushes of 2 m and 1 m, which
    // the toss rules' throw share of one half turns into flights of 1 m and
    // 0.5 m.
    EXPECT_NEAR(sim::map::geometry::length(out.state.units.at(UnitId{2}).toss->to - Vec2{21.5f, 20}), 1.0f, 1e-3f);
    EXPECT_NEAR(sim::map::geometry::length(out.state.units.at(UnitId{3}).toss->to - Vec2{22.5f, 20}), 0.5f, 1e-3f);
}

// ---------------------------------------------------------------------------
// Two small groups on the default map.

constexpr const char* sword = "test_sword";

// Loads the game's real data and builds its real map once. A failed load or build throws with its
// message, so the test fails at the cause and not on an empty world.
const World& default_world() {
    static const World w = [] {
        auto loaded = data::load::load(std::filesystem::path(VARNHOLT_SOURCE_DIR) / "data", {});
        if (!loaded) throw std::runtime_error(loaded.error().message());
        GameData d = loaded->data;
        // Any existing kind serves as a base, as long as there is one. Faction, role, classes,
        // armour and the secondary are emptied and the numbers set by hand, so changes in the
        // game's unit data do not shift the expected blows.
        UnitDef def = d.units.begin()->second;
        def.faction = "";
        def.role.reset();
        def.secondary.reset();
        def.stats.classes.clear();
        def.stats.armor = {};
        def.stats.hp = 100;
        def.stats.radius_m = 0.5f;
        def.stats.los_m = 12;
        def.stats.speed_mps = 4;
        def.stats.attacks.clear();
        def.stats.attacks[AttackMode::Melee] = attack(1, 1, 25);
        d.units[sword] = def;
        auto built = sim::map::build(d);
        if (!built) throw std::runtime_error(built.error().message());
        return World(d, *std::move(built));
    }();
    return w;
}

// An open square of ground round the middle of seat 0's side of the centre.
std::optional<Vec2> open_ground(const World& w, float half) {
    const auto& grid = w.map().grid;
    const auto all_open = [&](Vec2 c) {
        // Samples every half metre, edges included; a point off the map counts as not open.
        for (float y = c.y - half; y <= c.y + half; y += 0.5f)
            for (float x = c.x - half; x <= c.x + half; x += 0.5f) {
                const auto cell = grid.cell_of({x, y});
                if (!cell || grid.terrain_at(cell->column, cell->row).kind != sim::map::grid::Kind::Open) return false;
            }
        return true;
    };
    // Tries the centre first, then goes outward in steps of 2 m up to 58 m in the four directions,
    // so the nearest fitting square is returned. If none fits, the result is empty and the caller
    // must check it.
    for (float r = 0; r < 60; r += 2)
        for (const Vec2 dir : {Vec2{1, 0}, Vec2{0, 1}, Vec2{-1, 0}, Vec2{0, -1}})
            if (const Vec2 c = w.map().centre + dir * r; all_open(c)) return c;
    return std::nullopt;
}

// Seat 0 has units 1 to 3 and seat 1 units 4 and 5, with 10 m between the lines and a sight of 12
// m. Each survives three blows of 25 and dies of the fourth.
TEST(FightScenario, TwoGroupsCloseInFightAndTheSmallerDies) {
    const World& w = default_world();
    const auto ground = open_ground(w, 10);
    ASSERT_TRUE(ground);
    const Vec2 c = *ground;
    State s;
    s.players.resize(4);
    for (std::uint8_t i = 0; i < 4; ++i) s.players[i].seat = i;
    s.phase.value = sim::state::Phase::Battle{};
    std::uint32_t id = 1;
    for (const float y : {-1.5f, 0.0f, 1.5f}) {
        Unit u = sim_test::unit(id++, sword, seat0, c + Vec2{-5, y});
        s.units[u.id] = u;
    }
    for (const float y : {-0.75f, 0.75f}) {
        Unit u = sim_test::unit(id++, sword, seat1, c + Vec2{5, y});
        s.units[u.id] = u;
    }

    // (tick, struck unit, striking seat) of every strike, and of every death.
    using Line = std::tuple<std::uint64_t, std::uint32_t, std::uint8_t>;
    std::vector<Line> log;
    std::vector<Line> deaths;
    std::uint32_t dead_of_seat1 = 0;
    std::uint64_t first_blow = 0;
    std::uint32_t blows = 0;
    // Ends when both units of seat 1 are dead; the cap of 300 ticks keeps a fight that stalls from
    // running for ever.
    for (int n = 0; n < 300 && dead_of_seat1 < 2; ++n) {
        SCOPED_TRACE(s.tick);
        fight::Outcome out = fight::advance(w, s);
        EXPECT_TRUE(out.shots.empty());
        EXPECT_TRUE(out.events.empty());
        for (const auto& [uid, u] : out.state.units) {
            // Everyone always goes for an enemy: all are within sight of
            // each other from the start.
            ASSERT_TRUE(u.target) << uid;
            const auto* aimed = std::get_if<Target::Unit>(&u.target->value);
            ASSERT_TRUE(aimed);
            EXPECT_NE(out.state.units.at(aimed->id).owner, u.owner);
            // Exactly one of the two holds: a unit either stands and fights or has somewhere to
            // walk.
            EXPECT_NE(u.engaged, u.goal.has_value());
        }
        // Each blow is the striker's own target, struck from within reach.
        for (const Strike& st : out.strikes) {
            EXPECT_EQ(st.amount, 25.0f);
            // A strike names only the seat it came from, so the striker is searched for: a unit of
            // that seat, engaged on the same target and ready by this tick. Readiness and
            // positions are read from s, the state before the tick, since the blow has already
            // reset ready_at in the new one. The limit of 2.8 m is 1 m of bodies, 1 m of reach,
            // 0.3 m of grace and 0.5 m for an engaged unit.
            bool found = false;
            for (const auto& [uid, u] : out.state.units)
                if (u.owner == st.source && u.target == st.target && u.engaged && s.units.at(uid).ready_at <= s.tick) {
                    const Unit& victim = s.units.at(std::get<Target::Unit>(st.target.value).id);
                    EXPECT_LE(sim::map::geometry::length(victim.position - s.units.at(uid).position), 2.3f + 0.5f);
                    found = true;
                }
            EXPECT_TRUE(found);
            // Zero stands for no blow yet, which works because the sides start too far apart to
            // strike at tick 0.
            if (first_blow == 0) first_blow = s.tick;
            ++blows;
        }
        sim::systems::damage::Ledger ledger{out.state.units, out.state.structures, {}, {}};
        for (const Strike& st : out.strikes) ledger = sim::systems::damage::hit(std::move(ledger), st, s.tick);
        for (const Strike& st : out.strikes)
            log.push_back({s.tick, std::get<Target::Unit>(st.target.value).id.value, *st.source.seat});
        for (const auto& [u, killer] : ledger.killed) {
            EXPECT_NE(u.owner, killer);
            deaths.push_back({s.tick, u.id.value, *killer.seat});
            dead_of_seat1 += u.owner == seat1 ? 1 : 0;
        }
        s = out.state;
        s.units = ledger.units;
        // Walk each unit toward its goal at 4 m/s.
        for (auto& [uid, u] : s.units) {
            if (!u.goal) continue;
            const Vec2 d = *u.goal - u.position;
            const float len = sim::map::geometry::length(d);
            // Snapping to the goal within one step prevents overshooting, and also keeps a length
            // of zero out of the division.
            u.position = len <= 0.4f ? *u.goal : u.position + d * (0.4f / len);
        }
        ++s.tick;
    }
    // They meet after walking most of the 10 m between them; the pairs that
    // meet first trade blows, the third of seat 0 arrives a tick later and
    // joins on the upper enemy. Blows repeat every second (20 ticks).
    EXPECT_GT(first_blow, 5u);
    EXPECT_LT(first_blow, 20u);
    // Both sides step 0.4 m a tick, so about 2.8 m is left after nine ticks and 2 m after ten,
    // within reach. Unit 4 is struck at 10, 11, 30 and 31 and dies. Unit 5 is struck at 10 and 30
    // and twice at 50, as one of 4's attackers has joined in. It still lands its own blow at 50,
    // because a tick's strikes are all gathered before the damage is applied.
    const std::vector<Line> want{
        {10, 4, 0}, {10, 5, 0}, {10, 1, 1}, {10, 2, 1}, {11, 4, 0},
        {30, 4, 0}, {30, 5, 0}, {30, 1, 1}, {30, 2, 1}, {31, 4, 0},
        {50, 5, 0}, {50, 5, 0}, {50, 2, 1},
    };
    EXPECT_EQ(log, want);
    EXPECT_EQ(deaths, (std::vector<Line>{{31, 4, 0}, {50, 5, 0}}));
    // Both of seat 1 die (four blows of 25 each), and seat 0 is left standing.
    ASSERT_EQ(dead_of_seat1, 2u);
    EXPECT_GE(blows, 8u);
    std::uint32_t alive0 = 0;
    for (const auto& [uid, u] : s.units) alive0 += u.owner == seat0 ? 1 : 0;
    EXPECT_GE(alive0, 1u);
}

}  // namespace
