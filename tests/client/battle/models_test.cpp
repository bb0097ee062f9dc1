// The pure model helpers: facing, aim and the motion smoothing.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "battle_helpers.h"
#include "client/battle/models/models.h"
#include "client/battle/units/bodies.h"

namespace {

namespace models = client::battle::models;
using client::battle::scene::Scene;
using client::battle::scene::SceneUnit;
using sim::ids::UnitId;

SceneUnit at(std::uint32_t id, float x, float y) {
    SceneUnit u;
    u.id = UnitId{id};
    u.view = battle_test::unit_at(x, y);
    u.pos = {x, y};
    return u;
}

float yaw(const engine::Quat& q) { return client::battle::units::yaw_of(q); }

TEST(ModelFacing, TowardTheTargetElseAlongTheStepElseNone) {
    client::view::ViewRotation rot;  // no turns: match +x is view +x, match +y is view −z
    Scene scene;
    auto target = at(2, 10, 20);
    auto u = at(1, 10, 10);
    u.view.target = sim::state::Target::unit(UnitId{2});
    scene.units = {u, target};
    const auto f = models::facing(rot, scene, u);
    ASSERT_TRUE(f);
    EXPECT_NEAR(std::fabs(yaw(*f)), std::numbers::pi_v<float>, 1e-4);  // toward −z
    EXPECT_EQ(models::aim_of(scene, u), (sim::Vec2{0, 10}));

    // A target on the spot gives no aim; then the step decides.
    auto close = at(3, 10.005f, 10);
    scene.units = {u, close};
    u.view.target = sim::state::Target::unit(UnitId{3});
    EXPECT_FALSE(models::aim_of(scene, u));
    u.moving = true;
    u.step = {1, 0};
    u.speed = 0.05f;
    ASSERT_TRUE(models::facing(rot, scene, u));
    EXPECT_NEAR(yaw(*models::facing(rot, scene, u)), std::numbers::pi_v<float> / 2, 1e-4);  // +x
    u.speed = 0.049f;
    EXPECT_FALSE(models::facing(rot, scene, u));

    // A repair order counts only while the unit repairs.
    protocol::frame::StructureView s;
    s.pos = protocol::frame::Pos::from_vec2({20, 10});
    scene.structures.push_back(sim::ids::StructureId{9}, s);
    auto worker = at(4, 10, 10);
    worker.view.order = protocol::frame::OrderView{protocol::frame::OrderView::Repair{9}};
    EXPECT_FALSE(models::aim_of(scene, worker));
    worker.view.repairing = true;
    EXPECT_EQ(models::aim_of(scene, worker), (sim::Vec2{10, 0}));
}

TEST(ModelSteadying, SmoothsVelocityHoldsTheAimAndRemembersAHeading) {
    models::Steady s;
    s = models::steadied(s, {0, 0}, std::nullopt, {0.0f, 0.1f, 1.5f});
    EXPECT_TRUE(s.valid);
    EXPECT_EQ(s.velocity, (sim::Vec2{}));
    s = models::steadied(s, {0.2f, 0}, sim::Vec2{0, 1}, {0.1f, 0.1f, 1.5f});
    const float w = 1.0f - std::exp(-0.1f / 0.3f);
    EXPECT_NEAR(s.velocity.x, 2.0f * w, 1e-5);  // 2 m/s raw
    EXPECT_TRUE(s.aiming);
    EXPECT_FALSE(s.heading_known);  // below half the kind speed
    s = models::steadied(s, {0.4f, 0}, std::nullopt, {0.5f, 0.1f, 1.5f});
    EXPECT_TRUE(s.aiming);  // held until 0.6
    EXPECT_TRUE(s.heading_known);
    s = models::steadied(s, {0.4f, 0}, std::nullopt, {0.65f, 0.1f, 1.5f});
    EXPECT_FALSE(s.aiming);
    EXPECT_TRUE(s.heading_known);
    EXPECT_GT(s.heading.x, 0.0f);
    // A zero frame time does not divide by zero.
    s = models::steadied(s, {0.5f, 0}, std::nullopt, {0.65f, 0.0f, 1.5f});
    EXPECT_TRUE(std::isfinite(s.velocity.x));
}

}  // namespace
