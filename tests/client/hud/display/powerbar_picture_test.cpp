// The power bar over a live local battle with the placeholder art pack, in
// a 960 x 540 window: the hero's first power in colour in the left slot,
// three grey locks, a key badge under each; then the test makes that power
// cool down, arms it and clicks the ground: the slot greys under its
// sweep, the red "... is not ready" line shows in the upper middle and the
// cursor is the cyan ring or the bolt. Judged loosely by region; the
// pictures stay in the test's output folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "art_helpers.h"
#include "client/battle/camera/camera.h"
#include "client/battle/scene/scene.h"
#include "client/hud/abilities/bar.h"
#include "client/hud/cursor/cursor.h"
#include "client/hud/notice/notice.h"
#include "client/hud/frame/shader.h"
#include "client/hud/gauge/shaders.h"
#include "client/hud/icon/shader.h"
#include "client/hud/plugin.h"
#include "client/screens/fonts.h"
#include "client/theme/shaders.h"
#include "client/theme/plugin.h"
#include "drawn_match.h"
#include "hud_picture.h"
#include "match_helpers.h"
#include "netclient/timeline/timeline.h"
#include "ui/gpu/plugin.h"
#include "ui/ui.h"

namespace {

namespace hud = client::hud;
using hud_picture::Box;
using hud_picture::box_of;
using hud_picture::contrast;
constexpr int width = 960, height = 540;

// The mean colour's spread between its channels: 0 for a grey.
double chroma(const display_test::Picture& p, Box b) {
    const auto m = p.mean(double(b.x0) / p.width, double(b.y0) / p.height, double(b.x1) / p.width,
                          double(b.y1) / p.height);
    return std::max({m.r, m.g, m.b}) - std::min({m.r, m.g, m.b});
}
template <class Marker>
engine::Entity part(engine::World& w, std::uint32_t index) {
    for (auto [e, m] : w.query<engine::Entity, const Marker>())
        if (m.index == index) return e;
    return {};
}

TEST(PowerBarPicture, FourSlotsALockedThreeAndARefusal) {
    if (!display_test::art_pack_present()) GTEST_SKIP() << "the build wrote no art pack";
    auto app = display_test::art_battle_app({.width = width, .height = height, .scale_factor_override = 1.0f});
    ASSERT_TRUE(app);
    hud_picture::add_hud(*app);
    auto& w = app->world();
    app->insert_resource(netclient::timeline::Timeline{});
    app->update();
    ASSERT_TRUE(display_test::run_until(*app, [&] { return display_test::art_settled(*app); }, [&] { app->update(); }));
    battle_test::enter(*app, client::states::AppState::InGame);
    display_test::keep_undressed(*app);

    auto match = battle_test::LoopbackMatch::start(1.0f, battle_test::home_point(0));
    ASSERT_TRUE(match);
    battle_test::DrawnMatch drawn(*app, *match);
    const auto& scene = w.resource<client::battle::scene::Scene>();
    drawn.settle([&] { return scene.frame && !scene.frame->own.hero.empty(); }, 3);
    ASSERT_TRUE(scene.frame) << "no frame arrived";
    w.resource_mut<netclient::timeline::Timeline>()->frozen = true;
    const auto& data = battle_test::game().world->data();
    const auto hero = data.heroes.find(scene.frame->own.hero);
    ASSERT_NE(hero, data.heroes.end()) << scene.frame->own.hero;
    const std::string starter = hero->second.starter;
    // The first power alone, ready.
    {
        auto s = w.resource_mut<client::battle::scene::Scene>();
        s->frame->own.powers = {{starter, 0}};
        s->frame->own.cards.clear();
    }
    drawn.settle([] { return true; }, 8);

    const auto dir = std::filesystem::path(VARNHOLT_TEST_OUTPUT);
    std::filesystem::create_directories(dir);
    auto pic = display_test::shoot(*app, dir / "powerbar.png");
    ASSERT_TRUE(pic);
    ASSERT_EQ(pic->width, width);

    Box slots[4];
    for (std::uint32_t i = 0; i < 4; ++i) {
        ASSERT_FALSE(part<hud::abilities::Slot>(w, i).is_null()) << i;
        slots[i] = box_of(w, part<hud::abilities::Slot>(w, i));
        // At the bottom centre, left to right.
        EXPECT_GT(slots[i].y0, height * 3 / 4) << i;
        if (i > 0) {
            EXPECT_GT(slots[i].x0, slots[i - 1].x1) << i;
        }
    }
    EXPECT_NEAR((slots[0].x0 + slots[3].x1) / 2, width / 2, 8);
    const auto inner = [](Box b) { return Box{b.x0 + 10, b.y0 + 10, b.x1 - 10, b.y1 - 10}; };
    const double coloured = chroma(*pic, inner(slots[0]));
    for (int i = 1; i < 4; ++i) {
        EXPECT_LT(chroma(*pic, inner(slots[i])), 12) << "slot " << i << " is a grey lock";
        EXPECT_GT(coloured, chroma(*pic, inner(slots[i])) + 15) << "slot 0 in its power's colours";
    }
    for (std::uint32_t i = 0; i < 4; ++i) {
        const engine::Entity key = part<hud::abilities::SlotKey>(w, i);
        EXPECT_EQ(w.get<ui::text::Text>(key)->text, std::string(1, "QWER"[i]));
        EXPECT_GT(contrast(*pic, box_of(w, w.parent(key))), 60) << "the badge under slot " << i;
    }

    // Cooling for 30 s: armed, then a click on the ground is refused.
    {
        auto s = w.resource_mut<client::battle::scene::Scene>();
        s->frame->own.powers[starter] = static_cast<std::uint64_t>(s->time) + 30 * battle_test::game().world->tick_rate();
    }
    // Armed by its key, as a player would.
    w.resource_mut<client::battle::camera::VirtualCursor>()->position = std::pair{width / 2.0f, height / 2.0f};
    w.resource_mut<engine::Input<engine::Key>>()->press(engine::Key::Q);
    drawn.frame();
    w.resource_mut<engine::Input<engine::Key>>()->release(engine::Key::Q);
    drawn.frame();
    EXPECT_EQ(w.resource<client::battle::orders::Pointer>().mode, client::battle::orders::Mode::cast(starter));
    w.resource_mut<engine::Input<engine::MouseButton>>()->press(engine::MouseButton::Left);
    drawn.frame();
    w.resource_mut<engine::Input<engine::MouseButton>>()->release(engine::MouseButton::Left);
    // The line holds 1.6 s: a loaded machine draws few frames in that time.
    drawn.settle([] { return true; }, 2);
    const engine::Entity line = [&] {
        for (auto [e] : w.query<engine::Entity>().with<hud::notice::NoticeLine>()) return e;
        return engine::Entity{};
    }();
    ASSERT_FALSE(line.is_null());
    EXPECT_EQ(w.get<ui::text::Text>(line)->text, data.powers.at(starter).name + " is not ready");
    // 30 s from the frame's tick; the bar counts from the shown time, which
    // may lag that tick by a frame, so a second more may still be rounded up.
    const std::string seconds = w.get<ui::text::Text>(part<hud::abilities::SlotSeconds>(w, 0))->text;
    EXPECT_TRUE(seconds == "30" || seconds == "31") << seconds;
    const Box row = box_of(w, line);
    auto denied = display_test::shoot(*app, dir / "powerbar_denied.png");
    ASSERT_TRUE(denied);
    // Red across the upper middle.
    ASSERT_GT(row.x1, row.x0);
    EXPECT_NEAR(row.y0, 116, 12);
    int red = 0;
    for (int y = row.y0; y < row.y1; ++y)
        for (int x = row.x0; x < row.x1; ++x) {
            const auto px = display_test::at(*denied, x, y);
            if (px.r > 170 && px.r > px.g + 70) ++red;
        }
    EXPECT_GT(red, 40) << "red pixels of the notice";
    // The sweep covers the cooling slot: its colours fade toward grey.
    EXPECT_LT(chroma(*denied, inner(slots[0])), coloured - 5);

    // The pointer's cursor: the ring or the bolt, drawn as an image.
    const auto& applied = w.resource<ui::AppliedCursor>();
    const auto& cursors = w.resource<hud::cursor::Cursors>();
    EXPECT_TRUE(applied.request.image == cursors.images[2] || applied.request.image == cursors.images[5]);
    EXPECT_TRUE(applied.attempted);
}

}  // namespace
