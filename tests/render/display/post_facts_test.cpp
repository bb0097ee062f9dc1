// What Filament 1.9 does on these machines with the picture effects the
// post chain relies on: a camera view without post-processing keeps light
// above 1 in a half-float picture and still applies fog, and its ambient
// occlusion acts but unfiltered, in bands over open ground; a full-screen
// pass with post-processing on blooms and anti-aliases what its triangle
// draws, and into an 8-bit picture neither tone maps, grades nor encodes
// it; into a half-float one it grades (the renderer's grading: no curve,
// the light scaled by 1 / pass_light_range) and encodes it. (That a sample count
// is ignored without post-processing is QuadPassFacts in quad_pass_test.cpp.)
#include "display_helpers.h"
#include "render/effects.h"
#include "render/gpu.h"
#include "render/quad_pass.h"

#include <materials/scale_probe.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

using display_test::Picture;
using engine::Quat;
using engine::Transform;
using render::Image;
using render::MeshMaterial;
using render::StandardMaterial;

struct ScaleProbe {
    engine::Handle<Image> picture;
    float factor = 1;
    render::MaterialSource source() const { return {embedded::scale_probe()}; }
    void write(render::MaterialWriter& w) const {
        w.texture("picture", picture, render::DefaultTexture::black);
        w.set("factor", factor);
    }
};

struct Scene {
    std::unique_ptr<engine::App> app;
    engine::Handle<Image> picture, out;
    engine::Entity camera, pass;
};

// An app whose camera draws into a half-float scene picture, and a probe
// pass that copies it, times `factor`, into an 8-bit picture read back.
Scene scene(float factor) {
    Scene s;
    s.app = display_test::window_app({.width = 640, .height = 360});
    if (!s.app) return s;
    s.app->add_plugin(render::MaterialPlugin<ScaleProbe>{});
    auto& w = s.app->world();
    auto& images = *w.resource_mut<engine::Assets<Image>>();
    s.picture = images.add(Image::picture(160, 160));
    Image out = Image::target(160, 160);
    out.encoding = render::Encoding::linear;
    s.out = images.add(std::move(out));
    render::Camera3d cam;
    cam.target = render::ImageTarget{s.picture, 1};
    cam.clear_color = render::Color::linear(0, 0, 0);
    s.camera = w.spawn(Transform::from_translation({0, 0, 6}), cam);
    auto probe = w.resource_mut<engine::Assets<ScaleProbe>>()->add(ScaleProbe{s.picture, factor});
    s.pass = w.spawn(render::QuadPass{render::ImageTarget{s.out, 1}, 1}, MeshMaterial<ScaleProbe>{probe});
    return s;
}

void unlit_box(engine::World& w, render::Color c, Transform at, float half = 0.5f) {
    StandardMaterial m{c};
    m.unlit = true;
    auto box = w.resource_mut<engine::Assets<render::Mesh>>()->add(render::Mesh::box({half, half, half}));
    w.spawn(at, render::Mesh3d{box}, MeshMaterial<StandardMaterial>{w.resource_mut<engine::Assets<StandardMaterial>>()->add(m)});
}

double luma(const Picture::Mean& m) { return (m.r + m.g + m.b) / 3; }

TEST(PostFacts, ACameraWithoutPostProcessingKeepsLightAboveOneInAHalfFloatPicture) {
    Scene s = scene(0.25f);
    ASSERT_TRUE(s.app);
    unlit_box(s.app->world(), render::Color::linear(3.6f, 0.4f, 0), Transform{});
    auto pic = display_test::shoot(*s.app, display_test::temp_file("facts_above_one.png"), s.out);
    ASSERT_TRUE(pic);
    // 3.6 x 0.25 = 0.9 of red, 0.1 of green; a clipped picture would show 0.25.
    const auto m = pic->mean(0.45, 0.45, 0.55, 0.55);
    EXPECT_NEAR(m.r, 0.9 * 255, 8);
    EXPECT_NEAR(m.g, 0.1 * 255, 6);
}

