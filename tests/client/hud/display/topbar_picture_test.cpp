// The top bar over a live local battle, drawn in a 960 x 540 window at a
// UI scale of 0.75 (a logical 1280 x 720): the crest band across the top,
// the experience bar, the gold and clock chips; then a seat falls and the
// conquest herald darkens the upper middle with the fallen seat's colour
// on its edges while the spoils wait below it. Judged loosely by region;
// the pictures stay in the test's output folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "battle_helpers.h"
#include "client/battle/scene/scene.h"
#include "client/hud/conquest/conquest.h"
#include "client/hud/gauge/shaders.h"
#include "client/hud/plugin.h"
#include "client/hud/topbar/topbar.h"
#include "client/net/match_info.h"
#include "client/net/resources.h"
#include "display_helpers.h"
#include "drawn_match.h"
#include "hud_picture.h"
#include "match_helpers.h"
#include "netclient/timeline/timeline.h"
#include "ui/gpu/plugin.h"
#include "ui/ui.h"

namespace {

namespace hud = client::hud;
using namespace hud_picture;
constexpr int width = 960, height = 540;
constexpr float scale = 0.75f;

// A rectangle given in logical pixels.
Box logical(float x0, float y0, float x1, float y1) {
    return {int(x0 * scale), int(y0 * scale), int(x1 * scale), int(y1 * scale)};
}
engine::Entity text(engine::World& w, hud::HudText kind) {
    for (auto [e, k] : w.query<engine::Entity, const hud::HudText>())
        if (k == kind) return e;
    return {};
}

TEST(TopBarPicture, TheCrestGaugesAndTheHeraldOverALiveBattle) {
    auto app = display_test::window_app({.width = width, .height = height, .scale_factor_override = scale});
    ASSERT_TRUE(app);
    app->add_plugin(ui::UiPlugin{});
    app->add_plugin(ui::UiRenderPlugin{});
    app->add_plugin(hud::HudPlugin{});
    hud::gauge::add_shaders(*app);
    app->world().spawn(ui::UiCamera{1}, ui::IsDefaultUiCamera{});
    battle_test::battle_in_game(*app, 0);
    auto& w = app->world();
    // The line-up the loopback match seats.
    w.resource_mut<client::net::MatchInfo>()->lineup = {
        {0, "Viewer", {}, false}, {1, "Bot 1", {}, true}, {2, "Bot 2", {}, true}, {3, "Bot 3", {}, true}};
    ASSERT_FALSE(only<hud::topbar::CrestPlate>(w).is_null()) << "the top bar is built on entering the match";

    auto match = battle_test::LoopbackMatch::start(1.0f, battle_test::home_point(0));
    ASSERT_TRUE(match);
    battle_test::DrawnMatch drawn(*app, *match);
    const double hz = battle_test::game().world->tick_rate();
    auto& scene = w.resource<client::battle::scene::Scene>();
    drawn.settle([&] { return scene.frame && scene.time / hz > 3; }, 3);
    ASSERT_TRUE(scene.frame) << "no frame arrived";
    // Hold the frame still and give the local seat a third of its way to level II.
    w.resource_mut<netclient::timeline::Timeline>()->frozen = true;
    w.resource_mut<client::battle::scene::Scene>()->frame->own.xp = 60;
    drawn.settle([&] { return std::fabs(w.resource<hud::topbar::Gauge>().fill - 1.0f / 3) < 0.01f; }, 2);

    const auto dir = std::filesystem::path(VARNHOLT_TEST_OUTPUT);
    std::filesystem::create_directories(dir);
    auto pic = display_test::shoot(*app, dir / "topbar.png");
    ASSERT_TRUE(pic);
    ASSERT_EQ(pic->width, width);

    // The crest above the glass: dark teal.
    const Box bar = box_of(w, only<hud::topbar::XpChannel>(w));
    const int mid = (bar.x0 + bar.x1) / 2;
    const auto teal = mean(*pic, {bar.x0 + 20, 1, bar.x1 - 20, int(6 * scale)});
    EXPECT_GT(teal.g, teal.r + 15) << teal.r << " " << teal.g << " " << teal.b;
    EXPECT_GT(teal.b, teal.r + 15) << teal.r << " " << teal.g << " " << teal.b;
    EXPECT_LT(teal.r + teal.g + teal.b, 3 * 150);
    // Its lower rim under the bar's left half runs gold (below the glass,
    // whose own rim is gold too).
    const int glass_y = (bar.y0 + bar.y1) / 2;
    const Box plate = box_of(w, only<hud::topbar::CrestPlate>(w));
    // The rim is under two pixels wide at this scale, so it shows as a dim
    // warm line: red and green well over blue, unlike the teal around it.
    auto golden = [](display_test::Px p) { return p.r > 45 && p.r > p.b + 20 && p.g > p.b + 12; };
    const double rim = columns_with(*pic, {bar.x0 + 20, glass_y + 12, mid - 60, plate.y1}, golden);
    EXPECT_GT(rim, 0.8) << "gold rim in " << rim * 100 << " % of the columns";
    // The glass is cyan where it is filled and dark past the front.
    const int glass_x0 = bar.x0 + int(12 * scale), glass_w = (bar.x1 - bar.x0) - int(24 * scale);
    const auto filled = mean(*pic, {glass_x0 + glass_w / 10, glass_y - 3, glass_x0 + glass_w / 4, glass_y + 3});
    const auto empty = mean(*pic, {glass_x0 + glass_w * 6 / 10, glass_y - 3, glass_x0 + glass_w * 9 / 10, glass_y + 3});
    EXPECT_GT(filled.g, filled.r + 40) << filled.r << " " << filled.g << " " << filled.b;
    EXPECT_GT(filled.b, filled.r + 40) << filled.r << " " << filled.g << " " << filled.b;
    EXPECT_GT(filled.g + filled.b, empty.g + empty.b + 60);
    // The gold amount and the clock read against their chips.
    EXPECT_GT(contrast(*pic, box_of(w, text(w, hud::HudText::Gold))), 90);
    EXPECT_GT(contrast(*pic, box_of(w, text(w, hud::HudText::Clock))), 90);
    EXPECT_NE(w.get<ui::text::Text>(text(w, hud::HudText::Clock))->text, "00:00") << "the clock runs";

    // A seat falls to the local one, which takes its gold.
    auto& events = *w.resource_mut<engine::Messages<client::net::GameEvent>>();
    events.write({sim::event::Event{sim::event::Event::PlayerEliminated{1}}, 0});
    events.write({sim::event::Event{sim::event::Event::Spoils{0, 1, 250}}, 0});
    const auto& told = w.resource<hud::conquest::Herald>();
    drawn.settle(
        [&] {
            return told.since && w.resource<engine::Time>().elapsed_secs() - *told.since > 0.45;
        },
        1);
    EXPECT_EQ(told.title, "BOT 1 HAS BEEN CONQUERED");
    EXPECT_EQ(told.sub, "by your army");
    // The figure leaves for the gold counter 0.9 s after it shows; on a busy
    // machine taking the picture can outlast that, so it is held where it
    // waits while the picture is taken.
    std::vector<engine::Entity> flights;
    for (auto [e, f] : w.query<engine::Entity, const hud::conquest::GoldFlight>()) flights.push_back(e);
    EXPECT_EQ(flights.size(), 1u) << "the spoils fly";
    for (engine::Entity e : flights) w.get_mut<hud::conquest::GoldFlight>(e)->start += 60.0f;
    auto fallen = display_test::shoot(*app, dir / "herald.png");
    ASSERT_TRUE(fallen);
    // The band's padding, left of its texts, darkens what lay there before.
    const Box band = box_of(w, only<hud::conquest::HeraldBand>(w));
    EXPECT_GT(band.x1 - band.x0, width / 3);
    EXPECT_LT(band.y0, height / 3) << "in the upper part";
    const Box padding{band.x0 + 6, band.y0 + 6, band.x0 + 40, band.y1 - 6};
    const auto before = mean(*pic, padding), after = mean(*fallen, padding);
    EXPECT_LT(after.r + after.g + after.b, 0.7 * (before.r + before.g + before.b))
        << "the band darkens the upper middle";
    // The top edge in the fallen seat's green, over the band's dark inside.
    const Box edge = logical(640 - 150, 146, 640 + 150, 158);
    int edged = 0;
    for (int x = edge.x0; x < edge.x1; ++x)
        for (int y = edge.y0; y < edge.y1; ++y) {
            const auto p = display_test::at(*fallen, x, y), below = display_test::at(*fallen, x, y + 8);
            if (p.g > p.r + 50 && p.g > p.b + 40 && below.r + below.g + below.b < 150) {
                ++edged;
                break;
            }
        }
    EXPECT_GT(double(edged) / (edge.x1 - edge.x0), 0.8);
    // The "+250" waiting below the band, in warm gold.
    auto warm = [](display_test::Px p) { return p.r > 170 && p.g > 120 && p.b < p.g - 40; };
    EXPECT_GT(columns_with(*fallen, logical(600, 240, 690, 290), warm), 0.2);
}

}  // namespace
