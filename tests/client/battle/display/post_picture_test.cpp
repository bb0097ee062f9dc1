// The looks drawn through the post chain on a small scene (a grey ground,
// two boxes, a dark green patch, the sun) in a 640 x 360 window, through
// the stage as in the client: the vignette, the greens, the soft edges,
// the occlusion and the environment light show where the look asks for
// them. The pictures stay in the build's test output folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "client/battle/camera/camera.h"
#include "client/post/chain/chain.h"
#include "client/post/edges.h"
#include "client/post/occlusion.h"
#include "client/post/post.h"
#include "client/render/dress.h"
#include "client/render/look.h"
#include "display_helpers.h"
#include "render/stage/stage.h"

namespace {

namespace fs = std::filesystem;
using display_test::Picture;
using engine::Quat;
using engine::Transform;
using render::MeshMaterial;
using render::StandardMaterial;

fs::path out(const std::string& name) {
    const auto file = fs::path(VARNHOLT_TEST_OUTPUT) / name;
    fs::create_directories(file.parent_path());
    return file;
}

double luma(const Picture::Mean& m) { return (m.r + m.g + m.b) / 3; }

// The hue of a mean colour in degrees (0 red, 120 green).
double hue(const Picture::Mean& m) {
    const double hi = std::max({m.r, m.g, m.b}), lo = std::min({m.r, m.g, m.b}), c = hi - lo;
    if (c <= 0) return 0;
    double h = hi == m.r ? (m.g - m.b) / c : hi == m.g ? (m.b - m.r) / c + 2 : (m.r - m.g) / c + 4;
    h *= 60;
    return h < 0 ? h + 360 : h;
}

double blueness(const Picture::Mean& m) { return m.b / std::max(1.0, m.r + m.g + m.b); }

enum class View { above, side };

struct Shot {
    Picture picture;
    bool ok = false;
};

// The scene under a look; `strip` takes step components off the camera
// after it was dressed.
struct LookScene {
    std::unique_ptr<engine::App> app;
    engine::Entity camera;

