// Health bars over a hand-built scene: one bar per unit, filled and tagged
// from its share, the trail holding and then draining after a hit, the
// bars shown only for the selected and hovered units under "selected",
// turned with the camera, and gone with their unit.
#include "client/battle/healthbars/bars.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "battle_helpers.h"
#include "client/battle/camera/camera.h"
#include "client/battle/orders/picking.h"
#include "client/battle/units/selection.h"
#include "client/net/match_info.h"
#include "client/net/resources.h"
#include "client/view/rotation.h"
#include "engine/time.h"
#include "render/components.h"

namespace {

namespace healthbars = client::battle::healthbars;
using client::battle::scene::SceneUnit;
using engine::Entity;
using sim::ids::UnitId;

struct Bars : ::testing::Test {
    engine::App app;
    engine::ManualSource clock;

    Bars() {
        auto& w = app.world();
        w.resource_mut<engine::Time>()->set_source(clock.source());
        engine::init_asset<render::Mesh>(app);
        engine::init_asset<healthbars::BarLook>(app);
        app.insert_resource(battle_test::game());
        app.insert_resource(client::battle::scene::Scene{});
        client::net::MatchInfo info;
        info.seat = 1;
        app.insert_resource(info);
        client::view::ViewRotation rotation;
        rotation.centre = {100, 100};
        app.insert_resource(rotation);
        app.insert_resource(healthbars::BarParts{});
        app.add_systems(engine::Update, ENGINE_SYSTEM(healthbars::sync));
    }

    client::battle::scene::Scene& scene() { return app.world().resource_mut<client::battle::scene::Scene>().get(); }
    void unit(std::uint32_t id, int seat, std::uint16_t hp, sim::Vec2 at = {100, 100}) {
        SceneUnit u;
        u.id = UnitId{id};
        u.view = battle_test::unit_at(at.x, at.y, seat);
        u.view.hp = hp;
        u.view.max_hp = 100;
        u.pos = at;
        scene().units.push_back(u);
    }
    void frame(double seconds = 0.05) {
        clock.advance(std::chrono::duration_cast<engine::Duration>(std::chrono::duration<double>(seconds)));
        app.update();
    }
    std::optional<Entity> bar_of(std::uint32_t id) {
        for (auto [e, b] : app.world().query<Entity, const healthbars::HealthBar>())
            if (b.kind == healthbars::unit_bar && b.id == id) return e;
        return std::nullopt;
    }
    const healthbars::BarLook& look(Entity bar) {
        const auto* mm = app.world().get<render::MeshMaterial<healthbars::BarLook>>(bar);
        return *app.world().resource<engine::Assets<healthbars::BarLook>>().get(mm->handle);
    }
    bool visible(Entity bar) { return *app.world().get<engine::Visibility>(bar) != engine::Visibility::hidden; }
    static float shown_of(std::uint32_t tag) { return float(tag & 4095u) / 4095.0f; }
    static float trail_of(std::uint32_t tag) { return float((tag >> 12) & 4095u) / 4095.0f; }
};

TEST_F(Bars, OneBarPerUnitInItsOwnersColourAboveItsHead) {
    unit(1, 1, 100);  // the local seat: the own green
    unit(2, 0, 40, {104, 100});
    unit(3, -1, 100, {108, 100});
    frame();
    const auto own = bar_of(1), other = bar_of(2), camp = bar_of(3);
    ASSERT_TRUE(own && other && camp);
    const struct {
        Entity bar;
        render::Color fill;
    } colours[] = {{*own, render::Color::srgb(0.3f, 0.92f, 0.38f)},
                   {*other, render::Color::srgb(0.86f, 0.2f, 0.2f)},
                   {*camp, render::Color::srgb(0.6f, 0.6f, 0.6f)}};
    for (const auto& c : colours) {
        EXPECT_NEAR(look(c.bar).colours.fill.r, c.fill.r, 1e-6f);
        EXPECT_NEAR(look(c.bar).colours.fill.g, c.fill.g, 1e-6f);
    }
    // Each bar draws its own copy of the look, tagged with its share.
    EXPECT_NE(app.world().get<render::MeshMaterial<healthbars::BarLook>>(*own)->handle,
              app.world().get<render::MeshMaterial<healthbars::BarLook>>(*camp)->handle);
    EXPECT_EQ(look(*own).tag, healthbars::tag(1, 1, 0));
    EXPECT_EQ(look(*other).tag, healthbars::tag(0.4f, 0.4f, 0));
    // A kind the table lacks floats 2 × 0.85 + 0.6 m up, 1.05 m wide plus the frame.
    const auto* tf = app.world().get<engine::Transform>(*own);
    EXPECT_NEAR(tf->translation.y, 2.3f, 1e-5f);
    const auto* mesh = app.world().get<render::Mesh3d>(*own);
    const render::Mesh* m = app.world().resource<engine::Assets<render::Mesh>>().get(mesh->handle);
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->uvs2.size(), 4u);
    EXPECT_NEAR(m->uvs2[0][0], 0.05f / 1.15f, 1e-6f);
    EXPECT_NEAR(m->uvs2[0][1], 0.05f / 0.25f, 1e-6f);
    EXPECT_NE(app.world().get<render::NotShadowCaster>(*own), nullptr);

