// Sight that lasts between ticks: the centre zone after a seat's units were
// there, the memory of enemy structures seen in the fog, and which seats have
// seen a crowned tower.
#include "sim/systems/vision.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <string>
#include <vector>

#include "sim/fog.h"

namespace {

namespace vision = sim::systems::vision;
using data::model::GameData;
using sim::Vec2;
using sim::fog::Observers;
using sim::ids::Owner;
using sim::ids::StructureId;
using sim::ids::UnitId;
using sim::state::CrownState;
using sim::state::State;
using sim::state::Structure;
using sim::state::StructureKind;
using sim::state::Unit;
using sim::world::World;

using Memory = std::map<StructureId, Vec2>;

// The saturation case starts 50 ticks short of this value, where adding the 100 ticks of lasting
// sight would wrap round to 49.
constexpr std::uint64_t u64_max = std::numeric_limits<std::uint64_t>::max();

// Twenty ticks a second; the centre zone is 30 m round (500, 500). A scout
// sees 10 m; a tower 20 m, the other structures nothing.
const World& vision_world() {
    static const World world = [] {
        GameData data;
        data.rules.simulation.tick_hz = 20;
        data::model::unit::UnitDef scout;
        scout.stats.los_m = 10;
        data.units["scout"] = scout;
        data.structures.tower.stats.los_m = 20;
        sim::map::MapGeometry map;
        map.centre = {500, 500};
        map.centre_zone_radius_m = 30;
        return World(data, map);
    }();
    return world;
}

// Players are pushed in seat order, so players[n] is seat n; the tests below index them that way.
State fresh_state(std::uint64_t tick) {
    State state;
    state.tick = tick;
    for (std::uint8_t seat = 0; seat < 4; ++seat) {
        sim::state::PlayerState p;
        p.seat = seat;
        state.players.push_back(p);
    }
    return state;
}

// The reference points into state.units. Tests assign a whole new State from advance, so
// afterwards they look a unit up again by its id.
Unit& add_unit(State& state, std::uint32_t id, Owner owner, Vec2 at) {
    Unit u;
    u.id = UnitId{id};
    u.kind = "scout";
    u.owner = owner;
    u.position = at;
    return state.units[u.id] = u;
}

// A pillar sees nothing in this world, so adding one gives its seat no eyes; a test that wants a
// seeing structure sets kind to Tower afterwards.
Structure& add_structure(State& state, std::uint32_t id, std::uint8_t seat, Vec2 at, bool fogged = true) {
    Structure s;
    s.id = StructureId{id};
    s.kind = StructureKind::Pillar;
    s.seat = seat;
    s.position = at;
    s.fogged = fogged;
    return state.structures[s.id] = s;
}

// With a unit of the seat inside the zone, the returned end is now plus five seconds: 40 + 5 × 20
// = 140. Exactly 30 m from the centre still counts as inside.
TEST(Vision, CentreSightWhileAUnitStandsInTheZone) {
    struct Case {
        const char* name;
        Owner owner;
        Vec2 at;
        std::uint64_t tick;
        std::uint64_t until;
        std::uint64_t expected;
    };
    const Case cases[] = {
        {"on the rim", Owner::of_seat(0), {530, 500}, 40, 0, 140},
        {"at the centre", Owner::of_seat(0), {500, 500}, 40, 0, 140},
        {"1 mm outside keeps the old value", Owner::of_seat(0), {530.001f, 500}, 40, 77, 77},
        {"another seat's unit", Owner::of_seat(1), {500, 500}, 40, 77, 77},
        {"a neutral unit", Owner::neutral(), {500, 500}, 40, 77, 77},
        {"an earlier end is replaced by a later one", Owner::of_seat(0), {500, 500}, 40, 300, 140},
        {"saturates at the end of time", Owner::of_seat(0), {500, 500}, u64_max - 50, 0, u64_max},
    };
    for (const Case& c : cases) {
        State state = fresh_state(c.tick);
        // 77 is neither the default 0 nor a computed 140, so getting it back proves the old value
        // was kept. An old end of 300 gives way to 140: the result is not the larger of the two.
        state.players[0].centre_sight_until = c.until;
        add_unit(state, 10, c.owner, c.at);
        EXPECT_EQ(vision::zone_sight(vision_world(), state, state.players[0]), c.expected) << c.name;
    }
}

TEST(Vision, TheCentreStaysInSightFiveSecondsAfterTheLastUnitLeaves) {
    State state = fresh_state(10);
    // 20 m from the centre, so inside the zone: the end becomes 10 + 100 = 110 for seat 0, while
    // seat 1, with no unit there, stays at 0.
    add_unit(state, 10, Owner::of_seat(0), {500, 520});
    state = vision::advance(vision_world(), state);
    EXPECT_EQ(state.players[0].centre_sight_until, 110u);
    EXPECT_EQ(state.players[1].centre_sight_until, 0u);

    state.tick = 11;
    state.units.at(UnitId{10}).position = {500, 600};
    state = vision::advance(vision_world(), state);
    EXPECT_EQ(state.players[0].centre_sight_until, 110u);

    // A point of the zone far from the unit: seen only through the centre.
    const Vec2 far_side{500, 475};
    // The end is exclusive: sight holds at tick 109 and is gone at 110. The unit is 125 m from the
    // point and sees 10 m, so it plays no part.
    state.tick = 109;
    EXPECT_TRUE(Observers::of(vision_world(), state, 0).sees(far_side));
    state.tick = 110;
    EXPECT_FALSE(Observers::of(vision_world(), state, 0).sees(far_side));
}

TEST(Vision, MemoryOfStructures) {
    // With exists false the structure is absent from the state altogether, so fogged, owner and
    // standing have no effect in those rows and the remembered place is all there is to go by.
    struct Case {
        const char* name;
        Memory old;
        bool seen;       // the seat's scout stands next to structure 5
        bool fogged;
        std::uint8_t owner;
        bool standing;
        bool exists;
        Memory expected;
    };
    const Vec2 at{100, 100};
    // 8 m from where the scout stands, against 4 m for the true place; both lie within its 10 m,
    // so the refresh row sees the old and the new place alike.
    const Vec2 stale{100, 104};
    // Seat 0 looks; structure 5 stands at (100, 100) unless said otherwise.
    const Case cases[] = {
        {"fogged enemy structure in sight", {}, true, true, 1, true, true, {{StructureId{5}, at}}},
        {"out of sight it is not learnt", {}, false, true, 1, true, true, {}},
        {"kept after looking away", {{StructureId{5}, at}}, false, true, 1, true, true, {{StructureId{5}, at}}},
        {"a structure not fogged is never stored", {}, true, false, 1, true, true, {}},
        {"own structures are not stored", {}, true, true, 0, true, true, {}},
        {"a fallen one is not learnt", {}, true, true, 1, false, true, {}},
        {"fallen out of sight stays", {{StructureId{5}, at}}, false, true, 1, false, true, {{StructureId{5}, at}}},
        {"fallen and seen is dropped", {{StructureId{5}, at}}, true, true, 1, false, true, {}},
        {"gone out of sight stays", {{StructureId{5}, at}}, false, true, 1, true, false, {{StructureId{5}, at}}},
        {"gone and seen is dropped", {{StructureId{5}, at}}, true, true, 1, true, false, {}},
        {"a seen place is refreshed", {{StructureId{5}, stale}}, true, true, 1, true, true, {{StructureId{5}, at}}},
    };
    for (const Case& c : cases) {
        State state = fresh_state(10);
        if (c.exists) {
            Structure& s = add_structure(state, 5, c.owner, at, c.fogged);
            s.standing = c.standing;
        }
        // Without this unit seat 0 has no eyes at all, which is how a row puts the place out of
        // sight.
        if (c.seen) add_unit(state, 10, Owner::of_seat(0), {100, 96});
        const Observers eyes = Observers::of(vision_world(), state, 0);
        EXPECT_EQ(vision::update(state, 0, eyes, c.old), c.expected) << c.name;
    }
}

TEST(Vision, AdvanceRemembersPerSeatAndForgetsOnlyOnALookingAgain) {
    State state = fresh_state(10);
    add_structure(state, 5, 2, {100, 100});
    add_structure(state, 6, 2, {300, 300}, false);  // never fogged: never stored
    // Both scouts stand 5 m from a structure of seat 2, so the fogged flag alone explains why seat
    // 0 remembers one and seat 1 nothing.
    add_unit(state, 10, Owner::of_seat(0), {100, 95});
    add_unit(state, 11, Owner::of_seat(1), {300, 295});
    state = vision::advance(vision_world(), state);
    ASSERT_EQ(state.remembered.size(), 4u);
    EXPECT_EQ(state.remembered[0], (Memory{{StructureId{5}, Vec2{100, 100}}}));
    EXPECT_TRUE(state.remembered[1].empty());

    // The scout walks away, then the structure falls out of its sight.
    state.tick = 11;
    // 50 m from the structure, far beyond the scout's 10 m. The fall at tick 12 therefore goes
    // unseen, and the memory must still hold the place.
    state.units.at(UnitId{10}).position = {100, 50};
    state = vision::advance(vision_world(), state);
    state.structures.at(StructureId{5}).standing = false;
    state.tick = 12;
    state = vision::advance(vision_world(), state);
    EXPECT_EQ(state.remembered[0], (Memory{{StructureId{5}, Vec2{100, 100}}}));
    // The seat's view still lists it, from memory.
    EXPECT_TRUE(sim::fog::sight(vision_world(), state, 0).structures.contains(StructureId{5}));

    // Back in sight of the ruin: forgotten.
    state.tick = 13;
    state.units.at(UnitId{10}).position = {100, 95};
    state = vision::advance(vision_world(), state);
    EXPECT_TRUE(state.remembered[0].empty());
}

TEST(Vision, AnEliminatedSeatsMemoryNoLongerChanges) {
    State state = fresh_state(10);
    add_structure(state, 5, 2, {100, 100});
    add_structure(state, 6, 2, {300, 300});
    state.structures.at(StructureId{6}).standing = false;
    state.remembered[1] = {{StructureId{6}, Vec2{300, 300}}};
    // Seat 1's scouts stand beside a fogged structure that would be learnt and a fallen one in
    // memory that would be forgotten. An unchanged memory shows that neither happens once in_match
    // is false.
    state.players[1].in_match = false;
    add_unit(state, 10, Owner::of_seat(1), {100, 95});
    add_unit(state, 11, Owner::of_seat(1), {300, 295});
    add_unit(state, 12, Owner::of_seat(1), {500, 500});
    const State after = vision::advance(vision_world(), state);
    EXPECT_EQ(after.remembered[1], state.remembered[1]);
    // Centre sight is kept for every player, in the match or not.
    EXPECT_EQ(after.players[1].centre_sight_until, 110u);
}

TEST(Vision, SeatsThatSeeACrownedTowerAreRecorded) {
    State state = fresh_state(10);
    Structure& tower = add_structure(state, 5, 2, {100, 100}, false);
    tower.kind = StructureKind::Tower;
    // scouted holds one bit per seat, bit n for seat n. It starts with seat 3 alone; seat 0 seeing
    // the tower adds 0b0001, giving 0b1001. The owner, seat 2, would have added 0b0100.
    tower.crown = CrownState{.crown = "frost", .ready_at = 50, .scouted = 0b1000};
    Structure& bare = add_structure(state, 6, 2, {105, 100}, false);
    bare.kind = StructureKind::Tower;
    add_unit(state, 10, Owner::of_seat(0), {100, 95});
    // As close as seat 0's scout, so the missing bit 0b0010 comes down to in_match alone.
    add_unit(state, 11, Owner::of_seat(1), {100, 95});
    state.players[1].in_match = false;  // out: it has no eyes any more
    add_unit(state, 12, Owner::of_seat(3), {400, 400});

    state = vision::advance(vision_world(), state);
    // Seat 0 saw it; the owner (whose own tower sees it) never counts; seat
    // 3's old bit stays though it sees nothing now.
    EXPECT_EQ(state.structures.at(StructureId{5}).crown->scouted, 0b1001);
    EXPECT_FALSE(state.structures.at(StructureId{6}).crown);

    // Out of sight the bit stays.
    state.tick = 11;
    state.units.at(UnitId{10}).position = {400, 400};
    state = vision::advance(vision_world(), state);
    EXPECT_EQ(state.structures.at(StructureId{5}).crown->scouted, 0b1001);

    // A fallen crowned tower learns of nobody.
    state.structures.at(StructureId{5}).standing = false;
    // Seat 3's bit is set already; the telling one is seat 1, back in the match with unit 11 still
    // 5 m away. Its bit 0b0010 would appear if a fallen tower still recorded who sees it.
    state.units.at(UnitId{12}).position = {100, 95};
    state.players[1].in_match = true;
    state = vision::advance(vision_world(), state);
    EXPECT_EQ(state.structures.at(StructureId{5}).crown->scouted, 0b1001);
}

}  // namespace
