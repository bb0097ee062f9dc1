// Order feedback under a real renderer in a local match: a scripted right
// click on open ground shows the green order marker at the point, and a
// right click on an enemy draws a red circle round it. The frame clock is
// held by hand once the units are there, so that each picture is taken at
// a known age of the feedback.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "battle_helpers.h"
#include "client/battle/camera/camera.h"
#include "client/battle/marker/marker.h"
#include "client/battle/orders/picking.h"
#include "client/battle/scene/scene.h"
#include "client/battle/units/selection.h"
#include "display_helpers.h"
#include "drawn_match.h"
#include "match_helpers.h"
#include "netclient/timeline/timeline.h"

namespace {

namespace orders = client::battle::orders;
using client::battle::scene::SceneUnit;

constexpr int width = 640, height = 360;

// Pixels in a box round a screen point that the second picture shows
// clearly greener (or redder) than the first, the scene being the same.
struct Gains {
    std::size_t green = 0, red = 0;
};
Gains gains(const display_test::Picture& was, const display_test::Picture& is, orders::Screen at, int half) {
    Gains c;
    for (int y = std::max(0, int(at.second) - half); y < std::min(height, int(at.second) + half); ++y)
        for (int x = std::max(0, int(at.first) - half); x < std::min(width, int(at.first) + half); ++x) {
            const std::size_t i = (std::size_t(y) * width + x) * 4;
            const int r0 = was.rgba[i], g0 = was.rgba[i + 1];
            const int r = is.rgba[i], g = is.rgba[i + 1], b = is.rgba[i + 2];
            c.green += g > g0 + 30 && g > r + 40 && g > b + 40;
            c.red += r > r0 + 40 && r > g + 40 && r > b + 40;
        }
    return c;
}

TEST(MarksPicture, AMoveShowsTheGreenMarkerAndAnAttackARedCircle) {
    auto app = display_test::window_app({.width = width, .height = height});
    ASSERT_TRUE(app);
    battle_test::battle_in_game(*app, 0);
    auto match = battle_test::LoopbackMatch::start(1.0f, battle_test::home_point(0));
    ASSERT_TRUE(match);
    auto& w = app->world();
    auto of_seat = [&](std::uint8_t seat) { return battle_test::units_of(w, seat); };
    battle_test::DrawnMatch(*app, *match).settle([&] { return !of_seat(0).empty() && !of_seat(1).empty(); });
    const auto own = of_seat(0), enemies = of_seat(1);
    ASSERT_FALSE(own.empty());
    ASSERT_FALSE(enemies.empty());
    w.resource_mut<netclient::timeline::Timeline>()->frozen = true;

    // From here on the frame clock moves only when told.
    engine::ManualSource clock;
    w.resource_mut<engine::Time>()->set_source(clock.source());
    auto frame = [&](int ms) {
        clock.advance(std::chrono::milliseconds(ms));
        app->update();
        render::draw_frame(w);
    };
    const auto& rot = w.resource<client::view::ViewRotation>();
    // Open ground three metres south of the own archers, away from every unit.
    const sim::Vec2 goal{own[0].pos.x, own[0].pos.y - 3.0f};
    for (auto [cam] : w.query<client::battle::camera::RtsCamera>()) {
        cam->focus = rot.to_world(goal);
        cam->distance = 14;
    }
    for (int i = 0; i < 20; ++i) frame(20);
    orders::View view;
    for (auto [c, at] : w.query<const render::Camera3d, const engine::GlobalTransform>().with<client::battle::camera::RtsCamera>())
        view = {c, at, {float(width), float(height)}};
    const auto spot = orders::to_screen(view, rot.to_world(goal));
    ASSERT_TRUE(spot);
    ASSERT_GT(spot->first, 40);
    ASSERT_LT(spot->first, width - 40);

    auto& selection = w.resource_mut<client::battle::units::Selection>().get();
    for (const auto& u : own) selection.picked.insert(u.id);
    const auto dir = std::filesystem::path(VARNHOLT_TEST_OUTPUT);
    std::filesystem::create_directories(dir);
    auto right_click_at = [&](sim::Vec2 at) {
        w.resource_mut<orders::Pointer>()->forced = at;
        w.resource_mut<engine::Input<engine::MouseButton>>()->press(engine::MouseButton::Right);
        frame(0);
        w.resource_mut<engine::Input<engine::MouseButton>>()->release(engine::MouseButton::Right);
    };

    auto before = display_test::shoot(*app, dir / "marker_before.png");
    ASSERT_TRUE(before);
    right_click_at(goal);
    ASSERT_EQ(w.query<const client::battle::marker::Marker>().count(), 1u);
    // Just after landing: the arrows on the point, the ring flashing up.
    for (int t = 0; t < 540; t += 20) frame(20);
    auto marked = display_test::shoot(*app, dir / "marker_landed.png");
    ASSERT_TRUE(marked);
    const Gains lit = gains(*before, *marked, *spot, 30);
    EXPECT_GT(lit.green, 40u) << "pixels turned green: " << lit.green;
    EXPECT_LT(lit.red, 5u);
    // Nothing changed far from the point.
    const orders::Screen aside{spot->first < width / 2 ? float(width - 40) : 40.0f, spot->second};
    EXPECT_LT(gains(*before, *marked, aside, 30).green, 5u);
    // Gone after its life.
    for (int t = 0; t < 500; t += 20) frame(20);
    EXPECT_EQ(w.query<const client::battle::marker::Marker>().count(), 0u);

    // An attack order on an enemy: a red circle round it.
    const SceneUnit* target = &enemies[0];
    for (auto [cam] : w.query<client::battle::camera::RtsCamera>()) cam->focus = rot.to_world(target->pos);
    for (int i = 0; i < 20; ++i) frame(20);
    for (auto [c, at] : w.query<const render::Camera3d, const engine::GlobalTransform>().with<client::battle::camera::RtsCamera>())
        view = {c, at, {float(width), float(height)}};
    const auto target_spot = orders::to_screen(view, rot.to_world(target->pos));
    ASSERT_TRUE(target_spot);
    ASSERT_GT(target_spot->first, 70);
    ASSERT_LT(target_spot->first, width - 70);
    ASSERT_GT(target_spot->second, 70);
    ASSERT_LT(target_spot->second, height - 70);
    auto quiet = display_test::shoot(*app, dir / "attack_before.png");
    ASSERT_TRUE(quiet);
    right_click_at(target->pos);
    ASSERT_FALSE(w.resource<orders::Markers>().marks.empty());
    EXPECT_EQ(w.resource<orders::Markers>().marks.back().kind, orders::MarkKind::Attack);
    frame(100);
    auto attacked = display_test::shoot(*app, dir / "attack_circle.png");
    ASSERT_TRUE(attacked);
    const Gains ringed = gains(*quiet, *attacked, *target_spot, 70);
    EXPECT_GT(ringed.red, 60u) << "pixels turned red: " << ringed.red;
    // The circle rings the target: its middle gains no red.
    EXPECT_LE(gains(*quiet, *attacked, *target_spot, 8).red, 4u);
}

}  // namespace
