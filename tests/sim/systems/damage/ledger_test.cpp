/*
 * Checks how single strikes change the ledger of units and structures, and what a dead unit is
 * worth. A strike passes through hit, which takes the ledger and returns the updated one. A unit
 * that dies moves from the map to the killed list, while a fallen structure stays in its map and a
 * copy goes to the razed list, both with the striker's owner. Tests therefore have to put their
 * targets into the maps before striking and carry the returned ledger on to the next strike. The
 * price tests call bounty on units directly, without a ledger.
 */
#include "sim/systems/damage/ledger.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "sim/systems/fight/targets.h"
#include "builders.h"

namespace {

using data::model::GameData;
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
namespace damage = sim::systems::damage;

GameData priced_data() {
    GameData data;
    data.rules.simulation.tick_hz = 10;
    // The weight applies to the last entry of the cost below. That entry is 10 and counts as 20,
    // so leaving out the weight would price the unit at 80 and not at 90.
    data.rules.unit_value.favor_weight = 2;
    data.rules.gold.bounty_fraction = 0.1f;
    data.rules.gold.leader_bonus = 0.5f;
    data::model::unit::UnitDef spear;
    spear.stats.cost = {50, 0, 20, 10};
    data.units["spear"] = spear;
    return data;
}

const World& world() { return sim_test::world_of<priced_data>(); }

Unit unit_of(std::uint32_t id, float hp, Owner owner = Owner::of_seat(1), std::string kind = "spear") {
    return sim_test::unit(id, std::move(kind), owner, {}, hp);
}

Structure tower_of(std::uint32_t id, float hp, bool standing = true) {
    Structure s;
    s.id = StructureId{id};
    s.kind = StructureKind::Tower;
    s.seat = 2;
    s.hp = hp;
    s.standing = standing;
    // The strikes below land at tick 100, so a last hit of 5 afterwards means that the strike was
    // not recorded.
    s.last_hit = 5;
    return s;
}

Strike at_unit(std::uint32_t id, float amount, Owner source) {
    return Strike{std::nullopt, Target::unit(UnitId{id}), amount, source};
}

Strike at_structure(std::uint32_t id, float amount, Owner source) {
    return Strike{std::nullopt, Target::structure(StructureId{id}), amount, source};
}

TEST(DamageHit, TheStrikeThatFinishesAUnitIsBookedAsItsKiller) {
    damage::Ledger ledger;
    ledger.units[UnitId{7}] = unit_of(7, 50);
    ledger.units[UnitId{8}] = unit_of(8, 50);

    // The ledger is moved in and the result assigned back. A call without the assignment would
    // leave the variable moved from, and later checks would read an unspecified state.
    ledger = damage::hit(std::move(ledger), at_unit(7, 30, Owner::of_seat(0)), 100);
    EXPECT_EQ(ledger.units.at(UnitId{7}).hp, 20.0f);
    EXPECT_TRUE(ledger.killed.empty());

    // The unit has 20 left and takes 30. It is booked with 0 hit points, not with -10, and a
    // neutral striker is booked as the killer just like a seat.
    ledger = damage::hit(std::move(ledger), at_unit(7, 30, Owner::neutral()), 100);
    ASSERT_EQ(ledger.killed.size(), 1u);
    EXPECT_EQ(ledger.killed[0].first.id, UnitId{7});
    EXPECT_EQ(ledger.killed[0].first.hp, 0.0f);
    EXPECT_EQ(ledger.killed[0].second, Owner::neutral());
    EXPECT_FALSE(ledger.units.contains(UnitId{7}));

    // Already dead this tick: a further strike changes nothing.
    const damage::Ledger before = ledger;
    ledger = damage::hit(std::move(ledger), at_unit(7, 30, Owner::of_seat(3)), 100);
    EXPECT_EQ(ledger, before);

    // Deaths are kept in the order they happen.
    ledger = damage::hit(std::move(ledger), at_unit(8, 50, Owner::of_seat(2)), 100);
    ASSERT_EQ(ledger.killed.size(), 2u);
    EXPECT_EQ(ledger.killed[1].first.id, UnitId{8});
    EXPECT_EQ(ledger.killed[1].second, Owner::of_seat(2));
    EXPECT_TRUE(ledger.units.empty());
}

TEST(DamageHit, UnitHitPointsUnderUndying) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        float hp;
        float amount;
        std::uint64_t undying_until;  // 0: no buff
        std::optional<float> left;    // none: killed
    };
    // Strikes land at tick 100, so undying until 101 protects and undying until 100 no longer
    // does. Its floor is the smaller of 1 and the hit points the unit has: a unit at 0.5 is
    // neither killed nor raised to 1. Comparisons with NaN are false, so turning a comparison
    // around or swapping the arguments of a min or max in hit can change the two NaN rows while
    // the others still pass.
    const Case cases[] = {
        {"plain hit", 30, 10, 0, 20.0f},
        {"exactly to 0 kills", 30, 30, 0, std::nullopt},
        {"undying holds at 1", 30, 100, 101, 1.0f},
        {"undying below 1 keeps its hit points", 0.5f, 100, 101, 0.5f},
        {"undying ends at its tick", 30, 100, 100, std::nullopt},
        {"a negative hit heals", 30, -5, 0, 35.0f},
        {"a NaN hit on an undying unit holds at 1", 30, nan, 101, 1.0f},
        {"NaN hit points die to any hit", nan, 1, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        damage::Ledger ledger;
        Unit u = unit_of(7, c.hp);
        // An end tick of 0 stands for no buff at all, so those rows run on a unit with an empty
        // buff list.
        if (c.undying_until) u.buffs.push_back(Buff{BuffEffect{BuffEffect::Undying{}}, c.undying_until});
        ledger.units[u.id] = u;
        ledger = damage::hit(std::move(ledger), at_unit(7, c.amount, Owner::of_seat(0)), 100);
        if (c.left) {
            ASSERT_TRUE(ledger.units.contains(UnitId{7}));
            EXPECT_EQ(ledger.units.at(UnitId{7}).hp, *c.left);
            EXPECT_TRUE(ledger.killed.empty());
        } else {
            EXPECT_FALSE(ledger.units.contains(UnitId{7}));
            ASSERT_EQ(ledger.killed.size(), 1u);
            // Killed units are booked at exactly 0, even where the strike was far larger or the
            // hit points were NaN before it.
            EXPECT_EQ(ledger.killed[0].first.hp, 0.0f);
        }
    }
}

