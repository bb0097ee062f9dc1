// Group marches: spans, formation spots squeezed into narrow ways, the
// gathering hold, pace, arrival, stalling, and a march through a gate.
#include "sim/systems/movement/march.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "movement_fixture.h"
#include "sim/map/geometry.h"

namespace {

using namespace movement_fixture;
using sim::map::geometry::length;
using sim::pathing::Pathing;
using sim::state::March;
using sim::systems::movement::Passage;
using sim::systems::movement::Walker;
namespace march = sim::systems::movement::march;
namespace movement = sim::systems::movement;

bool is_idle(const Unit& u) { return std::holds_alternative<Order::Idle>(u.order.value); }

// Facing copies the heading, so arrival turns nothing unless a test sets another facing. The speed
// of 4 m/s equals that of the fixture's walkers, which lets members on their spots keep up with
// the pivot.
March march_at(Vec2 pivot, Vec2 destination, Vec2 heading = {0, 1}) {
    March m;
    m.pivot = pivot;
    m.destination = destination;
    m.heading = heading;
    m.facing = heading;
    m.speed = 4.0f;
    m.owner = Owner::of_seat(0);
    return m;
}

// Ties a unit to a march by id, slot and walking order. The order and march_goal name the same
// point, so the member has the same place to go with or without the march. A test that later sets
// the order to idle takes the unit out of the march even though its march id stays.
Unit member(std::uint32_t id, Vec2 at, Vec2 slot, std::uint32_t march_id, Vec2 to) {
    Unit u = unit(id, at, move_to(to));
    u.march = march_id;
    u.in_formation = true;
    u.slot = slot;
    u.march_goal = to;
    return u;
}

TEST(MarchSpans, WidestSlotOfUnitsInFormation) {
    std::map<UnitId, Unit> units;
    const auto add = [&](Unit u) { units[u.id] = u; };
    add(member(1, {}, {-3, 0}, 5, {}));
    add(member(2, {}, {2, 0}, 5, {}));
    // The widest slot of all, 9, sits on a unit out of formation. March 5 must therefore report
    // max(|-3|, |2|) = 3.
    Unit loose = member(3, {}, {9, 0}, 5, {});
    loose.in_formation = false;
    add(loose);
    // A member in formation but without a slot still gives its march an entry, with span 0. March
    // 6 has no other unit, so skipping such members would drop its key from the map.
    Unit slotless = member(4, {}, {}, 6, {});
    slotless.slot.reset();
    add(slotless);
    // No march id, hence no entry: the comparison below is of whole maps and would catch a stray
    // key.
    add(unit(7, {}));
    const std::map<std::uint32_t, float> expected{{5, 3.0f}, {6, 0.0f}};
    EXPECT_EQ(march::spans(units), expected);
}

TEST(MarchSpot, OffsetsAlongTheHeadingAndSqueezesIntoCorridors) {
    // Open field with a corridor x in [29, 32) between walls for y in
    // [25, 35), and a wall row at y = 40.
    std::vector<std::string> rows(60, std::string(60, '.'));
    // Cells 29, 30 and 31 stay open, so a pivot at x = 30.5 has 1.5 m to the wall on either side.
    // Heading north, right is +x.
    for (int y = 25; y < 35; ++y)
        for (int x = 0; x < 60; ++x)
            if (x < 29 || x >= 32) rows[y][x] = '#';
    for (int x = 0; x < 60; ++x) rows[40][x] = '#';
    const World world = world_on(picture(rows));
    const Passage passage;
    const Walker w{std::nullopt, Owner::of_seat(0), 0};
    struct Case {
        const char* name;
        Vec2 pivot;
        Vec2 heading;
        Vec2 slot;
        float span;
        Vec2 spot;
    };
    // With heading (hx, hy) the right-hand direction is (hy, -hx). Eastward, slot (-2, 0) gives -2
    // * (0, -1) = (0, 2), hence (10, 12). In the corridor the free way is the open way less the
    // radius of 0.5, and sideways offsets shrink by free / span: 0.5 / 5 turns 5 into 0.5 and 2.5
    // into 0.25. The last case aims at y = 42 but stops at 39.5, one half-metre sample before the
    // wall row.
    const std::vector<Case> cases = {
        {"right of a northward heading", {10, 10}, {0, 1}, {2, -1}, 2, {12, 9}},
        {"left of an eastward heading", {10, 10}, {1, 0}, {-2, 0}, 2, {10, 12}},
        {"no heading counts as north", {10, 10}, {0, 0}, {0, 3}, 0, {10, 13}},
        // Samples at 31, 31.5 and 32: the way is open 1 m, free 0.5 m.
        {"widest member squeezed to the corridor", {30.5f, 30}, {0, 1}, {5, 0}, 5, {31, 30}},
        {"others squeezed in proportion", {30.5f, 30}, {0, 1}, {2.5f, 0}, 5, {30.75f, 30}},
        // Samples at 30, 29.5, 29 and 28.5: open 1.5 m, free 1 m.
        {"left side of the corridor", {30.5f, 30}, {0, 1}, {-5, 0}, 5, {29.5f, 30}},
        {"spot behind a wall: last open sample", {30.5f, 37}, {0, 1}, {0, 5}, 0, {30.5f, 39.5f}},
    };
    // Scans shared between calls (twice over, so later calls find the
    // answers of earlier ones with other slots and spans) change nothing.
    movement::SideRuns runs;
    // The second form of reachable_spot works on a prepared ground instead of world, passage and
    // walker. It is built from the same access and seat, with an empty footprint, so both forms
    // have to agree.
    const movement::Ground ground(world.map().grid, passage.access(w), w.seat_byte(), {});
    // Grounds with a clearance pass over samples in roomy cells; with a
    // wide body's footprint fewer cells are roomy than passable.
    movement::Footprints footprints;
    const movement::Ground wide(world.map().grid, passage.access(w), w.seat_byte(),
                                footprints.of(2, world.map().grid.cell_m()));
    // Both vectors stay named locals for the whole test, because with_clearance below is handed a
    // bare pointer into each.
    const std::vector<std::uint8_t> clear_thin = movement::clearance_of(ground);
    const std::vector<std::uint8_t> clear_wide = movement::clearance_of(wide);
    // If the two were equal, the wide ground would check nothing that the thin one does not.
    ASSERT_NE(clear_thin, clear_wide);
    const std::vector<movement::Ground> cleared{ground.with_clearance(clear_thin.data()),
                                                wide.with_clearance(clear_wide.data())};
    for (int round = 0; round < 2; ++round) {
        for (const Case& c : cases) {
            const March m = march_at(c.pivot, {30, 55}, c.heading);
            const Vec2 spot = march::reachable_spot(world, passage, w, m, c.slot, 0.5f, c.span);
            EXPECT_NEAR(spot.x, c.spot.x, 1e-5f) << c.name;
            EXPECT_NEAR(spot.y, c.spot.y, 1e-5f) << c.name;
            // Compared exactly and without a tolerance: sharing scans may save work but may not
            // shift a spot by even a rounding error.
            const Vec2 shared = march::reachable_spot(ground, m, c.slot, 0.5f, c.span, &runs);
            EXPECT_EQ(shared, spot) << c.name;
            // Wider and narrower formations from the same pivot take the
            // shared scans further, or stop short of where they got.
            for (const float span : {0.0f, 0.7f, 1.0f, 3.0f, 6.5f, 12.0f}) {
                // On the right of the corridor pivot the open way is 1 m, so a radius of 1.2
                // leaves less than nothing free. The forms must agree on that case as well.
                for (const float radius : {0.3f, 0.5f, 1.2f}) {
                    const Vec2 plain = march::reachable_spot(world, passage, w, m, c.slot, radius, span);
                    EXPECT_EQ(march::reachable_spot(ground, m, c.slot, radius, span, &runs), plain)
                        << c.name << " span " << span << " radius " << radius;
                    // No shared scans are passed here, so the answers come from each ground
                    // itself. The wide ground must still give the thin walker's spot: its
                    // clearance may shorten the search, not decide which cells are open.
                    for (const movement::Ground& g : cleared)
                        EXPECT_EQ(march::reachable_spot(g, m, c.slot, radius, span), plain)
                            << c.name << " span " << span << " radius " << radius << " cleared";
                }
            }
        }
    }
}

// A state holding one march under `id`, with its members. The id is 3 while the members are units
// 1 to 4, of which unit 3 shares the number without any link.
struct Group {
    State state;
    std::uint32_t id = 3;
};

// A march north from (30, 20) to (30, 50) with four members in a line.
Group line_march(float lag_of_first_two, float lag_of_last_two, bool set_off) {
    Group g;
    March m = march_at({30, 20}, {30, 50});
    m.set_off = set_off;
    g.state.marches[g.id] = m;
    // Each value serves as slot and as sideways offset. The march heads north, so with lag 0 every
    // member stands exactly on its spot.
    const float xs[] = {-1.5f, -0.5f, 0.5f, 1.5f};
    for (std::uint32_t i = 0; i < 4; ++i) {
        // A lag is the distance south of the spot: with lag 10 a member starts at y = 10 while its
        // spot is at y = 20.
        const float lag = i < 2 ? lag_of_first_two : lag_of_last_two;
        put(g.state, member(i + 1, {30 + xs[i], 20 - lag}, {xs[i], 0}, g.id, {30 + xs[i], 50}));
    }
    return g;
}

TEST(MarchAdvance, GathersUntilMostMembersAreNear) {
    const World world = world_on(open_field(60));
    const Passage passage;
    Pathing pathing;
    {
        const Group g = line_march(0, 0, false);
        const auto out = march::advance(g.state, world, passage, pathing);
        ASSERT_EQ(out.count(g.id), 1u);
        EXPECT_TRUE(out.at(g.id).set_off) << "all near: sets off at once";
        // One tick at full pace moves the pivot 4 m/s * 0.05 s = 0.2 m, so the march already
        // advances in the tick in which it sets off.
        EXPECT_NEAR(out.at(g.id).pivot.y, 20.2f, 1e-5f);
    }
    {
        // Two members on their spots and two 10 m behind are not enough to set off, so only the
        // time limit can release this march.
        Group g = line_march(0, 10, false);
        // Four seconds are 80 ticks at 20 ticks a second: tick 79 still holds the group and tick
        // 80 lets it go.
        g.state.tick = world.ticks(4.0f) - 1;
        // A pivot standing still while gathering must not count as stalled. The leftover mark has
        // to be cleared, or the stall limit could end the march before it leaves.
        g.state.marches[g.id].stalled_since = 5;
        const auto held = march::advance(g.state, world, passage, pathing);
        EXPECT_FALSE(held.at(g.id).set_off);
        EXPECT_EQ(held.at(g.id).pivot, (Vec2{30, 20}));
        EXPECT_FALSE(held.at(g.id).stalled_since);
        // The state still holds the march as first set up, since the result of the held call was
        // not written back. Only the tick differs between the two calls.
        g.state.tick = world.ticks(4.0f);
        const auto gone = march::advance(g.state, world, passage, pathing);
        EXPECT_TRUE(gone.at(g.id).set_off) << "sets off after four seconds anyway";
        // The lower median of [0, 0, 10, 10] is 0: full speed.
        EXPECT_NEAR(gone.at(g.id).pivot.y, 20.2f, 1e-5f);
    }
}

TEST(MarchAdvance, PaceFollowsTheMedianLag) {
    const World world = world_on(open_field(60));
    const Passage passage;
    Pathing pathing;
    struct Case {
        float lag;
        float factor;
    };
    // Full pace holds up to a lag of 1 m, 2 m halves it, and 3 m brings it to a quarter, which 9 m
    // does not lower further. At 3 m the pivot moves 0.2 * 0.25 = 0.05 m in the tick, so
    // stragglers can close up while the march still creeps on.
    for (const Case c : std::vector<Case>{{3, 0.25f}, {2, 0.5f}, {1, 1}, {0.5f, 1}, {9, 0.25f}}) {
        // Already set off, so the gathering hold cannot interfere, and with all four lags equal
        // the median is that lag.
        const Group g = line_march(c.lag, c.lag, true);
        const auto out = march::advance(g.state, world, passage, pathing);
        EXPECT_NEAR(out.at(g.id).pivot.y - 20.0f, c.factor * 4.0f * world.dt(), 1e-5f) << "lag " << c.lag;
    }
}

TEST(MarchAdvance, ArrivesTurnsToItsFacingAndEndsFiveSecondsLater) {
    const World world = world_on(open_field(60));
    const Passage passage;
    Pathing pathing;
    Group g = line_march(0, 0, true);
    March& m = g.state.marches[g.id];
    // Only 0.1 m is left, less than the 0.2 m step. The pivot must land on the destination exactly
    // instead of passing it.
    m.pivot = {30, 49.9f};
    m.facing = {1, 0};
    for (auto& [id, u] : g.state.units) u.position = u.position + Vec2{0, 29.9f};  // at their spots
    auto out = march::advance(g.state, world, passage, pathing);
    EXPECT_EQ(out.at(g.id).pivot, (Vec2{30, 50}));
    EXPECT_EQ(out.at(g.id).heading, (Vec2{1, 0}));
    // The pivot still moved in this tick, so the five seconds do not start yet.
    EXPECT_FALSE(out.at(g.id).stalled_since);

    // The returned marches are put back by hand, because march::advance hands back a new map and
    // leaves the state alone. Tick 10 is the first one in which the pivot stays put, and so
    // becomes stalled_since.
    g.state.marches = out;
    g.state.tick = 10;
    out = march::advance(g.state, world, passage, pathing);
    EXPECT_EQ(out.at(g.id).stalled_since, 10u);
    g.state.marches = out;
    // Five seconds are 100 ticks: counted from 10, the march is still there at tick 109 and gone
    // at 110.
    g.state.tick = 10 + world.ticks(5.0f) - 1;
    out = march::advance(g.state, world, passage, pathing);
    EXPECT_EQ(out.count(g.id), 1u);
    g.state.marches = out;
    g.state.tick = 10 + world.ticks(5.0f);
    EXPECT_EQ(march::advance(g.state, world, passage, pathing).count(g.id), 0u);
}

TEST(MarchAdvance, MarchesWithoutMembersOrAFinitePivotEnd) {
    const World world = world_on(open_field(60));
    const Passage passage;
    Pathing pathing;
    Group g = line_march(0, 0, true);
    // The units keep their march id and march_goal. Losing the walking order is enough to leave
    // the march without members.
    for (auto& [id, u] : g.state.units) u.order = idle();  // no longer members
    EXPECT_TRUE(march::advance(g.state, world, passage, pathing).empty());

    Group lost = line_march(0, 0, true);
    // Even with all members present, a pivot that is not a number ends the march at once, so the
    // bad value is not carried into later ticks.
    lost.state.marches[lost.id].pivot = {std::numeric_limits<float>::quiet_NaN(), 20};
    EXPECT_TRUE(march::advance(lost.state, world, passage, pathing).empty());
}

TEST(MarchAdvance, BlockedByAWallEndsAndMembersGoOnTheirOwn) {
    std::vector<std::string> rows(60, std::string(60, '.'));
    for (int x = 0; x < 60; ++x) rows[30][x] = '#';
    const World world = world_on(picture(rows));
    Pathing pathing;
    Group g = line_march(0, 0, true);
    // The wall's near edge is at y = 30, so the first 0.2 m step from 29.95 is already blocked.
    // Moving the members by the same 9.95 m keeps their lag at 0, which leaves the wall as the one
    // thing that stops the march.
    g.state.marches[g.id].pivot = {30, 29.95f};
    for (auto& [id, u] : g.state.units) u.position = u.position + Vec2{0, 9.95f};
    State s = g.state;
    std::uint64_t ended = 0;
    for (int t = 0; t < 200 && ended == 0; ++t) {
        s = movement::advance(world, pathing, std::move(s));
        // Read before the tick is counted up, so `ended` is the tick in which the march vanished.
        // The pivot is stuck from tick 0, which puts the end at tick 100.
        if (s.marches.empty()) ended = s.tick;
        ++s.tick;
    }
    EXPECT_EQ(ended, world.ticks(5.0f));
    for (const auto& [id, u] : s.units) EXPECT_EQ(u.march, g.id) << "members keep the id of the ended march";
}

TEST(MarchAdvance, AGroupMarchesThroughItsOwnGateOnTheDefaultMap) {
    const World& world = default_world();
    const auto& base = world.map().bases[0];
    State s;
    place_bases(s, world.map());
    const Vec2 start = base.forecourt_centre;
    const Vec2 destination{178.5f, 42.5f};
    ASSERT_TRUE(sim::map::geometry::point_in_polygon(destination, base.courtyard));
    ASSERT_FALSE(sim::map::geometry::point_in_polygon(start, base.courtyard));
    // The march heads straight for the destination. The perpendicular below turns slots into
    // offsets with the same rule the march uses, so all three units start on their spots.
    const Vec2 f = sim::map::geometry::unit_or_zero(destination - start);
    const Vec2 right{f.y, -f.x};
    March m = march_at(start, destination, f);
    s.marches[1] = m;
    const Vec2 slots[] = {{-1, 0}, {1, 0}, {0, -2}};
    std::uint32_t id = 1;
    for (const Vec2 slot : slots) {
        // One offset serves start and goal, so the group should arrive in the shape it left in.
        const Vec2 offset = right * slot.x + f * slot.y;
        put(s, member(id++, start + offset, slot, 1, destination + offset));
    }
    Pathing pathing;
    bool through = false;
    // 800 ticks are 40 seconds, which has to cover the gathering, the way through the gate, and
    // the five seconds a march stays on after arriving.
    for (int t = 0; t < 800; ++t) {
        s = movement::advance(world, pathing, std::move(s));
        ++s.tick;
        // The emptiness test comes first because at(1) throws once the march has ended.
        if (!s.marches.empty() && sim::map::geometry::point_in_polygon(s.marches.at(1).pivot, base.courtyard)) through = true;
    }
    EXPECT_TRUE(through) << "the pivot passed the gate";
    EXPECT_TRUE(s.marches.empty()) << "the march ended after arriving";
    for (const auto& [uid, u] : s.units) {
        EXPECT_TRUE(is_idle(u)) << "unit " << uid.value;
        EXPECT_TRUE(sim::map::geometry::point_in_polygon(u.position, base.courtyard)) << "unit " << uid.value;
        const Vec2 offset = right * u.slot->x + f * u.slot->y;
        // Each unit is measured against its own slot's spot, not against the destination, so a
        // group that bunched up at the centre would fail here.
        EXPECT_LT(length(u.position - (destination + offset)), 1.5f) << "unit " << uid.value;
        // Finishing the walk clears the id, whereas the mere end of a march leaves it on its
        // members.
        EXPECT_FALSE(u.march);
    }
}

}  // namespace
