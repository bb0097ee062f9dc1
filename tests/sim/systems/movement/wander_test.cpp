// Opening guards stroll round their posts: one point per guard per 8-second
// window, each guard at a phase of its own.
#include "sim/systems/movement/wander.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <set>
#include <vector>

#include "movement_fixture.h"
#include "sim/map/geometry.h"

namespace {

using namespace movement_fixture;
using sim::systems::movement::wander::Stroll;
using sim::systems::movement::wander::walk_to;

// Builds a unit that meets every condition for strolling: neutral owner, the kind named in the
// opening guard rules, and a post. Tests then spoil one condition at a time.
Unit guard(std::uint32_t id, Vec2 post) {
    Unit u = unit(id, post, idle(), Owner::neutral(), "");
    u.kind = test_data().rules.opening_guards.unit;
    u.post = post;
    return u;
}

TEST(Wander, OnlyNeutralGuardsWithAPostStroll) {
    const World world = world_on(open_field(4));
    const State s;
    Unit seat_guard = guard(1, {50, 50});
    seat_guard.owner = Owner::of_seat(2);
    Unit no_post = guard(2, {50, 50});
    no_post.post.reset();
    Unit other_kind = guard(3, {50, 50});
    other_kind.kind = walker_kind;
    // The NaN still leaves the post set, so a has_value() check on it alone would let this unit
    // through.
    Unit lost = guard(4, {std::numeric_limits<float>::quiet_NaN(), 50});
    struct Case {
        const char* name;
        Unit u;
        bool strolls;
    };
    const std::vector<Case> cases = {
        {"neutral guard", guard(5, {50, 50}), true},
        {"a seat's unit of the guards' kind", seat_guard, false},
        {"guard without a post", no_post, false},
        {"neutral unit of another kind", other_kind, false},
        {"post that is not a point", lost, false},
    };
    for (const Case& c : cases) EXPECT_EQ(walk_to(world, s, c.u).has_value(), c.strolls) << c.name;
}

TEST(Wander, OnePointPerWindowAtEachGuardsOwnPhase) {
    const World world = world_on(open_field(4));
    // The window is counted in ticks of this world, so the test holds at whatever tick rate the
    // world has.
    const std::uint64_t window = world.ticks(8.0f);
    const Vec2 post{50, 50};
    std::set<std::uint64_t> first_changes;
    std::set<std::pair<float, float>> points_at_zero;
    for (std::uint32_t id = 10; id < 14; ++id) {
        Unit u = guard(id, post);
        State s;
        std::optional<Stroll> last;
        std::vector<std::uint64_t> changes;
        // Three windows guarantee at least two changes at any phase. A guard whose change falls on
        // tick 0 shows none there, as there is no earlier point to compare, but still changes at
        // window and 2 * window.
        for (std::uint64_t t = 0; t < 3 * window; ++t) {
            s.tick = t;
            const std::optional<Stroll> now = walk_to(world, s, u);
            ASSERT_TRUE(now);
            EXPECT_LE(sim::map::geometry::length(now->point - post), 3.0f);
            // The unit is never moved in this loop, so the flag is checked against a fixed
            // position while the point varies.
            EXPECT_EQ(now->away, sim::map::geometry::length(now->point - u.position) > 0.5f);
            if (t == 0) points_at_zero.insert({now->point.x, now->point.y});
            if (last && !(last->point == now->point)) changes.push_back(t);
            last = now;
        }
        // A new point exactly once per window.
        ASSERT_GE(changes.size(), 2u) << "guard " << id;
        for (std::size_t i = 1; i < changes.size(); ++i) EXPECT_EQ(changes[i] - changes[i - 1], window) << id;
        // The gaps are all one window, so the first change alone fixes a guard's phase. The set
        // drops duplicates, and two guards in step would leave fewer than four entries.
        first_changes.insert(changes[0]);
    }
    EXPECT_EQ(first_changes.size(), 4u) << "each guard changes at its own tick";
    EXPECT_EQ(points_at_zero.size(), 4u) << "neighbouring guards pick different points";
}

// The tick stays put, so the point must too, and only the unit's position changes the answer: 0 m
// off is not away, 0.6 m is.
TEST(Wander, AwayOnlyWhenMoreThanHalfAMetreOff) {
    const World world = world_on(open_field(4));
    State s;
    Unit u = guard(21, {50, 50});
    const Stroll at = *walk_to(world, s, u);
    u.position = at.point;
    EXPECT_FALSE(walk_to(world, s, u)->away);
    u.position = at.point + Vec2{0.6f, 0};
    EXPECT_TRUE(walk_to(world, s, u)->away);
}

}  // namespace
