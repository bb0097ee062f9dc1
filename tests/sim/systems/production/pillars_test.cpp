// Spawn pillars: which pads work while pillars lie fallen, how long a
// fallen pillar stays down, and which gate shields a seat's pillars and gate
// towers.
#include "sim/systems/production/pillars.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "sim/systems/upkeep/upkeep.h"

namespace {

namespace pillars = sim::systems::production::pillars;
using sim::Vec2;
using sim::ids::StructureId;
using sim::state::State;
using sim::state::Structure;
using sim::state::StructureKind;

// Standing is the default, so the tables below name it just where a pillar, tower or gate lies
// fallen.
Structure structure(std::uint32_t id, StructureKind kind, std::uint8_t seat, Vec2 at, bool standing = true) {
    Structure s;
    s.id = StructureId{id};
    s.kind = kind;
    s.seat = seat;
    s.position = at;
    s.standing = standing;
    return s;
}

// Keys the structures by their own ids. Two entries with the same id would leave just the later
// one, so the ids within one list must differ.
State with(const std::vector<Structure>& structures) {
    State s;
    for (const Structure& x : structures) s.structures[x.id] = x;
    return s;
}

// The result holds indices into the pads, not positions. Reach is half a metre and exclusive: a
// fallen pillar at x = 10.49 closes the pad at x = 10, one at 10.5 does not. Of two pillars within
// reach the lower id decides alone, so with 4 standing and 9 fallen the pad still works. A pillar
// with a NaN coordinate matches no pad, and a pad without a pillar works.
TEST(PillarsWorkingPads, APadWorksUnlessItsFirstPillarHasFallen) {
    const std::vector<Vec2> pads = {{10, 10}, {20, 10}, {30, 10}};
    struct Case {
        const char* name;
        std::vector<Structure> structures;
        std::vector<std::size_t> want;
    };
    const auto pillar = [](std::uint32_t id, Vec2 at, bool standing, std::uint8_t seat = 1) {
        return structure(id, StructureKind::Pillar, seat, at, standing);
    };
    const Case cases[] = {
        {"no pillars at all", {}, {0, 1, 2}},
        {"all standing", {pillar(1, {10, 10}, true), pillar(2, {20, 10}, true), pillar(3, {30, 10}, true)}, {0, 1, 2}},
        {"middle fallen", {pillar(1, {10, 10}, true), pillar(2, {20, 10}, false), pillar(3, {30, 10}, true)}, {0, 2}},
        {"all fallen", {pillar(1, {10, 10}, false), pillar(2, {20, 10}, false), pillar(3, {30, 10}, false)}, {}},
        {"fallen just inside reach", {pillar(1, {10.49f, 10}, false)}, {1, 2}},
        {"fallen at reach", {pillar(1, {10.5f, 10}, false)}, {0, 1, 2}},
        {"another seat's fallen pillar", {pillar(1, {10, 10}, false, 2)}, {0, 1, 2}},
        {"a fallen tower on the pad", {structure(1, StructureKind::Tower, 1, {10, 10}, false)}, {0, 1, 2}},
        {"first in id order standing", {pillar(4, {10, 10}, true), pillar(9, {10.1f, 10}, false)}, {0, 1, 2}},
        {"first in id order fallen", {pillar(4, {10, 10}, false), pillar(9, {10.1f, 10}, true)}, {1, 2}},
        {"a pillar at no number", {pillar(1, {std::nanf(""), 10}, false)}, {0, 1, 2}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pillars::working_pads(with(c.structures), 1, pads), c.want) << c.name;
    EXPECT_TRUE(pillars::working_pads(with({}), 1, {}).empty());
}

// Falls counts the earlier falls, so the first one passes 0. The wait is cooldown + step x falls,
// cut at the maximum: the fourth fall gives 10 + 3 x 5 = 25, held to 22. An unset cooldown or step
// counts as 0 and an unset maximum means no limit. In the last case 4294967295 has no exact float
// and rounds to 4294967296, so the count must not wrap on the way.
TEST(PillarsOverload, CooldownPlusAStepPerEarlierFallUpToTheMaximum) {
    struct Case {
        const char* name;
        std::optional<float> cooldown;
        std::optional<float> step;
        std::optional<float> most;
        std::uint32_t falls;
        float want;
    };
    const Case cases[] = {
        {"first fall", 10.0f, 5.0f, 22.0f, 0, 10.0f},
        {"second fall", 10.0f, 5.0f, 22.0f, 1, 15.0f},
        {"third fall", 10.0f, 5.0f, 22.0f, 2, 20.0f},
        {"capped", 10.0f, 5.0f, 22.0f, 3, 22.0f},
        {"no maximum", 10.0f, 5.0f, std::nullopt, 100, 510.0f},
        {"no step", 10.0f, std::nullopt, std::nullopt, 7, 10.0f},
        {"nothing set", std::nullopt, std::nullopt, std::nullopt, 3, 0.0f},
        {"many falls", 0.0f, 1.0f, std::nullopt, std::numeric_limits<std::uint32_t>::max(), 4294967296.0f},
    };
    // Both comparisons are exact, without a tolerance. If the order of the float arithmetic
    // changes in one of the two functions but not in the other, this loop can fail.
    for (const Case& c : cases) {
        data::model::world::Structure rules;
        rules.rebuild_cooldown_s = c.cooldown;
        rules.rebuild_step_s = c.step;
        rules.rebuild_max_s = c.most;
        EXPECT_EQ(pillars::overload_seconds(rules, c.falls), c.want) << c.name;
        // The structure upkeep schedules rebuilds with the very same value.
        EXPECT_EQ(pillars::overload_seconds(rules, c.falls), sim::systems::upkeep::pillar_downtime_s(rules, c.falls)) << c.name;
    }
}

// Seat 0 has a fallen gate 1 and standing gates 2 and 3, so 2 is the answer: fallen gates are
// passed over and the lowest standing id wins. Seat 1 has just a fallen gate and seat 3 none at
// all, and both come back empty.
TEST(PillarsShielded, PillarsAndGateTowersHideBehindTheirSeatsFirstStandingGate) {
    const State state = with({
        structure(1, StructureKind::Gate, 0, {0, 0}, false),
        structure(2, StructureKind::Gate, 0, {1, 0}),
        structure(3, StructureKind::Gate, 0, {2, 0}),
        structure(4, StructureKind::Gate, 1, {3, 0}, false),
        structure(5, StructureKind::Gate, 2, {4, 0}),
    });
    struct Case {
        const char* name;
        StructureKind kind;
        std::uint8_t seat;
        std::optional<std::uint32_t> gate;
    };
    const Case cases[] = {
        {"pillar", StructureKind::Pillar, 0, 2},
        {"gate tower", StructureKind::GateTower, 0, 2},
        {"tower", StructureKind::Tower, 0, std::nullopt},
        {"wonder", StructureKind::Wonder, 0, std::nullopt},
        {"gate", StructureKind::Gate, 0, std::nullopt},
        {"seat whose gate has fallen", StructureKind::Pillar, 1, std::nullopt},
        {"seat without a gate", StructureKind::GateTower, 3, std::nullopt},
        {"another seat", StructureKind::Pillar, 2, 5},
    };
    for (const Case& c : cases) {
        // The structure asked about has id 50 and is not in the state, so the answer has to come
        // from the kind and seat passed in.
        const auto got = pillars::shielded(state, structure(50, c.kind, c.seat, {9, 9}));
        // This has to stop the test on a mismatch, because the comparison below reads the expected
        // id whenever a gate was returned.
        ASSERT_EQ(got.has_value(), c.gate.has_value()) << c.name;
        if (got) {
            EXPECT_EQ(*got, state.structures.at(StructureId{*c.gate})) << c.name;
        }
    }
}

}  // namespace
