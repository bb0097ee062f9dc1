// Tower fire: who is shot at, how hard and when it lands, the two clocks of a
// crowned tower, chains, and what the seat's stronghold fortifications add.
#include "sim/systems/towers.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

namespace towers = sim::systems::towers;
namespace pg = data::model::progression;
using data::model::GameData;
using data::model::unit::Attack;
using data::model::unit::ClassTag;
using data::model::world::Chain;
using data::model::world::ShotKind;
using data::model::world::Slow;
using sim::Vec2;
using sim::ids::Owner;
using sim::ids::StructureId;
using sim::ids::UnitId;
using sim::state::BurnHit;
using sim::state::CrownState;
using sim::state::Shot;
using sim::state::SlowHit;
using sim::state::State;
using sim::state::Structure;
using sim::state::StructureKind;
using sim::state::Target;
using sim::state::Unit;
using sim::world::World;

// Damage kinds that are not passed keep their default. The minimum range defaults to 0, so a
// weapon built without it can hit a target right beside it.
Attack attack(float pierce, float divine, float reload_s, float range_m, float min_range_m = 0) {
    Attack a;
    a.damage.pierce = pierce;
    a.damage.divine = divine;
    a.reload_s = reload_s;
    a.range_m = range_m;
    a.min_range_m = min_range_m;
    a.projectiles = 1;
    return a;
}

// The power name is what a player's card list refers to, while the fortification is what the
// stronghold adds to its towers once the card is held.
pg::Card card(std::string power, pg::Fortification effect) {
    pg::Card c;
    c.power = std::move(power);
    c.stronghold.effect = effect;
    return c;
}

// Ten ticks a second, shots fly 20 m/s. Structures are 2 m round. A soldier
// has 20 pierce armour, a knight 60; both are 0.5 m round.
const World& tower_world() {
    // The world is built on the first call and shared by the tests after that. It is const and
    // handed out by reference, so references into its data, as the fortification test takes, stay
    // good. A test that needs other rules must build its own world.
    static const World world = [] {
        GameData data;
        data.rules.simulation.tick_hz = 10;
        // With ten ticks a second this makes 2 m a tick, so a target 10 m away is hit 5 ticks
        // after firing and one 16 m away 8 ticks after.
        data.rules.combat.projectile_speed_mps = 20;
        data::model::unit::UnitDef soldier;
        soldier.stats.hp = 100;
        soldier.stats.radius_m = 0.5f;
        // Armour takes off a percentage: 20 lets 80% of pierce through, so 10 becomes 8, and the
        // knight's 60 lets 40% through, so 10 becomes 4.
        soldier.stats.armor.pierce = 20;
        soldier.stats.classes = {ClassTag::Infantry};
        data.units["soldier"] = soldier;
        // The knight starts as a copy of the soldier, so hit points and radius stay equal and the
        // two differ in armour and class alone.
        data::model::unit::UnitDef knight = soldier;
        knight.stats.armor.pierce = 60;
        knight.stats.classes = {ClassTag::Cavalry};
        data.units["knight"] = knight;

        auto& st = data.structures;
        // Tower range is measured between rims, not centres. With 2 m for the structure and 0.5 m
        // for the unit, a range of 10 reaches a unit whose centre is 12.5 m away. The gate gets a
        // radius but no attack.
        for (auto* s : {&st.tower, &st.gate, &st.wonder, &st.pillar, &st.gate_tower}) s->radius_m = 2;
        st.tower.stats.attack = attack(10, 0, 2, 10);
        st.gate_tower.stats.attack = attack(10, 0, 0, 10, 3);
        // The wonder and the pillar get a real weapon on purpose: when they stay silent in the
        // tests, it must be because of their kind and not because they lack an attack.
        st.wonder.stats.attack = attack(10, 0, 2, 10);
        st.pillar.stats.attack = attack(10, 0, 2, 10);

        data::model::world::Crown frost;
        frost.name = "Frost";
        frost.attack = attack(5, 0, 1, 12);
        frost.shot = ShotKind::Bolt;
        // The first number is the speed factor, where lower is stronger, and the second is
        // seconds. On a shot this becomes 20 ticks at 0.5.
        frost.slow = Slow{0.5f, 2};
        // Pierce armour of 50 or more counts as heavy here and doubles the damage. The knight's 60
        // qualifies, the soldier's 20 does not.
        frost.heavy = data::model::world::Heavy{50, 2};
        st.crowns["frost"] = frost;
        data::model::world::Crown storm;
        storm.name = "Storm";
        storm.attack = attack(0, 10, 1, 10);
        storm.shot = ShotKind::Lightning;
        // The count includes the first target, so 3 means two jumps at most. Each jump reaches 6 m
        // and carries half the damage of the hit before it.
        storm.chain = Chain{3, 6, 0.5f};
        st.crowns["storm"] = storm;

        pg::Hero warden;
        warden.name = "Warden";
        // Listing a card here gives it no effect by itself. It counts for a seat once that
        // player's own card list names its power.
        warden.cards = {
            card("quick", pg::TowerReload{1}),  card("far", pg::TowerRange{5}),
            card("harm", pg::TowerDamage{0.5f}), card("snare", pg::Snare{0.4f, 1}),
            card("venom1", pg::Venom{20, 4}),    card("venom2", pg::Venom{10, 2}),
            card("bounce", pg::Ricochet{1, 6, 0.5f}),
        };
        data.heroes["warden"] = warden;
        return World(data, sim::map::MapGeometry{});
    }();
    return world;
}

