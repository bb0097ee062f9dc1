/*
 * Checks how a fighter picks whom to attack, using hand-placed units whose outcome can be worked
 * out from their coordinates. A shared world supplies unit kinds, terrain and one camp, and small
 * states built on it go to the target search, the reach check or the full choice. The full choice
 * returns an order along with an optional target, because picking can also rewrite or end the
 * order. It depends on what the unit carries over from before, such as target, goal and stuck
 * ticks, so several tests change one such field and choose again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "sim/systems/fight/fight.h"
#include "builders.h"

namespace {

using data::model::GameData;
using data::model::unit::Attack;
using data::model::unit::AttackMode;
using data::model::unit::UnitDef;
using sim::Vec2;
using sim::ids::Owner;
using sim::ids::StructureId;
using sim::ids::UnitId;
using sim::spatial::SpatialIndex;
using sim::state::Order;
using sim::state::Stance;
using sim::state::State;
using sim::state::Structure;
using sim::state::StructureKind;
using sim::state::Target;
using sim::state::Unit;
using sim::world::World;
namespace fight = sim::systems::fight;
namespace melee = sim::systems::melee;
namespace targets = sim::systems::fight::targets;

Attack attack(float range, float min_range = 0) {
    Attack a;
    a.damage.hack = 10;
    a.reload_s = 1;
    a.range_m = range;
    a.min_range_m = min_range;
    return a;
}

// Bodies are 0.5 m in radius, so the gap between two units is their centre distance less 1 m,
// while the distance from a unit to another's edge is the centre distance less 0.5 m.
UnitDef kind(float los) {
    UnitDef d;
    d.stats.hp = 100;
    d.stats.radius_m = 0.5f;
    d.stats.los_m = los;
    return d;
}

GameData choice_data() {
    GameData data;
    data.rules.simulation.tick_hz = 10;
    data.rules.camps.leash_m = 3;
    UnitDef foot = kind(10);
    foot.stats.attacks[AttackMode::Melee] = attack(1);
    data.units["foot"] = foot;
    UnitDef archer = kind(12);
    archer.stats.attacks[AttackMode::Ranged] = attack(8, 2);
    data.units["archer"] = archer;
    // Both weapons, and a faction at home in the woods.
    UnitDef skirm = kind(10);
    skirm.faction = "sylvan";
    skirm.stats.attacks[AttackMode::Melee] = attack(1);
    skirm.stats.attacks[AttackMode::Ranged] = attack(8);
    data.units["skirm"] = skirm;
    data::model::progression::Faction sylvan;
    sylvan.forest = data::model::progression::Forest{};
    sylvan.forest->edge_band_m = 3;
    data.factions["sylvan"] = sylvan;

    // Unequal radii let a test tell the nearest edge from the nearest centre: a gate 12 m away has
    // its edge at 9 m, a tower 11 m away at 9.5 m.
    data.structures.tower.radius_m = 1.5f;
    data.structures.gate.radius_m = 3;
    data.structures.gate_tower.radius_m = 2;
    return data;
}

// Open ground of 1 m cells with a wood at x 10..29, y 60..79; one camp
// clearing at (80, 20).
const World& world() {
    // Built on the first call and shared by the tests; being const, it cannot carry changes from
    // one test into the next.
    static const World w = [] {
        using sim::map::grid::Kind;
        std::vector<sim::map::grid::Terrain> cells(100 * 100, {Kind::Open, 0});
        // Cells lie row after row, so cell (x, y) is at y * 100 + x: the wood's first cell (10,
        // 60) is at 6010.
        for (int y = 60; y < 80; ++y)
            for (int x = 10; x < 30; ++x) cells[static_cast<std::size_t>(y * 100 + x)] = {Kind::Woods, 0};
        return World(choice_data(), sim_test::camp_field(*sim::map::grid::Grid::from_cells(std::move(cells), 100, 1.0f)));
    }();
    return w;
}

const Owner seat0 = Owner::of_seat(0);
const Owner seat1 = Owner::of_seat(1);

// Sets only the flag, wherever the unit stands: in the first Acquire case the hidden unit is on
// open ground at (31, 30) and is passed over all the same.
Unit hidden(Unit u) {
    u.in_woods = true;
    return u;
}

State field(const std::vector<Unit>& units, const std::vector<Structure>& structures = {}) {
    State s = sim_test::field(units, structures);
    s.players.resize(2);
    s.players[1].seat = 1;
    return s;
}

Target unit_t(std::uint32_t id) { return Target::unit(UnitId{id}); }
Target structure_t(std::uint32_t id) { return Target::structure(StructureId{id}); }


// The unit 1's choice in this state.
fight::Choice choose(const State& s, const melee::Assignment& slots = {}) {
    // The context belongs to f, so f has to outlive the call. It is built anew each time, so tests
    // may edit the state between two choices. The state must hold a unit 1.
    sim_test::Fighting f(world(), s);
    return fight::pick_target(f.ctx, slots, s.units.at(UnitId{1}));
}

// Units come before structures whatever the distance: one at 6 m wins over a tower at 1 m. In the
// first case 11 and 12 both stand 3 m away, so the id decides.
TEST(Acquire, NearestFairTargetInSight) {
    struct Case {
        const char* name;
        Unit seeker;
        std::vector<Unit> others;
        std::vector<Structure> structures;
        std::optional<Target> except;
        std::optional<Target> want;
    };
    const Unit a = sim_test::unit(1, "foot", seat0, {30, 30});
    // The leash circle is 5 m of clearing plus 3 m round (80, 20): a seeker at y 28.5 is 8.5 m out
    // and gets nothing, one at y 27.5 is 7.5 m out and draws the guard. Both are within 10 m of
    // the guard, so the leash alone decides.
    const Unit guard_ = [] {
        Unit g = sim_test::unit(30, "foot", Owner::neutral(), {80, 21});
        g.post = Vec2{80, 20};
        return g;
    }();
    const std::vector<Case> cases{
        {"a tie goes to the smaller id, hidden and friendly units are passed over", a,
         {sim_test::unit(12, "foot", seat1, {33, 30}), sim_test::unit(11, "foot", seat1, {27, 30}),
          hidden(sim_test::unit(10, "foot", seat1, {31, 30})), sim_test::unit(9, "foot", seat0, {30.5f, 30})},
         {}, std::nullopt, unit_t(11)},
        {"the excluded unit is passed over", a,
         {sim_test::unit(12, "foot", seat1, {33, 30}), sim_test::unit(11, "foot", seat1, {27, 30})}, {}, unit_t(11), unit_t(12)},
        {"beyond sight is out", a, {sim_test::unit(11, "foot", seat1, {40.5f, 30})}, {}, std::nullopt, std::nullopt},
        {"a unit beats a nearer tower", a, {sim_test::unit(11, "foot", seat1, {36, 30})},
         {sim_test::structure(50, StructureKind::Tower, 1, {31, 30})}, std::nullopt, unit_t(11)},
        {"with no unit, the enemy structure with the nearest edge", a, {},
         {sim_test::structure(50, StructureKind::Tower, 1, {41, 30}), sim_test::structure(51, StructureKind::Gate, 1, {30, 42}),
          sim_test::structure(52, StructureKind::Tower, 0, {31, 30}),
          sim_test::structure(53, StructureKind::Tower, 1, {32, 30}, false)},
         std::nullopt, structure_t(51)},
        {"a sheltered gate tower is still the nearest structure", a, {},
         {sim_test::structure(50, StructureKind::Gate, 1, {90, 90}), sim_test::structure(51, StructureKind::GateTower, 1, {33, 30}),
          sim_test::structure(52, StructureKind::Tower, 1, {35, 30})},
         std::nullopt, structure_t(51)},
        {"the neutral side never picks a structure", sim_test::unit(1, "foot", Owner::neutral(), {30, 30}), {},
         {sim_test::structure(50, StructureKind::Tower, 1, {32, 30})}, std::nullopt, std::nullopt},
        {"a camp guard is not drawn out from beyond its leash", sim_test::unit(1, "foot", seat0, {80, 28.5f}), {guard_}, {},
         std::nullopt, std::nullopt},
        {"a camp guard is drawn out from within its leash", sim_test::unit(1, "foot", seat0, {80, 27.5f}), {guard_}, {},
         std::nullopt, unit_t(30)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Unit> units = c.others;
        units.push_back(c.seeker);
        const State s = field(units, c.structures);
        sim_test::Fighting f(world(), s);
        EXPECT_EQ(fight::acquire_except(f.ctx, c.seeker, 10, c.except), c.want);
    }
}

// The gap is the distance less both radii, and a melee reach of 1 m gets 0.3 m of grace plus the
// slack. At 2.29 m the gap of 1.29 fits in 1.3, at 2.35 m it does not, and at 2.75 m with slack
// 1.75 fits in 1.8. A kind missing from the unit data, the ghost, yields no attack.
TEST(UsableWithin, TheFirstAttackWhoseRangeTakesInTheGap) {
    struct Case {
        const char* kind;
        float distance;  // centre to centre; both bodies 0.5 m
        float slack;
        bool in_woods;
        std::optional<AttackMode> want;
    };
    const std::vector<Case> cases{
        {"foot", 2.29f, 0, false, AttackMode::Melee},   // 0.3 m of grace past a 1 m reach
        {"foot", 2.35f, 0, false, std::nullopt},
        {"foot", 2.75f, 0.5f, false, AttackMode::Melee},  // an engaged unit's extra half metre
        {"archer", 2.5f, 0, false, std::nullopt},          // inside the minimum range
        {"archer", 9.0f, 0, false, AttackMode::Ranged},
        {"archer", 9.1f, 0, false, std::nullopt},          // no grace for a long reach
        {"skirm", 1.5f, 0, false, AttackMode::Melee},      // melee comes first
        {"skirm", 6.0f, 0, false, AttackMode::Ranged},
        {"skirm", 6.0f, 0, true, std::nullopt},            // deep in the woods: melee only
        {"skirm", 1.5f, 0, true, AttackMode::Melee},
        {"ghost", 1.0f, 0, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " at " + std::to_string(c.distance));
        Unit a = sim_test::unit(1, c.kind, seat0, {20, 70});
        // Every case stands at (20, 70), 10 m inside the wood, so it is this flag and not the
        // terrain alone that takes the ranged attack away.
        a.in_woods = c.in_woods;
        const Unit t = sim_test::unit(2, "foot", seat1, {20 + c.distance, 70});
        const State s = field({a, t});
        const auto p = targets::profile(world(), s, Target::unit(t.id));
        const auto got = fight::usable_within(world(), s, a, *p, c.slack);
        ASSERT_EQ(got.has_value(), c.want.has_value());
        if (got) {
            EXPECT_EQ(got->mode, *c.want);
            // Compares addresses: the result must point at the attack in the world's own data, not
            // at a copy, so it is valid only as long as the world.
            EXPECT_EQ(got->attack, &world().data().units.at(c.kind).stats.attacks.at(*c.want));
        }
    }
}

// The old target is kept although unit 12 is only 3 m away. The limit is sight plus 4 m, measured
// to the edge: at y 45 the edge is 14.5 m off, past 14, and the search then finds 12. The order
// survives both choices.
TEST(PickTarget, AttackMoveKeepsItsTargetUpToFourMetresBeyondSight) {
    Unit a = sim_test::unit(1, "foot", seat0, {30, 30});
    a.order = Order{Order::AttackMove{{30, 90}}};
    a.target = unit_t(11);
    State s = field({a, sim_test::unit(11, "foot", seat1, {30, 44}), sim_test::unit(12, "foot", seat1, {30, 33})});
    EXPECT_EQ(choose(s), (fight::Choice{a.order, unit_t(11)}));  // edge 13.5 of 14
    s.units.at(UnitId{11}).position = {30, 45};
    EXPECT_EQ(choose(s), (fight::Choice{a.order, unit_t(12)}));
}

// Unit 12 is 7 m away and 11 only 6 m, so plain nearest-first would pick 11 again. The switch
// works only because the search leaves out the target the unit is blocked from.
TEST(PickTarget, TenBlockedTicksSwitchToAnotherEnemyInSight) {
    Unit a = sim_test::unit(1, "foot", seat0, {30, 30});
    a.target = unit_t(11);
    a.stuck_ticks = 9;
    State s = field({a, sim_test::unit(11, "foot", seat1, {30, 36}), sim_test::unit(12, "foot", seat1, {30, 37})});
    EXPECT_EQ(choose(s).target, unit_t(11));
    s.units.at(UnitId{1}).stuck_ticks = 10;
    EXPECT_EQ(choose(s).target, unit_t(12));
    // The count is still 10 here, so engagement has to override it; a unit standing at its target
    // makes no headway either.
    s.units.at(UnitId{1}).engaged = true;  // fighting, not blocked
    EXPECT_EQ(choose(s).target, unit_t(11));
}

// No enemy is within 10 m, so unit 1 looks at its friends' targets. Friends rank by their own
// distance: 4 at 4 m, 2 at 5 m, 3 at 6 m. A friend whose target's edge is past 10 + 8 = 18 m is
// skipped, so 4 drops out with 18.5 m and 2 decides with 16.5 m.
TEST(PickTarget, WithNothingInSightAnAggressiveUnitJoinsTheNearestFriendsFight) {
    Unit near_friend = sim_test::unit(2, "foot", seat0, {30, 35});
    near_friend.target = unit_t(20);
    Unit far_friend = sim_test::unit(3, "foot", seat0, {30, 24});
    far_friend.target = unit_t(21);
    Unit nearer = sim_test::unit(4, "foot", seat0, {30, 34});  // its target lies beyond sight + 8
    nearer.target = unit_t(22);
    State s = field({sim_test::unit(1, "foot", seat0, {30, 30}), near_friend, far_friend, nearer,
                     sim_test::unit(20, "foot", seat1, {30, 47}),
                     sim_test::unit(21, "foot", seat1, {30, 13}), sim_test::unit(22, "foot", seat1, {30, 49})});
    EXPECT_EQ(choose(s).target, unit_t(20));
    s.units.at(UnitId{20}).position = {30, 49};  // edge 18.5: beyond sight + 8
    EXPECT_EQ(choose(s).target, unit_t(21));
    s.units.at(UnitId{1}).stance = Stance::Hold;  // only the aggressive assist
    EXPECT_EQ(choose(s).target, std::nullopt);
}

// Defensive units measure from the post to the enemy's edge, with 12 m as the limit: from y 20 to
// y 33.5 is 13.5 less 0.5, so 13 and out, while y 32.5 gives exactly 12 and is in. Holding units
// go by weapon reach: the archer's gap to y 39 is 8 m, its full range, and to y 39.5 it is 8.5 m.
TEST(PickTarget, StancesOfAnIdleUnit) {
    struct Case {
        const char* name;
        std::string kind;
        Stance stance;
        std::optional<Vec2> post;
        std::optional<Target> last;
        Vec2 enemy;
        std::optional<Target> want;
    };
    const std::vector<Case> cases{
        {"defensive: an enemy 13 m from the post is ignored", "foot", Stance::Defensive, Vec2{30, 20}, std::nullopt,
         {30, 33.5f}, std::nullopt},
        {"defensive: 12 m from the post is near enough", "foot", Stance::Defensive, Vec2{30, 20}, std::nullopt,
         {30, 32.5f}, unit_t(11)},
        {"defensive without a post measures from where it stands", "foot", Stance::Defensive, std::nullopt,
         std::nullopt, {30, 39}, unit_t(11)},
        {"defensive keeps its last target on the same terms", "foot", Stance::Defensive, Vec2{30, 20}, unit_t(11),
         {30, 33.5f}, std::nullopt},
        {"holding keeps a target its weapon reaches", "archer", Stance::Hold, std::nullopt, unit_t(11), {30, 39},
         unit_t(11)},
        {"holding drops one it cannot reach, even in sight", "archer", Stance::Hold, std::nullopt, unit_t(11),
         {30, 39.5f}, std::nullopt},
        {"holding does not acquire out of reach either", "archer", Stance::Hold, std::nullopt, std::nullopt,
         {30, 39.5f}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Unit a = sim_test::unit(1, c.kind, seat0, {30, 30});
        a.stance = c.stance;
        a.post = c.post;
        a.target = c.last;
        const State s = field({a, sim_test::unit(11, "foot", seat1, c.enemy)});
        EXPECT_EQ(choose(s), (fight::Choice{Order{}, c.want}));
    }
}

// The enemy is 1 m away and already the unit's target, yet both orders drop it. The order itself
// comes back untouched, even though structure 50 is not in the state.
TEST(PickTarget, WalkingAndRepairingUnitsChooseNothing) {
    for (const Order& o : {Order{Order::Move{{0, 0}}}, Order{Order::Repair{StructureId{50}}}}) {
        Unit a = sim_test::unit(1, "foot", seat0, {30, 30});
        a.order = o;
        a.target = unit_t(11);
        const State s = field({a, sim_test::unit(11, "foot", seat1, {31, 30})});
        EXPECT_EQ(choose(s), (fight::Choice{o, std::nullopt}));
    }
}

// Unit 11 is 7 m away, well inside the sight of 10 m, so only its hiding makes it vanish. The
// attack order then becomes an attack-move to the goal the unit was already walking to.
TEST(PickTarget, AnOrderedAttackOnAVanishedTargetGoesOnOrStops) {
    Unit a = sim_test::unit(1, "foot", seat0, {35, 70});
    a.order = Order{Order::Attack{unit_t(11)}};
    a.goal = Vec2{25, 70};
    State s = field({a, hidden(sim_test::unit(11, "foot", seat1, {28, 70}))});
    EXPECT_EQ(choose(s), (fight::Choice{Order{Order::AttackMove{{25, 70}}}, std::nullopt}));

    // Going on, it fights on the way.
    s.units[UnitId{12}] = sim_test::unit(12, "foot", seat1, {33, 70});
    EXPECT_EQ(choose(s), (fight::Choice{Order{Order::AttackMove{{25, 70}}}, unit_t(12)}));

    // Half a metre from the goal counts as arrived, which ends the order. Unit 12 is still 2 m
    // away but is not picked in the same choice.
    s.units.at(UnitId{1}).goal = Vec2{35.5f, 70};  // already there
    EXPECT_EQ(choose(s), (fight::Choice{Order{}, std::nullopt}));

    // Spotted again, it stays the target.
    s.units.at(UnitId{11}).detected_by = 1;
    EXPECT_EQ(choose(s), (fight::Choice{a.order, unit_t(11)}));

    // A friend is no target.
    s.units.at(UnitId{11}).owner = seat0;
    EXPECT_EQ(choose(s), (fight::Choice{Order{}, std::nullopt}));
}

// The fight at hand with 12 goes on while its edge is within sight plus 4 m, 12.5 of 14 at first.
// After that the ordered target is taken although it is 30 m away, since an order is not bound by
// sight. The order stays in place throughout, so the detour does not lose it.
TEST(PickTarget, AnOrderedAttackFinishesAFightCloseBy) {
    Unit a = sim_test::unit(1, "foot", seat0, {30, 30});
    a.order = Order{Order::Attack{unit_t(11)}};
    a.target = unit_t(12);
    State s = field({a, sim_test::unit(11, "foot", seat1, {30, 60}), sim_test::unit(12, "foot", seat1, {30, 43})});
    EXPECT_EQ(choose(s), (fight::Choice{a.order, unit_t(12)}));
    s.units.at(UnitId{12}).position = {30, 45};  // edge 14.5: beyond sight + 4
    EXPECT_EQ(choose(s), (fight::Choice{a.order, unit_t(11)}));
}

// The nearest enemies are looked for bucket ring by bucket ring, stopping
// once no bucket left can hold a nearer one. Here the seeker stands 0.2 m
// inside the left edge of its 4 m bucket, so the square of its own and the
// neighbouring buckets reaches only 4.2 m to the left but 7.8 m to the
// right. Nine enemies stand in that square 5.5 to 5.9 m off; a nearer one
// stands just past its left edge, and must still be the one it goes for.
TEST(PickTarget, TheNearestEnemyIsFoundWhereverTheNineMetFirstStand) {
    // Nine enemies met early in the walk, and the nearest in a bucket met
    // later: past the square of the first buckets, or in a bucket whose
    // nearest point is nearer than the nine, which may not be passed over.
    struct Case {
        const char* name;
        Vec2 seeker;
        Vec2 first_of_nine;  // the nine stand in a column from here up
        float step;
        Vec2 nearest;
    };
    // In the first case the nearest is 4.7 m away, the closest of the nine 5.5 m. The seeker's
    // bucket spans x 40 to 44 and its neighbours 36 to 48, so x 35.5 lies just outside.
    const std::vector<Case> cases{
        {"past the square of the first buckets", {40.2f, 50.5f}, {45.7f, 48.5f}, 0.5f, {35.5f, 50.5f}},
        // The nine 2.8 to 3.4 m off in the seeker's own bucket, the nearest
        // 2.4 m off in the bucket below, whose nearest point is 2 m off.
        {"in a bucket nearer than the nine", {41.0f, 50.0f}, {43.8f, 48.2f}, 0.45f, {41.0f, 47.6f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Unit seeker = sim_test::unit(1, "foot", seat0, c.seeker);
        seeker.order = Order{Order::AttackMove{c.seeker + Vec2{0.0f, 10.0f}}};
        std::vector<Unit> units{seeker};
        // The nine get ids 10 to 18, all below the nearest enemy's 30, so a tie-break by id could
        // not bring about the right answer by chance.
        for (int i = 0; i < 9; ++i)
            units.push_back(sim_test::unit(10 + static_cast<std::uint32_t>(i), "foot", seat1,
                                    c.first_of_nine + Vec2{0.0f, c.step * static_cast<float>(i)}));
        units.push_back(sim_test::unit(30, "foot", seat1, c.nearest));
        const State s = field(units);
        EXPECT_EQ(choose(s).target, unit_t(30));
        sim_test::Fighting f(world(), s);
        EXPECT_EQ(
            fight::acquire_except(f.ctx, s.units.at(UnitId{1}), 10.0f, std::nullopt),
            unit_t(30));
    }
}

// From 1.95 m the gap is 0.95 m, inside the foot's reach of 1 m. Friends every 30 degrees on that
// ring are about 1.01 m apart, barely more than the 1 m width of a body, which leaves no place for
// a thirteenth.
TEST(PickTarget, AMeleeUnitAtAFullRingTurnsToAnEnemyWithRoom) {
    const Vec2 centre{50, 50};
    std::vector<Unit> units;
    // Twelve friends of the attacker stand round the target, filling its ring.
    for (int i = 0; i < 12; ++i) {
        const float angle = static_cast<float>(i) * std::numbers::pi_v<float> / 6.0f;
        units.push_back(sim_test::unit(100 + static_cast<std::uint32_t>(i), "foot", seat0,
                                centre + Vec2{std::cos(angle), std::sin(angle)} * 1.95f));
    }
    Unit a = sim_test::unit(1, "foot", seat0, {44, 50});
    a.order = Order{Order::Attack{unit_t(11)}};
    units.push_back(a);
    units.push_back(sim_test::unit(11, "foot", seat1, centre));
    State s = field(units);
    EXPECT_EQ(choose(s).target, unit_t(11));  // nobody else: it stays on its target

    s.units[UnitId{12}] = sim_test::unit(12, "foot", seat1, {50, 57});
    EXPECT_EQ(choose(s).target, unit_t(12));

    sim_test::Fighting f(world(), s);
    const fight::Context& ctx = f.ctx;
    EXPECT_TRUE(fight::crowded(ctx, {}, a, unit_t(11)));
    EXPECT_FALSE(fight::has_room(ctx, a, unit_t(11)));
    EXPECT_TRUE(fight::has_room(ctx, a, unit_t(12)));
    // The tick's own slot decides when it is for this target.
    melee::Assignment slots;
    // This spot overlaps the friend standing at (48.05, 50), so a check of the bodies alone would
    // refuse it; the assigned slot outranks that check.
    slots[a.id] = {unit_t(11), {melee::Slot::Spot{{48, 50}, std::nullopt}}};
    EXPECT_FALSE(fight::crowded(ctx, slots, a, unit_t(11)));
    EXPECT_EQ(choose(s, slots).target, unit_t(11));
    slots[a.id] = {unit_t(11), {melee::Slot::Wait{{44, 50}}}};
    EXPECT_TRUE(fight::crowded(ctx, slots, a, unit_t(11)));
    // Engaged or shooting units are never crowded.
    Unit engaged = a;
    engaged.engaged = true;
    EXPECT_FALSE(fight::crowded(ctx, slots, engaged, unit_t(11)));
    EXPECT_FALSE(fight::crowded(ctx, {}, sim_test::unit(1, "archer", seat0, {44, 50}), unit_t(11)));
}

}  // namespace
