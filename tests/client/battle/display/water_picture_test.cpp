// The battlefield's water drawn over a small plain scene: a sandy square
// with one round pool dug into it, the lake plane over the whole square at
// the water level, and a spring running from the sand down into the pool.
// The pool shows dark and blue against the sand beside it, and the spring's
// ribbon lighter than the pool. The picture is kept for a person to look at.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>

#include "client/battle/land/land.h"
#include "client/battle/spring/spring.h"
#include "client/battle/water/water.h"
#include "client/live/live.h"
#include "display_helpers.h"

namespace {

namespace water = client::battle::water;
namespace spring = client::battle::spring;
using client::battle::land::Land;
using engine::Quat;
using engine::Transform;
using engine::Vec3;

constexpr int width = 640, height = 360;
const Vec3 eye{0, 20, 14};
constexpr float pitch = 0.9601f;  // atan(20 / 14): the camera looks at the origin

// Where a world point shows, in fractions of the picture.
std::pair<double, double> on_screen(Vec3 p) {
    const float t = std::tan(0.7853982f / 2);
    const Vec3 d{p.x - eye.x, p.y - eye.y, p.z - eye.z};
    const float c = std::cos(pitch), s = std::sin(pitch);
    const float depth = -d.y * s - d.z * c;
    const float up = d.y * c - d.z * s;
    return {0.5 + d.x / depth / (t * width / height) / 2, 0.5 - up / depth / t / 2};
}

display_test::Picture::Mean around(const display_test::Picture& pic, Vec3 p, double half_px) {
    const auto [x, y] = on_screen(p);
    return pic.mean(x - half_px / width, y - half_px / height, x + half_px / width, y + half_px / height);
}

std::string text(const display_test::Picture::Mean& m) {
    std::ostringstream o;
    o << "(" << m.r << ", " << m.g << ", " << m.b << ")";
    return o.str();
}

// A 40 m square of level ground with a pool 1.45 m deep at the origin
// (4.5 m across the bed, its bank climbing to the ground by 6.5 m).
Land pool_land() {
    Land land = Land::flat(-20, -20, 81, 0);
    for (std::size_t r = 0; r < land.side; ++r)
        for (std::size_t c = 0; c < land.side; ++c) {
            const float x = land.origin_x + 0.5f * static_cast<float>(c), z = land.origin_z + 0.5f * static_cast<float>(r);
            const float d = std::hypot(x, z);
            land.height[r * land.side + c] = -1.45f * std::clamp((6.5f - d) / 2.0f, 0.0f, 1.0f);
        }
    return land;
}

TEST(WaterPicture, APoolDarkAndBlueBesideTheSandWithItsSpringFallingIn) {
    auto app = display_test::window_app({.width = width, .height = height});
    ASSERT_TRUE(app);
    app->insert_resource(display_test::Look{});
    app->add_plugin(render::stage::StagePlugin<display_test::Look>{});
    app->add_plugin(client::live::LivePlugin{});
    app->add_plugin(water::WaterPlugin{});
    app->add_systems(engine::Update, ENGINE_SYSTEM(water::ripple));
    app->add_systems(engine::Update, ENGINE_SYSTEM(spring::flow));
    auto& w = app->world();
    w.spawn(Transform{{}, Quat::from_axis_angle({1, 0, 0}, -0.8f), {1, 1, 1}}, render::DirectionalLight{.shadows = false});
    w.insert_resource(render::AmbientLight{});
    w.spawn(Transform{eye, Quat::from_axis_angle({1, 0, 0}, -pitch), {1, 1, 1}}, render::Camera3d{});

    const Land land = pool_land();
    auto& meshes = *w.resource_mut<engine::Assets<render::Mesh>>();
    auto& images = *w.resource_mut<engine::Assets<render::Image>>();
    auto& materials = *w.resource_mut<engine::Assets<render::StandardMaterial>>();
    render::StandardMaterial sand;
    sand.base_color = render::Color::srgb(0.78f, 0.70f, 0.52f);
    sand.perceptual_roughness = 0.9f;
    w.spawn(Transform{}, render::Mesh3d{meshes.add(client::battle::land::mesh(land))},
            render::MeshMaterial<render::StandardMaterial>{materials.add(sand)});
    const client::battle::scenery::Stores stores{&meshes, &materials,
                                                  &*w.resource_mut<engine::Assets<client::live::LiveMaterial>>(), &images,
                                                  nullptr};
    // The spring: from 9 m out on the sand to 0.8 m inside the waterline
    // (5.88 m from the centre).
    const spring::Line line{0, 9, 0, 5.08f};
    {
        engine::CommandQueue queue;
        engine::Commands commands(w, queue);
        const auto flow = images.add(render::Image::solid(128, 128, 0, 255, render::Encoding::linear));
        water::spawn(commands, stores, &*w.resource_mut<engine::Assets<water::WaterMaterial>>(), land, water::surface_m,
                     flow);
        spring::spawn(commands, stores, land, std::span(&line, 1));
        queue.apply(w);
    }

    const auto file = std::filesystem::path(VARNHOLT_TEST_OUTPUT) / "water.png";
    std::filesystem::create_directories(file.parent_path());
    auto pic = display_test::shoot(*app, file);
    ASSERT_TRUE(pic);
    ASSERT_EQ(pic->width, width);

    // The pool's middle against the sand as far to the side.
    const auto pool = around(*pic, {-1.5f, -0.45f, -1.5f}, 10);
    const auto beside = around(*pic, {-11, 0, 0}, 10);
    EXPECT_LT(pool.r + pool.g + pool.b, 0.6 * (beside.r + beside.g + beside.b)) << text(pool) << " " << text(beside);
    EXPECT_GT(pool.b, pool.r) << "the pool is not blue: " << text(pool);
    EXPECT_GT(beside.r, beside.b) << "the sand is not sand: " << text(beside);
    EXPECT_GT(pool.b - pool.r, beside.b - beside.r) << text(pool) << " " << text(beside);
    // The ribbon where it runs over the water, just before its mouth.
    const auto ribbon = around(*pic, {0, -0.38f, 5.4f}, 2);
    EXPECT_GT(ribbon.r + ribbon.g + ribbon.b, pool.r + pool.g + pool.b + 30) << text(ribbon) << " " << text(pool);
}

}  // namespace
