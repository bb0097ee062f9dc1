#include "display_helpers.h"
#include "render/gpu.h"
#include "render/quad_pass.h"

#include <materials/depth_probe.h>

#include <gtest/gtest.h>

namespace {

using display_test::Picture;
using engine::Transform;
using render::Image;

// The probe pass's material: reads a picture's colour and depth.
struct DepthProbe {
    engine::Handle<Image> picture;
    render::MaterialSource source() const { return {embedded::depth_probe()}; }
    void write(render::MaterialWriter& w) const {
        w.texture("picture", picture, render::DefaultTexture::black);
        w.depth_texture("depth", picture);
    }
};

struct Probe {
    std::unique_ptr<engine::App> app;
    engine::Handle<Image> scene, out;
    engine::Entity pass;
};

// Two unlit red boxes, a near one on the left and a far one on the right,
// drawn into an image with sampleable depth; the probe pass reads it into
// a second image.
Probe probe_scene() {
    Probe p;
    p.app = display_test::window_app({.width = 640, .height = 360});
    if (!p.app) return p;
    auto& app = *p.app;
    app.add_plugin(render::MaterialPlugin<DepthProbe>{});
    auto& w = app.world();
    auto& images = *w.resource_mut<engine::Assets<Image>>();
    p.scene = images.add(Image::target_with_depth(256, 256));
    p.out = images.add(Image::target(256, 256));
    render::Camera3d cam;
    cam.target = render::ImageTarget{p.scene, 1};
    cam.clear_color = render::Color::linear(0, 0, 0.5f);
    w.spawn(Transform::from_translation({0, 0, 6}), cam);
    render::StandardMaterial red{render::Color::linear(1, 0, 0)};
    red.unlit = true;
    auto box = w.resource_mut<engine::Assets<render::Mesh>>()->add(render::Mesh::box({0.5f, 0.5f, 0.5f}));
    auto mat = w.resource_mut<engine::Assets<render::StandardMaterial>>()->add(red);
    // Turned about the view axis, so that multisampling shows on its edges.
    w.spawn(Transform{{-1, 0, 1}, engine::Quat::from_axis_angle({0, 0, 1}, 0.5f), {1, 1, 1}}, render::Mesh3d{box}, render::MeshMaterial<render::StandardMaterial>{mat});
    w.spawn(Transform::from_translation({3, 0, -6}), render::Mesh3d{box}, render::MeshMaterial<render::StandardMaterial>{mat});
    auto probe = w.resource_mut<engine::Assets<DepthProbe>>()->add(DepthProbe{p.scene});
    p.pass = w.spawn(render::QuadPass{render::ImageTarget{p.out, 1}, 1}, render::MeshMaterial<DepthProbe>{probe});
    return p;
}

TEST(QuadPass, APassReadsTheColourAndDepthACameraDrewAndNothingDrawnIsDepthZero) {
    Probe p = probe_scene();
    ASSERT_TRUE(p.app);
    auto pic = display_test::shoot(*p.app, display_test::temp_file("pass.png"), p.out);
    ASSERT_TRUE(pic);
    EXPECT_EQ(render::quad_pass_count(p.app->world()), 1u);
    // The sky's depth is 0: magenta, in every corner.
    for (auto [x, y] : {std::pair{0.0, 0.0}, {0.9, 0.0}, {0.0, 0.9}, {0.9, 0.9}}) {
        const auto m = pic->mean(x, y, x + 0.1, y + 0.1);
        EXPECT_GT(m.r, 200) << x << "," << y;
        EXPECT_GT(m.b, 200) << x << "," << y;
        EXPECT_LT(m.g, 20) << x << "," << y;
    }
    // The near box (distance 5 from the eye, left of centre) and the far
    // one (distance 12, far right): both red with a depth above 0, nearer larger.
    const auto near = pic->mean(0.33, 0.47, 0.37, 0.53), far = pic->mean(0.78, 0.48, 0.84, 0.52);
    EXPECT_GT(near.r, 200);
    EXPECT_GT(far.r, 200);
    EXPECT_LT(near.b, 20);
    EXPECT_LT(far.b, 20);
    EXPECT_GT(far.g, 3);
    EXPECT_GT(near.g, far.g + 10) << near.g << " " << far.g;
}

TEST(QuadPass, APassFollowsItsSourceWhenItIsMadeAnewAndGoesWithItsEntity) {
    Probe p = probe_scene();
    ASSERT_TRUE(p.app);
    ASSERT_TRUE(display_test::shoot(*p.app, display_test::temp_file("pass_a.png"), p.out));
    auto& w = p.app->world();
    // A resize makes the source's textures anew; the pass reads the new ones.
    w.resource_mut<engine::Assets<Image>>()->get_mut(p.scene)->resize(128, 128);
    auto pic = display_test::shoot(*p.app, display_test::temp_file("pass_b.png"), p.out, 2);
    ASSERT_TRUE(pic);
    const auto near = pic->mean(0.33, 0.47, 0.37, 0.53), sky = pic->mean(0, 0, 0.1, 0.1);
    EXPECT_GT(near.r, 200);
    EXPECT_GT(near.g, 10);
    EXPECT_GT(sky.b, 200);
    w.despawn(p.pass);
    p.app->update();
    EXPECT_EQ(render::quad_pass_count(w), 0u);
}

}  // namespace

