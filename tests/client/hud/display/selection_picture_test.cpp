// The selection panel over a live local battle with the placeholder art
// pack, in a 1280 x 720 window: the test picks the local seat's archers,
// and the lower left panel shows their name, a green hit-point bar and a
// portrait square with a model drawn in it; then it selects an own tower
// and the crown offers appear. Judged by region; the pictures stay in the
// test's output folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "art_helpers.h"
#include "client/battle/scene/scene.h"
#include "client/battle/units/selection.h"
#include "client/hud/crowns/crowns.h"
#include "client/hud/frame/shader.h"
#include "client/hud/gauge/shaders.h"
#include "client/hud/icon/shader.h"
#include "client/hud/plugin.h"
#include "client/hud/portrait/portrait.h"
#include "client/hud/selection/panel.h"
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
using namespace hud_picture;
constexpr int width = 1280, height = 720;

// The text entity tagged as the title, or a null entity if there is none. The test reads through
// the result without a check, so call it only once the panel is built.
engine::Entity title(engine::World& w) {
    for (auto [e, k] : w.query<engine::Entity, const hud::selection::SelText>())
        if (std::holds_alternative<hud::selection::SelText::Title>(k.which)) return e;
    return {};
}

// One world runs through both halves, and order matters: units are picked, the portrait is awaited
// and the first picture is judged before the selection is switched to a tower for the second
// picture.
TEST(SelectionPicture, PickedArchersShowTheirNameBarAndPortraitAndATowerItsCrowns) {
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
    // Seat 0 is the viewer, the same seat whose units are picked and whose tower is selected
    // further down.
    w.resource_mut<client::net::MatchInfo>()->lineup = {
        {0, "Viewer", {}, false}, {1, "Bot 1", {}, true}, {2, "Bot 2", {}, true}, {3, "Bot 3", {}, true}};
    ASSERT_FALSE(only<hud::selection::SelectionPanel>(w).is_null()) << "the panel is built on entering the match";

    auto match = battle_test::LoopbackMatch::start(1.0f, battle_test::home_point(0));
    ASSERT_TRUE(match);
    battle_test::DrawnMatch drawn(*app, *match);
    drawn.settle([&] { return !battle_test::units_of(w, 0).empty(); }, 3);
    const auto own = battle_test::units_of(w, 0);
    ASSERT_FALSE(own.empty()) << "no own units arrived";
    {
        // Every unit of seat 0 is picked by id, whatever its kind. The braces end the mutable
        // handle before the next frames are drawn.
        auto selection = w.resource_mut<client::battle::units::Selection>();
        for (const auto& u : own) selection->picked.insert(u.id);
    }
    // Hold the frames still while the model loads, is dressed and framed.
    w.resource_mut<netclient::timeline::Timeline>()->frozen = true;
    drawn.settle([&] { return w.resource<hud::portrait::Portrait>().shown.has_value(); }, 30);
    ASSERT_TRUE(w.resource<hud::portrait::Portrait>().shown) << "no portrait model was put on the stage";

    const auto dir = std::filesystem::path(VARNHOLT_TEST_OUTPUT);
    std::filesystem::create_directories(dir);
    auto pic = display_test::shoot(*app, dir / "selection.png");
    ASSERT_TRUE(pic);
    ASSERT_EQ(pic->width, width);

    // Boxes come from the live layout but are held against a picture already taken, so no frame
    // may be run between the shot and these reads. The panel must start left of x = 160 and end
    // below y = 630.
    const Box panel = box_of(w, only<hud::selection::SelectionPanel>(w));
    EXPECT_LT(panel.x0, width / 8) << "in the lower left";
    EXPECT_GT(panel.y1, height * 7 / 8);
    EXPECT_FALSE(w.get<ui::text::Text>(title(w))->text.empty());
    EXPECT_GT(contrast(*pic, box_of(w, title(w))), 90) << "the name reads against the plate";
    const Box fill = box_of(w, only<hud::selection::HpFill>(w));
    // The inset of 2 and 1 pixels keeps the fill's edges out of the mean. Green must lead both
    // other channels by more than 40, so a yellowish bar fails too.
    const auto bar = mean(*pic, {fill.x0 + 2, fill.y0 + 1, fill.x1 - 2, fill.y1 - 1});
    EXPECT_GT(bar.g, bar.r + 40) << bar.r << " " << bar.g << " " << bar.b;
    EXPECT_GT(bar.g, bar.b + 40) << bar.r << " " << bar.g << " " << bar.b;
    // The portrait square: the stage's clear colour at its edge, a model
    // drawn over its middle.
    const Box square = box_of(w, only<hud::portrait::PortraitFrame>(w));
    // The scale factor is 1.0, so layout units equal picture pixels and the side can be checked
    // exactly.
    EXPECT_EQ(square.x1 - square.x0, 116);
    // The summed channel distance from (8, 20, 28). For example (20, 35, 45) gives 12 + 15 + 17 =
    // 44 and counts as drawn.
    auto far_from_clear = [](display_test::Px p) {
        return std::abs(p.r - 8) + std::abs(p.g - 20) + std::abs(p.b - 28) > 40;
    };
    const auto corner = display_test::at(*pic, square.x0 + 3, square.y0 + 3);
    EXPECT_FALSE(far_from_clear(corner)) << int(corner.r) << " " << int(corner.g) << " " << int(corner.b);
    int drawn_px = 0, total = 0;
    const int cx = (square.x0 + square.x1) / 2, cy = (square.y0 + square.y1) / 2;
    // A 40 x 40 patch around the centre, 1600 pixels, of which more than 320 must differ from the
    // clear colour.
    for (int y = cy - 20; y < cy + 20; ++y)
        for (int x = cx - 20; x < cx + 20; ++x) ++total, drawn_px += far_from_clear(display_test::at(*pic, x, y));
    EXPECT_GT(drawn_px, total / 5) << "a model in the middle of the portrait: " << drawn_px << " of " << total;

    // An own tower: the crown offers, one slot per crown.
    std::optional<sim::ids::StructureId> tower;
    // Any standing tower of seat 0 will do; with several, the last one visited is kept.
    for (const auto& [id, s] : w.resource<client::battle::scene::Scene>().structures)
        if (s.kind == sim::state::StructureKind::Tower && s.owner == 0 && s.standing) tower = id;
    ASSERT_TRUE(tower);
    {
        // The units are cleared as well, so that the tower is the whole selection.
        auto selection = w.resource_mut<client::battle::units::Selection>();
        selection->picked.clear();
        selection->building = tower;
    }
    const engine::Entity row = only<hud::crowns::CrownRow>(w);
    // The row entity is looked up once and kept; the wait is for its children, which are the
    // offers.
    drawn.settle([&] { return !w.children(row).empty(); }, 5);
    EXPECT_EQ(w.get<ui::Node>(row)->display, ui::Display::flex);
    // The expected count is read from the game data, so adding a crown there needs no change here.
    EXPECT_EQ(w.children(row).size(), battle_test::game().world->data().structures.crowns.size());
    auto crowned = display_test::shoot(*app, dir / "selection_tower.png");
    ASSERT_TRUE(crowned);
    EXPECT_GT(contrast(*crowned, box_of(w, row)), 60) << "the slots' icons and costs show";
    // Only the right edge is compared, which catches a row grown too wide for the panel.
    EXPECT_LE(box_of(w, row).x1, box_of(w, only<hud::selection::SelectionPanel>(w)).x1) << "inside the panel";
    EXPECT_EQ(w.get<ui::Node>(only<hud::selection::StructureFace>(w))->display, ui::Display::flex);
}

}  // namespace
