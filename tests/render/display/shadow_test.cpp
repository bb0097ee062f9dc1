#include "display_helpers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using display_test::Picture;
using engine::Quat;
using engine::Transform;
using render::MeshMaterial;
using render::StandardMaterial;

// How a red box hovering over a grey ground is put in the scene.
enum class BoxForm { plain, not_receiving, off_camera_layer, shadow_only_copy, shadow_only_not_receiving, translucent };

struct Seen {
    double shadow = 0, open = 0;  // mean brightness of the ground where the shadow falls, and open ground
    Picture::Mean box;            // where the box is seen from above
};

double brightness(const Picture::Mean& m) { return (m.r + m.g + m.b) / 3; }

// A camera straight above the origin (screen up is world -z), the sun at 57°
// above the horizon from +z: the box (1 m, 1 to 2 m up) throws its shadow
// onto the ground at z from -1.8 to -0.1, above the box in the picture.
Seen look_at(BoxForm form) {
    auto app = display_test::window_app({.width = 640, .height = 360});
    if (!app) return {};
    auto& w = app->world();
    auto target = w.resource_mut<engine::Assets<render::Image>>()->add(render::Image::target(256, 256));
    render::Camera3d cam;
    cam.target = render::ImageTarget{target, 1};
    cam.clear_color = render::Color::black();
    w.spawn(Transform{{0, 12, 0}, Quat::from_axis_angle({1, 0, 0}, -1.5707963f), {1, 1, 1}}, cam, render::RenderLayers{0x01});
    w.spawn(Transform{{0, 0, 0}, Quat::from_axis_angle({1, 0, 0}, -1.0f), {1, 1, 1}}, render::DirectionalLight{});
    w.insert_resource(render::AmbientLight{render::Color::white(), 5000});
    auto& meshes = *w.resource_mut<engine::Assets<render::Mesh>>();
    auto& materials = *w.resource_mut<engine::Assets<StandardMaterial>>();
    auto ground = materials.add(StandardMaterial{render::Color::srgb(0.7f, 0.7f, 0.7f)});
    w.spawn(Transform{}, render::Mesh3d{meshes.add(render::Mesh::plane(20))}, MeshMaterial<StandardMaterial>{ground});

    StandardMaterial red{render::Color::srgb(0.9f, 0.05f, 0.05f)};
    if (form == BoxForm::translucent) {
        red.alpha_mode = render::AlphaMode::blend;
        red.base_color.a = 0.5f;
    }
    const Transform at = Transform::from_translation({0, 1.5f, 0});
    const render::Mesh3d box{meshes.add(render::Mesh::box({0.5f, 0.5f, 0.5f}))};
    const engine::Entity e = w.spawn(at, box);
    switch (form) {
        case BoxForm::plain:
        case BoxForm::translucent: w.insert(e, MeshMaterial<StandardMaterial>{materials.add(red)}); break;
        case BoxForm::not_receiving:
            w.insert(e, MeshMaterial<StandardMaterial>{materials.add(red)});
            w.insert(e, render::NotShadowReceiver{});
            break;
        case BoxForm::off_camera_layer:
            w.insert(e, MeshMaterial<StandardMaterial>{materials.add(red)});
            w.insert(e, render::RenderLayers{1 << 6});
            break;
        case BoxForm::shadow_only_copy:
        case BoxForm::shadow_only_not_receiving: {
            auto copy = w.resource_mut<engine::Assets<render::ShadowOnlyMaterial>>()->add(render::ShadowOnlyMaterial::of(red));
            w.insert(e, MeshMaterial<render::ShadowOnlyMaterial>{copy});
            if (form == BoxForm::shadow_only_not_receiving) w.insert(e, render::NotShadowReceiver{});
            break;
        }
    }
    auto pic = display_test::shoot(*app, display_test::temp_file("shadow_" + std::to_string(int(form)) + ".png"), target);
    if (!pic) return {};
    return {brightness(pic->mean(0.47, 0.35, 0.53, 0.41)), brightness(pic->mean(0.4, 0.7, 0.6, 0.8)),
            pic->mean(0.46, 0.51, 0.54, 0.55)};
}

TEST(Shadows, TheViewsLayerMaskAndNotReceivingDropARenderableFromTheShadowsAndAShadowOnlyCopyCastsUnseen) {
    struct Case {
        BoxForm form;
        const char* what;
        bool box_seen, shadow;
    };
    const Case cases[] = {
        {BoxForm::plain, "a plain box", true, true},
        // In this Filament a renderable that receives no shadows casts none
        // either.
        {BoxForm::not_receiving, "a box that receives no shadows", true, false},
        // The camera does not see layer 6: the box is gone from its shadow
        // maps too.
        {BoxForm::off_camera_layer, "a box on a layer the camera does not see", false, false},
        // No colour, no depth, its shadow on the ground: the copy form. It
        // has to receive shadows to cast one (which shows nowhere, as it
        // draws nothing).
        {BoxForm::shadow_only_copy, "a shadow-only copy", false, true},
        {BoxForm::shadow_only_not_receiving, "a shadow-only copy that receives no shadows", false, false},
        // Translucent materials do cast.
        {BoxForm::translucent, "a translucent box", true, true},
    };
    for (const Case& c : cases) {
        const Seen s = look_at(c.form);
        ASSERT_GT(s.open, 40) << c.what << ": the ground is not lit";
        if (c.box_seen) EXPECT_GT(s.box.r, s.box.g + 20) << c.what;
        else EXPECT_NEAR(brightness(s.box), s.open, 12) << c.what << ": the box shows";
        if (c.shadow) EXPECT_LT(s.shadow, 0.7 * s.open) << c.what << ": " << s.shadow << " against " << s.open;
        else EXPECT_NEAR(s.shadow, s.open, 12) << c.what;
    }
}

}  // namespace
