// Spawn-area rings: their geometry from the muster points, their colours,
// and which of them the selection shows.
#include <gtest/gtest.h>

#include <cmath>

#include "battle_helpers.h"
#include "client/battle/units/looks.h"
#include "client/battle/zones/zones.h"
#include "engine/state.h"
#include "render/components.h"
#include "sim/systems/production/muster.h"

namespace {

namespace zones = client::battle::zones;
using client::states::AppState;
using namespace battle_test;

// The expected count comes from the simulation's own muster calculation, summed over the map's
// bases, so the test follows the map data instead of a fixed number.
TEST(SpawnRings, OneRingPerPillarOfEverySeatFlatAtSixCentimetres) {
    engine::App app;
    battle_app(app, 1);
    app.update();
    enter(app, AppState::InGame);
    const auto& g = game();
    const auto& rot = app.world().resource<client::view::ViewRotation>();
    std::size_t expected = 0;
    for (std::size_t s = 0; s < g.world->map().bases.size(); ++s)
        expected += sim::systems::production::muster::spawn_area(*g.world, static_cast<std::uint8_t>(s)).size();
    // With no ring at all, the loop below would pass without having checked anything.
    ASSERT_GT(expected, 0u);

    std::size_t seen = 0;
    const auto& meshes = app.world().resource<engine::Assets<render::Mesh>>();
    const auto& mats = app.world().resource<engine::Assets<render::StandardMaterial>>();
    // The query matches only entities with all these components, so a ring lacking its mesh or
    // material is not visited and shows up as a short count after the loop.
    for (auto [e, ring, vis, tf, mesh, mat] :
         app.world().query<engine::Entity, const zones::SpawnRing, const engine::Visibility, const engine::Transform,
                           const render::Mesh3d, const render::MeshMaterial<render::StandardMaterial>>()) {
        ++seen;
        EXPECT_EQ(vis, engine::Visibility::hidden);
        const auto area = sim::systems::production::muster::spawn_area(*g.world, ring.seat)[ring.pillar];
        const auto r = zones::ring_of(area);
        // Ring centres are in the simulation's ground coordinates; the view rotation takes them to
        // world axes before they are compared with the transform.
        const auto at = rot.to_world(r.centre);
        EXPECT_NEAR(tf.translation.x, at.x, 1e-4);
        EXPECT_EQ(tf.translation.y, 0.06f);
        EXPECT_NEAR(tf.translation.z, at.z, 1e-4);
        EXPECT_NEAR(tf.rotation.rotate({0, 0, 1}).y, 1.0f, 1e-5);  // the ring's face looks up
        const auto* m = meshes.get(mesh.handle);
        ASSERT_TRUE(m);
        const auto b = m->bounds();
        ASSERT_TRUE(b);
        // The mesh is centred on its own origin, so the largest x of its bounds is the outer
        // radius.
        EXPECT_NEAR(b->max.x, r.radius, 1e-4);
        const auto* material = mats.get(mat.handle);
        ASSERT_TRUE(material);
        EXPECT_EQ(material->base_color.a, 0.3f);
        EXPECT_TRUE(material->unlit);
        EXPECT_EQ(material->culling, render::Culling::none);
        const auto want = zones::ring_colour(ring.seat, 1);
        // The wanted colour is given as sRGB values, so it goes through Color::srgb before it is
        // compared with the stored one.
        EXPECT_NEAR(material->base_color.b, render::Color::srgb(want.r, want.g, want.b).b, 1e-5);
        EXPECT_TRUE(app.world().contains<render::NotShadowCaster>(e));
        EXPECT_TRUE(app.world().contains<render::NotShadowReceiver>(e));
    }
    EXPECT_EQ(seen, expected);

    // Selecting pillar 1 shows exactly the local seat's ring 1.
    app.world().resource_mut<client::battle::units::Selection>()->pillars = {1};
    // A frame has to run before the visibility follows the selection.
    app.update();
    std::size_t shown = 0;
    for (auto [ring, vis] : app.world().query<const zones::SpawnRing, const engine::Visibility>()) {
        if (vis == engine::Visibility::hidden) continue;
        ++shown;
        EXPECT_EQ(ring.seat, 1);
        EXPECT_EQ(ring.pillar, 1u);
    }
    EXPECT_EQ(shown, 1u);
}

TEST(SpawnRings, GeometryColoursAndTheShowRule) {
    // The centre is (2, 0), and each of the four points lies 2 away from it.
    const auto r = zones::ring_of({{0, 0}, {4, 0}, {2, 2}, {2, -2}});
    EXPECT_EQ(r.centre, (sim::Vec2{2, 0}));
    EXPECT_EQ(r.radius, 2.0f);
    EXPECT_EQ(zones::ring_of({}).radius, 0.0f);
    EXPECT_EQ(zones::ring_colour(2, 2), client::battle::units::own_colour());
    EXPECT_EQ(zones::ring_colour(6, 2), client::battle::units::seat_colour(2));

    client::battle::units::Selection s;
    EXPECT_FALSE(zones::shown({2, 0}, s, 0));
    s.pillars = {2};
    // Ring {2, 0} is pillar 2 of seat 0. With pillar 2 selected and seat 0 local it shows; pillar
    // 2 of seat 1 and pillar 1 of seat 0 do not.
    EXPECT_TRUE(zones::shown({2, 0}, s, 0));
    EXPECT_FALSE(zones::shown({2, 1}, s, 0));
    EXPECT_FALSE(zones::shown({1, 0}, s, 0));
}

}  // namespace
