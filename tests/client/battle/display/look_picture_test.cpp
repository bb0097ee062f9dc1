// The look images drawn: a battle camera under the placeholder sky, tilted
// up so that its top row looks at the zenith and its bottom row at the
// horizon; and the plain battlefield with the grass ground and the stone
// lane ribbons. The pictures stay in the build's test output folder for a
// person to look at.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <numbers>

#include "art_helpers.h"
#include "client/battle/ground/ground.h"
#include "battle_helpers.h"
#include "client/battle/camera/camera.h"
#include "client/battle/orders/picking.h"
#include "client/look/look.h"
#include "client/look/sky.h"
#include "client/render/look.h"
#include "client/view/rotation.h"
#include "display_helpers.h"

namespace {

namespace look = client::look;
using client::battle::camera::RtsCamera;
using display_test::Picture;

constexpr int width = 640, height = 360;

double brightness(const Picture::Mean& m) { return (m.r + m.g + m.b) / 3; }

bool look_ready(engine::App& app) {
    const auto& w = app.world();
    const auto* l = w.get_resource<look::Look>();
    return l && l->ready(w.resource<engine::AssetServer>());
}

TEST(LookPicture, TheSkyShowsItsZenithAboveAndItsHorizonAtTheHorizon) {
    if (!display_test::art_pack_present()) GTEST_SKIP() << "no art pack in this build";
    auto window = render::open_window({.width = width, .height = height});
    ASSERT_TRUE(window) << window.error();
    engine::App app;
    const auto root = client::art::build_root();
    app.add_plugin(engine::AssetPlugin(root));
    app.add_plugin(render::RenderPlugin(render::Backend::opengl, std::move(*window)));
    app.insert_resource(client::art::ArtRoot{root});
    app.insert_resource(client::render::RenderLook{});
    app.add_plugin(look::LookPlugin{});
    // 90 degrees high, tilted up by 45: the top row looks straight up, the
    // bottom row along the horizon.
    render::Camera3d camera;
    camera.projection = render::Perspective{std::numbers::pi_v<float> / 2, 0.1f, 1000.0f};
    camera.ev100 = client::battle::camera::battle_ev100;
    const auto tilt = engine::Quat::from_axis_angle({1, 0, 0}, std::numbers::pi_v<float> / 4);
    const auto cam = app.world().spawn(RtsCamera{}, camera, engine::Transform{{0, 0, 0}, tilt, {1, 1, 1}});
    ASSERT_TRUE(display_test::run_until(
        app, [&] { return look_ready(app) && app.world().get<render::SkyBox>(cam); }, [&] { app.update(); }));

    const auto file = std::filesystem::path(VARNHOLT_TEST_OUTPUT) / "look_sky.png";
    std::filesystem::create_directories(file.parent_path());
    auto pic = display_test::shoot(app, file);
    ASSERT_TRUE(pic);
    const auto top = pic->mean(0.3, 0.0, 0.7, 0.04);
    const auto horizon = pic->mean(0.0, 0.97, 1.0, 1.0);
    // The placeholder's zenith is a clear blue, its horizon a pale grey.
    EXPECT_GT(top.b, top.r + 30) << top.r << " " << top.g << " " << top.b;
    EXPECT_LT(std::fabs(horizon.b - horizon.r), 25) << horizon.r << " " << horizon.g << " " << horizon.b;
    EXPECT_GT(brightness(horizon), brightness(top) + 20) << "the horizon is the paler";
}

TEST(LookPicture, GrassGroundAndStoneLanes) {
    if (!display_test::art_pack_present()) GTEST_SKIP() << "no art pack in this build";
    auto app = display_test::art_battle_app({.width = width, .height = height});
    ASSERT_TRUE(app);
    app->insert_resource(client::render::RenderLook{});
    app->add_plugin(look::LookPlugin{});
    // The look's own plain ground, not the layered ground drawn over it
    // (that one has its pictures of its own).
    app->world().remove_resource<engine::Assets<client::battle::ground::GroundMaterial>>();
    ASSERT_TRUE(display_test::run_until(*app, [&] { return look_ready(*app); }, [&] { app->update(); }));
    battle_test::enter(*app, client::states::AppState::InGame);
    display_test::keep_undressed(*app);
    // The strategy camera over the middle of seat 0's gate path.
    const auto& game = battle_test::game();
    const auto& layout = game.world->data().map.layout;
    const auto& rot = app->world().resource<client::view::ViewRotation>();
    const sim::Vec2 gate{layout.gate[0], layout.gate[1]};
    const sim::Vec2 yard{layout.forecourt.centre[0], layout.forecourt.centre[1]};
    const sim::Vec2 mid{(gate.x + yard.x) / 2, (gate.y + yard.y) / 2};
    const auto centre = rot.to_world(mid);
    for (auto [c] : app->world().query<RtsCamera>()) c->focus = centre;
    const auto file = std::filesystem::path(VARNHOLT_TEST_OUTPUT) / "look_ground.png";
    std::filesystem::create_directories(file.parent_path());
    auto pic = display_test::shoot(*app, file, std::nullopt, 6);
    ASSERT_TRUE(pic);

    std::optional<client::battle::orders::View> view;
    for (auto [c, at] : app->world().query<const render::Camera3d, const engine::GlobalTransform>().with<RtsCamera>())
        view = client::battle::orders::View{c, at, {width, height}};
    ASSERT_TRUE(view);
    auto sample = [&](sim::Vec2 p) -> std::optional<Picture::Mean> {
        const auto at = client::battle::orders::to_screen(*view, rot.to_world_at(p, 0.03f));
        if (!at || at->first < 8 || at->second < 8 || at->first > width - 8 || at->second > height - 8) return std::nullopt;
        return pic->mean((at->first - 4) / width, (at->second - 4) / height, (at->first + 4) / width,
                         (at->second + 4) / height);
    };
    // On the lane and well beside it (across the path, 12 m off).
    const float dx = yard.x - gate.x, dy = yard.y - gate.y, len = std::sqrt(dx * dx + dy * dy);
    const sim::Vec2 beside{mid.x - dy / len * 12, mid.y + dx / len * 12};
    const auto lane = sample(mid);
    const auto grass = sample(beside);
    ASSERT_TRUE(lane && grass);
    EXPECT_GT(brightness(*lane), brightness(*grass) + 15)
        << "lane " << lane->r << " " << lane->g << " " << lane->b << ", grass " << grass->r << " " << grass->g << " " << grass->b;
    // The grass is textured: its colour varies across a patch of ground.
    const auto at = client::battle::orders::to_screen(*view, rot.to_world_at(beside, 0.0f));
    ASSERT_TRUE(at);
    double sum = 0, sum2 = 0;
    int n = 0;
    for (int y = int(at->second) - 6; y <= int(at->second) + 6; ++y)
        for (int x = int(at->first) - 6; x <= int(at->first) + 6; ++x) {
            const auto* p = &pic->rgba[(std::size_t(y) * width + x) * 4];
            const double g = p[1];
            sum += g, sum2 += g * g, ++n;
        }
    const double sd = std::sqrt(sum2 / n - (sum / n) * (sum / n));
    EXPECT_GT(sd, 2.0) << "the grass is one flat colour";
    EXPECT_GT(grass->g, grass->b) << "the grass is green";
}

}  // namespace
