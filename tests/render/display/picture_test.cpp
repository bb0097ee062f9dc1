/*
 * Draws small scenes in a real window and checks the screenshots for colours in chosen regions.
 * Each test makes its own app, adds the plugins it needs, spawns lights, cameras and boxes, and
 * then lets shoot run the frames and decode the picture. The tests cover the path through the
 * stage to the window, cameras with a target or clear colour of their own, extended materials
 * beside the standard one, and the render scale. Regions are fractions of the picture, so moving a
 * camera or a box means choosing its regions again.
 */
#include "display_helpers.h"

#include <materials/tinted_standard.h>

#include <gtest/gtest.h>

namespace {

using display_test::Look;
using display_test::Picture;
using engine::Quat;
using engine::Transform;
using engine::Vec3;
using render::Camera3d;
using render::Mesh;
using render::Mesh3d;
using render::MeshMaterial;
using render::StandardMaterial;

// An extension that adds nothing: no shader, no parameters. Whatever differs from StandardMaterial
// in the picture must then come from the route an extended material takes.
struct Live {};
using LiveMaterial = render::Extended<StandardMaterial, Live>;

// An extension with a shader of its own (one variant: opaque, back faces).
struct Tint {
    // White is the neutral default.
    render::Color tint = render::Color::white();
    render::MaterialSource source(const StandardMaterial&) const { return {embedded::tinted_standard()}; }
    // The name has to match the parameter declared in the embedded shader, and the three values
    // are passed on in linear light.
    void write(render::MaterialWriter& w) const { w.set_rgb("tint", tint.r, tint.g, tint.b); }
};
using TintedMaterial = render::Extended<StandardMaterial, Tint>;

// A lit scene before a camera at +z looking at the origin.
void lit_scene(engine::World& w) {
    // An unturned light shines along -z, away from the camera. Turned by -0.6 radians about x it
    // shines along about (0, -0.56, -0.83), so it reaches both the front and the top of a box.
    w.spawn(Transform{{0, 0, 0}, Quat::from_axis_angle({1, 0, 0}, -0.6f), {1, 1, 1}}, render::DirectionalLight{});
    w.insert_resource(render::AmbientLight{});
    w.spawn(Transform::from_translation({0, 0, 6}), Camera3d{});
}

// Every call adds a mesh and a material of its own, so boxes share nothing and one can be changed
// without touching another.
engine::Entity red_box(engine::App& app, Vec3 at, float half = 1) {
    auto& w = app.world();
    auto mesh = w.resource_mut<engine::Assets<Mesh>>()->add(Mesh::box({half, half, half}));
    auto mat = w.resource_mut<engine::Assets<StandardMaterial>>()->add(StandardMaterial{render::Color::srgb(0.9f, 0.05f, 0.05f)});
    return w.spawn(Transform::from_translation(at), Mesh3d{mesh}, MeshMaterial<StandardMaterial>{mat});
}

// The margin of 5 is narrow enough to catch a mistaken colour space: 0.10 taken as linear would be
// encoded as about 89 instead of 26.
bool near_clear(const Picture::Mean& m) {
    // The start-up clear colour, sRGB (0.04, 0.06, 0.10): about (10, 15, 26).
    return std::abs(m.r - 10) < 5 && std::abs(m.g - 15) < 5 && std::abs(m.b - 26) < 5;
}

TEST(Picture, ABoxBeforeACameraShowsThroughTheStageInTheWindowsCentre) {
    auto app = display_test::window_app({.width = 640, .height = 360});
    ASSERT_TRUE(app);
    app->insert_resource(Look{});
    app->add_plugin(render::stage::StagePlugin<Look>{});
    lit_scene(app->world());
    red_box(*app, {0, 0, 0});
    auto pic = display_test::shoot(*app, display_test::temp_file("box.png"));
    ASSERT_TRUE(pic);
    // A screenshot's PNG has the window's size.
    EXPECT_EQ(pic->width, 640);
    EXPECT_EQ(pic->height, 360);
    const auto centre = pic->mean(0.45, 0.45, 0.55, 0.55);
    // No grey can pass this, however bright, because red equal to green is never above twice green
    // plus 20.
    EXPECT_GT(centre.r, 2 * centre.g + 20) << centre.r << " " << centre.g << " " << centre.b;
    // Each corner patch is 5% by 10% of the window, 32 x 36 pixels. Backdrop in all four shows
    // that the box is confined to the middle and that the stage's picture fills the window to its
    // edges.
    for (auto [x, y] : {std::pair{0.0, 0.0}, {0.95, 0.0}, {0.0, 0.9}, {0.95, 0.9}}) {
        const auto corner = pic->mean(x, y, x + 0.05, y + 0.1);
        EXPECT_TRUE(near_clear(corner)) << x << "," << y << ": " << corner.r << " " << corner.g << " " << corner.b;
    }
    // The camera was pointed at the stage and the backdrop shown.
    const auto& stage = app->world().resource<render::stage::Stage>();
    EXPECT_EQ(stage.width, 640u);
    // lit_scene leaves the camera's target at its default, so an image target here was set by the
    // stage. The ASSERT must come first, since std::get throws when the variant holds another
    // kind.
    for (auto [e, cam] : app->world().query<engine::Entity, const Camera3d>()) {
        ASSERT_TRUE(std::holds_alternative<render::ImageTarget>(cam.target));
        EXPECT_EQ(std::get<render::ImageTarget>(cam.target).image, stage.image);
    }
}

TEST(Picture, ABoxHighInTheViewIsHighInTheScreenshot) {
    // Screenshot rows must come out top row first.
    auto app = display_test::window_app({.width = 640, .height = 360});
    ASSERT_TRUE(app);
    app->insert_resource(Look{});
    app->add_plugin(render::stage::StagePlugin<Look>{});
    lit_scene(app->world());
    // The box sits above the centre, so rows written bottom first would put the red in the lower
    // patch and reverse the comparison below.
    red_box(*app, {0, 1.2f, 0}, 0.5f);
    auto pic = display_test::shoot(*app, display_test::temp_file("high.png"));
    ASSERT_TRUE(pic);
    const auto top = pic->mean(0.4, 0.1, 0.6, 0.45), bottom = pic->mean(0.4, 0.55, 0.6, 0.9);
    EXPECT_GT(top.r, bottom.r + 40) << top.r << " " << bottom.r;
}

TEST(Picture, WithOnlyAnOwnTargetCameraTheWindowKeepsTheClearColour) {
    auto app = display_test::window_app({.width = 640, .height = 360});
    ASSERT_TRUE(app);
    app->insert_resource(Look{});
    app->add_plugin(render::stage::StagePlugin<Look>{});
    auto& w = app->world();
    auto own = w.resource_mut<engine::Assets<render::Image>>()->add(render::Image::target(128, 128));
    w.spawn(Transform{{0, 0, 0}, Quat::from_axis_angle({1, 0, 0}, -0.6f), {1, 1, 1}}, render::DirectionalLight{});
    Camera3d cam;
    cam.target = render::ImageTarget{own, 1};
    // OwnTarget marks a camera the stage must leave alone. Without it the camera could be pointed
    // at the stage's image, and the box would appear in the window.
    w.spawn(Transform::from_translation({0, 0, 6}), cam, render::stage::OwnTarget{});
    red_box(*app, {0, 0, 0});
    auto pic = display_test::shoot(*app, display_test::temp_file("own.png"));
    ASSERT_TRUE(pic);
    // Checks the window before the camera's image: no red box, and a mean over the whole window
    // that still matches the clear colour.
    EXPECT_LT(pic->red_share(), 0.001);
    const auto all = pic->mean(0, 0, 1, 1);
    EXPECT_TRUE(near_clear(all)) << all.r << " " << all.g << " " << all.b;
    // The own image did get the box.
    auto own_pic = display_test::shoot(*app, display_test::temp_file("own_image.png"), own, 1);
    ASSERT_TRUE(own_pic);
    EXPECT_EQ(own_pic->width, 128);
    // Five percent of 128 x 128 is about 819 pixels, so an empty image cannot pass. This also
    // shows that the window was empty because of the target and not because the box was never
    // drawn.
    EXPECT_GT(own_pic->red_share(), 0.05);
}

TEST(Picture, ALiveMaterialLooksLikeTheStandardOneWithEqualSettings) {
    auto app = display_test::window_app({.width = 640, .height = 360});
    ASSERT_TRUE(app);
    app->add_plugin(render::MaterialPlugin<LiveMaterial>{});
    auto& w = app->world();
    // Light from straight behind the camera, so both halves are lit alike.
    w.spawn(Transform{}, render::DirectionalLight{});
    w.insert_resource(render::AmbientLight{});
    w.spawn(Transform::from_translation({0, 0, 8}), Camera3d{});
    StandardMaterial look{render::Color::srgb(0.2f, 0.7f, 0.3f)};
    look.perceptual_roughness = 0.8f;
    auto mesh = w.resource_mut<engine::Assets<Mesh>>()->add(Mesh::box({1.5f, 1.5f, 1.5f}));
    auto standard = w.resource_mut<engine::Assets<StandardMaterial>>()->add(look);
    // Both materials are made from the same look, so the two boxes differ in material type alone.
    auto live = w.resource_mut<engine::Assets<LiveMaterial>>()->add(LiveMaterial{look, {}});
    w.spawn(Transform::from_translation({-2.2f, 0, 0}), Mesh3d{mesh}, MeshMaterial<StandardMaterial>{standard});
    w.spawn(Transform::from_translation({2.2f, 0, 0}), Mesh3d{mesh}, MeshMaterial<LiveMaterial>{live});
    auto pic = display_test::shoot(*app, display_test::temp_file("live.png"));
    ASSERT_TRUE(pic);
    // Mirror-image regions on the two boxes' front faces.
    const auto left = pic->mean(0.22, 0.4, 0.32, 0.6), right = pic->mean(0.68, 0.4, 0.78, 0.6);
    // Two patches of bare background would also agree with each other, so the comparison means
    // nothing until the box is known to be there.
    EXPECT_GT(left.g, left.r + 30) << "the standard box is not where it should be";
    EXPECT_NEAR(left.r, right.r, 4);
    EXPECT_NEAR(left.g, right.g, 4);
    EXPECT_NEAR(left.b, right.b, 4);
}

TEST(Picture, AnExtensionWithItsOwnShaderDrawsWithItOverACopyOfTheStandardLook) {
    auto app = display_test::window_app({.width = 640, .height = 360});
    ASSERT_TRUE(app);
    app->add_plugin(render::MaterialPlugin<TintedMaterial>{});
    auto& w = app->world();
    w.spawn(Transform{}, render::DirectionalLight{});
    w.insert_resource(render::AmbientLight{});
    w.spawn(Transform::from_translation({0, 0, 8}), Camera3d{});
    const StandardMaterial look{render::Color::srgb(0.8f, 0.8f, 0.8f)};
    auto mesh = w.resource_mut<engine::Assets<Mesh>>()->add(Mesh::box({1.5f, 1.5f, 1.5f}));
    auto standard = w.resource_mut<engine::Assets<StandardMaterial>>()->add(look);
    // Full red with a tenth of green and blue, in linear light. On a grey base this leaves the red
    // channel as a reference against the standard box while the other two drop.
    auto tinted = w.resource_mut<engine::Assets<TintedMaterial>>()->add(TintedMaterial{look, {render::Color::linear(1, 0.1f, 0.1f)}});
    w.spawn(Transform::from_translation({-2.2f, 0, 0}), Mesh3d{mesh}, MeshMaterial<StandardMaterial>{standard});
    w.spawn(Transform::from_translation({2.2f, 0, 0}), Mesh3d{mesh}, MeshMaterial<TintedMaterial>{tinted});
    auto pic = display_test::shoot(*app, display_test::temp_file("tinted.png"));
    ASSERT_TRUE(pic);
    const auto left = pic->mean(0.22, 0.4, 0.32, 0.6), right = pic->mean(0.68, 0.4, 0.78, 0.6);
    EXPECT_NEAR(left.r, left.g, 6) << "the standard box is grey";
    // Needed beside the grey check, which the backdrop would pass as well: (10, 15, 26) has red
    // and green within 6 of each other.
    EXPECT_GT(left.g, 40);
    EXPECT_NEAR(right.r, left.r, 8) << "the tint keeps red";
    // The limit is a half and not a tenth because the picture's bytes are sRGB: 0.1 in linear
    // light is encoded as about 0.35.
    EXPECT_LT(right.g, left.g / 2) << right.g << " " << left.g;
}

TEST(Picture, TheRenderScaleChangesThePixelsButNotTheShareTheBoxCovers) {
    // With a scale factor of 2 the window of 3200 x 1800 pixels is 1600 x 900 in logical units.
    // Low quality draws the stage at the smaller size and high quality at the full one, as the
    // checks below expect.
    auto app = display_test::window_app({.width = 3200, .height = 1800, .scale_factor_override = 2.0f});
    ASSERT_TRUE(app);
    app->insert_resource(Look{render::Quality::low});
    app->add_plugin(render::stage::StagePlugin<Look>{});
    lit_scene(app->world());
    red_box(*app, {0, 0, 0});
    auto low = display_test::shoot(*app, display_test::temp_file("low.png"));
    ASSERT_TRUE(low);
    // A reference into the world, not a copy: the same name is read again after the quality
    // changes and must then show the new size.
    const auto& stage = app->world().resource<render::stage::Stage>();
    EXPECT_EQ(stage.width, 1600u);
    EXPECT_EQ(stage.height, 900u);
    // Changed on the running app. The warm-up frames inside the next shoot give the stage time to
    // take its new size before the picture is requested.
    app->world().resource_mut<Look>()->quality = render::Quality::high;
    auto high = display_test::shoot(*app, display_test::temp_file("high_quality.png"));
    ASSERT_TRUE(high);
    EXPECT_EQ(stage.width, 3200u);
    EXPECT_EQ(stage.height, 1800u);
    EXPECT_EQ(high->width, 3200);
    // Without this floor two pictures with no box would pass the next check, both having a share
    // of 0.
    EXPECT_GT(low->red_share(), 0.02);
    EXPECT_NEAR(low->red_share(), high->red_share(), 0.01);
}

}  // namespace

