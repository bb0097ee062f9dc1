/*
 * Checks that quad pass views follow the entities that ask for them. The first test spawns,
 * changes and removes components in an app on the no-op backend, and runs an update before each
 * count of the passes, as that is where the views are brought in line. The second compares the
 * number of live Filament objects before an app exists and after it is gone.
 */
#include "render/quad_pass.h"
#include "render_helpers.h"

#include <gtest/gtest.h>

namespace {

using render::MeshMaterial;
using render::QuadPass;
using render::StandardMaterial;
using render_test::add_asset;

TEST(QuadPassSync, APassHasAViewWhileItHasAMaterialAndGoesWithItOrItsEntity) {
    auto app = render_test::noop_app();
    auto& w = app->world();
    // Without a material there is nothing to draw with.
    const engine::Entity bare = w.spawn(QuadPass{});
    app->update();
    EXPECT_EQ(render::quad_pass_count(w), 0u);
    w.insert(bare, MeshMaterial<StandardMaterial>{add_asset(*app, StandardMaterial{})});
    const engine::Entity other = w.spawn(QuadPass{render::WindowTarget{}, 3}, MeshMaterial<StandardMaterial>{add_asset(*app, StandardMaterial{})});
    app->update();
    EXPECT_EQ(render::quad_pass_count(w), 2u);
    // Another material for a pass keeps its view.
    w.insert(other, MeshMaterial<StandardMaterial>{add_asset(*app, StandardMaterial{render::Color::black()})});
    app->update();
    EXPECT_EQ(render::quad_pass_count(w), 2u);
    w.remove<MeshMaterial<StandardMaterial>>(bare);
    app->update();
    EXPECT_EQ(render::quad_pass_count(w), 1u);
    w.despawn(other);
    app->update();
    EXPECT_EQ(render::quad_pass_count(w), 0u);
    // A pass is not a renderable of the main scene.
    EXPECT_EQ(render::renderable_count(w), 0u);
}

TEST(QuadPassSync, NothingOfAPassOutlivesTheApp) {
    const auto baseline = render::live_filament_objects();
    {
        // The inner block ends the app before the final count. The picture's handle is declared
        // after the app and so is released before it.
        auto app = render_test::noop_app();
        auto picture = add_asset(*app, render::Image::target_with_depth(32, 32));
        app->world().spawn(QuadPass{render::ImageTarget{picture, 1}}, MeshMaterial<StandardMaterial>{add_asset(*app, StandardMaterial{})});
        app->update();
        app->update();
        EXPECT_EQ(render::quad_pass_count(app->world()), 1u);
    }
    EXPECT_EQ(render::live_filament_objects(), baseline);
}

}  // namespace