// A lit scene: a grey ground and a box on it, lit by a global ambient light
// alone, seen from above and aside; the camera's effects as given.
Picture lit_scene(const char* file, const render::CameraEffects* fx, bool filament_ao = false) {
    Scene s = scene(1.0f);
    if (!s.app) return {};
    auto& w = s.app->world();
    w.insert(s.camera, Transform{{0, 6, 9}, Quat::from_axis_angle({1, 0, 0}, -0.6f), {1, 1, 1}});
    if (fx) w.insert(s.camera, *fx);
    w.insert_resource(render::AmbientLight{render::Color::white(), 30000});
    auto& meshes = *w.resource_mut<engine::Assets<render::Mesh>>();
    auto& materials = *w.resource_mut<engine::Assets<StandardMaterial>>();
    auto grey = materials.add(StandardMaterial{render::Color::srgb(0.7f, 0.7f, 0.7f)});
    w.spawn(Transform{}, render::Mesh3d{meshes.add(render::Mesh::plane(400))}, MeshMaterial<StandardMaterial>{grey});
    w.spawn(Transform::from_translation({0, 1, 0}), render::Mesh3d{meshes.add(render::Mesh::box({1, 1, 1}))},
            MeshMaterial<StandardMaterial>{grey});
    if (filament_ao) {
        // Set on the view itself: the renderer leaves it off.
        s.app->update();
        filament::View::AmbientOcclusionOptions ao;
        ao.enabled = true;
        ao.quality = filament::View::QualityLevel::MEDIUM;
        for (auto& c : render::render_state(w)->cameras) c.view->setAmbientOcclusionOptions(ao);
    }
    auto pic = display_test::shoot(*s.app, display_test::temp_file(file), s.out, 4);
    return pic ? *pic : Picture{};
}

TEST(PostFacts, FogActsOnACameraWithoutPostProcessingAndAmbientOcclusionActsUnfiltered) {
    const Picture plain = lit_scene("facts_plain.png", nullptr);
    ASSERT_GT(plain.width, 0);
    render::CameraEffects fogged;
    fogged.fog = render::DistanceFog{render::Color::linear(0.05f, 0.1f, 0.9f), render::Color::linear(1, 1, 1, 0), 24, 5, 30};
    const Picture fog = lit_scene("facts_fog.png", &fogged);
    const Picture ao = lit_scene("facts_ao.png", nullptr, true);
    ASSERT_GT(fog.width, 0);
    ASSERT_GT(ao.width, 0);
    // The far ground (top of the picture) turns to the fog's blue.
    const auto far_plain = plain.mean(0.1, 0.05, 0.9, 0.15), far_fog = fog.mean(0.1, 0.05, 0.9, 0.15);
    EXPECT_GT(far_fog.b, far_fog.r + 40) << far_fog.r << " " << far_fog.b;
    EXPECT_LT(std::abs(far_plain.b - far_plain.r), 10);
    // The ground right in front of the box's foot darkens under ambient
    // occlusion, and so does open ground far to the side: nothing filters
    // it without post-processing.
    const auto crease_plain = plain.mean(0.4, 0.555, 0.6, 0.575), crease_ao = ao.mean(0.4, 0.555, 0.6, 0.575);
    const auto open_plain = plain.mean(0.02, 0.85, 0.12, 0.95), open_ao = ao.mean(0.02, 0.85, 0.12, 0.95);
    std::printf("crease %.1f -> %.1f, open %.1f -> %.1f\n", luma(crease_plain), luma(crease_ao), luma(open_plain),
                luma(open_ao));
    EXPECT_LT(luma(crease_ao), luma(crease_plain) - 4);
    EXPECT_LT(luma(open_ao), luma(open_plain) - 8);
    // And a plain camera with the renderer's settings does not switch it on.
    render::CameraEffects asked;
    asked.ambient_occlusion = render::AmbientOcclusion{render::AmbientOcclusionLevel::medium, 0.25f};
    const Picture off = lit_scene("facts_ao_asked.png", &asked);
    EXPECT_NEAR(luma(off.mean(0.02, 0.85, 0.12, 0.95)), luma(open_plain), 3);
}