// Four seats all play the warden without holding a card, so towers fire with their plain weapons
// unless a test hands out cards.
State field(std::uint64_t tick) {
    State s;
    s.tick = tick;
    for (std::uint8_t seat = 0; seat < 4; ++seat) {
        sim::state::PlayerState p;
        p.seat = seat;
        p.hero = "warden";
        s.players.push_back(p);
    }
    return s;
}

// Returns the stored structure, so a caller can change a field in the same statement. The firing
// clock keeps its default of 0, which makes the tower due at once, and the default seat 0 is an
// enemy of the default unit owner, seat 1.
Structure& add_structure(State& s, std::uint32_t id, StructureKind kind, Vec2 at, std::uint8_t seat = 0) {
    Structure st;
    st.id = StructureId{id};
    st.kind = kind;
    st.seat = seat;
    st.position = at;
    st.hp = 100;
    return s.structures[st.id] = st;
}

// Returns the stored unit for further edits. The kind may be a name the rules lack, which several
// tests use to check that such units are skipped.
Unit& add_unit(State& s, std::uint32_t id, Vec2 at, Owner owner = Owner::of_seat(1), const char* kind = "soldier") {
    Unit u;
    u.id = UnitId{id};
    u.kind = kind;
    u.owner = owner;
    u.position = at;
    u.hp = 100;
    return s.units[u.id] = u;
}

// A finished crown whose own clock comes due at volley_at. That clock is separate from the tower's
// ready_at.
CrownState built(const char* name, std::uint64_t volley_at) {
    CrownState c;
    c.crown = name;
    c.ready = true;
    c.volley_at = volley_at;
    return c;
}

// Keeps the order of the shots, so comparing with a list checks the firing order as well. A shot
// aimed at anything but a unit would make std::get throw and fail the test.
std::vector<std::uint32_t> targets_of(const std::vector<Shot>& shots) {
    std::vector<std::uint32_t> ids;
    for (const Shot& s : shots) ids.push_back(std::get<Target::Unit>(s.target.value).id.value);
    return ids;
}

