/*
 * Checks how a structure's view is turned into the Grade it is shown with: tier, damage stage,
 * crown stage and, for a gate, the state of the two towers beside it. Tier and damage come from
 * the view alone, while the crown also needs the time in the Context, and the flanks need its
 * structures and bases. The smaller functions are tested directly, and grades::of is checked to
 * combine them by kind. Flank tests fill a shared fixture with structures in ascending id order
 * before asking for a Context, because the first match can decide the answer.
 */
#include "client/battle/grades/grade.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using client::battle::grades::Context;
using client::battle::grades::Flank;
using client::battle::grades::Grade;
namespace grades = client::battle::grades;
using protocol::frame::CrownView;
using protocol::frame::Pos;
using protocol::frame::StructureView;
using sim::ids::StructureId;
using sim::state::StructureKind;

// The defaults describe an undamaged, standing structure of tier 0, so a test spells out just what
// it is about. Positions are in hundredths of a metre, unlike the bases' posts, which are in
// metres: {10000, 5000} is the post at (100, 50).
StructureView structure(StructureKind kind, std::uint8_t owner, Pos pos = {}, std::uint16_t hp = 100,
                        std::uint16_t max_hp = 100, bool standing = true, std::uint8_t tier = 0) {
    StructureView s;
    s.kind = kind;
    s.owner = owner;
    s.pos = pos;
    s.hp = hp;
    s.max_hp = max_hp;
    s.standing = standing;
    s.grade = tier;
    return s;
}

// Both times are ticks, and ready may equal or even precede started, which the stage cases use.
StructureView tower_with_crown(std::uint64_t started, std::uint64_t ready, const char* name = "ballista") {
    StructureView s = structure(StructureKind::Tower, 0);
    s.crown = CrownView{name, started, ready};
    return s;
}

// The stage is the number of whole quarters done between started and ready, counted from the tick
// rounded down. For 100..200, time 149.9 is tick 149, so 49 * 4 / 100 gives 1; rounding to the
// nearest tick would give 2, and would finish the crown early at 199.99.
TEST(GradesCrownStage, FollowsTheWholeRenderTick) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double time;
        std::uint64_t started, ready;
        std::uint8_t stage;
    } cases[] = {
        {150.0, 100, 200, 2},  {150.9, 100, 200, 2}, {149.9, 100, 200, 1}, {199.99, 100, 200, 3},
        {200.0, 100, 200, 4},  {250.0, 100, 200, 4}, {99.0, 100, 200, 0},  {0.0, 100, 200, 0},
        {-5.0, 100, 200, 0},   {nan, 100, 200, 0},   {1e30, 100, 200, 4},  {100.0, 100, 101, 0},
        {150.0, 150, 150, 4},  {120.0, 150, 100, 4},
    };
    // Times that fit no tick still need an answer: NaN and negatives give 0, and 1e30, too large
    // for 64 bits, gives 4. With 150..100 at time 120 the answer is 4, so being ready outranks not
    // having started, and an empty span never reaches a division.
    for (const Case& c : cases) {
        EXPECT_EQ(grades::crown_stage(c.time, tower_with_crown(c.started, c.ready)), c.stage)
            << "time " << c.time << " crown " << c.started << ".." << c.ready;
    }
    EXPECT_EQ(grades::crown_stage(150.0, structure(StructureKind::Tower, 0)), 0);
}

// The limits are hundredths, not thirds: 66 of 100 is still stage 0 and 33 of 100 still stage 1,
// though both lie just under a third's multiple. Standing with 0 hp is stage 2 even when the
// maximum is 0 as well, while anything not standing is stage 0.
TEST(GradesDamage, StagesByHitShareWhileStanding) {
    struct Case {
        std::uint16_t hp, max_hp;
        bool standing;
        std::uint8_t stage;
    } cases[] = {
        {100, 100, true, 0}, {66, 100, true, 0}, {65, 100, true, 1}, {33, 100, true, 1},
        {32, 100, true, 2},  {0, 100, true, 2},  {0, 0, true, 2},    {1, 0, true, 0},
        {10, 100, false, 0}, {0, 0, false, 0},
    };
    for (const Case& c : cases) {
        const StructureView s = structure(StructureKind::Wonder, 0, {}, c.hp, c.max_hp, c.standing);
        EXPECT_EQ(grades::damage_stage(s), c.stage) << c.hp << "/" << c.max_hp << " standing " << c.standing;
        EXPECT_EQ(grades::of({}, s).damage, c.stage);
    }
}

