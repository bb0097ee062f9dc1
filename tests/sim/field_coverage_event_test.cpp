// Every event record against its field list.
#include <gtest/gtest.h>

#include <tuple>

#include "core/fields_coverage.h"
#include "field_coverage_filled.h"

namespace {

using namespace field_filled;

// Values are matched to members by position, and trailing ones may be left out: a member added at
// the end of a record still compiles here, but stays at its default until it gets a value. Members
// of one type within a record get different values where they could be confused, as the two owners
// of UnitDied or the two unit ids of UnitCast.
const auto event_records = std::tuple{
    Event::BattleStarted{},
    Event::AvatarArrived{1, pedestal},
    Event::UnitSpawned{UnitId{4}, 2, "wk_militia"},
    Event::Rejected{1, "no such unit"},
    Event::UnitDied{UnitId{4}, seat2, Owner::neutral(), 12.5f},
    Event::StructureDestroyed{StructureId{3}, StructureKind::Gate, 2, seat2},
    Event::PillarRestored{1, StructureId{3}},
    Event::GateRebuilt{3},
    Event::PlayerEliminated{2},
    Event::MatchFinished{1},
    Event::LevelReached{1, 4},
    Event::CardChosen{1, 4, "ember"},
    Event::PowerCast{1, "bolt", {1, 2}, UnitId{4}},
    Event::UnitCast{seat2, UnitId{4}, "slam", {1, 2}, UnitId{5}},
    Event::Slam{seat2, UnitId{4}, {1, 2}},
    Event::ResearchStarted{1, Shop::Workshop, "masonry", 2},
    Event::UpgradeBought{1, Shop::Workshop, "masonry", 2},
    Event::GuardsSpawned{3},
    Event::BossAppeared{2},
    Event::BossSlain{1, 2},
    Event::CrownStarted{1, StructureId{3}, "frost"},
    Event::CrownReady{1, StructureId{3}, "frost"},
    Event::CampCleared{2, 1, 40, "wolves"},
    Event::DisasterWarning{"quake", 12.5f},
    Event::DisasterStruck{"quake", 2},
    Event::Spoils{1, 2, 300},
    Event::Raised{UnitId{4}, 1, {1, 2}},
    Event{Event::GuardsSpawned{3}},
};

TEST(FieldLists, EveryEventRecordListsCarriesAndDigestsEachMember) {
    const auto check = [](const auto&... filled) { (fields_coverage::expect_covered(filled), ...); };
    // The records all have different types, so they sit in a tuple and are unpacked into arguments
    // rather than looped over.
    std::apply(check, event_records);
}

}  // namespace