// A pass with post-processing reading a half-float picture: a grey box of
// 0.2, a box of 4 and, far right, a small box of 40, on black.
struct PostSeen {
    Picture::Mean grey, bright, halo;
    int blended = 0;
};

int blended_pixels(const Picture& p) {
    int n = 0;
    for (int y = int(p.height * 0.2); y < int(p.height * 0.8); ++y)
        for (int x = 0; x < int(p.width * 0.5); ++x) {
            const auto* q = &p.rgba[(std::size_t(y) * p.width + x) * 4];
            n += q[0] > 8 && q[0] < 40;
        }
    return n;
}

PostSeen post_pass(const char* file, const std::optional<render::CameraEffects>& fx) {
    Scene s = scene(1.0f);
    if (!s.app) return {};
    auto& w = s.app->world();
    // Turned about the view axis, so that its edges are stairs.
    unlit_box(w, render::Color::linear(0.2f, 0.2f, 0.2f), Transform{{-1.3f, 0, 0}, Quat::from_axis_angle({0, 0, 1}, 0.5f), {1, 1, 1}});
    unlit_box(w, render::Color::linear(4, 4, 4), Transform::from_translation({0.9f, 1.2f, 0}), 0.3f);
    unlit_box(w, render::Color::linear(40, 40, 40), Transform::from_translation({1.6f, -1.2f, 0}), 0.08f);
    if (fx) w.insert(s.pass, *fx);
    // More frames than the default before the shot: the software renderer
    // may skip the first ones, and the pass's effects land a frame late.
    auto pic = display_test::shoot(*s.app, display_test::temp_file(file), s.out, 12);
    if (!pic) return {};
    PostSeen seen;
    seen.grey = pic->mean(0.25, 0.47, 0.31, 0.53);
    seen.bright = pic->mean(0.62, 0.24, 0.66, 0.28);
    // Beside the small bright box, where nothing was drawn.
    seen.halo = pic->mean(0.72, 0.64, 0.76, 0.7);
    seen.blended = blended_pixels(*pic);
    return seen;
}

TEST(PostFacts, APassWithPostProcessingBloomsAndAntiAliasesButNeitherToneMapsNorEncodes) {
    const PostSeen plain = post_pass("facts_pass_plain.png", std::nullopt);
    render::CameraEffects tone;
    tone.hdr = true;
    tone.tonemapper = render::Tonemapper::aces_fitted;
    const PostSeen toned = post_pass("facts_pass_tone.png", tone);
    render::CameraEffects bloom = tone;
    bloom.bloom = render::Bloom{};
    bloom.bloom->intensity = 0.3f;
    bloom.bloom->threshold = 1;
    bloom.bloom->additive = true;
    const PostSeen bloomed = post_pass("facts_pass_bloom.png", bloom);
    render::CameraEffects aa = tone;
    aa.multisample = 4;
    // The software renderer draws some frames of a fresh pass without its
    // anti-aliasing (the count of blended pixels went from 0 to 5120 over
    // runs of the same build), so the fact is the best of a few fresh passes.
    PostSeen smoothed = post_pass("facts_pass_fxaa.png", aa);
    for (int attempt = 1; attempt < 5 && smoothed.blended <= toned.blended + 20; ++attempt)
        smoothed = post_pass("facts_pass_fxaa.png", aa);
    std::printf("grey %.0f -> %.0f, bright %.0f -> %.0f, halo %.0f -> %.0f, blended %d %d %d\n", plain.grey.r, toned.grey.r,
                plain.bright.r, toned.bright.r, toned.halo.r, bloomed.halo.r, plain.blended, toned.blended,
                smoothed.blended);
    // Without post-processing the pass writes the light as it is: 0.2 is
    // 51, 4 is clipped.
    EXPECT_NEAR(plain.grey.r, 51, 4);
    EXPECT_GT(plain.bright.r, 250);
    // With it and an ACES tone mapper set: neither tone mapped (4 is still
    // clipped) nor encoded for display (0.2 is still 51).
    EXPECT_GT(toned.bright.r, 250);
    EXPECT_NEAR(toned.grey.r, 51, 4);
    // Bloom lights the black beside a bright spot.
    EXPECT_GT(bloomed.halo.r, toned.halo.r + 3);
    // FXAA blends the stairs of an edge.
    EXPECT_GT(smoothed.blended, toned.blended + 20);
}

