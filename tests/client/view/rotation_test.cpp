// Match points to view points and back, for every seat's turn.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "client/view/rotation.h"

namespace {

using client::view::ViewRotation;
using engine::Vec3;
using sim::Vec2;

TEST(ViewRotation, KnownPoints) {
    const ViewRotation seat0{};
    EXPECT_EQ(seat0.centre, (Vec2{110, 110}));
    EXPECT_EQ(seat0.turns, 0u);
    EXPECT_EQ(seat0.to_world({110, 110}), (Vec3{0, 0, 0}));
    EXPECT_EQ(seat0.to_world({120, 110}), (Vec3{10, 0, 0}));
    EXPECT_EQ(seat0.to_world({110, 120}), (Vec3{0, 0, -10}));
    EXPECT_EQ(seat0.to_world_at({120, 110}, 2.5f), (Vec3{10, 2.5f, 0}));

    const ViewRotation one{{0, 0}, 1};
    EXPECT_EQ(one.to_world({1, 0}), (Vec3{0, 0, -1}));
    EXPECT_EQ(one.to_sim({0, 5, -1}), (Vec2{1, 0}));  // the height is ignored

    // Only the turns modulo 4 count.
    const ViewRotation five{{0, 0}, 5};
    for (Vec2 p : {Vec2{1, 0}, Vec2{3, -7}, Vec2{-2.5f, 4}}) {
        EXPECT_EQ(five.to_world(p), one.to_world(p));
        EXPECT_EQ(five.to_sim(five.to_world(p)), one.to_sim(one.to_world(p)));
    }
}

TEST(ViewRotation, SeatsSeeTheirBaseWhereSeatZerosLies) {
    // Seat k's things are seat 0's turned k quarter turns; the poll sets
    // turns = (0 - k) & 3, which turns them back.
    const Vec2 centre{110, 110};
    const Vec2 seat0_base{30, 110};
    for (std::uint32_t seat = 0; seat < 4; ++seat) {
        Vec2 base = seat0_base;
        for (std::uint32_t k = 0; k < seat; ++k) base = {centre.x - (base.y - centre.y), (base.x - centre.x) + centre.y};
        const ViewRotation view{centre, (0u - seat) & 3u};
        EXPECT_EQ(view.to_world(base), ViewRotation{}.to_world(seat0_base)) << seat;
    }
}

TEST(ViewRotation, ToSimUndoesToWorldForRandomPointsAndTurns) {
    std::mt19937 rng(37);
    std::uniform_real_distribution<float> coordinate(0.0f, 220.0f);
    for (std::uint32_t turns = 0; turns <= 5; ++turns) {
        for (const Vec2 centre : {Vec2{110, 110}, Vec2{coordinate(rng), coordinate(rng)}}) {
            const ViewRotation view{centre, turns};
            for (int i = 0; i < 2000; ++i) {
                const Vec2 p{coordinate(rng), coordinate(rng)};
                const Vec3 w = view.to_world_at(p, coordinate(rng));
                const Vec2 back = view.to_sim(w);
                // Each step rounds once to a float of magnitude at most ~440.
                EXPECT_NEAR(back.x, p.x, 1e-4f) << turns << " " << p.x << "," << p.y;
                EXPECT_NEAR(back.y, p.y, 1e-4f) << turns << " " << p.x << "," << p.y;
            }
        }
    }
}

}  // namespace