// A tower's tier is capped at 2 and a gate's at 3; the other kinds tried here get 0 whatever the
// view says.
TEST(GradesTier, ClampsByKind) {
    struct Case {
        StructureKind kind;
        std::uint8_t tier, graded;
    } cases[] = {
        {StructureKind::Tower, 1, 1},  {StructureKind::Tower, 2, 2},     {StructureKind::Tower, 5, 2},
        {StructureKind::Gate, 3, 3},   {StructureKind::Gate, 5, 3},      {StructureKind::Gate, 255, 3},
        {StructureKind::Wonder, 5, 0}, {StructureKind::GateTower, 2, 0}, {StructureKind::Pillar, 1, 0},
    };
    for (const Case& c : cases) {
        const StructureView s = structure(c.kind, 0, {}, 100, 100, true, c.tier);
        EXPECT_EQ(grades::of({}, s).tier, c.graded) << static_cast<int>(c.kind) << " tier " << int(c.tier);
    }
}

TEST(GradesOf, TowerCarriesItsCrownAndNothingOfAGate) {
    StructureView s = tower_with_crown(100, 200, "arcane");
    s.grade = 1;
    s.hp = 50;
    const Grade g = grades::of(Context{150.0, {}, {}}, s);
    // After the empty sides and the crown's name come tier 1, damage 1 (50 of 100 hp), crown stage
    // 2 (tick 150 of 100..200) and no fallen towers.
    EXPECT_EQ(g, (Grade{{}, std::string("arcane"), 1, 1, 2, 0}));

    // Other kinds grade their damage only, whatever crown they may carry.
    StructureView wonder = tower_with_crown(100, 200);
    wonder.kind = StructureKind::Wonder;
    wonder.hp = 20;
    EXPECT_EQ(grades::of(Context{150.0, {}, {}}, wonder), (Grade{{}, std::nullopt, 0, 2, 0, 0}));
}

// Seat 1's base with its gate posts at (100, 50) and (110, 50); seat 0's
// base elsewhere, so that owners are told apart.
class GradesFlanks : public ::testing::Test {
protected:
    GradesFlanks() {
        bases.resize(2);
        bases[0].seat = 0;
        bases[0].gate_towers = {sim::Vec2{10, 10}, sim::Vec2{20, 10}};
        bases[1].seat = 1;
        bases[1].gate_towers = {sim::Vec2{100, 50}, sim::Vec2{110, 50}};
    }

    // Appends without sorting, so tests must add in ascending id order.
    void add(std::uint32_t id, StructureView s) { structures.emplace_back(StructureId{id}, s); }
    Context at() const { return Context{0, structures, bases}; }

    std::vector<sim::map::Base> bases;
    std::vector<std::pair<StructureId, StructureView>> structures;
};

TEST_F(GradesFlanks, FallenLeftTowerSetsBitZeroAndStillNamesIt) {
    const StructureView gate = structure(StructureKind::Gate, 1, {10500, 5000}, 100, 100, true, 2);
    add(3, gate);
    add(4, structure(StructureKind::GateTower, 1, {10000, 5000}, 0, 800, false));
    add(5, structure(StructureKind::GateTower, 1, {11000, 5000}, 400, 800, true));

    const Grade g = grades::of(at(), gate);
    // Bit i stands for post i of the owner's base, so a fallen tower at post 0 gives 0b01.
    EXPECT_EQ(g.fallen, 0b01);
    // The second value is the tower's damage stage, which is 0 for a fallen tower just as for an
    // intact one. Only the fallen bit tells the two apart; the other tower, at 400 of 800, shows
    // 1.
    EXPECT_EQ(g.sides[0], (Flank{StructureId{4}, 0}));
    EXPECT_EQ(g.sides[1], (Flank{StructureId{5}, 1}));
    EXPECT_EQ(g.tier, 2);
    EXPECT_FALSE(g.crown);
}

