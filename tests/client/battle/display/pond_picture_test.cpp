// The pond dressing drawn: a lake dug into sand under the lake plane and
// dressed as the battlefield build dresses it, seen from straight above one
// of its lily pads. Against the same scene without the dressing, the pad's
// leaf turns the shallows green. The pictures are kept.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>

#include "battle_helpers.h"
#include "client/battle/land/land.h"
#include "client/battle/ponds/ponds.h"
#include "client/battle/water/water.h"
#include "client/live/live.h"
#include "display_helpers.h"

namespace {

namespace ponds = client::battle::ponds;
namespace water = client::battle::water;
using client::battle::land::Land;
using engine::Transform;
using engine::Vec3;

constexpr int width = 640, height = 360;

// An 80 m square of sand with a lake 1.45 m deep and 50 m across.
Land lake_land() {
    Land land = Land::flat(-40, -40, 161, 0);
    for (std::size_t r = 0; r < land.side; ++r)
        for (std::size_t c = 0; c < land.side; ++c) {
            const float x = land.origin_x + 0.5f * static_cast<float>(c), z = land.origin_z + 0.5f * static_cast<float>(r);
            land.height[r * land.side + c] = -1.45f * std::clamp((25.0f - std::hypot(x, z)) / 2.0f, 0.0f, 1.0f);
        }
    return land;
}

// A camera straight above `eye`, the picture's top toward -z, a vertical
// field of 45°: where a point shows, in fractions of the picture.
std::pair<double, double> on_screen(Vec3 eye, Vec3 p) {
    const float t = std::tan(0.7853982f / 2);
    const float depth = eye.y - p.y;
    return {0.5 + (p.x - eye.x) / depth / (t * width / height) / 2, 0.5 + (p.z - eye.z) / depth / t / 2};
}

display_test::Picture::Mean around(const display_test::Picture& pic, Vec3 eye, Vec3 p, double half) {
    const auto [x, y] = on_screen(eye, p);
    return pic.mean(x - half / width, y - half / height, x + half / width, y + half / height);
}

std::string text(const display_test::Picture::Mean& m) {
    std::ostringstream o;
    o << "(" << m.r << ", " << m.g << ", " << m.b << ")";
    return o.str();
}

TEST(PondPicture, ALilyPadShowsGreenOnTheWater) {
    auto app = display_test::window_app({.width = width, .height = height});
    ASSERT_TRUE(app);
    app->insert_resource(display_test::Look{});
    app->add_plugin(render::stage::StagePlugin<display_test::Look>{});
    app->add_plugin(client::live::LivePlugin{});
    app->add_plugin(water::WaterPlugin{});
    auto& w = app->world();
    w.spawn(Transform{{}, engine::Quat::from_axis_angle({1, 0, 0}, -0.8f), {1, 1, 1}},
            render::DirectionalLight{.shadows = false});
    w.insert_resource(render::AmbientLight{});

    const Land land = lake_land();
    const auto& game = battle_test::game();
    const client::view::ViewRotation view{game.world->map().centre, 0};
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
    std::size_t records = 0;
    {
        engine::CommandQueue queue;
        engine::Commands commands(w, queue);
        const auto flow = images.add(render::Image::solid(128, 128, 0, 255, render::Encoding::linear));
        water::spawn(commands, stores, &*w.resource_mut<engine::Assets<water::WaterMaterial>>(), land, water::surface_m,
                     flow);
        records = ponds::spawn(commands, stores, game, view, land);
        queue.apply(w);
    }
    ASSERT_GT(records, 0u);
    // The lake pad nearest the middle of the lake's shore ring to the south.
    std::optional<Transform> pad;
    for (auto [d, tf] : w.query<const ponds::Drift, const Transform>()) {
        if (std::hypot(tf.translation.x, tf.translation.z) > 30) continue;  // a base pond's
        const float score = std::fabs(tf.translation.x) - tf.translation.z;
        if (!pad || score < std::fabs(pad->translation.x) - pad->translation.z) pad = tf;
    }
    ASSERT_TRUE(pad) << "the lake has no lily pad";
    const Vec3 eye{pad->translation.x, pad->translation.y + 5, pad->translation.z};
    render::Camera3d cam;
    cam.clear_color = render::Color::linear(0.03f, 0.035f, 0.05f);
    w.spawn(Transform{eye, engine::Quat::from_axis_angle({1, 0, 0}, -1.5707964f), {1, 1, 1}}, cam);

    const auto dir = std::filesystem::path(VARNHOLT_TEST_OUTPUT);
    std::filesystem::create_directories(dir);
    auto with = display_test::shoot(*app, dir / "pond_pad.png");
    ASSERT_TRUE(with);
    std::vector<engine::Entity> dressing;
    for (auto [e, d] : w.query<engine::Entity, const ponds::Drift>()) dressing.push_back(e);
    for (auto [e, s] : w.query<engine::Entity, const ponds::Swim>()) dressing.push_back(e);
    for (const engine::Entity e : dressing) w.despawn(e);
    auto without = display_test::shoot(*app, dir / "pond_pad_none.png");
    ASSERT_TRUE(without);

    // On the leaf, 0.2 m from the pad's middle away from its notch (clear of
    // a flower's petals).
    const Vec3 leaf = pad->translation + pad->rotation.rotate({-0.2f, 0.03f, 0});
    const auto p1 = around(*with, eye, leaf, 4), p0 = around(*without, eye, leaf, 4);
    EXPECT_GT(p1.g - p1.r, p0.g - p0.r + 10) << "the pad is not green: " << text(p1) << " over " << text(p0);
    EXPECT_GT(p1.g, p1.b + 10) << "the pad is not green: " << text(p1);
}

}  // namespace
