// Tapestries and missiles drawn: a tapestry seen from the front and one seen
// from behind (double-sided cloth, lit on both faces), and the axe, bolt,
// arrow and stone painted through their vertex colours under one white
// material. The picture stays in the build's test output folder for a person
// to look at.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>

#include "client/battle/shapes/projectiles.h"
#include "client/battle/tapestry/hang.h"
#include "display_helpers.h"

namespace {

namespace shapes = client::battle::shapes;
namespace tapestry = client::battle::tapestry;
using engine::Quat;
using engine::Transform;
using engine::Vec3;
using render::Color;

constexpr int width = 640, height = 360;
constexpr float pi = std::numbers::pi_v<float>;
const Vec3 eye{0, 1.2f, 8};

// Where a world point shows, in fractions of the picture (the camera looks
// down -z with the default perspective).
std::pair<double, double> on_screen(Vec3 p) {
    const float t = std::tan(0.7853982f / 2);
    const float depth = eye.z - p.z;
    const double x = 0.5 + (p.x - eye.x) / depth / (t * width / height) / 2;
    const double y = 0.5 - (p.y - eye.y) / depth / t / 2;
    return {x, y};
}

display_test::Picture::Mean around(const display_test::Picture& pic, Vec3 p, double half_px) {
    const auto [x, y] = on_screen(p);
    return pic.mean(x - half_px / width, y - half_px / height, x + half_px / width, y + half_px / height);
}

TEST(ShapesPicture, ClothOnBothFacesAndMissilesInTheirPaint) {
    auto app = display_test::window_app({.width = width, .height = height});
    ASSERT_TRUE(app);
    app->insert_resource(display_test::Look{});
    app->add_plugin(render::stage::StagePlugin<display_test::Look>{});
    app->insert_resource(tapestry::Hangings{});
    app->add_systems(engine::Update, ENGINE_SYSTEM(tapestry::hang));
    auto& w = app->world();
    // No shadows: the cloth's own ripples would streak its back, and the
    // faces' lighting is what is looked at here.
    w.spawn(Transform{{}, Quat::from_axis_angle({1, 0, 0}, -0.6f), {1, 1, 1}},
            render::DirectionalLight{.shadows = false});
    w.insert_resource(render::AmbientLight{});
    w.spawn(Transform::from_translation(eye), render::Camera3d{});

    const Color red = Color::srgb(0.85f, 0.12f, 0.10f);
    // The cloth hangs on the +z side of its origin: toward the camera, and
    // turned half round, away from it.
    w.spawn(tapestry::Tapestry{red, 1.0f, 1.8f, 1.6f}, Transform::from_translation({-4, 0, -1}),
            engine::Visibility::inherited);
    w.spawn(tapestry::Tapestry{red, 1.0f, 1.8f, 1.6f},
            Transform{{-2, 0, 1}, Quat::from_axis_angle({0, 1, 0}, pi), {1, 1, 1}}, engine::Visibility::inherited);

    auto& meshes = *w.resource_mut<engine::Assets<render::Mesh>>();
    const auto white = w.resource_mut<engine::Assets<render::StandardMaterial>>()->add(render::StandardMaterial{});
    const Color blue = Color::srgb(0.1f, 0.3f, 0.95f), green = Color::srgb(0.1f, 0.85f, 0.15f),
                yellow = Color::srgb(0.95f, 0.8f, 0.1f);
    struct Shown {
        render::Mesh mesh;
        Transform at;
    };
    const Shown shown[] = {
        // Turned so that the blade points along +x, across the view.
        {shapes::axe(blue), {{0, 1, 0}, Quat::from_axis_angle({0, 1, 0}, pi / 2), {3, 3, 3}}},
        {shapes::bolt(green), {{1.8f, 0.4f, 0}, {}, {1, 1, 1}}},
        {shapes::arrow(yellow), {{3.0f, 1, 0}, {}, {2, 2, 2}}},
        {shapes::stone(), {{4.4f, 1, 0}, {}, {2, 2, 2}}},
    };
    for (const Shown& s : shown)
        w.spawn(s.at, render::Mesh3d{meshes.add(s.mesh)}, render::MeshMaterial<render::StandardMaterial>{white});

    const auto file = std::filesystem::path(VARNHOLT_TEST_OUTPUT) / "shapes.png";
    std::filesystem::create_directories(file.parent_path());
    auto pic = display_test::shoot(*app, file);
    ASSERT_TRUE(pic);
    ASSERT_EQ(pic->width, width);

    // The cloth, the middle of each: red, and as bright from behind as from
    // the front (back faces lit as front faces).
    const auto front = around(*pic, {-4, 1.0f, 0}, 8), back = around(*pic, {-2, 1.0f, 0}, 8);
    EXPECT_GT(front.r, front.g + 40) << front.r << " " << front.g << " " << front.b;
    EXPECT_GT(back.r, back.g + 40) << back.r << " " << back.g << " " << back.b;
    EXPECT_GT(back.r, 0.8 * front.r) << "front " << front.r << ", back " << back.r;
    // The painted shade darkens the cloth toward its side edges.
    const auto edge = around(*pic, {-4 + std::sin(-0.42f), 1.0f, std::cos(0.42f) - 1}, 1.5);
    EXPECT_LT(edge.r, 0.85 * front.r) << "edge " << edge.r << ", middle " << front.r;
    // The missiles take their colours from their vertices under a white
    // material: the axe's blade blue, the bolt's head green, the arrow's
    // head yellow, the stone grey.
    const auto blade = around(*pic, {0 + 3 * 0.15f, 1 + 3 * 0.18f, 0}, 4);
    EXPECT_GT(blade.b, blade.r + 30) << blade.r << " " << blade.g << " " << blade.b;
    const auto head = around(*pic, {1.8f, 0.4f + 1.05f, 0}, 3);
    EXPECT_GT(head.g, head.r + 30) << head.r << " " << head.g << " " << head.b;
    EXPECT_GT(head.g, head.b + 30) << head.r << " " << head.g << " " << head.b;
    const auto tip = around(*pic, {3.0f, 1 + 2 * 0.48f, 0}, 2);
    EXPECT_GT(tip.r, tip.b + 30) << tip.r << " " << tip.g << " " << tip.b;
    EXPECT_GT(tip.g, tip.b + 30) << tip.r << " " << tip.g << " " << tip.b;
    const auto rock = around(*pic, {4.4f, 1, 0}, 8);
    EXPECT_GT(rock.r, 40) << rock.r << " " << rock.g << " " << rock.b;
    EXPECT_LT(std::fabs(rock.r - rock.b), 35) << rock.r << " " << rock.g << " " << rock.b;
}

}  // namespace