    LookScene(client::render::RenderLook look, View view) {
        app = display_test::window_app({.width = 640, .height = 360});
        if (!app) return;
        app->insert_resource(look);
        app->add_plugin(client::render::DressPlugin{});
        app->add_plugin(render::stage::StagePlugin<client::render::RenderLook>{});
        app->add_plugin(client::post::PostPlugin{});
        auto& w = app->world();
        auto& meshes = *w.resource_mut<engine::Assets<render::Mesh>>();
        auto& materials = *w.resource_mut<engine::Assets<StandardMaterial>>();
        StandardMaterial grey{render::Color::srgb(0.5f, 0.5f, 0.5f)};
        grey.perceptual_roughness = 1;
        StandardMaterial green{render::Color::srgb(0.1f, 0.32f, 0.08f)};
        green.perceptual_roughness = 1;
        const auto grey_m = materials.add(grey);
        w.spawn(Transform{}, render::Mesh3d{meshes.add(render::Mesh::plane(400))}, MeshMaterial<StandardMaterial>{grey_m});
        // The green patch at the centre, a hair above the ground.
        w.spawn(Transform::from_translation({0, 0.02f, 0}), render::Mesh3d{meshes.add(render::Mesh::box({1.5f, 0.01f, 1.5f}))},
                MeshMaterial<StandardMaterial>{materials.add(green)});
        // Two boxes behind it, seen from the side (below it from above).
        const render::Mesh3d box{meshes.add(render::Mesh::box({1, 1, 1}))};
        w.spawn(Transform::from_translation({-4, 1, 4}), box, MeshMaterial<StandardMaterial>{grey_m});
        w.spawn(Transform::from_translation({4, 1, 4}), box, MeshMaterial<StandardMaterial>{grey_m});
        w.spawn(render::DirectionalLight{}, Transform{}, client::render::SunLight{});
        render::Camera3d cam;
        cam.projection = render::Perspective{client::battle::camera::battle_fov, 0.5f, 1000.0f};
        cam.ev100 = client::battle::camera::battle_ev100;
        cam.clear_color = render::Color::srgb(0.55f, 0.7f, 0.9f);
        const Transform at = view == View::above
                                 ? Transform{{0, 20, 0}, Quat::from_axis_angle({1, 0, 0}, -1.5707963f), {1, 1, 1}}
                                 : Transform{{0, 9, -16}, Quat::from_axis_angle({0, 1, 0}, 3.14159265f) *
                                                               Quat::from_axis_angle({1, 0, 0}, -0.5f),
                                             {1, 1, 1}};
        camera = w.spawn(cam, at);
    }
    // Frames until the camera is dressed and chained, then the picture.
    Shot shoot(const std::string& name, void (*strip)(engine::World&, engine::Entity) = nullptr) {
        Shot s;
        if (!app) return s;
        for (int i = 0; i < 3; ++i) app->update();
        if (strip) strip(app->world(), camera);
        auto pic = display_test::shoot(*app, out(name), std::nullopt, 4);
        if (!pic) return s;
        s.picture = *pic;
        s.ok = true;
        return s;
    }
};

client::render::RenderLook look(std::size_t preset, client::render::Quality q = client::render::Quality::medium) {
    return {preset, q, false};
}

TEST(PostPicture, ThePaintedLookDarkensTheCornersAndTheFlatLookDoesNot) {
    LookScene flat(look(0), View::above), painted(look(1), View::above);
    ASSERT_TRUE(flat.app && painted.app);
    const Shot a = flat.shoot("post_flat.png"), b = painted.shoot("post_painted.png");
    ASSERT_TRUE(a.ok && b.ok);
    EXPECT_GE(client::post::chain::chained_cameras(painted.app->world()), 1u);
    auto corners = [](const Picture& p) {
        return (luma(p.mean(0, 0, 0.06, 0.1)) + luma(p.mean(0.94, 0, 1, 0.1)) + luma(p.mean(0, 0.9, 0.06, 1)) +
                luma(p.mean(0.94, 0.9, 1, 1))) / 4;
    };
    // The ground between the patch and the boxes, left and right of centre.
    auto middle = [](const Picture& p) { return (luma(p.mean(0.3, 0.45, 0.36, 0.55)) + luma(p.mean(0.64, 0.45, 0.7, 0.55))) / 2; };
    std::printf("flat corners %.1f middle %.1f; painted corners %.1f middle %.1f\n", corners(a.picture), middle(a.picture),
                corners(b.picture), middle(b.picture));
    EXPECT_NEAR(corners(a.picture), middle(a.picture), 8);
    EXPECT_LT(corners(b.picture), middle(b.picture) - 12);
}

TEST(PostPicture, TheGreensTurnUnderThePaintedLookAndNotUnderTheArena) {
    LookScene flat(look(0), View::above), painted(look(1), View::above), arena(look(2), View::above);
    const Shot a = flat.shoot("post_green_flat.png"), b = painted.shoot("post_green_painted.png"),
               c = arena.shoot("post_green_arena.png");
    ASSERT_TRUE(a.ok && b.ok && c.ok);
    auto patch = [](const Picture& p) { return p.mean(0.47, 0.45, 0.53, 0.55); };
    const double authored = hue(patch(a.picture)), turned = hue(patch(b.picture)), kept = hue(patch(c.picture));
    std::printf("green patch hue: flat %.1f painted %.1f arena %.1f\n", authored, turned, kept);
    // The arena's tone curve and saturation move the hue a little; the
    // painted greens turn it much further.
    EXPECT_GT(std::abs(turned - authored), std::abs(kept - authored) + 12);
    EXPECT_LT(std::abs(kept - authored), 25);
}

// The largest jump between horizontal neighbours summed along the rows
// through a box's outline against the ground beyond it.
double outline_contrast(const Picture& p, double x0, double x1, double y0, double y1) {
    double sum = 0;
    for (int y = int(y0 * p.height); y < int(y1 * p.height); ++y) {
        int best = 0;
        for (int x = int(x0 * p.width); x < int(x1 * p.width); ++x) {
            const auto a = display_test::at(p, x, y), b = display_test::at(p, x + 1, y);
            best = std::max(best, std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b));
        }
        sum += best;
    }
    return sum;
}

TEST(PostPicture, SoftEdgesSoftenABoxOutlineAndOcclusionDarkensItsCrease) {
    LookScene with(look(1), View::side), without_edges(look(1), View::side), without_occlusion(look(1), View::side);
    const Shot a = with.shoot("post_side.png");
    const Shot b = without_edges.shoot("post_side_hard.png", [](engine::World& w, engine::Entity e) {
        w.remove<client::post::edges::SoftEdges>(e);
    });
    const Shot c = without_occlusion.shoot("post_side_open.png", [](engine::World& w, engine::Entity e) {
        w.remove<client::post::occlusion::Occlusion>(e);
    });
    ASSERT_TRUE(a.ok && b.ok && c.ok);
    // The box at world x = -4 (seen from -z: on the picture's right) and
    // its outer side edge against the ground.
    const double soft = outline_contrast(a.picture, 0.7, 0.9, 0.2, 0.45),
                 hard = outline_contrast(b.picture, 0.7, 0.9, 0.2, 0.45);
    // The ground at the foot of the boxes' near faces.
    auto foot = [](const Picture& p) { return luma(p.mean(0.65, 0.41, 0.72, 0.425)) + luma(p.mean(0.28, 0.41, 0.35, 0.425)); };
    const double crease = foot(a.picture), open = foot(c.picture);
    std::printf("outline contrast soft %.0f hard %.0f; crease %.1f open %.1f\n", soft, hard, crease, open);
    EXPECT_LT(soft, hard * 0.95);
    EXPECT_LT(crease, open - 2);
}

