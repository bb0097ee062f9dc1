// The battle as the player first sees it: a bot match over loopback drawn
// with primitive bodies on the plain ground through the strategy camera, in
// a 640 × 360 window on the OpenGL backend. The picture stays in the
// build's test output folder for a person to look at.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "battle_helpers.h"
#include "client/battle/camera/camera.h"
#include "client/battle/orders/picking.h"
#include "client/battle/scene/scene.h"
#include "display_helpers.h"
#include "drawn_match.h"
#include "match_helpers.h"
#include "netclient/timeline/timeline.h"

namespace {


TEST(BattlePicture, GroundFillsTheViewAndOwnUnitsShowBlue) {
    auto app = display_test::window_app({.width = 640, .height = 360});
    ASSERT_TRUE(app);
    battle_test::battle_in_game(*app, 0);

    auto match = battle_test::LoopbackMatch::start(1.0f, battle_test::home_point(0));
    ASSERT_TRUE(match);
    auto own_units = [&] { return battle_test::units_of(app->world(), 0).size(); };
    battle_test::DrawnMatch(*app, *match).settle([&] { return own_units() > 0; });
    ASSERT_GT(own_units(), 0u) << "no own unit arrived";
    // Hold the picture still while it is taken.
    app->world().resource_mut<netclient::timeline::Timeline>()->frozen = true;

    const auto file = std::filesystem::path(VARNHOLT_TEST_OUTPUT) / "battle.png";
    std::filesystem::create_directories(file.parent_path());
    auto pic = display_test::shoot(*app, file);
    ASSERT_TRUE(pic);
    ASSERT_EQ(pic->width, 640);

    // Most of the picture is the plain ground: green above red and blue.
    std::size_t ground = 0;
    for (std::size_t i = 0; i < pic->rgba.size(); i += 4) {
        const int r = pic->rgba[i], g = pic->rgba[i + 1], b = pic->rgba[i + 2];
        if (g > r + 8 && g > b + 8) ++ground;
    }
    const double share = double(ground) / double(pic->rgba.size() / 4);
    EXPECT_GT(share, 0.5) << "ground share " << share;

    // Blue dominates around an own unit.
    const auto& scene = app->world().resource<client::battle::scene::Scene>();
    const auto& rot = app->world().resource<client::view::ViewRotation>();
    std::optional<client::battle::orders::View> view;
    for (auto [c, at] : app->world()
                            .query<const render::Camera3d, const engine::GlobalTransform>()
                            .with<client::battle::camera::RtsCamera>())
        view = client::battle::orders::View{c, at, {640, 360}};
    ASSERT_TRUE(view);
    bool found = false;
    for (const auto& u : scene.units) {
        if (u.view.owner.seat != std::uint8_t{0}) continue;
        const auto at = client::battle::orders::to_screen(*view, rot.to_world_at(u.pos, 0.6f));
        if (!at) continue;
        const double sx = at->first, sy = at->second;
        if (sx < 10 || sy < 10 || sx > 630 || sy > 350) continue;
        const auto m = pic->mean((sx - 3) / 640, (sy - 3) / 360, (sx + 3) / 640, (sy + 3) / 360);
        EXPECT_GT(m.b, m.r + 20) << "at " << sx << "," << sy << ": " << m.r << " " << m.g << " " << m.b;
        EXPECT_GT(m.b, m.g) << "at " << sx << "," << sy << ": " << m.r << " " << m.g << " " << m.b;
        found = true;
        break;
    }
    EXPECT_TRUE(found) << "no own unit in view";
}

}  // namespace
