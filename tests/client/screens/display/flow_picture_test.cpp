// The match flow in a real window under a virtual display: with the
// profile's full screen for matches, the window fills the screen from
// Connecting and has its old size back in the results; Escape opens the
// pause menu over the running battle, darkening it outside the pane,
// Settings shows the second pane, Quit game asks for the exit and Leave
// match goes to the results. A hero card of the default data's first hero
// shows its live model in the team's blue over the dark picture, darker
// towards the scrim. Pictures are judged loosely and kept.
#include <gtest/gtest.h>

#include <filesystem>

#include "client/config/game.h"
#include "client/screens/cards/card.h"
#include "client/screens/cards/stage.h"
#include "client/screens/pause.h"
#include "client/screens/pause/overlay.h"
#include "client/theme/chisel/chisels.h"
#include "menu_app.h"

namespace {

namespace fs = std::filesystem;
using client::screens::MenuButton;
using client::states::AppState;
using menu_app::height;
using menu_app::linear;
using menu_app::luminance;
using menu_app::out_dir;
using menu_app::width;

TEST(FlowPicture, TheMatchIsFullScreenAndThePauseMenuDarkensTheBattleUntilLeaveMatchGoesToTheResults) {
    menu_app::Menu r = menu_app::open({"--local"});
    ASSERT_TRUE(r.app);
    ASSERT_TRUE(r.frames_until([&] { return r.state() == AppState::InGame; }, 60)) << "no match";
    r.frames(30);
    // The virtual screen is larger than the window opened.
    const auto [fw, fh] = r.window_size();
    EXPECT_GT(fw, std::uint32_t(width)) << "full screen for the match";
    EXPECT_GT(fh, std::uint32_t(height));

    auto battle = display_test::shoot(*r.app, out_dir() / "flow_battle.png");
    ASSERT_TRUE(battle);
    r.key(engine::Key::Escape);
    ASSERT_TRUE(r.w().resource<client::screens::pause::GameMenu>().open) << "Escape opens the pause menu";
    auto paused = display_test::shoot(*r.app, out_dir() / "flow_pause.png");
    ASSERT_TRUE(paused);
    ASSERT_EQ(paused->width, battle->width);
    // Outside the pane (the window's left and right fifths) the battle is
    // more than halved in light.
    const int w = paused->width, h = paused->height;
    const double before = luminance(*battle, 0, 0, w / 5, h) + luminance(*battle, 4 * w / 5, 0, w, h);
    const double after = luminance(*paused, 0, 0, w / 5, h) + luminance(*paused, 4 * w / 5, 0, w, h);
    EXPECT_GT(before, 0.002) << "the battle shows";
    EXPECT_LT(after, 0.5 * before) << "the veil darkens the battle";
    // The pane is lit: brighter than the veil beside it.
    EXPECT_GT(luminance(*paused, w / 2 - 60, h / 2 - 60, w / 2 + 60, h / 2 + 60), after / 2 * 1.5);

    // Settings shows the second pane beside the menu.
    using B = MenuButton;
    r.click(r.button([](const B& b) { return std::holds_alternative<B::ToggleSettings>(b.value); }));
    EXPECT_TRUE(r.w().resource<client::screens::pause::GameMenu>().settings);
    display_test::shoot(*r.app, out_dir() / "flow_pause_settings.png");
    std::size_t panes = 0;
    for (auto [e] : r.w().query<engine::Entity>().with<client::screens::pause::GameMenuRoot>())
        panes = r.w().children(e).size();
    EXPECT_EQ(panes, 2u);

    // Quit game asks for the exit.
    const auto exits_before = r.w().resource<engine::Messages<engine::AppExit>>().next_sequence();
    r.click(r.button([](const B& b) { return std::holds_alternative<B::Quit>(b.value); }));
    EXPECT_GT(r.w().resource<engine::Messages<engine::AppExit>>().next_sequence(), exits_before);

    // Leave match: the results, windowed again at the old size.
    r.click(r.button([](const B& b) { return std::holds_alternative<B::LeaveMatch>(b.value); }));
    EXPECT_TRUE(r.frames_until([&] { return r.state() == AppState::Results; }, 5));
    r.frames(10);
    EXPECT_EQ(r.window_size(), (std::pair<std::uint32_t, std::uint32_t>(width, height)));
    r.app.reset();
}

TEST(FlowPicture, APickCardShowsTheFirstHeroInTheTeamBlueOverTheDarkPicture) {
    menu_app::Menu r = menu_app::open({}, width, height, fs::path(VARNHOLT_SOURCE_DIR) / "data");
    ASSERT_TRUE(r.app);
    r.frames_until([&] { return r.w().resource<engine::AssetServer>().counts().loading == 0; }, 60);
    const auto& game = r.w().resource<client::config::Game>();
    ASSERT_TRUE(game.world);
    const std::string hero = game.world->data().heroes.begin()->first;

    // A pick card in the middle of the menu, on a plain root above it.
    engine::Entity card = engine::Entity::null();
    {
        engine::CommandQueue queue;
        engine::Commands commands(r.w(), queue);
        ui::Node root;
        root.position_type = ui::PositionType::absolute;
        root.width = ui::Val::Percent(100);
        root.height = ui::Val::Percent(100);
        root.justify_content = ui::JustifyContent::centre;
        root.align_items = ui::AlignItems::centre;
        const engine::Entity parent = commands.spawn(root, ui::GlobalZIndex{50}).id();
        auto images = r.w().resource_mut<engine::Assets<render::Image>>();
        const auto& chisels = r.w().resource<client::theme::chisel::Chisels>();
        const auto& fonts = r.w().resource<client::screens::Fonts>();
        namespace cards = client::screens::cards;
        card = cards::hero_card(commands, parent, chisels, images.get(),
                                {cards::HeroLook::legend(hero), "blue", AppState::Menu}, {230, std::nullopt, {}},
                                [&](engine::Commands& c, engine::Entity scrim) {
                                    cards::pick_content(c, scrim, fonts, game.world->data(), hero, std::nullopt);
                                })
                   .id();
        queue.apply(r.w());
    }
    r.frames(2);
    const engine::Entity picture = r.w().children(card)[0];
    ASSERT_TRUE(r.frames_until([&] { return r.w().get<client::screens::cards::Staged>(picture) != nullptr; }, 30))
        << "the stage is built once the model has loaded";
    r.frames(20);
    auto shot = display_test::shoot(*r.app, out_dir() / "flow_pick_card.png");
    ASSERT_TRUE(shot);
    const ui::Rect rect = r.w().get<ui::ComputedNode>(picture)->rect();
    const int x0 = int(rect.min.x), x1 = int(rect.max.x), y0 = int(rect.min.y), y1 = int(rect.max.y);
    const int ph = y1 - y0;
    // The dark picture colour at the top corner; the model lit over it
    // with the team's blue on its dyed parts; darker again down into the
    // scrim.
    std::size_t blue = 0;
    double brightest = 0;
    for (int y = y0 + 8; y < y0 + 3 * ph / 5; ++y)
        for (int x = x0 + 8; x < x1 - 8; ++x) {
            const auto px = display_test::at(*shot, x, y);
            if (px.b > px.r + 15 && px.b > px.g + 5 && px.b > 45) ++blue;
            brightest = std::max(brightest, 0.2126 * linear(px.r) + 0.7152 * linear(px.g) + 0.0722 * linear(px.b));
        }
    EXPECT_GT(blue, 20u) << "the team blue shows on the model";
    const double corner = luminance(*shot, x0 + 4, y0 + 4, x0 + 24, y0 + 24);
    EXPECT_LT(corner, 0.02) << "the dark picture colour";
    EXPECT_GT(brightest, 8 * corner) << "the lit model over the dark picture";
    const double upper = luminance(*shot, x0 + 8, y0 + 3 * ph / 10, x1 - 8, y0 + 9 * ph / 20);
    const double lower = luminance(*shot, x0 + 8, y0 + 6 * ph / 10, x1 - 8, y0 + 7 * ph / 10);
    EXPECT_LT(lower, upper) << "darker towards the scrim";
    r.app.reset();
}

}  // namespace