TEST(Towers, TheNearestVisibleEnemyInRangeIsShot) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the setup lambdas capture nothing. Each one
        // adds units to a field that already holds tower 1 of seat 0 at the origin.
        void (*setup)(State&);
        std::optional<std::uint32_t> target;
    };
    const Case cases[] = {
        {"a gap exactly at the range", [](State& s) { add_unit(s, 10, {12.5f, 0}); }, 10},
        {"a little beyond the range", [](State& s) { add_unit(s, 10, {12.6f, 0}); }, std::nullopt},
        {"the nearer of two", [](State& s) {
             // The nearer unit has the higher id and is added last, so neither id nor insertion
             // order can explain the choice.
             add_unit(s, 11, {9, 0});
             add_unit(s, 12, {0, -5});
         }, 12},
        {"equal distances: the lower id", [](State& s) {
             // Both centres are 8 m away. The higher id goes in first, so the lower id must win by
             // rule and not by order of insertion.
             add_unit(s, 12, {0, 8});
             add_unit(s, 11, {8, 0});
         }, 11},
        {"neutral and own units are passed over", [](State& s) {
             add_unit(s, 11, {3, 0}, Owner::neutral());
             add_unit(s, 12, {4, 0}, Owner::of_seat(0));
             add_unit(s, 13, {9, 0}, Owner::of_seat(3));
         }, 13},
        {"a unit hidden in the woods is passed over", [](State& s) {
             add_unit(s, 11, {3, 0}).in_woods = true;
             add_unit(s, 12, {9, 0});
         }, 12},
        {"detected by another seat only: still hidden", [](State& s) {
             add_unit(s, 11, {3, 0}).in_woods = true;
             // Bit n stands for seat n. 0b10 is seat 1, which does not help a tower of seat 0,
             // while 0b01 in the next case does.
             s.units.at(UnitId{11}).detected_by = 0b10;
             add_unit(s, 12, {9, 0});
         }, 12},
        {"detected by the tower's seat", [](State& s) {
             add_unit(s, 11, {3, 0}).in_woods = true;
             s.units.at(UnitId{11}).detected_by = 0b01;
             add_unit(s, 12, {9, 0});
         }, 11},
        {"revealed after attacking", [](State& s) {
             add_unit(s, 11, {3, 0}).in_woods = true;
             // The field is at tick 100, so a reveal until 101 is still running.
             s.units.at(UnitId{11}).revealed_until = 101;
             add_unit(s, 12, {9, 0});
         }, 11},
        {"a kind the data does not know", [](State& s) {
             add_unit(s, 11, {3, 0}, Owner::of_seat(1), "ghost");
             add_unit(s, 12, {9, 0});
         }, 12},
    };
    for (const Case& c : cases) {
        State s = field(100);
        add_structure(s, 1, StructureKind::Tower, {0, 0});
        c.setup(s);
        const towers::Outcome out = towers::advance(tower_world(), s);
        if (c.target) {
            EXPECT_EQ(targets_of(out.shots), std::vector<std::uint32_t>{*c.target}) << c.name;
            // A reload of 2 s is 20 ticks, counted from the tick of firing: 100 + 20.
            EXPECT_EQ(out.state.structures.at(StructureId{1}).ready_at, 120u) << c.name;
        } else {
            EXPECT_TRUE(out.shots.empty()) << c.name;
            // The whole state is compared, so a tower without a target must not touch its clock or
            // anything else.
            EXPECT_EQ(out.state, s) << c.name;
        }
    }
}

TEST(Towers, AShotCarriesItsFlightDamageAndOwner) {
    State s = field(100);
    add_structure(s, 1, StructureKind::Tower, {0, 0});
    // The unit of seat 1 stands midway between towers of seats 0 and 2 and is an enemy to both,
    // with the same 10 m flight from either side.
    add_structure(s, 2, StructureKind::Tower, {20, 0}, 2);
    add_unit(s, 10, {10, 0});
    const towers::Outcome out = towers::advance(tower_world(), s);
    ASSERT_EQ(out.shots.size(), 2u);
    // Slow and burn stay at their defaults, so the comparison also proves that a plain tower
    // without cards attaches neither.
    Shot first;
    first.target = Target::unit(UnitId{10});
    first.at = {0, 0};
    first.fired_at = 100;
    first.arrives = 105;  // 10 m at 20 m/s
    first.damage = 8;     // 10 pierce through 20 armour
    first.owner = Owner::of_seat(0);
    first.kind = ShotKind::Arrow;
    EXPECT_EQ(out.shots[0], first);
    // Both towers see the unit as the tick found it, in id order.
    Shot second = first;
    second.at = {20, 0};
    second.owner = Owner::of_seat(2);
    EXPECT_EQ(out.shots[1], second);
}

TEST(Towers, OnlyStandingTowersGatesAndGateTowersFire) {
    State s = field(100);
    add_structure(s, 1, StructureKind::Wonder, {0, 0});
    add_structure(s, 2, StructureKind::Pillar, {0, 0});
    add_structure(s, 3, StructureKind::Tower, {0, 0}).standing = false;
    add_structure(s, 4, StructureKind::Gate, {0, 0});  // a gate without a weapon
    add_unit(s, 10, {5, 0});
    const towers::Outcome out = towers::advance(tower_world(), s);
    EXPECT_TRUE(out.shots.empty());
    // Structures that may not fire must not advance a clock either, so the state comes back
    // unchanged.
    EXPECT_EQ(out.state, s);
}