namespace {

TEST(Picture, EachCameraClearsToItsOwnColour) {
    // The clear colour is painted per view just before it is drawn; two
    // cameras in one frame must not share the last one.
    auto app = display_test::window_app({.width = 640, .height = 360});
    ASSERT_TRUE(app);
    auto& w = app->world();
    auto& images = *w.resource_mut<engine::Assets<render::Image>>();
    auto first = images.add(render::Image::target(64, 64));
    auto second = images.add(render::Image::target(64, 64));
    Camera3d a;
    a.target = render::ImageTarget{first, 1};
    a.clear_color = render::Color::srgb(0.8f, 0.1f, 0.1f);
    a.order = 0;
    // Copied from the first camera, so target, colour and order are the differences that matter,
    // and all three are set below.
    Camera3d b = a;
    b.target = render::ImageTarget{second, 1};
    b.clear_color = render::Color::srgb(0.1f, 0.1f, 0.8f);
    b.order = 1;
    w.spawn(Transform{}, a);
    w.spawn(Transform{}, b);
    // Both cameras are drawn in every frame, so the second picture needs a single warm-up frame.
    auto pa = display_test::shoot(*app, display_test::temp_file("clear_a.png"), first);
    auto pb = display_test::shoot(*app, display_test::temp_file("clear_b.png"), second, 1);
    ASSERT_TRUE(pa && pb);
    const auto ma = pa->mean(0, 0, 1, 1), mb = pb->mean(0, 0, 1, 1);
    // 0.8 * 255 is 204 and 0.1 * 255 is 25.5. If both views used the last colour set, the first
    // image would be blue, with red near 26 and blue near 204.
    EXPECT_NEAR(ma.r, 204, 6) << ma.r << " " << ma.g << " " << ma.b;
    EXPECT_NEAR(ma.b, 26, 6);
    EXPECT_NEAR(mb.b, 204, 6) << mb.r << " " << mb.g << " " << mb.b;
    EXPECT_NEAR(mb.r, 26, 6);
}

}  // namespace
