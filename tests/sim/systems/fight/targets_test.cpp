/*
 * Checks how a target id turns into the facts a fight needs, and which player counts as the
 * leader. A shared state holds units of known and unknown kinds along with gates, pillars, gate
 * towers and towers, some of them fallen. The tests ask for the profile of a target and compare
 * its presence, its fields and its footprint with what the data and the state imply. The leader
 * tests need no world and build a small list of players for each case.
 */
#include "sim/systems/fight/targets.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/rules/modifiers.h"
#include "builders.h"

namespace {

using data::model::GameData;
using data::model::unit::ClassTag;
using data::model::unit::ModelClass;
using sim::Vec2;
using sim::ids::Owner;
using sim::ids::StructureId;
using sim::ids::UnitId;
using sim::state::State;
using sim::state::Structure;
using sim::state::StructureKind;
using sim::state::Target;
using sim::state::Unit;
using sim::world::World;
namespace targets = sim::systems::fight::targets;

// Armour is shifted by the faction's flavour, so a profile that copied the
// kind's stats instead of the effective armour would show it.
GameData target_data() {
    GameData data;
    data.rules.simulation.tick_hz = 10;
    data::model::progression::Faction north;
    north.flavour.hack_armor = 2;
    data.factions["north"] = north;

    data::model::unit::UnitDef spear;
    spear.faction = "north";
    spear.model = ModelClass::Spearman;
    spear.stats.classes = {ClassTag::Infantry, ClassTag::HumanSoldier};
    spear.stats.armor = {10, 20, 30};
    spear.stats.radius_m = 0.75f;
    data.units["spear"] = spear;
    // Copied after the stats are filled in, so only the role differs. The spear has no role of its
    // own and falls back on the one listed for its body class, which makes the two a pair for
    // testing which source wins.
    auto pike = spear;
    pike.role = "pike";
    data.units["pike"] = pike;
    // No role of its own, no role for its body class, no known faction.
    auto drifter = spear;
    drifter.faction = "lost";
    drifter.model = ModelClass::Worker;
    data.units["drifter"] = drifter;
    // The only body class with a role. The drifter's class is left out on purpose for the case
    // that ends with no role.
    data.counters.role_of[ModelClass::Spearman] = "spearman";

    data.structures.tower.classes = {ClassTag::Building, ClassTag::Tower};
    data.structures.tower.radius_m = 1.5f;
    data.structures.tower.stats.armor = {40, 50, 60};
    data.structures.gate.radius_m = 3;
    data.structures.pillar.radius_m = 1;
    data.structures.gate_tower.radius_m = 2;
    data.rules.escalation.defence_armor_loss = 1;
    return data;
}

const World& world() { return sim_test::world_of<target_data>(); }

Unit unit_of(std::uint32_t id, std::string kind, Owner owner, Vec2 at) {
    return sim_test::unit(id, std::move(kind), owner, at, 0);
}

// The x coordinate is the id, so structure 8 stands at (8, 2) and a mixed-up lookup shows in the
// position. Hit points are 100 even for a fallen structure, which means that the standing flag
// alone tells the two apart.
Structure structure_of(std::uint32_t id, StructureKind kind, std::uint8_t seat, bool standing = true) {
    Structure s;
    s.id = StructureId{id};
    s.kind = kind;
    s.seat = seat;
    s.position = {static_cast<float>(id), 2};
    s.hp = 100;
    s.standing = standing;
    return s;
}

State field() {
    // Seat 0 has a standing gate in front of its pillar and gate tower. Seat 1 has the same three
    // structures with the gate fallen, and seat 2 has one fallen and one standing tower and no
    // gate. Unit 21 is of a kind that the data does not hold.
    State s = sim_test::field(
        {unit_of(20, "spear", Owner::of_seat(1), {5, 6}), unit_of(21, "ghost", Owner::of_seat(1), {}),
         unit_of(22, "pike", Owner::neutral(), {}), unit_of(23, "drifter", Owner::of_seat(3), {})},
        {structure_of(1, StructureKind::Gate, 0), structure_of(2, StructureKind::Pillar, 0),
         structure_of(3, StructureKind::GateTower, 0), structure_of(4, StructureKind::Gate, 1, false),
         structure_of(5, StructureKind::Pillar, 1), structure_of(6, StructureKind::GateTower, 1),
         structure_of(7, StructureKind::Tower, 2, false), structure_of(8, StructureKind::Tower, 2)});
    // Seats 0 to 3 all own something above, so four players give each of those owners an entry
    // whose seat equals its index.
    s.players.resize(4);
    for (std::uint8_t i = 0; i < 4; ++i) s.players[i].seat = i;
    return s;
}

TEST(TargetProfile, OnlyWhatCanBeAttackedHasOneAndAFootprint) {
    struct Case {
        const char* what;
        Target target;
        bool attackable;
    };
    // Unit and structure ids are separate number ranges: 20 names a unit here, and asking for
    // structure 20 finds nothing. Pillars and gate towers depend on their seat's gate, while the
    // other kinds depend only on whether they stand.
    const Case cases[] = {
        {"a unit of a known kind", Target::unit(UnitId{20}), true},
        {"a unit of a kind missing from the data", Target::unit(UnitId{21}), false},
        {"a unit id not in the state", Target::unit(UnitId{99}), false},
        {"the structure id of a unit", Target::structure(StructureId{20}), false},
        {"a standing gate", Target::structure(StructureId{1}), true},
        {"a pillar behind its standing gate", Target::structure(StructureId{2}), false},
        {"a gate tower behind its standing gate", Target::structure(StructureId{3}), false},
        {"a fallen gate", Target::structure(StructureId{4}), false},
        {"a pillar whose gate has fallen", Target::structure(StructureId{5}), true},
        {"a gate tower whose gate has fallen", Target::structure(StructureId{6}), true},
        {"a fallen tower", Target::structure(StructureId{7}), false},
        {"a standing tower", Target::structure(StructureId{8}), true},
    };
    const State s = field();
    for (const Case& c : cases) {
        const auto profile = targets::profile(world(), s, c.target);
        EXPECT_EQ(profile.has_value(), c.attackable) << c.what;
        // The footprint is there exactly when the profile is, with its
        // position and radius.
        const auto footprint = targets::footprint(world(), s, c.target);
        // Compared with the expected value and not just with the profile, so the two cannot be
        // wrong together unnoticed.
        ASSERT_EQ(footprint.has_value(), c.attackable) << c.what;
        if (footprint) { EXPECT_EQ(*footprint, (targets::Footprint{profile->position, profile->radius})) << c.what; }
    }
}

// Shelter is looked up in the current state on each call: changing a gate between two calls is
// enough to open or close the pillar behind it. One standing gate of the seat is enough to close
// it, however many others have fallen.
TEST(TargetProfile, OpensOnceTheGateFallsAndOnlyForItsOwnSeat) {
    State s = field();
    // Another seat's standing gate does not shelter seat 1's pillar.
    s.structures[StructureId{9}] = structure_of(9, StructureKind::Gate, 2);
    EXPECT_TRUE(targets::profile(world(), s, Target::structure(StructureId{5})).has_value());
    // Seat 0's gate falls: its pillar and gate tower become targets.
    s.structures[StructureId{1}].standing = false;
    EXPECT_TRUE(targets::profile(world(), s, Target::structure(StructureId{2})).has_value());
    EXPECT_TRUE(targets::profile(world(), s, Target::structure(StructureId{3})).has_value());
    // A second gate of the same seat still standing keeps them sheltered.
    s.structures[StructureId{10}] = structure_of(10, StructureKind::Gate, 0);
    EXPECT_FALSE(targets::profile(world(), s, Target::structure(StructureId{2})).has_value());
}

TEST(TargetProfile, UnitFieldsComeFromItsKindAndItsEffectiveArmour) {
    const State s = field();
    const auto p = targets::profile(world(), s, Target::unit(UnitId{20}));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->classes, (std::vector{ClassTag::Infantry, ClassTag::HumanSoldier}));
    EXPECT_EQ(p->position, (Vec2{5, 6}));
    EXPECT_EQ(p->role, "spearman");
    EXPECT_EQ(p->faction, "north");
    EXPECT_EQ(p->radius, 0.75f);
    // Checked twice for a reason. This line ties the profile to the shared armour rule, and the
    // next pins the number, 10 of the kind plus 2 from its faction, so that a rule which dropped
    // the faction could not pass.
    EXPECT_EQ(p->armor, sim::rules::modifiers::armor(world(), s, s.units.at(UnitId{20})));
    EXPECT_EQ(p->armor.hack, 12.0f);
    EXPECT_EQ(p->owner, Owner::of_seat(1));

