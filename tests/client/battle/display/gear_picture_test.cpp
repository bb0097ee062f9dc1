// The gear material under a real renderer: three grey balls seen from the
// front, in finish 0, finish 6 and finish 2. Their grey counts as metal, so
// finish 6 shows it warmer and brighter than finish 0, and finish 2 warmer
// still; a saturated red ball in finish 6 keeps its colour. The picture
// stays in the build tree for a person to look at.
#include <gtest/gtest.h>

#include <filesystem>

#include "client/battle/gear/gear.h"
#include "display_helpers.h"
#include "render/components.h"

namespace {

namespace gear = client::battle::gear;
using display_test::Picture;
using engine::Transform;

constexpr int width = 800, height = 400;
constexpr float half_height = 2.0f, half_width = half_height * width / height;

TEST(GearPicture, FinishesRestyleGreyMetalAndLeaveRedAlone) {
    auto app = display_test::window_app({.width = width, .height = height});
    ASSERT_TRUE(app);
    app->add_plugin(gear::GearPlugin{});
    auto& w = app->world();
    w.spawn(Transform{}, render::DirectionalLight{.illuminance = 60000.0f});
    w.insert_resource(render::AmbientLight{});
    render::Camera3d camera;
    camera.projection = render::Orthographic{half_height};
    w.spawn(Transform::from_translation({0, 0, 10}), camera);
    auto mesh = w.resource_mut<engine::Assets<render::Mesh>>()->add(render::Mesh::icosphere(0.7f, 3));
    auto ball = [&](float x, render::Color colour, std::uint8_t finish) {
        render::StandardMaterial base;
        base.base_color = colour;
        base.perceptual_roughness = 0.9f;
        auto m = w.resource_mut<engine::Assets<gear::GearMaterial>>()->add(gear::material(base, finish));
        w.spawn(render::Mesh3d{mesh}, render::MeshMaterial<gear::GearMaterial>{m}, Transform::from_translation({x, 0, 0}));
    };
    const render::Color grey = render::Color::srgb(0.5f, 0.5f, 0.5f), red = render::Color::srgb(0.8f, 0.1f, 0.1f);
    ball(-3, grey, 0);
    ball(-1, grey, 6);
    ball(1, grey, 2);
    ball(3, red, 6);
    const auto dir = std::filesystem::path(VARNHOLT_TEST_OUTPUT);
    std::filesystem::create_directories(dir);
    const auto pic = display_test::shoot(*app, dir / "gear_finishes.png", std::nullopt, 10);
    ASSERT_TRUE(pic);
    // The middle of each ball.
    auto at = [&](float x) {
        const double cx = (x / half_width + 1) / 2;
        return pic->mean(cx - 0.02, 0.42, cx + 0.02, 0.58);
    };
    const auto plain = at(-3), gold = at(-1), bronze = at(1), ruby = at(3);
    auto warmth = [](const Picture::Mean& m) { return m.r - m.b; };
    EXPECT_LT(std::abs(warmth(plain)), 12) << plain.r << " " << plain.g << " " << plain.b;
    EXPECT_GT(warmth(gold), warmth(plain) + 25) << gold.r << " " << gold.g << " " << gold.b;
    EXPECT_GT(gold.r + gold.g + gold.b, plain.r + plain.g + plain.b) << "finish 6 is not brighter";
    EXPECT_GT(warmth(bronze), warmth(plain) + 25) << bronze.r << " " << bronze.g << " " << bronze.b;
    // Saturated red is not metal: it stays red, without a golden cast.
    EXPECT_GT(ruby.r, 2 * ruby.g + 20) << ruby.r << " " << ruby.g << " " << ruby.b;
}

}  // namespace
