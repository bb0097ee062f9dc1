// Every command record against its field list.
#include <gtest/gtest.h>

#include <tuple>

#include "core/fields_coverage.h"
#include "field_coverage_filled.h"

namespace {

using namespace field_filled;

// A variant is listed both as bare alternatives and wrapped in its outer type, as with
// Waypoint::Attack and Waypoint, so the wrapper is checked as a record too. The header's inline
// constants, such as some_units and aimed, are defined earlier in this translation unit and so are
// initialised before this tuple copies them.
const auto command_records = std::tuple{
    Waypoint::Move{{1, 2}},
    Waypoint::AttackMove{{3, 4}},
    Waypoint::Attack{aimed},
    Waypoint{Waypoint::Attack{aimed}},
    Command::WalkAvatar{2, 5},
    Command::SetRally{Vec2{1, 2}},
    Command::SetPadRally{1, Vec2{1, 2}},
    Command::Move{some_units, {1, 2}},
    Command::AttackMove{some_units, {1, 2}},
    Command::Rush{some_units, {1, 2}},
    Command::Enqueue{some_units, Waypoint{Waypoint::AttackMove{{3, 4}}}},
    Command::SetFormation{some_units, Formation::Box},
    Command::SetStance{some_units, Stance::Defensive},
    Command::Stop{some_units},
    Command::Attack{some_units, aimed},
    Command::LevelUp{},
    Command::ChooseCard{1},
    Command::CastPower{"bolt", {1, 2}},
    Command::CastPowerOn{"bolt", UnitId{4}},
    Command::BuyUpgrade{Shop::Workshop, "masonry"},
    Command::Stroll{2, {1, 2}},
    Command::CrownTower{StructureId{12}, "frost"},
    Command::Repair{some_units, StructureId{12}},
    Command{Command::Stop{some_units}},
    Commanded{3, Command{Command::Stop{some_units}}},
};

TEST(FieldLists, EveryCommandRecordListsCarriesAndDigestsEachMember) {
    // The comma fold checks the records one by one, in the order of the tuple.
    const auto check = [](const auto&... filled) { (fields_coverage::expect_covered(filled), ...); };
    std::apply(check, command_records);
}

}  // namespace
