// Which events each seat is told: one row per event (every kind at least
// once), judged by seat 0 in four settings.
#include "server/events.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using E = sim::event::Event;
using protocol::frame::Frame;
using sim::fog::Observers;
using sim::ids::Owner;
using sim::ids::StructureId;
using sim::ids::UnitId;
using sim::state::StructureKind;

constexpr std::uint8_t me = 0;
constexpr std::uint8_t them = 1;
const Owner mine = Owner::of_seat(me);
const Owner theirs = Owner::of_seat(them);
// These ids tie the rows to previous(). Rows with other ids, such as unit 8 or structure 12,
// concern things that frame doesn't hold, so changing an id here can change what the remembered
// column should say.
constexpr UnitId seen_unit{5};
constexpr StructureId seen_tower{9};
constexpr StructureId fogged_tower{10};

// The viewer's previous frame: it held unit 5, tower 9 visible and tower 10
// in memory but not visible.
Frame previous() {
    Frame f;
    f.units.push_back(seen_unit, {});
    // Tower 9 is stored with the view's default visibility, and the flag is cleared only for tower
    // 10. The order of the two pushes therefore decides which one is fogged.
    protocol::frame::StructureView v;
    f.structures.push_back(seen_tower, v);
    v.visible = false;
    f.structures.push_back(fogged_tower, v);
    return f;
}

struct Row {
    const char* name;
    E event;
    // Told to seat 0 when it is seat 1's event in plain sight (no previous
    // frame); out of sight with the previous frame; and without it. Seat 0's
    // own version of every row is always told.
    bool in_sight;
    // Sight is switched off here, so a true that unseen lacks comes from the previous frame alone,
    // as for the death of unit 5.
    bool remembered;
    bool unseen;
};

std::vector<Row> rows() {
    const sim::Vec2 p{10, 10};
    const sim::map::island::Spot spot{};
    using SK = StructureKind;
    // Three patterns recur. Public events are true in all columns, casts and other events at a
    // point only in sight, and private ones nowhere. Deaths follow the previous frame instead:
    // unit 5 and tower 9 are told only when remembered, even with full sight. A unit killed by
    // seat 0 is told regardless, but naming seat 0 in the tower 9 row doesn't have that effect,
    // while gates and gate towers are told to everyone.
    return {
        {"battle start", E::BattleStarted{}, true, true, true},
        {"avatar arrived", E::AvatarArrived{them, spot}, false, false, false},
        {"unit spawned", E::UnitSpawned{UnitId{7}, them, "x"}, false, false, false},
        {"rejected", E::Rejected{them, "no"}, false, false, false},
        {"unit died", E::UnitDied{seen_unit, theirs, std::nullopt, 0}, false, true, false},
        {"unit died, killed by the viewer", E::UnitDied{UnitId{8}, theirs, mine, 3}, true, true, true},
        {"own unit died", E::UnitDied{UnitId{8}, mine, theirs, 3}, true, true, true},
        {"tower destroyed", E::StructureDestroyed{seen_tower, SK::Tower, them, mine}, false, true, false},
        {"tower destroyed, remembered fogged", E::StructureDestroyed{fogged_tower, SK::Tower, them, std::nullopt},
         false, false, false},
        {"own tower destroyed", E::StructureDestroyed{StructureId{11}, SK::Tower, me, theirs}, true, true,
         true},
        {"gate destroyed", E::StructureDestroyed{StructureId{12}, SK::Gate, them, std::nullopt}, true, true,
         true},
        {"gate tower destroyed", E::StructureDestroyed{StructureId{13}, SK::GateTower, them, std::nullopt}, true, true, true},
        {"pillar restored", E::PillarRestored{them, StructureId{3}}, true, true, true},
        {"gate rebuilt", E::GateRebuilt{them}, true, true, true},
        {"player eliminated", E::PlayerEliminated{them}, true, true, true},
        {"match finished", E::MatchFinished{them}, true, true, true},
        {"level reached", E::LevelReached{them, 3}, true, true, true},
        {"card chosen", E::CardChosen{them, 3, "fire"}, true, true, true},
        {"power cast", E::PowerCast{them, "fire", p, std::nullopt}, true, false, false},
        {"unit cast", E::UnitCast{theirs, UnitId{7}, "heal", p, std::nullopt}, true, false, false},
        {"slam", E::Slam{theirs, UnitId{7}, p}, true, false, false},
        {"research started", E::ResearchStarted{them, sim::state::Shop::Armory, "blades", 1}, false, false,
         false},
        {"upgrade bought", E::UpgradeBought{them, sim::state::Shop::Workshop, "tower_works", 1}, false, false,
         false},
        {"guards spawned", E::GuardsSpawned{4}, true, true, true},
        {"boss appeared", E::BossAppeared{0}, true, true, true},
        {"boss slain", E::BossSlain{them, 0}, true, true, true},
        {"crown started", E::CrownStarted{them, StructureId{9}, "frost"}, false, false, false},
        {"crown ready", E::CrownReady{them, StructureId{9}, "frost"}, false, false, false},
        {"camp cleared", E::CampCleared{0, them, 50, "wolves"}, false, false, false},
        {"disaster warning", E::DisasterWarning{"quake", 10}, true, true, true},
        {"disaster struck", E::DisasterStruck{"quake", 1}, true, true, true},
        {"spoils", E::Spoils{them, 2, 100}, true, true, true},
        {"raised", E::Raised{UnitId{7}, them, p}, true, false, false},
    };
}

// The same event as seat 0's own: its seat, owner or caster is seat 0.
E as_own(E e) {
    std::visit(
        [](auto& v) {
            // Inside a generic lambda an invalid assignment makes the requires false instead of
            // failing to compile, so events without such a field pass through unchanged.
            if constexpr (requires { v.seat = me; }) {
                // Other types can also accept a seat number by assignment, an optional for
                // instance. Only a plain seat field is rewritten.
                if constexpr (std::is_same_v<decltype(v.seat), std::uint8_t>) v.seat = me;
            }
            if constexpr (requires { v.owner = mine; }) v.owner = mine;
        },
        e.value);
    return e;
}

TEST(EventVisibility, EachKindIsToldToTheSeatsThePartsOfTheMatchConcern) {
    const Frame prev = previous();
    // A default Observers sees nothing and everything() sees all, so the calls below vary sight
    // and memory one at a time.
    const Observers blind;
    const Observers all = Observers::everything();
    std::set<std::size_t> kinds;
    for (const Row& r : rows()) {
        kinds.insert(r.event.value.index());
        // as_own works on a copy, so r.event still belongs to its original seat in the three
        // checks after the first.
        const E own = as_own(r.event);
        // The hardest setting for an own event: neither sight nor a previous frame may be needed.
        // Events without a seat or owner go through here unchanged, so they have to be public to
        // pass.
        EXPECT_TRUE(server::events::visible(own, me, nullptr, blind)) << r.name;
        EXPECT_EQ(server::events::visible(r.event, me, nullptr, all), r.in_sight) << r.name;
        EXPECT_EQ(server::events::visible(r.event, me, &prev, blind), r.remembered) << r.name;
        EXPECT_EQ(server::events::visible(r.event, me, nullptr, blind), r.unseen) << r.name;
    }
    // Indices are collected in a set, so several rows of one kind, such as the unit deaths, count
    // once. A kind added to Event fails here until it has a row.
    EXPECT_EQ(kinds.size(), E::variant_count);
}

}  // namespace