    // The unit leaves the scene: its bar goes in the same frame.
    scene().units.erase(scene().units.begin());
    frame();
    EXPECT_FALSE(bar_of(1));
    EXPECT_TRUE(bar_of(2));
}

TEST_F(Bars, TheTrailHoldsThenDrainsToTheNewShare) {
    unit(1, 0, 100);
    frame();
    scene().units[0].view.hp = 50;
    frame();
    const Entity bar = *bar_of(1);
    EXPECT_FLOAT_EQ(shown_of(look(bar).tag), 2048.0f / 4095.0f);
    EXPECT_FLOAT_EQ(trail_of(look(bar).tag), 1.0f);
    for (int i = 0; i < 6; ++i) frame();  // 0.3 s after the hit
    EXPECT_FLOAT_EQ(trail_of(look(bar).tag), 1.0f);
    frame(0.1);  // past 0.35 s: one step of 0.9 × 0.1
    EXPECT_NEAR(trail_of(look(bar).tag), 0.91f, 1.0f / 4095);
    for (int i = 0; i < 10; ++i) frame(0.1);
    EXPECT_NEAR(trail_of(look(bar).tag), 0.5f, 1.0f / 4095);

    // A heal past the maximum shows a full bar, never a wrapped one.
    scene().units[0].view.hp = 250;
    frame();
    EXPECT_EQ(look(bar).tag & 0xfffu, 4095u);
    EXPECT_EQ((look(bar).tag >> 12) & 0xfffu, 4095u);
}

TEST_F(Bars, UnderSelectedOnlyTheSelectedAndHoveredShow) {
    client::net::ProfileStore store;
    store.profile.health_bars = client::profile::HealthBars::Selected;
    app.insert_resource(store);
    client::battle::units::Selection selection;
    selection.picked.insert(UnitId{2});
    app.insert_resource(selection);
    app.insert_resource(client::battle::orders::Pointer{});
    unit(1, 0, 100, {100, 100});
    unit(2, 1, 100, {110, 100});
    frame();
    EXPECT_FALSE(visible(*bar_of(1)));
    EXPECT_TRUE(visible(*bar_of(2)));

    const float edge = 0.5f;  // the radius of a kind the table lacks
    auto point_at = [&](sim::Vec2 p, bool over_ui = false) {
        auto pointer = app.world().resource_mut<client::battle::orders::Pointer>();
        pointer->match_point = p;
        pointer->over_ui = over_ui;
        frame();
    };
    point_at({100 + edge + 0.75f, 100});
    EXPECT_TRUE(visible(*bar_of(1)));
    point_at({100 + edge + 0.75f, 100}, true);  // over the interface: no hover
    EXPECT_FALSE(visible(*bar_of(1)));
    point_at({100 + edge + 0.85f, 100});
    EXPECT_FALSE(visible(*bar_of(1)));

    // The nearest edge wins the hover.
    EXPECT_EQ(healthbars::hovered(scene(), battle_test::game(), {100.6f, 100}).unit, UnitId{1});
    unit(3, 1, 100, {101.2f, 100});
    EXPECT_EQ(healthbars::hovered(scene(), battle_test::game(), {100.7f, 100}).unit, UnitId{3});
}

TEST_F(Bars, BarsTurnWithTheCamera) {
    const engine::Quat turned = engine::Quat::from_axis_angle({0, 1, 0}, 1.1f) *
                                engine::Quat::from_axis_angle({1, 0, 0}, -0.8f);
    const Entity camera = app.world().spawn(client::battle::camera::RtsCamera{}, engine::Transform{{0, 20, 0}, turned, {1, 1, 1}});
    unit(1, 0, 100);
    frame();
    EXPECT_EQ(app.world().get<engine::Transform>(*bar_of(1))->rotation, turned);
    const engine::Quat again = engine::Quat::from_axis_angle({0, 1, 0}, -2.4f);
    app.world().get_mut<engine::Transform>(camera)->rotation = again;
    frame();
    EXPECT_EQ(app.world().get<engine::Transform>(*bar_of(1))->rotation, again);
}

TEST(HealthBarTrail, HoldsForAThirdOfASecondThenDrains) {
    const struct {
        float trail, share, since, dt, want;
    } cases[] = {
        {1.0f, 0.5f, 0.0f, 0.1f, 1.0f},   {1.0f, 0.5f, 0.35f, 0.1f, 1.0f}, {1.0f, 0.5f, 0.36f, 0.1f, 0.91f},
        {0.55f, 0.5f, 2.0f, 0.1f, 0.5f},  {0.3f, 0.6f, 0.0f, 0.1f, 0.6f},  {0.3f, 0.6f, 5.0f, 0.1f, 0.6f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(healthbars::trail_after(c.trail, c.share, c.since, c.dt), c.want, 1e-6f) << c.trail << " " << c.since;
}

}  // namespace
