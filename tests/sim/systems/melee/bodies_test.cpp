#include "sim/systems/melee/bodies.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "sim/systems/melee/melee_helpers.h"

namespace {

using sim::Vec2;
using sim::ids::UnitId;
using sim::spatial::bucket_of;
using sim::spatial::BucketKey;
using sim::spatial::SpatialIndex;
using sim::state::State;
using sim::state::Target;
using sim::state::Unit;
namespace melee = sim::systems::melee;

const std::array<const char*, 4> kinds{"foot", "big", "small", "ghost"};

// Units strewn over a square of `span` metres, with kinds of every body,
// some walking, some engaged, some attacking: target ids that differ in
// every 11-bit digit of the bodies' keys, and structures, whose keys set a
// bit above the ids.
State strewn(std::mt19937& rng, int count, float span) {
    std::uniform_real_distribution<float> coord(-span, span);
    const std::array<std::uint32_t, 6> targeted{1, 2, 2049, 4194305, 4196353, 0xFFFFFFFFu};
    std::vector<Unit> units;
    std::uint32_t id = 1;
    for (int i = 0; i < count; ++i) {
        id += 1 + rng() % 3;
        Unit u = melee_test::unit_of(id, kinds[rng() % kinds.size()], melee_test::seat0, Vec2{coord(rng), coord(rng)});
        if (rng() % 3 == 0) u.goal = u.position;
        u.engaged = rng() % 4 == 0;
        const std::uint32_t pick = static_cast<std::uint32_t>(rng());
        if (pick % 4 != 0)
            u.target = pick % 5 == 3 ? Target::structure(sim::ids::StructureId{targeted[pick % targeted.size()]})
                                     : Target::unit(UnitId{targeted[pick % targeted.size()]});
        units.push_back(u);
    }
    return melee_test::field(units);
}

bool walking(const Unit& u) { return u.goal && !u.engaged; }

// Every walk hands out what the index's `visit` does, less what it leaves
// out (the walkers; all but the target's attackers), with the unit's body
// radius from the game data and its position, on crowds for the dense
// bucket table and for the hash lookups, for boxes small, inverted and as
// wide as the plane.
TEST(MeleeBodies, WalksHandOutTheIndexsUnitsWithTheirBodies) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    std::mt19937 rng(20261218);
    const sim::world::World& w = melee_test::world();
    for (int round = 0; round < 40; ++round) {
        const float span = round % 4 == 3 ? 1e6f : 4.0f + static_cast<float>(rng() % 200);
        const State s = strewn(rng, 1 + static_cast<int>(rng() % 300), span);
        const melee_test::Fight fight(s);
        std::uniform_real_distribution<float> coord(-span, span);
        for (int q = 0; q < 20; ++q) {
            SCOPED_TRACE(::testing::Message() << "round " << round << " query " << q);
            const Vec2 at{coord(rng), coord(rng)};
            const float radius = std::uniform_real_distribution<float>(-3.0f, 40.0f)(rng);
            const Target target = s.units.begin()->second.target.value_or(Target::unit(UnitId{2}));
            std::vector<std::uint32_t> want, want_settled, want_targeting;
            fight.index.visit(at, radius, [&](UnitId id, const Unit& u, Vec2) {
                want.push_back(id.value);
                if (!walking(u)) want_settled.push_back(id.value);
                if (u.target == target) want_targeting.push_back(id.value);
            });
            std::vector<std::uint32_t> all, settled, targeting;
            const auto seen = [&](std::vector<std::uint32_t>& out) {
                return [&](UnitId id, const Unit& u, float body, Vec2 pos) {
                    EXPECT_EQ(&u, &s.units.at(id));
                    EXPECT_EQ(body, w.unit_radius(u.kind));
                    EXPECT_EQ(pos, u.position);
                    out.push_back(id.value);
                };
            };
            fight.bodies.visit(at, radius, seen(all));
            fight.bodies.visit_settled(at, radius, seen(settled));
            fight.bodies.visit_targeting(at, radius, target, seen(targeting));
            // Within a bucket settled units come in id order, as the
            // index's own.
            ASSERT_EQ(all, want);
            ASSERT_EQ(settled, want_settled);
            std::sort(want_targeting.begin(), want_targeting.end());
            std::sort(targeting.begin(), targeting.end());
            ASSERT_EQ(targeting, want_targeting);

            Vec2 lo = at - Vec2{radius, radius};
            Vec2 hi = at + Vec2{radius, radius};
            if (q == 0) lo = Vec2{-inf, -inf}, hi = Vec2{inf, inf};
            const BucketKey from = bucket_of(lo);
            const BucketKey to = bucket_of(hi);
            std::vector<std::uint32_t> in_box, boxed;
            for (const auto& [id, u] : s.units) {
                const BucketKey b = bucket_of(u.position);
                if (!walking(u) && b.x >= from.x && b.x <= to.x && b.y >= from.y && b.y <= to.y)
                    in_box.push_back(id.value);
            }
            fight.bodies.visit_settled_box(lo, hi, seen(boxed));
            std::sort(boxed.begin(), boxed.end());
            ASSERT_EQ(boxed, in_box);
        }
    }
}

}  // namespace