TEST(Towers, NoTargetKeepsTheClockSoTheFirstArrivalIsShot) {
    State s = field(100);
    // The tower has been due since tick 90. Idle ticks must not push this forward, or an enemy
    // walking into range would meet a tower still waiting for a reload it never used.
    add_structure(s, 1, StructureKind::Tower, {0, 0}).ready_at = 90;
    add_unit(s, 10, {30, 0});
    towers::Outcome out = towers::advance(tower_world(), s);
    EXPECT_TRUE(out.shots.empty());
    EXPECT_EQ(out.state.structures.at(StructureId{1}).ready_at, 90u);

    out.state.tick = 101;
    // A centre distance of 12 m leaves a gap of 9.5 m, now inside the range of 10.
    out.state.units.at(UnitId{10}).position = {12, 0};
    out = towers::advance(tower_world(), out.state);
    EXPECT_EQ(targets_of(out.shots), std::vector<std::uint32_t>{10});
    // The new reload runs from the shot at tick 101 and not from the old due tick 90, so waiting
    // time is not saved up for extra shots.
    EXPECT_EQ(out.state.structures.at(StructureId{1}).ready_at, 121u);
}

TEST(Towers, MinimumRangeAndAZeroReload) {
    // The gate tower cannot shoot closer than 3 m and reloads in no time,
    // which still means once a tick.
    for (const auto& [x, fires] : std::vector<std::pair<float, bool>>{{5.4f, false}, {5.5f, true}}) {
        State s = field(100);
        add_structure(s, 1, StructureKind::GateTower, {0, 0});
        add_unit(s, 10, {x, 0});
        const towers::Outcome out = towers::advance(tower_world(), s);
        EXPECT_EQ(out.shots.size(), fires ? 1u : 0u) << x;
        // A zero reload still moves the clock to the next tick, 101. When the target is too close,
        // the clock keeps its initial 0.
        EXPECT_EQ(out.state.structures.at(StructureId{1}).ready_at, fires ? 101u : 0u) << x;
    }
}

TEST(Towers, ACrownFiresBesideTheTowerOnItsOwnClock) {
    State s = field(100);
    // Both weapons are due at tick 100: the tower because its clock is still 0, the crown because
    // its volley is set for that tick. The tower's arrow comes first in the list.
    add_structure(s, 1, StructureKind::Tower, {0, 0}).crown = built("frost", 100);
    add_unit(s, 10, {10, 0}, Owner::of_seat(1), "knight");
    towers::Outcome out = towers::advance(tower_world(), s);
    ASSERT_EQ(out.shots.size(), 2u);
    EXPECT_EQ(out.shots[0].kind, ShotKind::Arrow);
    EXPECT_FLOAT_EQ(out.shots[0].damage, 4);  // 10 pierce through 60 armour
    // The slow belongs to the crown's volley and must not leak onto the tower's own arrow.
    EXPECT_FALSE(out.shots[0].slow);
    EXPECT_EQ(out.shots[1].kind, ShotKind::Bolt);
    EXPECT_FLOAT_EQ(out.shots[1].damage, 4);  // 5 pierce through 60 armour, doubled against heavy armour
    EXPECT_EQ(out.shots[1].slow, (SlowHit{20, 0.5f}));
    EXPECT_EQ(out.state.structures.at(StructureId{1}).ready_at, 120u);
    EXPECT_EQ(out.state.structures.at(StructureId{1}).crown->volley_at, 110u);

    // Ten ticks on only the crown is due; a lightly armoured target takes no
    // heavy bonus.
    out.state.tick = 110;
    // The damage stays 4 by another route: the knight took 5 × 0.4 × 2, the soldier takes 5 × 0.8
    // with no doubling.
    out.state.units.at(UnitId{10}).kind = "soldier";
    out = towers::advance(tower_world(), out.state);
    ASSERT_EQ(out.shots.size(), 1u);
    EXPECT_EQ(out.shots[0].kind, ShotKind::Bolt);
    EXPECT_FLOAT_EQ(out.shots[0].damage, 4);  // 5 pierce through 20 armour
    EXPECT_EQ(out.state.structures.at(StructureId{1}).crown->volley_at, 120u);
}

