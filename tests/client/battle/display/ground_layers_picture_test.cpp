// The layered ground's shader under a real renderer, seen straight down in
// a 640 × 360 window: a layer-weight image of five columns laid over the
// map's square shows, column by column, the grass where no weight is set,
// the dirt, the stone and the forest floor where one weight is full, and no
// grass at all where the three weights together pass 1. Each layer's
// texture is one strong colour, so that the picture tells them apart. The
// picture stays in the build's test output folder for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <numbers>
#include <string>

#include "battle_helpers.h"
#include "client/battle/ground/ground.h"
#include "client/battle/shapes/shapes.h"
#include "display_helpers.h"

namespace {

namespace ground = client::battle::ground;
using display_test::Picture;
using engine::Quat;
using engine::Transform;

constexpr int width = 640, height = 360;

std::string text(const Picture::Mean& m) {
    return std::to_string(int(m.r)) + " " + std::to_string(int(m.g)) + " " + std::to_string(int(m.b));
}

TEST(GroundLayersPicture, EachWeightShowsItsLayerAndNoGrassPastOne) {
    auto app = display_test::window_app({.width = width, .height = height});
    ASSERT_TRUE(app);
    app->add_plugin(ground::GroundPlugin{});
    auto& w = app->world();
    w.spawn(Transform{{0, 0, 0}, Quat::from_axis_angle({1, 0, 0}, -1.2f), {1, 1, 1}},
            render::DirectionalLight{.illuminance = 60000.0f, .shadows = false});
    w.insert_resource(render::AmbientLight{});

    // Over the whole map from above: the picture's columns run with the
    // world's x, as the weight image's do.
    const float map_m = battle_test::game().world->map().size_m;
    render::Camera3d camera;
    camera.projection = render::Orthographic{map_m / 2.0f * height / width};
    w.spawn(Transform{{0, 50, 0}, Quat::from_axis_angle({1, 0, 0}, -std::numbers::pi_v<float> / 2), {1, 1, 1}},
            camera);

    auto& images = w.resource_mut<engine::Assets<render::Image>>().get();
    client::look::Look look;
    look.grass = images.add(render::Image::solid(30, 200, 30, 255));
    look.dirt = images.add(render::Image::solid(210, 40, 30, 255));
    look.stone = images.add(render::Image::solid(30, 40, 210, 255));
    look.floor = images.add(render::Image::solid(200, 30, 200, 255));
    // Five texels: none, dirt, stone, floor, and all three at half (1.5
    // in all).
    render::Image splat;
    splat.width = 5;
    splat.height = 1;
    splat.encoding = render::Encoding::linear;
    splat.sampler.mag = splat.sampler.min = render::Filter::linear;
    splat.sampler.mipmaps = false;
    splat.sampler.wrap_u = splat.sampler.wrap_v = splat.sampler.wrap_w = render::Wrap::clamp;
    splat.levels.push_back({0, 0, 0, 255, 255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 128, 128, 128, 255});
    auto m = ground::material(battle_test::game(), look, images.add(std::move(splat)));
    ASSERT_TRUE(m);
    const auto plane = w.resource_mut<engine::Assets<render::Mesh>>()->add(client::battle::shapes::plane(map_m / 2.0f));
    const auto material = w.resource_mut<engine::Assets<ground::GroundMaterial>>()->add(std::move(*m));
    w.spawn(render::Mesh3d{plane}, render::MeshMaterial<ground::GroundMaterial>{material}, Transform{});

    const auto dir = std::filesystem::path(VARNHOLT_TEST_OUTPUT);
    std::filesystem::create_directories(dir);
    const auto pic = display_test::shoot(*app, dir / "ground_layers.png", std::nullopt, 6);
    ASSERT_TRUE(pic);
    // The middle of each column, clear of the blends at its sides.
    const auto column = [&](int i) { return pic->mean((i + 0.35) / 5, 0.3, (i + 0.65) / 5, 0.7); };
    const auto grass = column(0), dirt = column(1), stone = column(2), floor = column(3), past = column(4);
    EXPECT_GT(grass.g, 1.5 * std::max(grass.r, grass.b) + 10) << text(grass);
    EXPECT_GT(dirt.r, 1.5 * std::max(dirt.g, dirt.b) + 10) << text(dirt);
    EXPECT_GT(stone.b, 1.5 * std::max(stone.r, stone.g) + 10) << text(stone);
    EXPECT_GT(std::min(floor.r, floor.b), 1.5 * floor.g + 10) << text(floor);
    // Past 1 the three share the ground and the grass's green is gone.
    EXPECT_LT(past.g, 0.5 * std::max(past.r, past.b)) << text(past);
    EXPECT_GT(past.r + past.b, 60) << text(past);
}

}  // namespace
