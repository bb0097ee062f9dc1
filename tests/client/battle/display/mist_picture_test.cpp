// The mist over the water drawn: a lake dug into sand under the lake plane,
// a rainbow over its first mist spot held at full strength, and a water
// mist breathing over it. Against the same scene with the rainbow hidden
// and the mist gone, the rainbow's outer band adds red and its inner band
// blue-violet, and the mist's region is lighter. The pictures are kept.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <sstream>

#include "battle_helpers.h"
#include "client/battle/camera/camera.h"
#include "client/battle/fogbanks/cycle.h"
#include "client/battle/fogbanks/effects.h"
#include "client/battle/land/land.h"
#include "client/battle/particles/kit.h"
#include "client/battle/rainbows/rainbows.h"
#include "client/battle/water/water.h"
#include "client/live/live.h"
#include "display_helpers.h"
#include "render/particles/plugin.h"

namespace {

namespace fogbanks = client::battle::fogbanks;
namespace rainbows = client::battle::rainbows;
namespace water = client::battle::water;
namespace rp = render::particles;
using client::battle::land::Land;
using engine::Transform;
using engine::Vec3;

constexpr int width = 640, height = 360;

// A 80 m square of sand with a lake 1.45 m deep and 50 m across.
Land lake_land() {
    Land land = Land::flat(-40, -40, 161, 0);
    for (std::size_t r = 0; r < land.side; ++r)
        for (std::size_t c = 0; c < land.side; ++c) {
            const float x = land.origin_x + 0.5f * static_cast<float>(c), z = land.origin_z + 0.5f * static_cast<float>(r);
            land.height[r * land.side + c] = -1.45f * std::clamp((25.0f - std::hypot(x, z)) / 2.0f, 0.0f, 1.0f);
        }
    return land;
}

struct Shot {
    Vec3 eye;
    // Where a world point shows, in fractions of the picture (the camera
    // looks along -z with a vertical field of 45°).
    std::pair<double, double> on_screen(Vec3 p) const {
        const float t = std::tan(0.7853982f / 2);
        const float depth = eye.z - p.z;
        return {0.5 + (p.x - eye.x) / depth / (t * width / height) / 2, 0.5 - (p.y - eye.y) / depth / t / 2};
    }
    display_test::Picture::Mean around(const display_test::Picture& pic, Vec3 p, double half_x, double half_y) const {
        const auto [x, y] = on_screen(p);
        return pic.mean(x - half_x / width, y - half_y / height, x + half_x / width, y + half_y / height);
    }
};

std::string text(const display_test::Picture::Mean& m) {
    std::ostringstream o;
    o << "(" << m.r << ", " << m.g << ", " << m.b << ")";
    return o.str();
}

TEST(MistPicture, ARainbowBandedRedToVioletAndAWaterMistLighterThanTheWater) {
    auto app = display_test::window_app({.width = width, .height = height});
    ASSERT_TRUE(app);
    auto now = std::make_shared<std::chrono::nanoseconds>(0);
    app->world().resource_mut<engine::Time>()->set_source([now] { return *now; });
    app->insert_resource(display_test::Look{});
    app->add_plugin(render::stage::StagePlugin<display_test::Look>{});
    app->add_plugin(client::live::LivePlugin{});
    app->add_plugin(water::WaterPlugin{});
    app->insert_resource(rainbows::ForceBows{true});
    app->add_systems(engine::Update, ENGINE_SYSTEM(rainbows::shine));
    app->add_systems(engine::Update, ENGINE_SYSTEM(fogbanks::breathe));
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
    client::battle::particles::Kit kit;
    kit.dot = images.add(client::battle::particles::dot());
    const auto low = w.resource_mut<engine::Assets<rp::Effect>>()->add(
        fogbanks::cloud_sized(6, true, 2.4f, 4.2f, rp::Spawner::steady(6)));
    std::size_t bows = 0;
    {
        engine::CommandQueue queue;
        engine::Commands commands(w, queue);
        const auto flow = images.add(render::Image::solid(128, 128, 0, 255, render::Encoding::linear));
        water::spawn(commands, stores, &*w.resource_mut<engine::Assets<water::WaterMaterial>>(), land, water::surface_m,
                     flow);
        bows = rainbows::spawn(commands, meshes, materials, game, view, land);
        queue.apply(w);
    }
    ASSERT_GE(bows, 1u);
    Vec3 spot{};
    for (auto [bow, tf] : w.query<const rainbows::Bow, const Transform>())
        if (bow.offset == rainbows::offset_of(0)) spot = tf.translation;
    // The water mist where the rainbow stands, as the survey spawns it.
    engine::Entity mist;
    {
        engine::CommandQueue queue;
        engine::Commands commands(w, queue);
        mist = commands.spawn(fogbanks::WaterMist{0, -1}, Transform::from_translation(spot), engine::Visibility::inherited)
                   .id();
        fogbanks::spawn_puff(commands, mist, fogbanks::emitter(low, kit, fogbanks::water_cloud));
        queue.apply(w);
    }
    const Shot shot{{spot.x, spot.y + 3, spot.z + 16}};
    render::Camera3d cam;
    cam.clear_color = render::Color::linear(0.03f, 0.035f, 0.05f);
    w.spawn(Transform::from_translation(shot.eye), cam, client::battle::camera::RtsCamera{});
    app->update();
    // Ten seconds of mist, the clock held still for the pictures.
    for (int i = 0; i < 100; ++i)
        for (auto [em, at, props, spawner, pool] :
             w.query<const rp::Emitter, const engine::GlobalTransform, const rp::EffectProperties, rp::SpawnerState, rp::Pool>())
            rp::step(*w.resource<engine::Assets<rp::Effect>>().get(em.effect.id()), at, &props, spawner.get(), pool.get(), 0.1f);

    const auto dir = std::filesystem::path(VARNHOLT_TEST_OUTPUT);
    std::filesystem::create_directories(dir);
    auto with = display_test::shoot(*app, dir / "mist_rainbow.png");
    ASSERT_TRUE(with);
    // Unforced at 10 s all three rainbows are between their windows.
    w.resource_mut<rainbows::ForceBows>()->on = false;
    *now = std::chrono::seconds(10);
    w.despawn(mist);
    auto without = display_test::shoot(*app, dir / "mist_rainbow_none.png");
    ASSERT_TRUE(without);
    *now = std::chrono::seconds(10);

    // The top of the arc: rows 1 to 2 (outer) and 10 to 11 (inner).
    const Vec3 outer{spot.x, spot.y + 5.92f, spot.z}, inner{spot.x, spot.y + 5.08f, spot.z};
    const auto o1 = shot.around(*with, outer, 6, 1), o0 = shot.around(*without, outer, 6, 1);
    const auto i1 = shot.around(*with, inner, 6, 1), i0 = shot.around(*without, inner, 6, 1);
    const double odr = o1.r - o0.r, odg = o1.g - o0.g, odb = o1.b - o0.b;
    const double idr = i1.r - i0.r, idg = i1.g - i0.g, idb = i1.b - i0.b;
    EXPECT_GT(odr, 4) << text(o1) << " over " << text(o0);
    EXPECT_GT(odr, odb + 3) << "the outer band is not reddish: " << text(o1) << " over " << text(o0);
    EXPECT_GT(odr, odg) << text(o1) << " over " << text(o0);
    EXPECT_GT(idb, 4) << text(i1) << " over " << text(i0);
    EXPECT_GT(idb, idg + 2) << "the inner band is not violet: " << text(i1) << " over " << text(i0);
    EXPECT_GT(idb, idr) << text(i1) << " over " << text(i0);
    // Above the arc nothing changed.
    const auto sky1 = shot.around(*with, {spot.x, spot.y + 7.5f, spot.z}, 10, 4),
               sky0 = shot.around(*without, {spot.x, spot.y + 7.5f, spot.z}, 10, 4);
    EXPECT_NEAR(sky1.r + sky1.g + sky1.b, sky0.r + sky0.g + sky0.b, 3);
    // The mist over the water beneath the arc.
    const auto m1 = shot.around(*with, {spot.x, spot.y + 0.4f, spot.z + 2}, 40, 12),
               m0 = shot.around(*without, {spot.x, spot.y + 0.4f, spot.z + 2}, 40, 12);
    EXPECT_GT(m1.r + m1.g + m1.b, m0.r + m0.g + m0.b + 12) << text(m1) << " over " << text(m0);
}

}  // namespace