TEST(Towers, ACrownStillBuildingOrMissingFromTheDataStaysSilent) {
    for (const char* why : {"building", "unknown"}) {
        State s = field(100);
        // The crown's clock is at 0, long due, so its silence can come only from being unready or
        // from a name the data lacks.
        CrownState c = built(why == std::string("unknown") ? "ember" : "frost", 0);
        c.ready = why != std::string("building");
        add_structure(s, 1, StructureKind::Tower, {0, 0}).crown = c;
        add_unit(s, 10, {10, 0});
        const towers::Outcome out = towers::advance(tower_world(), s);
        ASSERT_EQ(out.shots.size(), 1u) << why;
        EXPECT_EQ(out.shots[0].kind, ShotKind::Arrow) << why;
        // A silent crown keeps its clock too, while the tower beneath it fires as usual.
        EXPECT_EQ(out.state.structures.at(StructureId{1}).crown, c) << why;
    }
}

TEST(Towers, AChainJumpsToTheNextEnemyAndStopsWhenNoneIsLeft) {
    State s = field(100);
    Structure& tower = add_structure(s, 1, StructureKind::Tower, {0, 0});
    tower.crown = built("storm", 100);
    tower.ready_at = 1000;  // only the crown fires
    add_unit(s, 10, {8, 0});
    add_unit(s, 11, {9, 0}, Owner::neutral());  // nearer but never chained
    add_unit(s, 12, {12, 0});
    // The rims of units 12 and 13 are exactly 6 m apart, yet the chain does not jump. A jump's
    // reach is therefore not measured rim to rim like the tower's range.
    add_unit(s, 13, {12, 7});  // 7 m from unit 12, beyond the reach
    add_unit(s, 14, {12, 3}, Owner::of_seat(1), "ghost");  // in reach, but the rules do not know it
    const towers::Outcome out = towers::advance(tower_world(), s);
    ASSERT_EQ(targets_of(out.shots), (std::vector<std::uint32_t>{10, 12}));
    EXPECT_EQ(out.shots[0].arrives, 104u);
    // The first hit flies 8 m in 4 ticks. The jump covers 4 m, which would take 2 ticks at
    // projectile speed, but it lands one tick after the hit before it.
    EXPECT_EQ(out.shots[1].arrives, 105u);
    EXPECT_EQ(out.shots[0].at, (Vec2{0, 0}));
    // A jump starts where the previous target stands and not at the tower.
    EXPECT_EQ(out.shots[1].at, (Vec2{8, 0}));
    EXPECT_FLOAT_EQ(out.shots[0].damage, 10);
    EXPECT_FLOAT_EQ(out.shots[1].damage, 5);
    EXPECT_EQ(out.shots[1].kind, ShotKind::Lightning);
}

