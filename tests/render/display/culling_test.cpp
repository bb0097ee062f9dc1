// Skins are culled by their rest box grown by their reach: a body its bones
// move within the reach is drawn even where its rest box is out of view,
// and one moved far past it is culled with its box.
#include "display_helpers.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

namespace {

using engine::Transform;
using render::Mesh;
using render::Mesh3d;
using render::MeshMaterial;
using render::StandardMaterial;

// One joint moving the whole mesh along x.
render::SkinPose shifted(float x) {
    return {std::make_shared<std::vector<std::array<float, 16>>>(
        1, std::array<float, 16>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, 0, 0, 1})};
}

StandardMaterial flat(render::Color c) {
    StandardMaterial m;
    m.base_color = c;
    m.unlit = true;
    return m;
}

TEST(SkinCulling, ABodyMovedWithinItsReachIsDrawnAndOneMovedFarPastItIsCulled) {
    auto app = display_test::window_app({.width = 640, .height = 360});
    ASSERT_TRUE(app);
    app->insert_resource(display_test::Look{});
    app->add_plugin(render::stage::StagePlugin<display_test::Look>{});
    auto& w = app->world();
    // At z = 0 the view spans x from about -4.4 to 4.4.
    w.spawn(Transform::from_translation({0, 0, 6}), render::Camera3d{});
    Mesh skinned = Mesh::box({0.5f, 0.5f, 0.5f});  // a reach of 1
    skinned.joints.assign(skinned.positions.size(), {0, 0, 0, 0});
    skinned.weights.assign(skinned.positions.size(), {1, 0, 0, 0});
    auto mesh = w.resource_mut<engine::Assets<Mesh>>()->add(std::move(skinned));
    auto& materials = *w.resource_mut<engine::Assets<StandardMaterial>>();
    auto red = materials.add(flat(render::Color::srgb(0.9f, 0.05f, 0.05f)));
    auto green = materials.add(flat(render::Color::srgb(0.05f, 0.8f, 0.05f)));

    // Its rest box just left of the view, moved 1.2 into it: within the
    // reach, its grown box is in view.
    w.spawn(Transform::from_translation({-5.2f, 0, 0}), Mesh3d{mesh}, MeshMaterial<StandardMaterial>{red}, shifted(1.2f));
    // Its rest box far to the right, moved 6 into the view: its grown box
    // is still out of it.
    w.spawn(Transform::from_translation({9, 0, 0}), Mesh3d{mesh}, MeshMaterial<StandardMaterial>{green}, shifted(-6));

    auto shot = display_test::shoot(*app, display_test::temp_file("skin_culling.png"));
    ASSERT_TRUE(shot);
    const auto left = shot->mean(0.01, 0.45, 0.08, 0.55), right = shot->mean(0.80, 0.45, 0.88, 0.55);
    EXPECT_GT(left.r, 2 * left.g + 20) << "the body within its reach is drawn: " << left.r << " " << left.g << " "
                                       << left.b;
    EXPECT_LT(right.g, 40) << "the body past its reach is culled: " << right.r << " " << right.g << " " << right.b;
}

}  // namespace
