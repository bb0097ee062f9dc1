// Ruins in motion: rubble dropping on its delay, a fallen tower's base
// tilting over and sinking, and the flattened children a ruined building
// gets.
#include <gtest/gtest.h>

#include <bit>
#include <chrono>
#include <cmath>
#include <numbers>

#include "battle_helpers.h"
#include "client/battle/ruins/ruins.h"
#include "client/battle/shafts/shaft.h"
#include "client/kit/components.h"
#include "engine/state.h"
#include "render/components.h"

namespace {

namespace ruins = client::battle::ruins;
using client::states::AppState;
using namespace battle_test;

TEST(RuinFall, APieceWithADelayOfPointThreeHangsThenLandsPointSixLater) {
    // Start time, height to drop from and height to rest at. The 0.3 s delay is already part of
    // the start time, so fall_height needs no separate delay.
    const ruins::Fall f{10.3f, 4.5f, 0.0f};
    struct Case {
        float now, y;
    };
    // At 10.6 the piece is 0.3 s into a 0.6 s drop: half the time, squared, is a quarter, so it
    // stands at 4.5 - 1.125 = 3.375.
    const Case cases[] = {
        {9.0f, 4.5f},  {10.0f, 4.5f}, {10.3f, 4.5f},          // hanging until its start
        {10.6f, 4.5f - 4.5f * 0.25f},                         // half way in time, a quarter of the way down
        {10.9f, 0.0f}, {12.0f, 0.0f},                         // resting
    };
    // The tolerance absorbs float rounding in differences such as 10.6 - 10.3.
    for (const auto& c : cases) EXPECT_NEAR(ruins::fall_height(f, c.now), c.y, 1e-4) << c.now;
}

TEST(RuinFall, ToppleEndsAtFullTiltAndDepthOnlyAtTheVeryEnd) {
    ruins::Topple t;
    t.rest.translation = {3, 1, -2};
    t.rest.rotation = engine::Quat::from_axis_angle({0, 1, 0}, 0.7f);
    t.start_s = 5.0f;
    t.axis = {0, 0, 1};
    // The pose is optional: it has a value while the base is falling and is empty once the fall is
    // over, so each result is checked before use.
    const auto start = ruins::topple_pose(t, 5.0f);
    ASSERT_TRUE(start);
    EXPECT_EQ(start->translation, t.rest.translation);

    const auto half = ruins::topple_pose(t, 5.75f);  // v = 0.5
    ASSERT_TRUE(half);
    // Half the time squared is 0.25, so the base has sunk 0.8 of its 3.2 and stands at 0.2.
    EXPECT_NEAR(half->translation.y, 1 - 3.2f * 0.25f, 1e-5);
    // The tilt comes after the rest turn: the model's up leans by 20 degrees.
    const auto up = half->rotation.rotate({0, 1, 0});
    // The rest turn is about the y axis and leaves up.y alone, so acos(up.y) reads the lean only:
    // 80 degrees times 0.25 is 20.
    EXPECT_NEAR(std::acos(up.y), 20.0f * std::numbers::pi_v<float> / 180, 1e-4);

    // Just before the end the square is about 0.998, leaving the depth 0.0064 short of 3.2 and the
    // tilt 0.16 degrees short of 80, both within the tolerance.
    const auto late = ruins::topple_pose(t, 5.0f + 1.5f * 0.999f);
    ASSERT_TRUE(late);
    EXPECT_NEAR(late->translation.y, 1 - 3.2f, 0.01f);
    EXPECT_NEAR(std::acos(late->rotation.rotate({0, 1, 0}).y), 80.0f * std::numbers::pi_v<float> / 180, 0.01f);
    // 6.5 is exactly start plus 1.5 s, so the end itself already counts as over.
    EXPECT_FALSE(ruins::topple_pose(t, 6.5f));
    EXPECT_FALSE(ruins::topple_pose(t, 9.0f));
}

// Runs the ruin systems in a full battle app on a clock moved by hand, so that positions can be
// checked at chosen moments.
class RuinMotion : public ::testing::Test {
protected:
    void SetUp() override {
        battle_app(app, 0);
        // Set before the first update, so that time in the app moves only through step().
        app.world().resource_mut<engine::Time>()->set_source(clock.source());
        app.update();
        enter(app, AppState::InGame);
    }
    void step(std::chrono::milliseconds ms) {
        clock.advance(ms);
        app.update();
    }
    float now() { return static_cast<float>(app.world().resource<engine::Time>().elapsed_secs()); }
    // Queues through a system-less command buffer, applied at once.
    template <class F>
    void with_commands(F f) {
        // What f records reaches the world only at apply(), so entities it spawns can be queried
        // after this returns, not inside f.
        engine::CommandQueue queue;
        engine::Commands commands(app.world(), queue);
        f(commands);
        queue.apply(app.world());
    }
    engine::App app;
    engine::ManualSource clock;
};

TEST_F(RuinMotion, FallMovesOnlyWhileItDropsAndLeavesSmallDifferencesAlone) {
    const float t = now();
    auto e = app.world().spawn(ruins::Fall{t + 0.3f, 5.0f, 0.5f}, engine::Transform::from_translation({1, 5, 1}));
    // Still 0.1 s short of the start, so the piece hangs at the height it was spawned with.
    step(std::chrono::milliseconds(200));
    EXPECT_EQ(app.world().get<engine::Transform>(e)->translation.y, 5.0f);
    step(std::chrono::milliseconds(400));  // 0.3 s into the drop of 0.6 s
    EXPECT_NEAR(app.world().get<engine::Transform>(e)->translation.y, 5.0f - 4.5f * 0.25f, 1e-4);
    // Now 1.0 s after t, past the landing at 0.9 s. The height must be exactly the rest value, not
    // merely close to it.
    step(std::chrono::milliseconds(400));
    EXPECT_EQ(app.world().get<engine::Transform>(e)->translation.y, 0.5f);
    // A resting piece nudged by less than a millimetre is not written again.
    app.world().get_mut<engine::Transform>(e)->translation.y = 0.5008f;
    step(std::chrono::milliseconds(100));
    EXPECT_EQ(app.world().get<engine::Transform>(e)->translation.y, 0.5008f);
    // 2 mm off is beyond the tolerance, so the piece is set back to 0.5. The Fall therefore still
    // governs its height after landing.
    app.world().get_mut<engine::Transform>(e)->translation.y = 0.502f;
    step(std::chrono::milliseconds(100));
    EXPECT_EQ(app.world().get<engine::Transform>(e)->translation.y, 0.5f);
}

TEST_F(RuinMotion, ATowerToppledFallsTheSameWayFromTheSamePlaceAndIsGoneAfterOneAndAHalfSeconds) {
    const float t = now();
    engine::Transform building{{12.5f, 0.3f, -4}, engine::Quat::from_axis_angle({0, 1, 0}, 1.0f), {2, 2, 2}};
    // Kept because topple() takes the building by reference and overwrites its scale.
    const engine::Transform passed = building;
    // The scale passed in is the one the building must have afterwards; its position stays as it
    // was.
    with_commands([&](engine::Commands& c) { ruins::topple(c, {2, {0.85f * 3, 3, 0.85f * 3}}, building, t); });
    EXPECT_EQ(building.scale, (engine::Vec3{0.85f * 3, 3, 0.85f * 3}));
    EXPECT_EQ(building.translation, passed.translation);

    engine::Entity base;
    int count = 0;
    for (auto [e, top, prop, tint, tf, shaft, vis] :
         app.world().query<engine::Entity, const ruins::Topple, const client::kit::KitProp,
                           const client::kit::KitTint, const engine::Transform, const client::battle::shafts::Shaft,
                           const engine::Visibility>()) {
        ++count;
        base = e;
        // The tier counts from 0 and the prop name from 1, so tier 2 gives the suffix 3.
        EXPECT_EQ(prop.name, "Tower_Base2_3");
        EXPECT_EQ(tint.colour, ruins::base_tint());
        // The rest pose is the building as it stood before the call, with its old scale of 2,
        // while the new entity's transform carries the new scale.
        EXPECT_EQ(top.rest, passed);
        EXPECT_EQ(top.start_s, t);
        EXPECT_EQ(tf.scale, building.scale);
        // The angle comes from the bits of the x position, not from a random source, so the same
        // spot gives the same direction. With y at 0 the axis is horizontal and the base tips over
        // instead of spinning.
        const float a = 2 * std::numbers::pi_v<float> *
                        ruins::u(std::bit_cast<std::uint32_t>(12.5f) * 0x9E3779B1u, 0x4896AD46u);
        EXPECT_NEAR(top.axis.x, std::cos(a), 1e-6);
        EXPECT_EQ(top.axis.y, 0.0f);
        EXPECT_NEAR(top.axis.z, std::sin(a), 1e-6);
        // Tier 2's band 0.88 to 1.89 lengthened by a quarter of its 3.04 m.
        EXPECT_FLOAT_EQ(shaft.low, 0.88f);
        EXPECT_FLOAT_EQ(shaft.high, 1.89f);
        // 1 + 0.76 / 1.01, about 1.75.
        EXPECT_FLOAT_EQ(shaft.factor, 1 + 0.25f * 3.04f / (1.89f - 0.88f));
        EXPECT_EQ(shaft.skirt_top, 0.9f);
        EXPECT_EQ(vis, engine::Visibility::inherited);
        EXPECT_TRUE(app.world().contains<engine::DespawnOnExit<AppState>>(e));
    }
    // Asserted, not just expected, because the steps below follow the entity stored in base.
    ASSERT_EQ(count, 1);

    step(std::chrono::milliseconds(750));
    const auto* tf = app.world().get<engine::Transform>(base);
    ASSERT_TRUE(tf);
    // Progress is worked out from the app's own clock; after 750 ms it is about 0.5, a sinking of
    // about 0.8.
    const float v = (now() - t) / 1.5f;
    EXPECT_NEAR(tf->translation.y, 0.3f - 3.2f * v * v, 1e-4);
    // Guards against copying the whole rest pose back: its scale is still the old one, and the
    // base would change size as it fell.
    EXPECT_EQ(tf->scale, building.scale);  // crumbling never rescales
    // 1490 ms in total, just inside the 1.5 s; the next 20 ms pass the end and the entity is
    // despawned.
    step(std::chrono::milliseconds(740));
    EXPECT_TRUE(app.world().alive(base));
    step(std::chrono::milliseconds(20));
    EXPECT_FALSE(app.world().alive(base));

    // Another tower on the same spot tips over along the same axis.
    engine::Transform again = passed;
    // Tier, scale and start time all differ from the first call, so an equal axis shows that none
    // of them enters into it. The first base is already gone, which leaves only the new one for
    // the query.
    with_commands([&](engine::Commands& c) { ruins::topple(c, {0, {1, 1, 1}}, again, now()); });
    for (auto [top, prop] : app.world().query<const ruins::Topple, const client::kit::KitProp>()) {
        EXPECT_EQ(prop.name, "Tower_Base2_1");
        const float a = 2 * std::numbers::pi_v<float> *
                        ruins::u(std::bit_cast<std::uint32_t>(12.5f) * 0x9E3779B1u, 0x4896AD46u);
        EXPECT_NEAR(top.axis.x, std::cos(a), 1e-6);
    }
}

TEST_F(RuinMotion, StumpAndGateRubbleAreFlattenedChildrenOfTheBuilding) {
    // Spawned directly, so the building exists before the queued commands attach children to it.
    const auto building = app.world().spawn(engine::Transform{});
    with_commands([&](engine::Commands& c) {
        ruins::stump(c, building, {1, {2, 3, 2}});
        ruins::gate_rubble(c, building, {"Rock_05", {1, 0, -2}, 1.5f});
    });
    const auto* kids = app.world().get<engine::Children>(building);
    ASSERT_TRUE(kids);
    ASSERT_EQ(kids->entities.size(), 2u);
    // Children are listed in the order they were attached, stump first, as queued above.
    const auto stump = kids->entities[0], rubble = kids->entities[1];
    EXPECT_EQ(app.world().get<client::kit::KitProp>(stump)->name, "Tower_Base2_2");
    // Only the height is squashed: 0.38 * 3 = 1.14, with the width and depth as passed in.
    EXPECT_EQ(app.world().get<engine::Transform>(stump)->scale, (engine::Vec3{2, 0.38f * 3, 2}));
    EXPECT_EQ(app.world().get<engine::Transform>(stump)->translation, (engine::Vec3{}));
    EXPECT_EQ(app.world().get<client::kit::KitTint>(stump)->colour, ruins::rubble_tint());
    const auto* shaft = app.world().get<client::battle::shafts::Shaft>(stump);
    ASSERT_TRUE(shaft);
    EXPECT_EQ(shaft->factor, 1.0f);  // the skirt is trimmed, the column keeps its length
    EXPECT_FLOAT_EQ(shaft->low, 0.97f);
    EXPECT_EQ(app.world().get<client::kit::KitProp>(rubble)->name, "Rock_05");
    const auto* rt = app.world().get<engine::Transform>(rubble);
    EXPECT_EQ(rt->translation, (engine::Vec3{1, 0, -2}));
    // The single size of 1.5 applies to all three axes, then the height is flattened to 0.57.
    EXPECT_EQ(rt->scale, (engine::Vec3{1.5f, 0.38f * 1.5f, 1.5f}));
    EXPECT_EQ(rt->rotation, engine::Quat{});
    // Only tower bases have a column to adjust, so a rock gets no Shaft.
    EXPECT_FALSE(app.world().contains<client::battle::shafts::Shaft>(rubble));
}

}  // namespace