TEST(Towers, FortificationsShapeTheVolley) {
    using F = pg::Fortification;
    // Dereferencing is fine because tower_world gives the tower an attack. The references point
    // into the shared static world and outlive the test.
    const Attack& arrows = *tower_world().data().structures.tower.stats.attack;
    const auto& frost = tower_world().data().structures.crowns.at("frost");
    const auto& storm = tower_world().data().structures.crowns.at("storm");
    struct Case {
        const char* name;
        towers::Volley volley;
        std::vector<F> bonuses;
        towers::Volley expected;
    };
    // Takes the volley by value, so each expected result is a changed copy and the base volley
    // stays as it was.
    const auto with = [](towers::Volley v, auto change) {
        change(v);
        return v;
    };
    // A damage share leaves the volley untouched and is applied when firing instead. Snares
    // compare the factor alone: 0.4 beats the crown's 0.5 although it lasts 1 s against 2. A
    // ricochet counts jumps and a chain counts targets, so one jump on plain arrows gives Chain{2,
    // 6, 0.5}. On an existing chain only the count grows, 3 + 2 = 5, and the ricochet's own reach
    // and falloff are ignored.
    const Case cases[] = {
        {"nothing to add", towers::own_volley(arrows), {pg::Spikes{5}, pg::TowerDamage{1}}, towers::own_volley(arrows)},
        {"reload and range shares add up", towers::own_volley(arrows),
         {pg::TowerReload{0.25f}, pg::TowerRange{2}, pg::TowerReload{0.5f}, pg::TowerRange{3}},
         with(towers::own_volley(arrows), [](auto& v) {
             // Shares are summed and kept beside the attack, whose base reload and range do not
             // change.
             v.reload_bonus = 0.75f;
             v.range_bonus = 5;
         })},
        {"a snare slows arrows", towers::own_volley(arrows), {pg::Snare{0.6f, 3}},
         with(towers::own_volley(arrows), [](auto& v) { v.slow = Slow{0.6f, 3}; })},
        {"a weaker snare leaves the crown's slow", towers::crown_volley(frost), {pg::Snare{0.6f, 3}},
         towers::crown_volley(frost)},
        {"a stronger snare replaces it", towers::crown_volley(frost), {pg::Snare{0.4f, 1}},
         with(towers::crown_volley(frost), [](auto& v) { v.slow = Slow{0.4f, 1}; })},
        {"venom damage adds up, the last duration counts", towers::own_volley(arrows),
         {pg::Venom{20, 4}, pg::Venom{10, 2}},
         with(towers::own_volley(arrows), [](auto& v) { v.venom = towers::Venom{30, 2}; })},
        {"a ricochet makes a chain", towers::own_volley(arrows), {pg::Ricochet{1, 6, 0.5f}},
         with(towers::own_volley(arrows), [](auto& v) { v.chain = Chain{2, 6, 0.5f}; })},
        {"a ricochet lengthens a chain", towers::crown_volley(storm), {pg::Ricochet{2, 9, 0.1f}},
         with(towers::crown_volley(storm), [](auto& v) { v.chain = Chain{5, 6, 0.5f}; })},
    };
    for (const Case& c : cases) {
        const towers::Volley got = towers::fortified(c.volley, c.bonuses);
        EXPECT_EQ(got.attack, c.expected.attack) << c.name;
        EXPECT_EQ(got.chain, c.expected.chain) << c.name;
        EXPECT_EQ(got.slow, c.expected.slow) << c.name;
        EXPECT_EQ(got.heavy, c.expected.heavy) << c.name;
        EXPECT_EQ(got.venom, c.expected.venom) << c.name;
        EXPECT_EQ(got.range_bonus, c.expected.range_bonus) << c.name;
        EXPECT_EQ(got.reload_bonus, c.expected.reload_bonus) << c.name;
        EXPECT_EQ(got.kind, c.expected.kind) << c.name;
    }
}

TEST(Towers, ASeatsCardsReachFartherHitHarderAndReloadFaster) {
    State s = field(100);
    s.players[0].cards = {"quick", "far", "harm", "snare", "venom1", "venom2", "bounce"};
    add_structure(s, 1, StructureKind::Tower, {0, 0});
    // The card's 5 m lifts the range from 10 to 15, which covers the gap.
    add_unit(s, 10, {16, 0});   // 13.5 m gap: in reach only with the cards
    add_unit(s, 11, {16, 5});   // the ricochet's second target
    const towers::Outcome out = towers::advance(tower_world(), s);
    ASSERT_EQ(targets_of(out.shots), (std::vector<std::uint32_t>{10, 11}));
    EXPECT_FLOAT_EQ(out.shots[0].damage, 12);  // 8, half as much again
    // The ricochet halves the damage after the card bonus: 12 × 0.5.
    EXPECT_FLOAT_EQ(out.shots[1].damage, 6);
    EXPECT_EQ(out.shots[0].slow, (SlowHit{10, 0.4f}));
    // The two venom cards add up to 30 damage over the last card's 2 s, which is 15 a second for
    // 20 ticks.
    EXPECT_EQ(out.shots[0].burn, (BurnHit{20, 15}));
    EXPECT_EQ(out.shots[0].arrives, 108u);
    EXPECT_EQ(out.shots[1].arrives, 109u);
    // A reload share of 1 doubles the rate of fire and does not remove the reload, so the wait is
    // 1 s or 10 ticks.
    EXPECT_EQ(out.state.structures.at(StructureId{1}).ready_at, 110u);  // 2 s halved

    // Another seat's cards do nothing for this tower.
    State plain = s;
    plain.players[0].cards.clear();
    plain.players[1].cards = s.players[0].cards;
    // Without its owner's cards the tower is back to a range of 10, short of the 13.5 m gap. No
    // shot at all shows that seat 1's cards were not applied.
    EXPECT_TRUE(towers::advance(tower_world(), plain).shots.empty());
}

}  // namespace
