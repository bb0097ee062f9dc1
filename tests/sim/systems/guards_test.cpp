// The opening guards: where they stand, what they are made with, and what is
// reported, for the counts and data gaps a match can meet.
#include "sim/systems/guards.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace {

namespace pm = data::model::progression;
using data::model::GameData;
using sim::Vec2;
using sim::event::Event;
using sim::ids::Owner;
using sim::ids::UnitId;
using sim::state::Order;
using sim::state::State;
using sim::state::Unit;
using sim::world::World;
namespace guards = sim::systems::guards;

// Guards of `kind` on a ring of 10 m about (200, 200). "warden" is a neutral
// kind of 300 hit points; "thane" names a faction whose flavour multiplies
// hit points by 1.5.
World guard_world(std::string kind, std::uint32_t count) {
    GameData data;
    data.rules.simulation.tick_hz = 20;
    data.rules.opening_guards.unit = std::move(kind);
    data.rules.opening_guards.count = count;
    data.map.layout.guard_ring_radius_m = 10;
    data::model::unit::UnitDef warden;
    warden.neutral = true;
    warden.stats.hp = 300;
    data.units["warden"] = warden;
    pm::Faction north;
    north.flavour.hp = 1.5f;
    data.factions["north"] = north;
    data::model::unit::UnitDef thane;
    thane.faction = "north";
    thane.stats.hp = 100;
    data.units["thane"] = thane;
    sim::map::MapGeometry map;
    map.centre = {200, 200};
    return World(std::move(data), std::move(map));
}

// A state whose unit ids are taken up to 40, with one unit already present.
State busy_state() {
    State s;
    // Ids up to 40 count as used, so the first guard has to get 41. Unit 40 is present so that a
    // test can see existing units survive the spawn untouched.
    s.next_id = 41;
    Unit u;
    u.id = UnitId{40};
    u.kind = "thane";
    u.owner = Owner::of_seat(2);
    s.units[u.id] = u;
    return s;
}

// The state passed in is const and the result comes back as a new state with its events, so
// `before` can still be compared with `after`.
TEST(Guards, FourGuardsStandOnAnEvenRingCounterClockwiseFromPlusX) {
    const World world = guard_world("warden", 4);
    const State before = busy_state();
    const auto [after, events] = guards::spawn(world, before);

    ASSERT_EQ(events, std::vector<Event>{Event{Event::GuardsSpawned{4}}});
    // One id goes to each guard: 41 to 44 are handed out and 45 is the next free one.
    EXPECT_EQ(after.next_id, 45u);
    ASSERT_EQ(after.units.size(), 5u);
    EXPECT_EQ(after.units.at(UnitId{40}), before.units.at(UnitId{40}));
    // Guard i stands at i x 360 / 4 degrees: 0 gives (200 + 10, 200), 90 gives (200, 200 + 10),
    // then 180 and 270. Ids follow the same order, so unit 41 is the one on +x.
    const Vec2 places[] = {{210, 200}, {200, 210}, {190, 200}, {200, 190}};
    for (std::uint32_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const Unit& g = after.units.at(UnitId{41 + i});
        EXPECT_EQ(g.id, UnitId{41 + i});
        EXPECT_EQ(g.kind, "warden");
        EXPECT_EQ(g.owner, Owner::neutral());
        EXPECT_EQ(g.position, places[i]);
        EXPECT_EQ(g.post, places[i]);
        EXPECT_EQ(g.hp, 300.0f);
        // Everything else is a new unit's.
        Unit fresh;
        // The owner is not copied over, so the full comparison also needs a default unit to be
        // neutral. A field that spawn set beyond the five copied here would make it fail.
        fresh.id = g.id;
        fresh.kind = g.kind;
        fresh.position = g.position;
        fresh.post = g.post;
        fresh.hp = g.hp;
        EXPECT_EQ(g, fresh);
        EXPECT_TRUE(std::holds_alternative<Order::Idle>(g.order.value));
    }
}

TEST(Guards, CountsAndDataGaps) {
    struct Case {
        const char* name;
        std::string kind;
        std::uint32_t count;
        std::vector<Event> events;
        std::uint32_t next_id;
        std::vector<Vec2> positions;
    };
    // A count of 0 and a kind missing from the data both add no unit, but they differ in the
    // report: the first still gives an event with 0, the second gives no event at all.
    const Case cases[] = {
        {"none wanted still reports", "warden", 0, {Event{Event::GuardsSpawned{0}}}, 41, {}},
        {"one stands on +x", "warden", 1, {Event{Event::GuardsSpawned{1}}}, 42, {{210, 200}}},
        {"two face each other", "warden", 2, {Event{Event::GuardsSpawned{2}}}, 43, {{210, 200}, {190, 200}}},
        {"unknown kind adds nothing", "ghost", 4, {}, 41, {}},
        {"empty kind adds nothing", "", 4, {}, 41, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const World world = guard_world(c.kind, c.count);
        const auto [after, events] = guards::spawn(world, busy_state());
        EXPECT_EQ(events, c.events);
        EXPECT_EQ(after.next_id, c.next_id);
        // The extra 1 is unit 40 from the busy state. The size is asserted before the ids are
        // looked up, and a failure here ends the whole test, later cases included.
        ASSERT_EQ(after.units.size(), 1 + c.positions.size());
        for (std::size_t i = 0; i < c.positions.size(); ++i)
            EXPECT_EQ(after.units.at(UnitId{static_cast<std::uint32_t>(41 + i)}).position, c.positions[i]);
    }
}

// Each thane gets 100 x 1.5 = 150 hit points. The thane's data does not set the neutral flag as
// the warden's does, yet its owner is still neutral, since a guard belongs to no seat.
TEST(Guards, HitPointsTakeTheFactionFlavour) {
    const World world = guard_world("thane", 2);
    const auto [after, events] = guards::spawn(world, busy_state());
    ASSERT_EQ(after.units.size(), 3u);
    EXPECT_EQ(after.units.at(UnitId{41}).hp, 150.0f);
    EXPECT_EQ(after.units.at(UnitId{42}).hp, 150.0f);
    EXPECT_EQ(after.units.at(UnitId{41}).owner, Owner::neutral());
}

}  // namespace
