// Missile streaks: the camera-facing ribbon through a projectile's recent
// points, and the system that grows, ages and removes the streaks, all in
// one shared mesh.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "client/battle/camera/camera.h"
#include "client/battle/missiles/missiles.h"
#include "client/battle/streaks/streaks.h"
#include "engine/time.h"
#include "render/components.h"

namespace {

namespace streaks = client::battle::streaks;
using engine::Vec3;

streaks::Look look_at(Vec3 camera, float now) { return {{1.0f, 0.5f, 0.25f, 0.8f}, 0.4f, 0.25f, now, camera}; }

void expect_near(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
}

TEST(StreakRibbon, NothingForOnePointAndTwoVerticesAcrossTheTravelPerPoint) {
    EXPECT_TRUE(streaks::ribbon({{0.5f, {0, 0, 0}}}, look_at({0, 50, 0}, 0.5f)).positions.empty());

    // Along x, seen from above: the ribbon lies across z.
    const std::deque<streaks::Point> pts{{0.5f, {0, 0, 0}}, {0.625f, {1, 0, 0}}, {0.75f, {2, 0, 0}}};
    const auto m = streaks::ribbon(pts, look_at({1, 50, 0}, 0.75f));
    ASSERT_EQ(m.positions.size(), 6u);
    ASSERT_TRUE(m.valid());
    EXPECT_EQ(m.indices, (std::vector<std::uint32_t>{0, 1, 2, 1, 3, 2, 2, 3, 4, 3, 5, 4}));
    // The newest point is full width (0.4 m) and full colour.
    expect_near(m.positions[5] - m.positions[4], {0, 0, 0.4f});
    EXPECT_FLOAT_EQ(m.colors[5][3], 0.8f);
    EXPECT_FLOAT_EQ(m.colors[5][0], 1.0f);
    // Half its life old: half the width, a quarter of the opacity.
    expect_near(m.positions[3] - m.positions[2], {0, 0, 0.2f});
    EXPECT_FLOAT_EQ(m.colors[2][3], 0.8f * 0.25f);
    // Exactly its life old: no width, no opacity.
    EXPECT_EQ(m.positions[0], m.positions[1]);
    EXPECT_EQ(m.colors[0][3], 0.0f);
}

TEST(StreakRibbon, SeenAlongItsTravelItLiesAcrossTheWorldXAxis) {
    const std::deque<streaks::Point> pts{{0.75f, {0, 0, 0}}, {0.75f, {0, 1, 0}}};
    const auto m = streaks::ribbon(pts, look_at({0, 50, 0}, 0.75f));
    ASSERT_EQ(m.positions.size(), 4u);
    expect_near(m.positions[1] - m.positions[0], {0.4f, 0, 0});
    // Points on one spot travel nowhere: the travel falls back to up, the
    // ribbon still to x.
    const std::deque<streaks::Point> still{{0.75f, {3, 0, 0}}, {0.75f, {3, 0, 0}}};
    const auto s = streaks::ribbon(still, look_at({3, 0, 9}, 0.75f));
    for (const Vec3& p : s.positions) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
}

struct StreakSystem : ::testing::Test {
    engine::App app;
    engine::ManualSource clock;
    double at = 0;

