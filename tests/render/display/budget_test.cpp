// Past the renderer's limit of a driver pool a window keeps drawing what it
// has, and what waited is drawn once room is freed. On the real driver this
// is also the proof that the room left in the pool for what the renderer
// does not count (views, programs, the frame's targets) is enough.
#include "display_helpers.h"
#include "render/budget.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::Entity;
using engine::Quat;
using engine::Transform;
using engine::Vec3;
using render::Mesh;
using render::Mesh3d;
using render::MeshMaterial;
using render::StandardMaterial;

// Boxes behind the camera (at +z, looking toward -z): made, but culled,
// so the frame stays cheap however many there are.
std::vector<Entity> unseen_boxes(engine::World& w, engine::Handle<Mesh> mesh, engine::Handle<StandardMaterial> mat,
                                 std::size_t n) {
    std::vector<Entity> out;
    for (std::size_t i = 0; i < n; ++i)
        out.push_back(w.spawn(Transform::from_translation({float(i % 100) - 50, float(i / 100) - 40, 40}), Mesh3d{mesh},
                              MeshMaterial<StandardMaterial>{mat}));
    return out;
}

TEST(DriverPools, AWindowPastAPoolsLimitDrawsWhatItHasAndTheRestOnceRoomIsFreed) {
    auto app = display_test::window_app({.width = 640, .height = 360});
    ASSERT_TRUE(app);
    app->insert_resource(display_test::Look{});
    app->add_plugin(render::stage::StagePlugin<display_test::Look>{});
    auto& w = app->world();
    w.spawn(Transform{{0, 0, 0}, Quat::from_axis_angle({1, 0, 0}, -0.6f), {1, 1, 1}}, render::DirectionalLight{});
    w.insert_resource(render::AmbientLight{});
    w.spawn(Transform::from_translation({0, 0, 6}), render::Camera3d{});
    auto box = w.resource_mut<engine::Assets<Mesh>>()->add(Mesh::box({0.5f, 0.5f, 0.5f}));
    auto red = w.resource_mut<engine::Assets<StandardMaterial>>()->add(
        StandardMaterial{render::Color::srgb(0.9f, 0.05f, 0.05f)});
    auto green = w.resource_mut<engine::Assets<StandardMaterial>>()->add(
        StandardMaterial{render::Color::srgb(0.05f, 0.8f, 0.05f)});

    // A first frame makes what the renderer holds whatever it draws (its
    // default textures, the overlay's quad, its own materials), which is
    // never refused: the pool fills after it.
    app->update();
    render::draw_frame(w);

    // A red box in view, then more renderables than their pool may hold
    // out of view, then a green box in view that finds no room.
    w.spawn(Transform::from_translation({-1.2f, 0, 0}), Mesh3d{box}, MeshMaterial<StandardMaterial>{red});
    std::vector<Entity> unseen = unseen_boxes(w, box, red, render::pool_limits.medium + 300);
    w.spawn(Transform::from_translation({1.2f, 0, 0}), Mesh3d{box}, MeshMaterial<StandardMaterial>{green});

    auto full = display_test::shoot(*app, display_test::temp_file("budget_full.png"));
    ASSERT_TRUE(full);
    const render::Slots held = render::pool_use(w).held;
    EXPECT_TRUE(held.within(render::pool_limits)) << held.small << " " << held.medium << " " << held.large;
    EXPECT_GT(render::renderables_waiting(w), 300u);
    const auto left = full->mean(0.25, 0.4, 0.4, 0.6), right = full->mean(0.6, 0.4, 0.75, 0.6);
    EXPECT_GT(left.r, 2 * left.g + 20) << "the red box is drawn: " << left.r << " " << left.g << " " << left.b;
    EXPECT_LT(right.g, 40) << "the green box waits: " << right.r << " " << right.g << " " << right.b;

    // Room freed: the green box comes in.
    for (std::size_t i = 0; i < 1000; ++i) w.despawn(unseen[i]);
    auto freed = display_test::shoot(*app, display_test::temp_file("budget_freed.png"));
    ASSERT_TRUE(freed);
    const auto now_right = freed->mean(0.6, 0.4, 0.75, 0.6), now_left = freed->mean(0.25, 0.4, 0.4, 0.6);
    EXPECT_GT(now_right.g, 2 * now_right.r + 20) << now_right.r << " " << now_right.g << " " << now_right.b;
    EXPECT_GT(now_left.r, 2 * now_left.g + 20);
    EXPECT_EQ(render::renderables_waiting(w), 0u);
}

}  // namespace
