// The minimap and the alert feed over a live local battle in a 1280 x 720
// window: the lower right square holds the open ground, the local seat's
// blue units and the camera's white frame; then the camera looks away, the
// test takes hit points from an own unit, and a red alarm ring shows where
// it stands; the feed tells the battle's start. Judged loosely by region;
// the picture stays in the test's output folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "battle_helpers.h"
#include "client/battle/camera/camera.h"
#include "client/battle/scene/scene.h"
#include "client/hud/alarms/watch.h"
#include "client/hud/frame/shader.h"
#include "client/hud/gauge/shaders.h"
#include "client/hud/icon/shader.h"
#include "client/hud/minimap/minimap.h"
#include "client/hud/panels/panels.h"
#include "client/hud/plugin.h"
#include "client/net/match_info.h"
#include "client/net/resources.h"
#include "client/screens/fonts.h"
#include "client/theme/plugin.h"
#include "client/theme/shaders.h"
#include "display_helpers.h"
#include "drawn_match.h"
#include "hud_picture.h"
#include "match_helpers.h"
#include "netclient/timeline/timeline.h"
#include "ui/gpu/plugin.h"
#include "ui/ui.h"

namespace {

namespace hud = client::hud;
using hud_picture::only;
constexpr int width = 1280, height = 720;

// The minimap's square in picture pixels and the way from view points to it.
struct Square {
    ui::Rect rect;
    hud::minimap::Span span;
    std::pair<int, int> pixel_of(engine::Vec3 v) const {
        const float fx = span.place(v.x) / float(span.pixels), fz = span.place(v.z) / float(span.pixels);
        return {int(rect.min.x + fx * rect.width()), int(rect.min.y + fz * rect.height())};
    }
    template <class F>
    int count(const display_test::Picture& p, F f, std::pair<int, int> centre = {-1, -1}, int radius = 100000) const {
        int n = 0;
        for (int y = int(rect.min.y) + 1; y < int(rect.max.y) - 1; ++y)
            for (int x = int(rect.min.x) + 1; x < int(rect.max.x) - 1; ++x) {
                if (centre.first >= 0 && std::hypot(x - centre.first, y - centre.second) > radius) continue;
                if (f(display_test::at(p, x, y))) ++n;
            }
        return n;
    }
};

TEST(MinimapPicture, GroundUnitsFrameAndAnAlarmRingOverALiveBattle) {
    auto app = display_test::window_app({.width = width, .height = height, .scale_factor_override = 1.0f});
    ASSERT_TRUE(app);
    hud_picture::add_hud(*app);
    auto& w = app->world();
    battle_test::battle_in_game(*app, 0);
    w.resource_mut<client::net::MatchInfo>()->lineup = {
        {0, "Viewer", {}, false}, {1, "Bot 1", {}, true}, {2, "Bot 2", {}, true}, {3, "Bot 3", {}, true}};
    ASSERT_FALSE(only<hud::minimap::MinimapNode>(w).is_null()) << "the minimap is built on entering the match";

    auto match = battle_test::LoopbackMatch::start(1.0f, battle_test::home_point(0));
    ASSERT_TRUE(match);
    battle_test::DrawnMatch drawn(*app, *match);
    drawn.settle([&] { return !battle_test::units_of(w, 0).empty(); }, 3);
    ASSERT_FALSE(battle_test::units_of(w, 0).empty()) << "no own units arrived";
    w.resource_mut<engine::Messages<client::net::GameEvent>>()->write(
        {sim::event::Event{sim::event::Event::BattleStarted{}}, 0});
    // Hold the frames still, and look at the far corner of the map.
    w.resource_mut<netclient::timeline::Timeline>()->frozen = true;
    engine::Entity camera;
    for (auto [e, c] : w.query<engine::Entity, const client::battle::camera::RtsCamera>()) camera = e;
    const auto rotation = w.resource<client::view::ViewRotation>();
    const engine::Vec3 own_at = rotation.to_world(battle_test::units_of(w, 0).front().pos);
    w.get_mut<client::battle::camera::RtsCamera>(camera)->focus = {-own_at.x, 0, -own_at.z};
    drawn.settle([] { return true; }, 8);

    const auto dir = std::filesystem::path(VARNHOLT_TEST_OUTPUT);
    std::filesystem::create_directories(dir);
    auto pic = display_test::shoot(*app, dir / "minimap.png");
    ASSERT_TRUE(pic);
    ASSERT_EQ(pic->width, width);

    const engine::Entity node = only<hud::minimap::MinimapNode>(w);
    const Square square{w.get<ui::ComputedNode>(node)->rect(), w.resource<hud::minimap::Minimap>().span};
    EXPECT_GT(square.rect.min.x, width * 3 / 4) << "in the lower right";
    EXPECT_GT(square.rect.min.y, height / 2);
    EXPECT_NEAR(square.rect.width(), 220, 1);
    const int all = int((square.rect.width() - 2) * (square.rect.height() - 2));
    // The battlefield's terrain picture: grass, paths and plaza, green above all.
    const int ground = square.count(*pic, [](auto p) { return p.g > p.r + 15 && p.g > p.b + 15; });
    EXPECT_GT(ground, all / 2) << "the open ground";
    const int blue = square.count(*pic, [](auto p) { return p.b > 170 && p.b > p.r + 90 && p.b > p.g + 50; },
                                  square.pixel_of(own_at), 12);
    EXPECT_GE(blue, 4) << "the own units' dots where they stand";
    const int white = square.count(*pic, [](auto p) { return p.r > 215 && p.g > 215 && p.b > 215; });
    EXPECT_GE(white, 40) << "the camera frame";

    // The feed tells the battle's start on a plate that reads.
    const engine::Entity feed = only<hud::panels::AlertFeed>(w);
    engine::Entity line;
    for (engine::Entity plate : w.children(feed))
        for (engine::Entity t : w.children(plate))
            if (w.get<ui::text::Text>(t)->text == "The battle begins") line = t;
    ASSERT_FALSE(line.is_null()) << "the feed tells the battle's start";
    const ui::Rect text = w.get<ui::ComputedNode>(line)->rect();
    int lo = 255, hi = 0;
    for (int y = int(text.min.y); y < int(text.max.y); ++y)
        for (int x = int(text.min.x); x < int(text.max.x); ++x) {
            const auto p = display_test::at(*pic, x, y);
            lo = std::min(lo, (p.r + p.g + p.b) / 3), hi = std::max(hi, (p.r + p.g + p.b) / 3);
        }
    EXPECT_GT(hi - lo, 90) << "the line reads against its plate";

    // An own unit out of view is hit: a red ring around it.
    const auto hit = battle_test::units_of(w, 0).front();
    for (auto& u : w.resource_mut<client::battle::scene::Scene>()->units)
        if (u.id == hit.id) u.view.hp = std::uint16_t(u.view.hp / 2);
    drawn.settle([&] { return !w.resource<hud::minimap::Minimap>().pings.empty(); }, 4);
    ASSERT_FALSE(w.resource<hud::minimap::Minimap>().pings.empty()) << "no alarm";
    auto alarmed = display_test::shoot(*app, dir / "minimap_alarm.png");
    ASSERT_TRUE(alarmed);
    const auto at = square.pixel_of(rotation.to_world(hit.pos));
    auto red = [](auto p) { return p.r > 170 && p.r > p.g + 90 && p.r > p.b + 90; };
    EXPECT_GE(square.count(*alarmed, red, at, 13), 6) << "the ring around the hit unit";
    EXPECT_LE(square.count(*pic, red, at, 13), 1) << "no red there before";
}

}  // namespace
