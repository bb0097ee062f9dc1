// Debris in motion: falling, bouncing or settling, sliding to rest, the
// ground's floor, sinking away, and the plain battlefield without a height
// field; and the position roll everything draws from.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>

#include "client/battle/dissect/breaking.h"

namespace {

namespace dissect = client::battle::dissect;
using client::battle::land::Land;
using dissect::Debris;
using engine::Vec3;

engine::Transform at(float y) { return engine::Transform::from_translation({1, y, 1}); }

TEST(SpotRoll, FixedByPositionAndInRange) {
    // (0, 0, 0): h = 0, rotated and multiplied still 0.
    EXPECT_EQ(dissect::spot_roll({0, 0, 0}), 0.0f);
    // (1, 0, 0): k = (97, 0, 0); h = 97 × 0x9E3779B1 wrapped, then rotl 13, × 0x27D4EB2F.
    std::uint32_t h = 97u * 0x9E3779B1u;
    h = ((h << 13) | (h >> 19)) * 0x27D4EB2Fu;
    EXPECT_EQ(dissect::spot_roll({1, 0, 0}), static_cast<float>(h % 10000u) / 10000.0f);
    // Positions that round to the same 1/97 m cell roll the same.
    EXPECT_EQ(dissect::spot_roll({1.0f, 2.0f, 3.0f}), dissect::spot_roll({1.001f, 2.001f, 3.001f}));
    for (float x : {-1e30f, 1e30f, std::numeric_limits<float>::quiet_NaN(), -3.7f, 250.0f}) {
        const float u = dissect::spot_roll({x, 1, x});
        EXPECT_GE(u, 0.0f);
        EXPECT_LT(u, 1.0f);
    }
}

TEST(Tumble, LandingsSettleAtOnePointOneAndBounceFaster) {
    const dissect::Floor flat{};
    struct Case {
        float down;
        bool bounces;
    };
    for (const Case c : {Case{1.1f, false}, Case{0.5f, false}, Case{1.1001f, true}, Case{6.0f, true}}) {
        Debris d;
        d.velocity = {2, -c.down, -1};
        d.spin = {1, 2, 3};
        d.lift = 0.2f;
        engine::Transform t = at(0.2f);
        ASSERT_TRUE(dissect::move(d, t, 10, 0, flat));  // no time passes: the landing alone
        EXPECT_FLOAT_EQ(t.translation.y, 0.2f);
        if (c.bounces) {
            EXPECT_FALSE(d.grounded) << c.down;
            EXPECT_FLOAT_EQ(d.velocity[1], 0.38f * c.down);  // 62 % of the vertical speed lost
            EXPECT_FLOAT_EQ(d.velocity[0], 1.2f);             // 40 % of the horizontal speed and spin
            EXPECT_FLOAT_EQ(d.velocity[2], -0.6f);
            EXPECT_FLOAT_EQ(d.spin[2], 1.8f);
        } else {
            EXPECT_TRUE(d.grounded) << c.down;
            EXPECT_EQ(d.velocity[1], 0.0f);
            EXPECT_EQ(d.velocity[0], 2.0f);
        }
    }
}

TEST(Tumble, SlidingSlowsToRestAndSinkingGoesAfterThreePointTwoSeconds) {
    const dissect::Floor flat{};
    Debris d;
    d.grounded = true;
    d.sinks = true;
    d.lift = 0.3f;
    d.velocity = {1, 0, 0};
    engine::Transform t = at(0.3f);
    float now = 5;
    int frames = 0;
    while (d.resting == 0 && frames < 1000) {
        now += 0.02f;
        ASSERT_TRUE(dissect::move(d, t, now, 0.02f, flat));
        ++frames;
    }
    ASSERT_EQ(d.resting, 1u);
    EXPECT_EQ(d.rest_at, now);
    EXPECT_LT(t.translation.x, 1.0f + 1.0f / 2.6f + 0.01f);  // the drag's distance
    const float rest = now;
    struct Case {
        float after, y;
        bool kept;
    };
    const Case cases[] = {{0.5f, 0.3f, true}, {1.0f, 0.3f, true}, {2.1f, 0.3f - 0.9f * 0.25f, true},
                          {3.15f, 0.3f - 0.9f * (2.15f / 2.2f) * (2.15f / 2.2f), true}, {3.25f, 0, false}};
    for (const Case& c : cases) {
        Debris copy = d;
        engine::Transform u = t;
        const bool kept = dissect::move(copy, u, rest + c.after, 0.02f, flat);
        EXPECT_EQ(kept, c.kept) << c.after;
        if (kept) EXPECT_NEAR(u.translation.y, c.y, 1e-4f) << c.after;
    }
    // A piece that does not sink lies there for good.
    d.sinks = false;
    engine::Transform u = t;
    EXPECT_TRUE(dissect::move(d, u, rest + 100, 0.02f, flat));
    EXPECT_EQ(u, t);
}

TEST(Tumble, TheGroundNeverCountsBelowMinusPointSeven) {
    const Land deep = Land::flat(-50, -50, 201, -3.0f);
    const dissect::Floor floor{&deep};
    EXPECT_FLOAT_EQ(floor.at(1, 1), -0.7f);
    const Land high = Land::flat(-50, -50, 201, 2.0f);
    EXPECT_FLOAT_EQ((dissect::Floor{&high}.at(1, 1)), 2.0f);
    Debris d;
    d.lift = 0.25f;
    engine::Transform t = at(5);
    for (int i = 0; i < 200; ++i) dissect::move(d, t, 0.02f * static_cast<float>(i), 0.02f, floor);
    EXPECT_TRUE(d.grounded);
    EXPECT_FLOAT_EQ(t.translation.y, -0.7f + 0.25f);
}

// Without a height field (the plain battlefield) pieces still fall and come
// to rest on the plain ground at height 0.
TEST(Tumble, PiecesRestOnThePlainGroundWithoutALand) {
    engine::App app;
    engine::ManualSource clock;
    app.world().resource_mut<engine::Time>()->set_source(clock.source());
    app.add_systems(engine::Update, ENGINE_SYSTEM(dissect::tumble));
    Debris thrown;
    thrown.velocity = {1.5f, 2.0f, 0};
    thrown.spin = {1, 0.5f, -1};
    thrown.lift = 0.2f;
    Debris sinking = thrown;
    sinking.sinks = true;
    const engine::Entity a = app.world().spawn(thrown, at(6));
    const engine::Entity b = app.world().spawn(sinking, at(3));
    for (int i = 0; i < 400; ++i) {
        clock.advance(std::chrono::milliseconds(16));
        app.update();
    }
    ASSERT_TRUE(app.world().alive(a));
    EXPECT_EQ(app.world().get<Debris>(a)->resting, 1u);
    EXPECT_NEAR(app.world().get<engine::Transform>(a)->translation.y, 0.2f, 1e-5f);
    EXPECT_GT(app.world().get<engine::Transform>(a)->translation.x, 1.5f);
    EXPECT_FALSE(app.world().alive(b));  // rested, sank and went
}

}  // namespace
