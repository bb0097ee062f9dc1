// Team rings: the alpha profile and texture, a ring only under the bodies
// whose unit is in the scene and picked (or watched), there in the frame the
// selection names it and gone in the frame it no longer does, dropped when
// the body becomes a corpse.
#include "client/battle/units/rings.h"

#include <gtest/gtest.h>

#include <cmath>

#include "battle_helpers.h"
#include "client/battle/units/looks.h"
#include "engine/state.h"
#include "render/components.h"

namespace {

using client::battle::scene::SceneUnit;
using client::states::AppState;
namespace units = client::battle::units;
using sim::ids::UnitId;

TEST(RingAlpha, LineHaloAndEdge) {
    struct Case {
        float r, want;
    };
    const auto halo = [](float r) {
        const float d = std::fabs(r - 0.82f);
        return 0.4f * (1 - d / 0.16f) * (1 - d / 0.16f);
    };
    const Case cases[] = {{0.775f, 1}, {0.8f, 1}, {0.82f, 1}, {0.865f, 1}, {0.735f, halo(0.735f)},
                          {0.7f, halo(0.7f)}, {0.95f, halo(0.95f)}, {0.5f, 0}, {0.0f, 0}, {1.0f, 0},
                          {1.2f, 0}, {1.5f, 0}};
    for (const auto& c : cases) EXPECT_NEAR(units::ring_alpha(c.r), c.want, 1e-5f) << "r = " << c.r;
    // Past the sharp line's fade the halo takes over, and the edge fades it.
    EXPECT_GT(units::ring_alpha(0.93f), 0.0f);
    EXPECT_NEAR(units::ring_alpha(0.975f), (1 - 0.005f / 0.03f) * halo(0.975f), 1e-5f);
    // Where the fading line still beats the halo.
    EXPECT_NEAR(units::ring_alpha(0.75f), 0.375f, 1e-4f);
}

TEST(RingTexture, WhitePixelsWithTheProfileInAlpha) {
    const auto px = units::ring_pixels();
    ASSERT_EQ(px.size(), 64u * 64u * 4u);
    auto at = [&](int x, int y) { return &px[(static_cast<std::size_t>(y) * 64 + x) * 4]; };
    for (int i = 0; i < 64 * 64; ++i) {
        ASSERT_EQ(px[i * 4], 255);
        ASSERT_EQ(px[i * 4 + 1], 255);
        ASSERT_EQ(px[i * 4 + 2], 255);
    }
    EXPECT_EQ(at(31, 31)[3], 0);  // the centre
    EXPECT_EQ(at(0, 0)[3], 0);    // corners lie past the edge
    // Column 58: u = (58.5 - 32) / 32 = 0.828, on the line.
    EXPECT_EQ(at(58, 31)[3], 255);
    EXPECT_EQ(at(31, 58)[3], 255);
    // Row 31, column 55: u = 0.734, v = -0.016: inside the halo.
    const float u = (55 + 0.5f - 32) / 32, v = (31 + 0.5f - 32) / 32;
    EXPECT_EQ(at(55, 31)[3], static_cast<int>(std::round(255 * units::ring_alpha(std::sqrt(u * u + v * v)))));
    const auto img = units::ring_image();
    EXPECT_EQ(img.width, 64u);
    EXPECT_EQ(img.encoding, render::Encoding::srgb);
    EXPECT_EQ(img.levels.size(), 1u);
}

class Rings : public ::testing::Test {
protected:
    void SetUp() override {
        battle_test::battle_app(app, 2);
        app.update();
        battle_test::enter(app, AppState::InGame);
    }
    SceneUnit unit(std::uint32_t id, float x, int seat) {
        SceneUnit u;
        u.id = UnitId{id};
        u.view = battle_test::unit_at(x, 100, seat);
        u.pos = {x, 100};
        return u;
    }
    struct Seen {
        engine::Entity entity;
        engine::Visibility visibility;
        float scale;
        render::Color colour;
        engine::AssetId material;
    };
    // Rings by the unit of their body.
    std::map<std::uint32_t, Seen> rings() {
        std::map<std::uint32_t, Seen> out;
        auto& w = app.world();
        const auto& mats = w.resource<engine::Assets<render::StandardMaterial>>();
        for (auto [e, parent, vis, tf, m] :
             w.query<engine::Entity, const engine::Parent, const engine::Visibility, const engine::Transform,
                     const render::MeshMaterial<render::StandardMaterial>>()
                 .with<units::TeamRing>()) {
            const auto* body = w.get<units::UnitBody>(parent.entity);
            if (!body) continue;
            out[body->unit.value] = {e, vis, tf.scale.x, mats.get(m.handle)->base_color, m.handle.id()};
        }
        return out;
    }
    units::Selection& selection() { return app.world().resource_mut<units::Selection>().get(); }
    engine::App app;
};

TEST_F(Rings, RingsExistOnlyUnderThePickedOrWatchedUnits) {
    app.world().resource_mut<client::battle::scene::Scene>()->units = {unit(1, 100, 2), unit(2, 104, 0),
                                                                        unit(3, 108, 2)};
    app.update();  // bodies
    app.update();
    EXPECT_TRUE(rings().empty());

    selection().picked = {UnitId{1}, UnitId{2}, UnitId{3}};
    app.update();
    auto r = rings();
    ASSERT_EQ(r.size(), 3u);
    for (const auto& [id, s] : r) EXPECT_EQ(s.visibility, engine::Visibility::inherited) << id;
    // An unknown kind: a foot body of size 1 whose centre stands 0.85 m up.
    EXPECT_NEAR(r[1].scale, 0.555f, 1e-6f);
    // The local seat is 2, and its rings are blue; both own rings share one material.
    const auto blue = units::own_colour();
    EXPECT_NEAR(r[1].colour.r, render::Color::srgb(blue.r, blue.g, blue.b).r, 1e-4f);
    EXPECT_NEAR(r[1].colour.a, 0.8f, 1e-6f);
    EXPECT_EQ(r[1].material, r[3].material);
    EXPECT_NE(r[1].material, r[2].material);

    const engine::Entity kept = r[2].entity;
    selection().picked = {UnitId{2}};
    app.update();
    r = rings();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[2].entity, kept);

    // Picks emptied: the watched unit's ring shows.
    selection().picked.clear();
    selection().watched_unit = UnitId{3};
    app.update();
    r = rings();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r.count(3), 1u);
    for (int i = 0; i < 3; ++i) app.update();
    EXPECT_EQ(rings().size(), 1u);  // never a second ring under one body
}

TEST_F(Rings, NoRingForAGoneUnitAndNoneLeftOnACorpse) {
    app.world().resource_mut<client::battle::scene::Scene>()->units = {unit(1, 100, 2)};
    selection().picked = {UnitId{1}, UnitId{9}};
    app.update();
    app.update();
    // A picked body whose unit already left the scene.
    app.world().spawn(units::UnitBody{UnitId{9}}, engine::Transform{});
    app.update();
    auto r = rings();
    EXPECT_EQ(r.count(9), 0u);
    ASSERT_EQ(r.count(1), 1u);

    engine::Entity body = app.world().get<engine::Parent>(r[1].entity)->entity;
    app.world().insert(body, client::battle::models::Corpse{});
    app.update();
    EXPECT_TRUE(rings().empty());
    EXPECT_TRUE(app.world().alive(body));
}

}  // namespace