TEST(DamageHit, StructuresFallAtZeroAndRecordTheLastHit) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        float hp;
        bool standing;
        float amount;
        float hp_after;
        bool standing_after;
        std::optional<std::uint64_t> last_hit_after;
        bool razed;
    };
    // The last hit is written only for an amount above 0, and NaN is not above 0, which is why the
    // NaN row destroys the tower yet keeps tick 5. The 0.001 row forbids rounding a nearly fallen
    // structure down to 0. Its expected value is the float subtraction itself, because 100.001f -
    // 100.0f is not the same float as 0.001f. The last row shows that a structure falls once: a
    // later strike neither lists it again nor renews its last hit.
    const Case cases[] = {
        {"a hit takes hit points", 100, true, 40, 60, true, 100, false},
        {"a hit of 0 leaves the last hit", 100, true, 0, 100, true, 5, false},
        {"exactly to 0 destroys", 100, true, 100, 0, false, 100, true},
        {"0.001 left keeps standing", 100.001f, true, 100, 100.001f - 100.0f, true, 100, false},
        {"overkill stops at 0", 10, true, 50, 0, false, 100, true},
        {"a NaN hit destroys", 100, true, nan, 0, false, 5, true},
        {"a fallen structure takes no hits", 0, false, 50, 0, false, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        damage::Ledger ledger;
        ledger.structures[StructureId{3}] = tower_of(3, c.hp, c.standing);
        ledger = damage::hit(std::move(ledger), at_structure(3, c.amount, Owner::of_seat(1)), 100);
        // Looking the tower up with at works in the fallen cases too, since hit keeps it in the
        // map. Erasing towers and setting the rebuild of gates show up only in the result of
        // hits::resolve.
        const Structure& s = ledger.structures.at(StructureId{3});
        EXPECT_EQ(s.hp, c.hp_after);
        EXPECT_EQ(s.standing, c.standing_after);
        EXPECT_EQ(s.last_hit, c.last_hit_after);
        ASSERT_EQ(ledger.razed.size(), c.razed ? 1u : 0u);
        if (c.razed) {
            // The razed entry equals the structure after the strike, so the copy must be taken
            // once hit points, standing and last hit have been updated.
            EXPECT_EQ(ledger.razed[0].first, s);
            EXPECT_EQ(ledger.razed[0].second, Owner::of_seat(1));
        }
    }
}

