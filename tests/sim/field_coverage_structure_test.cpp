// The state's records from the structures to the players, each against its
// field list.
#include <gtest/gtest.h>

#include <tuple>

#include "core/fields_coverage.h"
#include "field_coverage_filled.h"

namespace {

using namespace field_filled;

// Nested records stand here on their own as well as inside their parent: CrownState is also part
// of full_structure(), and Research and Blessings are part of full_player(). Shot and Projectile
// share their values except for the 17, which Projectile alone carries, so a change to one usually
// needs the same change in the other.
const auto more_state_records = std::tuple{
    CrownState{"frost", 100, true, 50, 120, 0x0F},
    full_structure(),
    SlowHit{30, 0.5f},
    BurnHit{40, 2},
    Shot{SlowHit{30, 0.5f}, BurnHit{40, 2}, aimed, {1, 2}, 5, 9, 25, seat2, ShotKind::Bolt},
    Projectile{SlowHit{30, 0.5f}, BurnHit{40, 2}, aimed, {1, 2}, 5, 9, 17, 25, seat2, ShotKind::Stone},
    Reveal{{3, 3}, 100, 12, 1},
    Corpse{{8, 8}, 33, true},
    CampState{2u, 300u, {UnitId{31}}, 1},
    BossState{500u, UnitId{60}, 2},
    DisasterState{900, 3, true},
    March{10u, 0.5f, {1, 2}, {0, -1}, {1, 0}, {50, 60}, 70, 4.5f, seat2, true},
    Research{Shop::Workshop, "masonry", 1, 10, 90},
    Blessings{1, 2, 3, 4},
    AvatarState::Standing{pedestal},
    AvatarState::Walking{pedestal, Spot{Spot::Centre{3}}, 777, Vec2{1, 2}},
    AvatarState::Held{3, 50},
    AvatarState{AvatarState::Walking{pedestal, Spot{Spot::Centre{3}}, 777, Vec2{1, 2}}},
    full_player(),
};

TEST(FieldLists, EveryStructureAndPlayerRecordListsCarriesAndDigestsEachMember) {
    // Generic over the pack, so a record added to the tuple is checked without touching the test.
    const auto check = [](const auto&... filled) { (fields_coverage::expect_covered(filled), ...); };
    std::apply(check, more_state_records);
}

}  // namespace
