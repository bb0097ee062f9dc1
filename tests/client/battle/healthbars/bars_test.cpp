// Health bars over a hand-built scene: one bar per unit, drawn as a quad of
// the one shared mesh with its owner's fill and its shares in the vertices,
// the trail holding and then draining after a hit, the bars shown only for
// the selected and hovered units under "selected", turned with the camera
// and drawn farthest first, and gone with their unit; a crowd of them is
// one renderable with one material, whatever the seats.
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
#include "render/plugin.h"
#include "render/sync.h"

namespace {

namespace healthbars = client::battle::healthbars;
using client::battle::scene::SceneUnit;
using engine::Entity;
using healthbars::HealthBar;
using sim::ids::UnitId;

struct Bars : ::testing::Test {
    engine::App app;
    engine::ManualSource clock;

    // `renderer`: a windowless renderer on the NOOP backend draws the bars.
    explicit Bars(bool renderer = false) {
        auto& w = app.world();
        if (renderer) {
            app.add_plugin(render::RenderPlugin(render::Backend::noop, 64, 64));
            app.add_plugin(render::MaterialPlugin<healthbars::BarLook>{});
        } else {
            engine::init_asset<render::Mesh>(app);
            engine::init_asset<healthbars::BarLook>(app);
        }
        w.resource_mut<engine::Time>()->set_source(clock.source());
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
    void unit(std::uint32_t id, int seat, std::uint16_t hp, sim::Vec2 at = {100, 100},
              std::uint16_t kind = protocol::frame::no_kind) {
        SceneUnit u;
        u.id = UnitId{id};
        u.view = battle_test::unit_at(at.x, at.y, seat, kind);
        u.view.hp = hp;
        u.view.max_hp = 100;
        u.pos = at;
        scene().units.push_back(u);
    }
    void frame(double seconds = 0.05) {
        clock.advance(std::chrono::duration_cast<engine::Duration>(std::chrono::duration<double>(seconds)));
        app.update();
    }
    const healthbars::BarParts& parts() { return app.world().resource<healthbars::BarParts>(); }
    const HealthBar* bar_of(std::uint32_t id) { return healthbars::find(parts(), healthbars::unit_bar, id); }
    const render::Mesh* mesh() { return app.world().resource<engine::Assets<render::Mesh>>().get(parts().mesh); }
    // The first vertex of the bar's quad.
    std::size_t corner(const HealthBar& bar) { return std::size_t{bar.quad} * 4; }
    float shown_of(const HealthBar& bar) { return mesh()->colors[corner(bar)][0]; }
    float trail_of(const HealthBar& bar) { return mesh()->colors[corner(bar)][1]; }
    bool visible(const HealthBar* bar) { return bar && bar->quad != healthbars::no_quad; }
    bool drawer_shown() {
        const auto& d = parts().drawer;
        return d && *app.world().get<engine::Visibility>(*d) != engine::Visibility::hidden;
    }
};

TEST_F(Bars, OneBarPerUnitInItsOwnersColourAboveItsHead) {
    const std::uint16_t caster = battle_test::kind_where([](const auto& d) { return d.secondary.has_value(); });
    unit(1, 1, 100);  // the local seat: the own green
    unit(2, 0, 40, {104, 100});
    unit(3, -1, 100, {108, 100});
    unit(4, 0, 100, {112, 100}, caster);
    scene().units[3].view.mana = 51;
    frame();
    const auto *own = bar_of(1), *other = bar_of(2), *camp = bar_of(3), *mage = bar_of(4);
    ASSERT_TRUE(own && other && camp && mage);
    const struct {
        const HealthBar* bar;
        render::Color fill;
        float shown, mana;
    } cases[] = {{own, render::Color::srgb(0.3f, 0.92f, 0.38f), 1.0f, healthbars::no_mana_row},
                 {other, render::Color::srgb(0.86f, 0.2f, 0.2f), 0.4f, healthbars::no_mana_row},
                 {camp, render::Color::srgb(0.6f, 0.6f, 0.6f), 1.0f, healthbars::no_mana_row},
                 {mage, render::Color::srgb(0.86f, 0.2f, 0.2f), 1.0f, 0.2f}};
    for (const auto& c : cases) {
        ASSERT_TRUE(visible(c.bar)) << c.bar->id;
        // All four corners carry the bar's shares, mana and fill.
        for (std::size_t v = corner(*c.bar); v < corner(*c.bar) + 4; ++v) {
            const auto& values = mesh()->colors[v];
            EXPECT_FLOAT_EQ(values[0], c.shown) << c.bar->id;
            EXPECT_FLOAT_EQ(values[1], c.shown) << c.bar->id;
            EXPECT_NEAR(values[2], c.mana, 1e-6f) << c.bar->id;
            const auto index = static_cast<std::size_t>(values[3]);
            ASSERT_LT(index, healthbars::fill_count) << c.bar->id;
            EXPECT_EQ(float(index), values[3]) << c.bar->id;
            const render::Color fill = healthbars::look().colours.fills[index];
            EXPECT_NEAR(fill.r, c.fill.r, 1e-6f) << c.bar->id;
            EXPECT_NEAR(fill.g, c.fill.g, 1e-6f) << c.bar->id;
            EXPECT_NEAR(fill.b, c.fill.b, 1e-6f) << c.bar->id;
        }
    }
    // A kind the table lacks floats 2 × 0.85 + 0.6 m up, 1.05 m wide plus
    // the frame; its second coordinates run 0 to 1 inside the frame.
    EXPECT_NEAR(own->at.y, 2.3f, 1e-5f);
    const std::size_t c = corner(*own);
    EXPECT_NEAR(mesh()->positions[c + 1].x - mesh()->positions[c].x, 1.15f, 1e-5f);
    EXPECT_NEAR(mesh()->positions[c].y - mesh()->positions[c + 3].y, 0.25f, 1e-5f);
    EXPECT_NEAR(mesh()->uvs2[c][0], -0.05f / 1.05f, 1e-6f);
    EXPECT_NEAR(mesh()->uvs2[c][1], -0.05f / 0.15f, 1e-6f);
    EXPECT_NEAR(mesh()->uvs2[c + 2][0], 1 + 0.05f / 1.05f, 1e-6f);
    EXPECT_NEAR(mesh()->uvs2[c + 2][1], 1 + 0.05f / 0.15f, 1e-6f);
    // No first coordinates and no normals: the renderer needs no tangent
    // frame per vertex.
    EXPECT_TRUE(mesh()->uvs.empty());
    EXPECT_TRUE(mesh()->normals.empty());
    EXPECT_NEAR(mesh()->positions[corner(*mage)].y - mesh()->positions[corner(*mage) + 3].y, 0.33f, 1e-5f);
    ASSERT_TRUE(parts().drawer);
    EXPECT_NE(app.world().get<render::NotShadowCaster>(*parts().drawer), nullptr);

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
    auto shown = [&] { return shown_of(*bar_of(1)); };
    auto trail = [&] { return trail_of(*bar_of(1)); };
    EXPECT_FLOAT_EQ(shown(), 0.5f);
    EXPECT_FLOAT_EQ(trail(), 1.0f);
    for (int i = 0; i < 6; ++i) frame();  // 0.3 s after the hit
    EXPECT_FLOAT_EQ(trail(), 1.0f);
    frame(0.1);  // past 0.35 s: one step of 0.9 × 0.1
    EXPECT_NEAR(trail(), 0.91f, 1e-5f);
    for (int i = 0; i < 10; ++i) frame(0.1);
    EXPECT_NEAR(trail(), 0.5f, 1e-5f);

    // A heal past the maximum shows a full bar, never a wrapped one.
    scene().units[0].view.hp = 250;
    frame();
    EXPECT_FLOAT_EQ(shown(), 1.0f);
    EXPECT_FLOAT_EQ(trail(), 1.0f);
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
    EXPECT_FALSE(visible(bar_of(1)));
    EXPECT_TRUE(visible(bar_of(2)));
    // Hidden bars are not in the mesh: one quad, the rest blank room.
    EXPECT_EQ(bar_of(2)->quad, 0u);
    EXPECT_EQ(mesh()->positions.size(), 4 * healthbars::room_for(1));

    const float edge = 0.5f;  // the radius of a kind the table lacks
    auto point_at = [&](sim::Vec2 p, bool over_ui = false) {
        auto pointer = app.world().resource_mut<client::battle::orders::Pointer>();
        pointer->match_point = p;
        pointer->over_ui = over_ui;
        frame();
    };
    point_at({100 + edge + 0.75f, 100});
    EXPECT_TRUE(visible(bar_of(1)));
    point_at({100 + edge + 0.75f, 100}, true);  // over the interface: no hover
    EXPECT_FALSE(visible(bar_of(1)));
    point_at({100 + edge + 0.85f, 100});
    EXPECT_FALSE(visible(bar_of(1)));

    // With nothing picked and nothing hovered no bar is drawn, and the
    // drawing entity is hidden; a pick shows it again.
    EXPECT_TRUE(drawer_shown());
    app.world().resource_mut<client::battle::units::Selection>()->picked.clear();
    frame();
    EXPECT_FALSE(visible(bar_of(2)));
    EXPECT_FALSE(drawer_shown());
    app.world().resource_mut<client::battle::units::Selection>()->picked.insert(UnitId{1});
    frame();
    EXPECT_TRUE(visible(bar_of(1)));
    EXPECT_TRUE(drawer_shown());

    // The nearest edge wins the hover.
    EXPECT_EQ(healthbars::hovered(scene(), battle_test::game(), {100.6f, 100}).unit, UnitId{1});
    unit(3, 1, 100, {101.2f, 100});
    EXPECT_EQ(healthbars::hovered(scene(), battle_test::game(), {100.7f, 100}).unit, UnitId{3});
}

TEST_F(Bars, BarsTurnWithTheCameraAndDrawFarthestFirst) {
    const engine::Quat turned = engine::Quat::from_axis_angle({0, 1, 0}, 1.1f) *
                                engine::Quat::from_axis_angle({1, 0, 0}, -0.8f);
    const Entity camera = app.world().spawn(client::battle::camera::RtsCamera{}, engine::Transform{{0, 20, 0}, turned, {1, 1, 1}});
    unit(1, 0, 100, {100, 100});
    unit(2, 0, 100, {100, 104});
    unit(3, 0, 100, {100, 96});
    // The quad's edges lie along the camera's right and up.
    auto axes_follow = [&](engine::Quat r) {
        const HealthBar* bar = bar_of(1);
        ASSERT_TRUE(visible(bar));
        const auto& p = mesh()->positions;
        const std::size_t c = corner(*bar);
        const engine::Vec3 right = (p[c + 1] - p[c]) * (1 / 1.15f), down = (p[c + 3] - p[c]) * (1 / 0.25f);
        const engine::Vec3 want_right = r.rotate({1, 0, 0}), want_down = r.rotate({0, -1, 0});
        EXPECT_NEAR(dot(right, want_right), 1.0f, 1e-4f);
        EXPECT_NEAR(dot(down, want_down), 1.0f, 1e-4f);
        // The centre of the quad is the bar's.
        const engine::Vec3 mid = (p[c] + p[c + 2]) * 0.5f;
        EXPECT_NEAR(dot(mid - bar->at, mid - bar->at), 0.0f, 1e-8f);
    };
    // Quads in drawing order are ever nearer the camera.
    auto farthest_first = [&](engine::Quat r) {
        const auto& tf = *app.world().get<engine::Transform>(camera);
        std::vector<float> depths(3);
        for (std::uint32_t id = 1; id <= 3; ++id) {
            const HealthBar* bar = bar_of(id);
            ASSERT_TRUE(visible(bar));
            ASSERT_LT(bar->quad, 3u);
            depths[bar->quad] = dot(bar->at - tf.translation, r.rotate({0, 0, -1}));
        }
        EXPECT_GT(depths[0], depths[1]);
        EXPECT_GT(depths[1], depths[2]);
    };
    frame();
    axes_follow(turned);
    farthest_first(turned);
    const engine::Quat again = engine::Quat::from_axis_angle({0, 1, 0}, -2.4f);
    app.world().get_mut<engine::Transform>(camera)->rotation = again;
    frame();
    axes_follow(again);
    farthest_first(again);
}

// A crowd of 500 units and 20 towers of four seats and the camps, some of
// them casters: their bars are one entity drawing one mesh with one
// material, one renderable for the renderer, left alone in a frame when
// nothing changed, and whose buffers (room for 1,024 bars) are refilled
// while the crowd shrinks and grows to twice its size.
struct CrowdBars : Bars {
    CrowdBars() : Bars(true) {}
};

TEST_F(CrowdBars, OneRenderableAndOneMaterialForAllBars) {
    const std::uint16_t caster = battle_test::kind_where([](const auto& d) { return d.secondary.has_value(); });
    for (std::uint32_t i = 0; i < 1000; ++i)
        unit(i + 1, int(i % 5) - 1, std::uint16_t(20 + i % 80), {70 + float(i % 40) * 1.5f, 70 + float(i / 40) * 1.5f},
             i % 3 ? protocol::frame::no_kind : caster);
    const auto crowd = scene().units;
    scene().units.resize(500);
    std::vector<protocol::frame::StructureMap::Entry> towers;
    for (std::uint32_t i = 0; i < 20; ++i) {
        protocol::frame::StructureView t;
        t.kind = sim::state::StructureKind::Tower;
        t.owner = std::uint8_t(i % 4);
        t.hp = 500;
        t.max_hp = 1000;
        t.pos = protocol::frame::Pos::from_vec2({70 + float(i) * 3, 130});
        towers.push_back({sim::ids::StructureId{i + 1}, t});
    }
    scene().structures = protocol::frame::StructureMap::from_entries(towers);
    frame();
    frame();
    auto& w = app.world();
    auto drawing_entities = [&] {
        std::size_t n = 0;
        for ([[maybe_unused]] auto [m] : w.query<const render::Mesh3d>()) ++n;
        return n;
    };
    EXPECT_EQ(parts().bars.size(), 520u);
    EXPECT_EQ(drawing_entities(), 1u);
    EXPECT_EQ(render::renderable_count(w), 1u);
    EXPECT_EQ(w.resource<engine::Assets<healthbars::BarLook>>().size(), 1u);
    EXPECT_EQ(w.resource<engine::Assets<render::Mesh>>().size(), 1u);
    EXPECT_EQ(mesh()->positions.size(), 4 * healthbars::room_for(520));
    for (const HealthBar& bar : parts().bars) EXPECT_NE(bar.quad, healthbars::no_quad) << bar.id;

    // Nothing changed: the mesh is not handed over again.
    auto stats = [&] { return w.resource<render::SyncStats>(); };
    const auto uploads = stats().meshes_uploaded, made = stats().buffers_made;
    frame();
    frame();
    EXPECT_EQ(stats().meshes_uploaded, uploads);

    // Losses, deaths and newcomers within the room refill the same buffers.
    const std::size_t steps[] = {480, 200, 1000, 2};
    for (const std::size_t units : steps) {
        scene().units.assign(crowd.begin(), crowd.begin() + std::ptrdiff_t(units));
        for (auto& u : scene().units) u.view.hp = std::uint16_t(u.view.hp - 10);
        const auto uploads_before = stats().meshes_uploaded;
        frame();
        frame();  // the renderer reads a changed asset in the frame after
        EXPECT_EQ(parts().bars.size(), units + 20) << units;
        EXPECT_EQ(render::renderable_count(w), 1u) << units;
        EXPECT_EQ(w.resource<engine::Assets<healthbars::BarLook>>().size(), 1u) << units;
        EXPECT_GT(stats().meshes_uploaded, uploads_before) << units;
        EXPECT_EQ(stats().buffers_made, made) << units;
    }
}

TEST(HealthBarFills, ByOwnerAndTheLocalSeat) {
    const struct {
        bool neutral;
        std::uint8_t owner, local;
        render::Color want;
    } cases[] = {
        {true, 1, 1, render::Color::srgb(0.6f, 0.6f, 0.6f)},     // camps are grey, even of the local seat's number
        {false, 1, 1, render::Color::srgb(0.3f, 0.92f, 0.38f)},  // the own green
        {false, 5, 5, render::Color::srgb(0.3f, 0.92f, 0.38f)},
        {false, 0, 1, render::Color::srgb(0.86f, 0.2f, 0.2f)},
        {false, 3, 1, render::Color::srgb(0.95f, 0.55f, 0.15f)},
        {false, 5, 1, render::Color::srgb(0.25f, 0.7f, 0.3f)},  // seats go by their number modulo 4
    };
    const auto look = healthbars::look();
    for (const auto& c : cases) {
        const auto index = healthbars::fill_index(c.neutral, c.owner, c.local);
        ASSERT_LT(index, healthbars::fill_count) << int(c.owner);
        const render::Color got = look.colours.fills[index];
        EXPECT_NEAR(got.r, c.want.r, 1e-6f) << int(c.owner) << " " << int(c.local);
        EXPECT_NEAR(got.g, c.want.g, 1e-6f) << int(c.owner) << " " << int(c.local);
        EXPECT_NEAR(got.b, c.want.b, 1e-6f) << int(c.owner) << " " << int(c.local);
    }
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
