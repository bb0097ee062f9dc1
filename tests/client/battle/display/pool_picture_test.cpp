// A match on the asset-pack battlefield of the placeholder pack, looked at
// over the local seat's pool behind its wonder: the water shows there,
// darker and bluer than the courtyard ground beside it, and the spring's
// ribbon lighter than the pool it falls into. The picture is kept for a
// person to look at.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <sstream>

#include "art_helpers.h"
#include "client/battle/camera/camera.h"
#include "client/battle/fogpass/fogpass.h"
#include "client/battle/orders/picking.h"
#include "client/battle/scenery/scenery.h"
#include "client/battle/spring/spring.h"
#include "client/battle/water/water.h"
#include "client/live/live.h"

namespace {

using namespace std::chrono_literals;
using display_test::Picture;

constexpr int width = 640, height = 360;

std::string text(const Picture::Mean& m) {
    std::ostringstream o;
    o << "(" << m.r << ", " << m.g << ", " << m.b << ")";
    return o.str();
}

// Disabled for the same reason as the shrine's picture: the layered ground
// takes the software renderer of the shared machine minutes a frame. Run it
// with --gtest_also_run_disabled_tests where the renderer is a real GPU.
TEST(PoolPicture, DISABLED_TheOwnPoolShowsWaterAndItsSpring) {
    if (!display_test::art_pack_present()) GTEST_SKIP() << "the build wrote no art pack";
    engine::ManualSource clock;
    auto app = display_test::art_battle_app({.width = width, .height = height});
    ASSERT_TRUE(app);
    // The springs and puddles draw with the live material.
    app->add_plugin(render::MaterialPlugin<client::live::LiveMaterial>{});
    auto& w = app->world();
    // This picture is of the asset-pack battlefield itself.
    w.remove_resource<client::battle::scenery::Builders>();
    w.resource_mut<engine::Time>()->set_source(clock.source());
    auto step = [&] {
        clock.advance(20ms);
        app->update();
    };
    app->update();
    ASSERT_TRUE(display_test::run_until(*app, [&] { return display_test::art_settled(*app); }, step));
    battle_test::enter(*app, client::states::AppState::InGame);
    display_test::keep_undressed(*app);
    ASSERT_TRUE(w.has<client::battle::scenery::KitLand>()) << "the asset-pack battlefield was not built";

    const auto& view = w.resource<client::view::ViewRotation>();
    const auto& map = battle_test::game().world->map();
    const auto line = client::battle::spring::lines(battle_test::game(), view)[0];
    // The pool's centre, 11 m behind the wonder away from the gate, and a
    // point of the courtyard 8 m across from it.
    const auto wonder = view.to_world(map.bases[0].wonder), gate = view.to_world(map.bases[0].gate);
    const float gx = gate.x - wonder.x, gz = gate.z - wonder.z, gl = std::hypot(gx, gz);
    const engine::Vec3 pool{wonder.x - 11 * gx / gl, client::battle::water::surface_m, wonder.z - 11 * gz / gl};
    const engine::Vec3 beside{pool.x + 8 * gz / gl, 0, pool.z - 8 * gx / gl};
    for (auto [cam, pass] : w.query<client::battle::camera::RtsCamera, client::battle::fogpass::FogPass>()) {
        cam.get().focus = pool;
        cam.get().unbounded = true;
        cam.get().distance = 30.0f;
        cam.get().pitch = 0.9f;
        pass.get().tint = {1, 1, 1, 0};
    }
    for (int i = 0; i < 5; ++i) step();
    const auto dir = std::filesystem::path(VARNHOLT_TEST_OUTPUT);
    std::filesystem::create_directories(dir);
    const auto pic = display_test::shoot(*app, dir / "pool.png", std::nullopt, 1);
    ASSERT_TRUE(pic);

    std::optional<client::battle::orders::View> v;
    for (auto [c, at] : w.query<const render::Camera3d, const engine::GlobalTransform>()
                            .with<client::battle::camera::RtsCamera>())
        v = client::battle::orders::View{c, at, {float(pic->width), float(pic->height)}};
    ASSERT_TRUE(v);
    auto around = [&](engine::Vec3 p, double half) {
        const auto s = client::battle::orders::to_screen(*v, p);
        EXPECT_TRUE(s) << "out of view";
        if (!s) return Picture::Mean{};
        const double x = s->first / pic->width, y = s->second / pic->height;
        return pic->mean(x - half / width, y - half / height, x + half / width, y + half / height);
    };
    const auto water = around(pool, 6), ground = around(beside, 6);
    EXPECT_LT(water.r + water.g + water.b, ground.r + ground.g + ground.b) << text(water) << " " << text(ground);
    EXPECT_GT(water.b - water.r, ground.b - ground.r) << text(water) << " " << text(ground);
    // The ribbon a fifth of the way from its source.
    const float hx = line.x0 + 0.2f * (line.x1 - line.x0), hz = line.z0 + 0.2f * (line.z1 - line.z0);
    const auto& land = w.resource<client::battle::land::Land>();
    const auto ribbon = around({hx, std::fmax(land.height_at(hx, hz), -0.45f) + 0.07f, hz}, 2);
    EXPECT_GT(ribbon.r + ribbon.g + ribbon.b, water.r + water.g + water.b) << text(ribbon) << " " << text(water);
}

}  // namespace