TEST(DamageHit, StrikesAtMissingTargetsAreIgnored) {
    damage::Ledger ledger;
    ledger.units[UnitId{7}] = unit_of(7, 50);
    ledger.structures[StructureId{3}] = tower_of(3, 100);
    // Comparing the whole ledger also rules out side effects, such as an empty entry that
    // operator[] on a map would create for the unknown id 9.
    const damage::Ledger before = ledger;
    ledger = damage::hit(std::move(ledger), at_unit(9, 30, Owner::of_seat(0)), 100);
    ledger = damage::hit(std::move(ledger), at_structure(9, 30, Owner::of_seat(0)), 100);
    // Ids are not shared between the two maps: a unit id aimed as a
    // structure finds nothing.
    ledger = damage::hit(std::move(ledger), at_structure(7, 30, Owner::of_seat(0)), 100);
    EXPECT_EQ(ledger, before);
}

TEST(DamageBounty, PricesTheKindAndTheLeader) {
    // (50 + 0 + 20 + 2 * 10) * 0.1 = 9
    struct Case {
        const char* what;
        Owner owner;
        std::string kind;
        std::optional<std::uint8_t> leader;
        float gold;
    };
    // The bonus needs an owner whose seat is the leader's, so a neutral unit stays at 9 even while
    // seat 1 leads. An unknown kind is worth 0 before the bonus, and no bonus changes that.
    const Case cases[] = {
        {"plain", Owner::of_seat(1), "spear", std::nullopt, 9.0f},
        {"another seat leads", Owner::of_seat(1), "spear", 2, 9.0f},
        {"the leader's unit", Owner::of_seat(1), "spear", 1, 9.0f * 1.5f},
        {"a neutral unit", Owner::neutral(), "spear", 1, 9.0f},
        {"a kind missing from the data", Owner::of_seat(1), "ghost", 1, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FLOAT_EQ(damage::bounty(world(), unit_of(7, 0, c.owner, c.kind), c.leader), c.gold);
    }
    // The loop above allows for small rounding differences, this check does not. It fixes the
    // order of the float operations: price times fraction first, then times 1.5. Regrouping the
    // factors may change the last bit and fail here.
    const float exact = (90.0f * 0.1f) * 1.5f;
    EXPECT_EQ(damage::bounty(world(), unit_of(7, 0, Owner::of_seat(1)), 1), exact);
}

TEST(DamageBounty, ATieForTheLeadRaisesNobody) {
    State s;
    s.players.resize(4);
    for (std::uint8_t i = 0; i < 4; ++i) {
        s.players[i].seat = i;
        s.players[i].in_match = true;
        s.players[i].level = 3;
        s.players[i].xp = 10;
    }
    const Unit dead = unit_of(7, 0, Owner::of_seat(0));
    // All four seats stand level at 3 with 10 xp. If a tie went to the first seat, seat 0 would
    // count as leader and its unit would cost 13.5.
    EXPECT_EQ(damage::bounty(world(), dead, sim::systems::fight::targets::leader(s)), 9.0f);
    // One more point of xp at equal level breaks the tie for seat 0, so the same dead unit now
    // costs 9 * 1.5 = 13.5.
    s.players[0].xp = 11;
    EXPECT_FLOAT_EQ(damage::bounty(world(), dead, sim::systems::fight::targets::leader(s)), 13.5f);
}

}  // namespace