    // A kind's own role wins over its body class's.
    const auto pike = targets::profile(world(), s, Target::unit(UnitId{22}));
    // The pike is neutral and still has a profile: having one does not depend on belonging to a
    // player.
    ASSERT_TRUE(pike);
    EXPECT_EQ(pike->role, "pike");
    EXPECT_EQ(pike->owner, Owner::neutral());
    // Neither a role nor a known faction: both stay empty.
    const auto drifter = targets::profile(world(), s, Target::unit(UnitId{23}));
    // A missing role or faction does not make a unit unattackable. The profile is there with those
    // two fields empty, whereas an unknown kind gives no profile at all.
    ASSERT_TRUE(drifter);
    EXPECT_EQ(drifter->role, std::nullopt);
    EXPECT_EQ(drifter->faction, std::nullopt);
}

TEST(TargetProfile, StructureFieldsComeFromItsKind) {
    const State s = field();
    const auto p = targets::profile(world(), s, Target::structure(StructureId{8}));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->classes, (std::vector{ClassTag::Building, ClassTag::Tower}));
    EXPECT_EQ(p->position, (Vec2{8, 2}));
    // Structures have no kind of their own in the unit data, so the role is this fixed word and
    // the faction stays empty.
    EXPECT_EQ(p->role, "building");
    EXPECT_EQ(p->faction, std::nullopt);
    EXPECT_EQ(p->radius, 1.5f);
    EXPECT_EQ(p->armor, sim::rules::modifiers::structure_armor(world(), s, s.structures.at(StructureId{8})));
    EXPECT_EQ(p->owner, Owner::of_seat(2));
}