// What Filament 1.9 does with the depth of a camera's picture when the
// camera's view multisamples or post-processes (settings our cameras do not
// offer today; set here on the view itself, through the renderer's state).

namespace {

struct Seen {
    Picture::Mean sky, near;
    int blended = 0;  // pixels of the camera's picture part red, part blue: edges smoothed
};

int blended_pixels(const Picture& p) {
    int n = 0;
    for (std::size_t i = 0; i < p.rgba.size(); i += 4) n += p.rgba[i] > 40 && p.rgba[i] < 215;
    return n;
}

Seen probe_with(void (*setup)(filament::View*)) {
    Probe p = probe_scene();
    if (!p.app) return {};
    p.app->update();
    auto* rs = render::render_state(p.app->world());
    for (auto& c : rs->cameras) setup(c.view.get());
    auto pic = display_test::shoot(*p.app, display_test::temp_file("pass_probe.png"), p.out);
    auto camera_pic = display_test::shoot(*p.app, display_test::temp_file("pass_probe_scene.png"), p.scene, 1);
    if (!pic || !camera_pic) return {};
    return {pic->mean(0, 0, 0.1, 0.1), pic->mean(0.33, 0.47, 0.37, 0.53), blended_pixels(*camera_pic)};
}

TEST(QuadPassFacts, DepthReachesTheImageOnlyWithoutPostProcessingWhichAlsoLeavesMultisamplingOff) {
    // Without post-processing the depth lands in the image and reads back;
    // a sample count is then ignored: no edge pixel is blended.
    const Seen plain = probe_with([](filament::View*) {});
    const Seen msaa = probe_with([](filament::View* v) { v->setSampleCount(4); });
    for (const Seen& s : {plain, msaa}) {
        EXPECT_GT(s.near.g, 10);
        EXPECT_LT(s.near.b, 20);
        EXPECT_EQ(s.blended, 0);
    }
    // With post-processing, multisampled or not, the view draws into
    // Filament's own buffers and only the colour reaches the image: its
    // depth stays 0 (the probe's magenta) where the box is.
    const Seen post = probe_with([](filament::View* v) { v->setPostProcessingEnabled(true); });
    const Seen both = probe_with([](filament::View* v) {
        v->setPostProcessingEnabled(true);
        v->setSampleCount(4);
    });
    for (const Seen& s : {post, both}) {
        EXPECT_GT(s.near.b, 200);
        EXPECT_LT(s.near.g, 20);
    }
}

}  // namespace

namespace {

TEST(QuadPass, APassIntoTheWindowShowsThereWhenNoCameraDrawsIntoIt) {
    Probe p = probe_scene();
    ASSERT_TRUE(p.app);
    p.app->world().insert(p.pass, render::QuadPass{render::WindowTarget{}, 1});
    auto pic = display_test::shoot(*p.app, display_test::temp_file("pass_window.png"));
    ASSERT_TRUE(pic);
    // The probe's magenta sky fills the window's corners.
    const auto corner = pic->mean(0, 0, 0.1, 0.1);
    EXPECT_GT(corner.r, 200);
    EXPECT_GT(corner.b, 200);
    EXPECT_LT(corner.g, 20);
}

}  // namespace