TEST(PostPicture, DepthOfFieldFocusedNearBlursTheFarBoxes) {
    LookScene sharp(look(1), View::side), blurred(look(1), View::side);
    const Shot a = sharp.shoot("post_focus_sharp.png");
    const Shot b = blurred.shoot("post_focus_near.png", [](engine::World& w, engine::Entity e) {
        // A tuned softness of 40 pixels at 1080 lines (13 here), focused at 2.75 m.
        auto fx = *w.get<render::CameraEffects>(e);
        fx.depth_of_field = client::render::depth_of_field(40, client::battle::camera::battle_fov);
        w.insert(e, fx);
    });
    ASSERT_TRUE(a.ok && b.ok);
    const double in_focus = outline_contrast(a.picture, 0.7, 0.9, 0.2, 0.45),
                 soft = outline_contrast(b.picture, 0.7, 0.9, 0.2, 0.45);
    // The boxes stay where they were: the blur spreads, it does not move.
    auto faces = [](const Picture& p) { return luma(p.mean(0.65, 0.29, 0.71, 0.39)); };
    std::printf("outline contrast in focus %.0f blurred %.0f; face %.1f and %.1f\n", in_focus, soft, faces(a.picture),
                faces(b.picture));
    EXPECT_LT(soft, in_focus * 0.7);
    EXPECT_NEAR(faces(b.picture), faces(a.picture), 12);
}

// The saturation of a mean colour: (max - min) / max.
double saturation(const Picture::Mean& m) {
    const double hi = std::max({m.r, m.g, m.b}), lo = std::min({m.r, m.g, m.b});
    return hi > 0 ? (hi - lo) / hi : 0;
}

// Above Low the island look blooms; the bloom must not wash the picture
// out (greyer and brighter than the same look at Low, without bloom).
TEST(PostPicture, TheIslandLookAtHighIsAsClearAsAtLow) {
    using Q = client::render::Quality;
    LookScene low(client::render::RenderLook{1, Q::low, true}, View::side),
        high(client::render::RenderLook{1, Q::high, true}, View::side);
    const Shot a = low.shoot("post_island_low.png"), b = high.shoot("post_island_high.png");
    ASSERT_TRUE(a.ok && b.ok);
    auto patch = [](const Picture& p) { return p.mean(0.47, 0.55, 0.53, 0.6); };
    auto ground = [](const Picture& p) { return p.mean(0, 0.7, 1, 1); };
    std::printf("island green saturation low %.2f high %.2f; ground luma low %.1f high %.1f\n", saturation(patch(a.picture)),
                saturation(patch(b.picture)), luma(ground(a.picture)), luma(ground(b.picture)));
    EXPECT_GT(saturation(patch(b.picture)), saturation(patch(a.picture)) - 0.08);
    EXPECT_NEAR(luma(ground(b.picture)), luma(ground(a.picture)), 10);
}

TEST(PostPicture, TheShadowedSideOfABoxIsBluerUnderTheEnvironmentLightThanUnderWhiteAmbientLight) {
    LookScene flat(look(0), View::side), painted(look(1), View::side);
    const Shot a = flat.shoot("post_shade_flat.png"), b = painted.shoot("post_shade_painted.png");
    ASSERT_TRUE(a.ok && b.ok);
    // The near faces of the boxes look away from the sun.
    auto faces = [](const Picture& p) {
        Picture::Mean l = p.mean(0.65, 0.29, 0.71, 0.39), r = p.mean(0.29, 0.29, 0.35, 0.39);
        return Picture::Mean{(l.r + r.r) / 2, (l.g + r.g) / 2, (l.b + r.b) / 2};
    };
    std::printf("shadowed faces: flat %.3f painted %.3f\n", blueness(faces(a.picture)), blueness(faces(b.picture)));
    EXPECT_GT(blueness(faces(b.picture)), blueness(faces(a.picture)) + 0.03);
}

}  // namespace