TEST_F(GradesFlanks, OnlyTheOwnersGateTowersWithinHalfAMetre) {
    // The gate keeps the default position {0, 0}: its flanks are found from the posts of its
    // owner's base, not from where the gate stands.
    const StructureView gate = structure(StructureKind::Gate, 1);
    // Exactly 0.5 m from post 0 counts; 0.51 m from post 1 does not; a
    // fallen gate tower of another seat and a fallen tower of the right
    // seat at the post are not flanks.
    add(1, structure(StructureKind::GateTower, 1, {10050, 5000}, 0, 800, false));
    add(2, structure(StructureKind::GateTower, 1, {11000, 5051}, 0, 800, false));
    add(3, structure(StructureKind::GateTower, 0, {11000, 5000}, 0, 800, false));
    add(4, structure(StructureKind::Tower, 1, {11000, 5000}, 0, 800, false));

    EXPECT_EQ(grades::fallen_towers(at(), gate), 0b01);
    const grades::Flanks sides = grades::tower_wear(at(), gate);
    EXPECT_EQ(sides[0], (Flank{StructureId{1}, 0}));
    EXPECT_FALSE(sides[1]);
}

TEST_F(GradesFlanks, FirstTowerInIdOrderNamesTheSpot) {
    // Both towers are within reach of post 0, the second 0.1 m off. tower_wear stops at the first,
    // at 300 of 800 hp and so stage 1, whereas fallen_towers looks for any fallen one.
    const StructureView gate = structure(StructureKind::Gate, 1);
    add(7, structure(StructureKind::GateTower, 1, {10000, 5000}, 300, 800, true));
    add(9, structure(StructureKind::GateTower, 1, {10010, 5000}, 0, 800, false));
    const grades::Flanks sides = grades::tower_wear(at(), gate);
    EXPECT_EQ(sides[0], (Flank{StructureId{7}, 1}));
    // The fallen one is still found for the fallen bit.
    EXPECT_EQ(grades::fallen_towers(at(), gate), 0b01);
}

TEST_F(GradesFlanks, AnOwnerWithoutABaseHasNoFlanks) {
    const StructureView gate = structure(StructureKind::Gate, 3);
    add(1, structure(StructureKind::GateTower, 3, {10000, 5000}, 0, 800, false));
    // Both of seat 1's posts now coincide with seat 3's fallen tower, so only the lookup of the
    // base by seat keeps it from being counted.
    bases[1].gate_towers = {sim::Vec2{100, 50}, sim::Vec2{100, 50}};
    EXPECT_EQ(grades::fallen_towers(at(), gate), 0);
    EXPECT_EQ(grades::tower_wear(at(), gate), grades::Flanks{});
    EXPECT_EQ(grades::of(at(), gate).fallen, 0);
}

// Seat 1's first gate is id 6: it counts although it has fallen, its tier 5 is capped to 3, and
// the standing gate 8 is not consulted. The tower with id 2 is passed over, and a seat without a
// gate gives no value rather than tier 0.
TEST_F(GradesFlanks, GateTierIsTheSeatsFirstGate) {
    add(2, structure(StructureKind::Tower, 1, {}, 100, 100, true, 2));
    add(5, structure(StructureKind::Gate, 0, {}, 100, 100, true, 1));
    add(6, structure(StructureKind::Gate, 1, {}, 0, 100, false, 5));
    add(8, structure(StructureKind::Gate, 1, {}, 100, 100, true, 1));
    EXPECT_EQ(grades::gate_tier(structures, 1), std::optional<std::uint8_t>(3));
    EXPECT_EQ(grades::gate_tier(structures, 0), std::optional<std::uint8_t>(1));
    EXPECT_EQ(grades::gate_tier(structures, 2), std::nullopt);
    EXPECT_EQ(grades::gate_tier({}, 1), std::nullopt);
}

}  // namespace