// A pass with post-processing on drawing into a half-float picture (as the
// post chain's bloom step does), copied by a plain pass into the 8-bit
// picture read back: grey boxes of 0.2 and 2 and one of 12.
TEST(PostFacts, IntoAHalfFloatPictureAPassWithPostProcessingWritesItsLightScaledAndEncoded) {
    auto shot = [](bool post) {
        Scene s = scene(1.0f);
        std::array<double, 3> seen{-1, -1, -1};
        if (!s.app) return seen;
        auto& w = s.app->world();
        unlit_box(w, render::Color::linear(0.2f, 0.2f, 0.2f), Transform::from_translation({-1.3f, 0, 0}));
        unlit_box(w, render::Color::linear(2, 2, 2), Transform::from_translation({1.3f, 0, 0}));
        unlit_box(w, render::Color::linear(12, 12, 12), Transform::from_translation({0, 1.3f, 0}), 0.3f);
        auto& images = *w.resource_mut<engine::Assets<Image>>();
        Image half = Image::target(160, 160);
        half.encoding = render::Encoding::float32;
        auto middle = images.add(std::move(half));
        w.insert(s.pass, render::QuadPass{render::ImageTarget{middle, 1}, 1, true, 0});
        if (post) {
            render::CameraEffects fx;
            fx.hdr = true;
            fx.bloom = render::Bloom{};
            fx.bloom->intensity = 0.001f;
            fx.bloom->threshold = 1;
            fx.bloom->additive = true;
            w.insert(s.pass, fx);
        }
        auto copy = w.resource_mut<engine::Assets<ScaleProbe>>()->add(ScaleProbe{middle, 1});
        w.spawn(render::QuadPass{render::ImageTarget{s.out, 1}, 1, true, 1}, MeshMaterial<ScaleProbe>{copy});
        auto pic = display_test::shoot(*s.app, display_test::temp_file(post ? "facts_half_post.png" : "facts_half.png"), s.out);
        if (!pic) return seen;
        seen = {pic->mean(0.25, 0.47, 0.31, 0.53).r, pic->mean(0.69, 0.47, 0.75, 0.53).r, pic->mean(0.49, 0.28, 0.51, 0.3).r};
        return seen;
    };
    const auto plain = shot(false), post = shot(true);
    ASSERT_GE(plain[0], 0);
    ASSERT_GE(post[0], 0);
    std::printf("plain %.0f %.0f %.0f, post %.0f %.0f %.0f\n", plain[0], plain[1], plain[2], post[0], post[1], post[2]);
    // Plainly: as drawn, 2 and 12 clipped by the 8-bit copy.
    EXPECT_NEAR(plain[0], 51, 4);
    EXPECT_GT(plain[1], 250);
    // With post-processing: 0.2 / 4 encoded is 63, 2 / 4 encoded is 188,
    // 12 is clipped at the range.
    const auto encoded = [](double v) { return 255 * (v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1 / 2.4) - 0.055); };
    EXPECT_NEAR(post[0], encoded(0.2 / render::pass_light_range), 5);
    EXPECT_NEAR(post[1], encoded(2 / render::pass_light_range), 5);
    EXPECT_GT(post[2], 250);
}

}  // namespace