// Players still in the match are ranked by level first and by experience within a level. The
// result is a seat number, and a shared first place gives none.
TEST(Leader, TheOnePlayerAloneAtTheTop) {
    struct Player {
        bool in_match;
        std::uint32_t level;
        float xp;
    };
    struct Case {
        const char* what;
        std::vector<Player> players;
        std::optional<std::uint8_t> leader;
    };
    // Two rows show the order of the checks. Level 3 with 0 experience beats level 2 with 900, so
    // the two are never added up. In the row with a tie, seats 1 and 3 both have level 3 and 40,
    // and the 99 of seat 2 does not count because its level is lower.
    const Case cases[] = {
        {"no players", {}, std::nullopt},
        {"nobody left in the match", {{false, 3, 10}, {false, 2, 0}}, std::nullopt},
        {"four equal players", {{true, 2, 50}, {true, 2, 50}, {true, 2, 50}, {true, 2, 50}}, std::nullopt},
        {"one player alone in the match", {{false, 9, 900}, {false, 9, 900}, {true, 1, 0}, {false, 1, 0}}, 2},
        {"the highest level beats more experience", {{true, 2, 900}, {true, 3, 0}, {true, 2, 10}}, 1},
        {"experience decides within a level", {{true, 3, 40}, {true, 3, 41}, {true, 3, 39}}, 1},
        {"a tie at the top is no leader even with others below",
         {{true, 1, 0}, {true, 3, 40}, {true, 2, 99}, {true, 3, 40}},
         std::nullopt},
        {"an eliminated player does not tie", {{true, 3, 40}, {false, 3, 40}}, 0},
        {"the last seat can lead", {{true, 1, 0}, {true, 1, 0}, {true, 1, 0}, {true, 1, 0.5f}}, 3},
    };
    for (const Case& c : cases) {
        State s;
        for (std::size_t i = 0; i < c.players.size(); ++i) {
            sim::state::PlayerState p;
            // The seat is the position in the list, so the expected leader of a row can be read
            // off by counting its players from 0.
            p.seat = static_cast<std::uint8_t>(i);
            p.in_match = c.players[i].in_match;
            p.level = c.players[i].level;
            p.xp = c.players[i].xp;
            s.players.push_back(p);
        }
        EXPECT_EQ(targets::leader(s), c.leader) << c.what;
    }
}

}  // namespace
