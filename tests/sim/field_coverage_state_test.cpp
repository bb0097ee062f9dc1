// The state's records up to the unit, each against its field list: nothing
// unlisted, nothing lost on the wire, nothing the state digest does not see.
#include <gtest/gtest.h>

#include <tuple>

#include "core/fields_coverage.h"
#include "field_coverage_filled.h"

namespace {

using namespace field_filled;

// One filled value of each record, the alternatives of every variant
// included; records without members only prove that their list is empty.
const auto state_records = std::tuple{
    UnitId{1},
    StructureId{2},
    Vec2{1.5f, -2},
    Spot::Centre{4},
    Spot::Pedestal{2, 9},
    pedestal,
    Phase::Opening{40},
    Phase::Battle{},
    Phase::Finished{3},
    Phase{Phase::Battle{}},
    Target::Unit{UnitId{6}},
    Target::Structure{StructureId{6}},
    aimed,
    Order::Idle{},
    Order::Move{{1, 2}},
    Order::AttackMove{{3, 4}},
    Order::Attack{aimed},
    Order::Repair{StructureId{3}},
    Order{Order::Attack{aimed}},
    Swing{aimed, 12, 20},
    Toss{{1, 1}, {2, 2}, 3, 4, 5, 6.5f, seat2},
    BuffEffect::AttackFactor{1.5f},
    BuffEffect::ArmorPoints{-2},
    BuffEffect::SpeedFactor{0.5f},
    BuffEffect::Burn{seat2, 3},
    BuffEffect::Stun{},
    BuffEffect::Undying{},
    BuffEffect::Lifesteal{0.25f},
    BuffEffect::Heal{0.5f},
    BuffEffect::Lifetime{},
    BuffEffect{BuffEffect::Burn{seat2, 3}},
    Buff{BuffEffect{BuffEffect::Undying{}}, 90},
    full_unit(),
};

TEST(FieldLists, EveryStateRecordListsCarriesAndDigestsEachMember) {
    const auto check = [](const auto&... filled) { (fields_coverage::expect_covered(filled), ...); };
    std::apply(check, state_records);
}

}  // namespace