    StreakSystem() {
        engine::init_asset<render::Mesh>(app);
        engine::init_asset<render::StandardMaterial>(app);
        w().resource_mut<engine::Time>()->set_source(clock.source());
        app.add_systems(engine::Startup, ENGINE_SYSTEM(streaks::prepare));
        app.add_systems(engine::Update, ENGINE_SYSTEM(streaks::draw));
        app.update();
    }
    engine::World& w() { return app.world(); }
    void frame_at(double t) {
        clock.advance(std::chrono::duration_cast<engine::Duration>(std::chrono::duration<double>(t - at)));
        at = t;
        app.update();
    }
    engine::Entity missile(Vec3 p) {
        return w().spawn(client::battle::missiles::Missile{}, engine::Transform::from_translation(p));
    }
    engine::Entity follow(engine::Entity m, float life = 0.25f) {
        engine::CommandQueue queue;
        engine::Commands commands(w(), queue);
        streaks::follow(commands, w().resource<streaks::StreakLook>(), *w().resource_mut<engine::Assets<render::Mesh>>(),
                        m, {1, 1, 1, 1, 0.3f, life});
        queue.apply(w());
        std::optional<engine::Entity> made;
        for (auto [e, s] : w().query<engine::Entity, const streaks::Streak>())
            if (s.missile == m) made = e;
        return *made;
    }
    const render::Mesh& shared() {
        return *w().resource<engine::Assets<render::Mesh>>().get(w().resource<streaks::StreakLook>().mesh);
    }
    void move(engine::Entity m, Vec3 p) { *w().get_mut<engine::Transform>(m) = engine::Transform::from_translation(p); }
};

TEST_F(StreakSystem, OneMeshHoldsEveryStreakInItsOwnRange) {
    const auto a = missile({0, 1, 0}), b = missile({5, 1, 0});
    const auto sa = follow(a), sb = follow(b);
    frame_at(0.5);
    // The first frame: one point each, nothing drawn.
    EXPECT_TRUE(shared().positions.empty());
    EXPECT_EQ(w().get<streaks::Streak>(sa)->points.size(), 1u);
    move(a, {1, 1, 0});
    move(b, {6, 1, 0});
    frame_at(0.5625);
    const auto& m = shared();
    ASSERT_EQ(m.positions.size(), 8u);
    EXPECT_EQ(m.indices.size(), 12u);
    const auto ra = w().get<streaks::Streak>(sa)->range, rb = w().get<streaks::Streak>(sb)->range;
    EXPECT_EQ(ra.vertices + rb.vertices, 8u);
    EXPECT_EQ(ra.indices + rb.indices, 12u);
    const auto& second = ra.first_vertex > rb.first_vertex ? ra : rb;
    const Vec3 head = second.first_vertex == ra.first_vertex ? Vec3{1, 1, 0} : Vec3{6, 1, 0};
    expect_near((m.positions[second.first_vertex + 2] + m.positions[second.first_vertex + 3]) * 0.5f, head);
    for (std::uint32_t i = second.first_index; i < second.first_index + second.indices; ++i)
        EXPECT_GE(m.indices[i], second.first_vertex);
    // One entity draws them all.
    EXPECT_EQ(w().query<const streaks::Sheet>().count(), 1u);
}

TEST_F(StreakSystem, TheTailFadesOnAfterItsProjectileIsGoneThenGoes) {
    const auto a = missile({0, 1, 0});
    const auto s = follow(a);
    frame_at(0.5);
    move(a, {1, 1, 0});
    frame_at(0.625);
    w().despawn(a);
    frame_at(0.75);  // the oldest point exactly its life old: kept
    ASSERT_TRUE(w().alive(s));
    EXPECT_EQ(w().get<streaks::Streak>(s)->points.size(), 2u);
    EXPECT_EQ(shared().positions.size(), 4u);
    EXPECT_EQ(shared().colors[0][3], 0.0f);
    frame_at(0.8);  // one point left: still there, drawing nothing
    ASSERT_TRUE(w().alive(s));
    EXPECT_TRUE(shared().positions.empty());
    frame_at(0.9);  // its last point expired
    EXPECT_FALSE(w().alive(s));
    // A missile that lands (no longer a Missile) adds no more points.
    const auto b = missile({0, 1, 0});
    const auto sb = follow(b);
    frame_at(1.0);
    w().remove<client::battle::missiles::Missile>(b);
    frame_at(1.1);
    EXPECT_EQ(w().get<streaks::Streak>(sb)->points.size(), 1u);
}

TEST_F(StreakSystem, RibbonsFaceTheOneBattleCameraElseTheSkyAboveTheMiddle) {
    const auto a = missile({0, 1, 0});
    follow(a);
    frame_at(0.5);
    move(a, {1, 1, 0});
    // No camera: seen from (0, 50, 0), the ribbon lies across z.
    frame_at(0.5625);
    expect_near(shared().positions[3] - shared().positions[2], {0, 0, 0.3f});
    // One camera beside the path at z = 50: the ribbon stands up.
    const auto cam = w().spawn(client::battle::camera::RtsCamera{},
                               engine::GlobalTransform::from(engine::Transform::from_translation({1, 1, 50})));
    move(a, {2, 1, 0});
    frame_at(0.625);
    const auto& m = shared();
    const Vec3 across = m.positions[m.positions.size() - 1] - m.positions[m.positions.size() - 2];
    EXPECT_NEAR(std::abs(across.y), 0.3f, 1e-4f);
    EXPECT_NEAR(across.z, 0.0f, 1e-4f);
    // Two cameras: neither is the battle's, back to the sky.
    w().spawn(client::battle::camera::RtsCamera{}, engine::GlobalTransform{});
    move(a, {3, 1, 0});
    frame_at(0.6875);
    const auto& n = shared();
    const Vec3 sky = n.positions[n.positions.size() - 1] - n.positions[n.positions.size() - 2];
    EXPECT_NEAR(std::abs(sky.z), 0.3f, 1e-4f);
    (void)cam;
}

}  // namespace
