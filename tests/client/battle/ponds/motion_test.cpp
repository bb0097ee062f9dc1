// Fish and pads move as pure functions of the game clock.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "client/battle/ponds/motion.h"

namespace {

namespace ponds = client::battle::ponds;

engine::Vec3 nose(const engine::Transform& t) { return t.rotation.rotate({0, 0, 1}); }

TEST(PondMotion, ATinyCircleKeepsThePaceOfATenthOfAMetre) {
    const ponds::Swim f{1, -0.67f, 2, 0.05f, 0.5f, 0.3f};
    for (float t : {0.0f, 0.4f, 1.3f}) {
        const auto at = ponds::swim_at(f, t).translation;
        // 0.5 m/s over 0.1 m: 5 rad/s.
        EXPECT_NEAR(at.x, 1 + 0.05f * std::cos(5 * t + 0.3f), 1e-5) << t;
        EXPECT_NEAR(at.z, 2 + 0.05f * std::sin(5 * t + 0.3f), 1e-5) << t;
        EXPECT_NEAR(at.y, -0.67f + 0.03f * std::sin(0.3f + 0.7f * t), 1e-5) << t;
    }
    // No radius at all still gives finite places.
    EXPECT_TRUE(std::isfinite(ponds::swim_at({0, 0, 0, 0, 1, 0}, 3).translation.x));
}

// Going the other way round, a fish still faces where it goes: its heading
// turns by π, and its nose follows its path.
TEST(PondMotion, ANegativeSpeedFlipsTheHeading) {
    const ponds::Swim ahead{0, 0, 0, 1, 0.6f, 0.9f}, back{0, 0, 0, 1, -0.6f, 0.9f};
    const auto a = nose(ponds::swim_at(ahead, 0)), b = nose(ponds::swim_at(back, 0));
    EXPECT_NEAR(a.x, -b.x, 1e-5);
    EXPECT_NEAR(a.z, -b.z, 1e-5);
    for (const ponds::Swim& f : {ahead, back}) {
        // Sampled where the wag crosses zero: sin(9 t + phase) = 0.
        const float t = (2 * 3.14159265f - f.phase) / 9;
        const auto p0 = ponds::swim_at(f, t - 1e-3f).translation, p1 = ponds::swim_at(f, t + 1e-3f).translation;
        const engine::Vec3 going{p1.x - p0.x, 0, p1.z - p0.z};
        const auto n = nose(ponds::swim_at(f, t));
        const float l = std::hypot(going.x, going.z);
        EXPECT_NEAR(n.x, going.x / l, 1e-2) << f.speed;
        EXPECT_NEAR(n.z, going.z / l, 1e-2) << f.speed;
    }
}

TEST(PondMotion, APadAtTimeZeroIsOffItsRestPoint) {
    const ponds::Drift d{3, -0.438f, -2, 0.7f, 1.1f};
    const auto t0 = ponds::drift_at(d, 0);
    EXPECT_NEAR(t0.translation.x, 3 + 0.12f * std::cos(1.1f), 1e-6);
    EXPECT_NEAR(t0.translation.y, -0.438f + 0.008f * std::sin(1.1f), 1e-6);
    EXPECT_NEAR(t0.translation.z, -2 + 0.12f * std::sin(0.7f * 1.1f), 1e-6);
    EXPECT_EQ(t0.scale, (engine::Vec3{1, 1, 1}));
    // The turn is about its rest heading, the tilts small.
    const auto up = t0.rotation.rotate({0, 1, 0});
    EXPECT_GT(up.y, 0.999f);
    // One slow loop every 14 s.
    const auto t14 = ponds::drift_at(d, 14);
    EXPECT_NEAR(t14.translation.x, t0.translation.x, 1e-4);
}

// The systems follow the game clock: paused, nothing moves; the real
// clock going on changes nothing.
TEST(PondMotion, AStoppedGameClockFreezesFishAndPads) {
    engine::App app;
    engine::ManualSource clock;
    app.insert_resource(engine::Time(clock.source()));
    app.add_systems(engine::Update, ENGINE_SYSTEM(ponds::swim));
    app.add_systems(engine::Update, ENGINE_SYSTEM(ponds::float_pads));
    auto& w = app.world();
    const ponds::Swim f{0, -0.67f, 0, 0.8f, 0.5f, 0};
    const ponds::Drift d{1, -0.438f, 1, 0, 0.4f};
    const engine::Entity fish = w.spawn(f, engine::Transform{{}, {}, {2, 2, 2}});
    const engine::Entity pad = w.spawn(d, engine::Transform{});
    clock.advance(std::chrono::milliseconds(500));
    app.update();
    clock.advance(std::chrono::milliseconds(500));
    app.update();
    const float t = static_cast<float>(w.resource<engine::Time>().elapsed_secs());
    EXPECT_GT(t, 0.0f);
    EXPECT_EQ(*w.get<engine::Transform>(fish), ponds::swim_at(f, t, {2, 2, 2}));
    EXPECT_EQ(*w.get<engine::Transform>(pad), ponds::drift_at(d, t));
    const engine::Transform held_fish = *w.get<engine::Transform>(fish), held_pad = *w.get<engine::Transform>(pad);
    w.resource_mut<engine::Time>()->pause();
    for (int i = 0; i < 3; ++i) {
        clock.advance(std::chrono::milliseconds(700));
        app.update();
    }
    EXPECT_EQ(*w.get<engine::Transform>(fish), held_fish);
    EXPECT_EQ(*w.get<engine::Transform>(pad), held_pad);
    w.resource_mut<engine::Time>()->unpause();
    clock.advance(std::chrono::milliseconds(300));
    app.update();
    EXPECT_NE(*w.get<engine::Transform>(fish), held_fish);
    EXPECT_NE(*w.get<engine::Transform>(pad), held_pad);
}

}  // namespace
