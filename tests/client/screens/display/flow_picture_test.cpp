// The match flow in a real window under a virtual display: with the
// profile's full screen for matches, the window fills the screen from
// Connecting and has its old size back in the results; Escape opens the
// pause menu over the running battle, darkening it outside the pane,
// Settings shows the second pane, Quit game asks for the exit and Leave
// match goes to the results. A hero card of the default data's first hero
// shows its live model in the team's blue over the dark picture, darker
// towards the scrim. Pictures are judged loosely and kept.
// Battle headers first: they say render:: for the renderer, which the
// client::render of the start-up would shadow.
#include "client/screens/loading/loading.h"
#include "client/screens/lobby/select.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <thread>

#include "client/config/game.h"
#include "client/screens/cards/card.h"
#include "client/screens/cards/stage.h"
#include "client/screens/pause.h"
#include "client/net/lobby_view.h"
#include "client/net/match_info.h"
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
    // The loading veil covers the window in its dark colour with a bar per
    // seat, the local one filling in blue.
    namespace loading = client::screens::loading;
    auto local_fill = [&] {
        const std::uint8_t local = r.w().resource<client::net::MatchInfo>().seat;
        for (auto [e, bar] : r.w().query<engine::Entity, const loading::SeatBar>())
            if (bar.seat == local) return e;
        return engine::Entity::null();
    };
    ASSERT_TRUE(r.frames_until(
        [&] {
            const engine::Entity fill = local_fill();
            const auto* n = fill == engine::Entity::null() ? nullptr : r.w().get<ui::ComputedNode>(fill);
            return n && n->rect().max.x - n->rect().min.x >= 40;
        },
        60))
        << "the local bar fills";
    auto veiled = display_test::shoot(*r.app, out_dir() / "flow_loading_veil.png");
    ASSERT_TRUE(veiled);
    std::size_t bars = 0;
    for (auto [bar] : r.w().query<const loading::SeatBar>()) bars += 1 + 0 * bar.seat;
    EXPECT_EQ(bars, 4u);
    {
        const ui::Rect fill = r.w().get<ui::ComputedNode>(local_fill())->rect();
        const auto px = display_test::at(*veiled, int(fill.min.x) + 4, int((fill.min.y + fill.max.y) / 2));
        EXPECT_GT(int(px.b), int(px.r) + 60) << "the local bar is blue";
        const int vw = veiled->width, vh = veiled->height;
        // The corners show the veil's dark blue-black, not the battle.
        for (auto [x, y] : {std::pair{8, 8}, std::pair{vw - 9, 8}, std::pair{8, vh - 9}, std::pair{vw - 9, vh - 9}}) {
            const auto c = display_test::at(*veiled, x, y);
            EXPECT_LE(int(c.r), 6) << x << "," << y;
            EXPECT_LE(int(c.g), 20);
            EXPECT_GE(int(c.b), 10);
            EXPECT_LE(int(c.b), 30);
        }
    }
    // It lifts once the local share is full and the match plays.
    ASSERT_TRUE(r.frames_until([&] { return r.w().query<const loading::LoadingVeil>().count() == 0; }, 150))
        << "the veil lifts";
    r.frames(30);
    // The virtual screen is larger than the window opened.
    const auto [fw, fh] = r.window_size();
    EXPECT_GT(fw, std::uint32_t(width)) << "full screen for the match";
    EXPECT_GT(fh, std::uint32_t(height));

    auto battle = display_test::shoot(*r.app, out_dir() / "flow_battle.png");
    ASSERT_TRUE(battle);
    {
        // The veil's colour is gone from the middle of the window.
        const auto c = display_test::at(*battle, battle->width / 2, battle->height / 2);
        EXPECT_FALSE(c.r <= 6 && c.g <= 20 && c.b >= 10 && c.b <= 30) << "the veil lifted";
    }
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

// Counts the pixels of a hue inside the upper three fifths of a card's
// picture, where the lit model stands.
template <class Pred>
std::size_t pixels_in(const display_test::Picture& shot, const ui::Rect& rect, Pred hue) {
    const int x0 = int(rect.min.x), x1 = int(rect.max.x), y0 = int(rect.min.y), y1 = int(rect.max.y);
    std::size_t n = 0;
    for (int y = y0 + 8; y < y0 + 3 * (y1 - y0) / 5; ++y)
        for (int x = x0 + 8; x < x1 - 8; ++x)
            if (hue(display_test::at(shot, x, y))) ++n;
    return n;
}
bool blue(const display_test::Px& p) { return p.b > p.r + 15 && p.b > p.g + 5 && p.b > 45; }

// Every card's picture entity once all are staged.
template <class Marker>
std::vector<engine::Entity> staged_pictures(menu_app::Menu& r, std::size_t count) {
    std::vector<engine::Entity> pictures;
    r.frames_until(
        [&] {
            pictures.clear();
            for (auto [e] : r.w().query<engine::Entity>().template with<Marker>()) {
                const auto kids = r.w().children(e);
                if (!kids.empty() && r.w().get<client::screens::cards::Staged>(kids[0])) pictures.push_back(kids[0]);
            }
            return pictures.size() == count;
        },
        60);
    return pictures;
}

TEST(FlowPicture, HeroSelectShowsADressedBlueModelInEveryCardOfFiveHeroes) {
    menu_app::Menu r = menu_app::open({}, width, height, fs::path(VARNHOLT_SOURCE_DIR) / "data");
    ASSERT_TRUE(r.app);
    r.frames_until([&] { return r.w().resource<engine::AssetServer>().counts().loading == 0; }, 60);
    const auto& data = r.w().resource<client::config::Game>().world->data();
    {
        auto& view = r.w().resource_mut<client::net::LobbyView>().get();
        view.heroes.clear();
        for (const auto& [key, hero] : data.heroes)
            if (view.heroes.size() < 5) view.heroes.push_back(key);
        client::net::HeroSelectView pick;
        pick.started = r.w().resource<engine::Time>().now();
        pick.seconds = 600;
        pick.lineup = {{0, "Ada", std::nullopt, false}, {1, "Bot 2", view.heroes[1], true}};
        view.hero_select = pick;
    }
    ASSERT_EQ(r.w().resource<client::net::LobbyView>().heroes.size(), 5u);
    r.w().resource_mut<engine::NextState<AppState>>()->set(AppState::HeroSelect);
    const auto pictures = staged_pictures<client::screens::lobby::HeroPick>(r, 5);
    ASSERT_EQ(pictures.size(), 5u) << "every card's stage is built";
    r.frames(20);
    auto shot = display_test::shoot(*r.app, out_dir() / "flow_hero_select.png");
    ASSERT_TRUE(shot);
    for (engine::Entity picture : pictures) {
        const ui::Rect rect = r.w().get<ui::ComputedNode>(picture)->rect();
        EXPECT_EQ(int(rect.max.x - rect.min.x), 220) << "five heroes: wide cards";
        EXPECT_GT(pixels_in(*shot, rect, blue), 20u) << "the dressed model's blue in the card at x " << rect.min.x;
    }
    r.app.reset();
}

TEST(FlowPicture, TheConnectingScreenShowsFourSeatCardsTheLocalModelBlueTheOthersInTheirColours) {
    menu_app::Menu r = menu_app::open({}, width, height, fs::path(VARNHOLT_SOURCE_DIR) / "data");
    ASSERT_TRUE(r.app);
    r.frames_until([&] { return r.w().resource<engine::AssetServer>().counts().loading == 0; }, 60);
    const auto& data = r.w().resource<client::config::Game>().world->data();
    const std::string hero = data.heroes.begin()->first;
    {
        // As the local start fills it: the player at seat 0, three bots.
        auto& info = r.w().resource_mut<client::net::MatchInfo>().get();
        info.seat = 0;
        info.lineup = {{0, "Ada", hero, false}, {1, "Bot 2", hero, true}, {2, "Bot 3", hero, true}, {3, "Bot 4", hero, true}};
    }
    r.w().resource_mut<engine::NextState<AppState>>()->set(AppState::Connecting);
    std::vector<engine::Entity> pictures;
    ASSERT_TRUE(r.frames_until(
        [&] {
            pictures.clear();
            for (auto [e, render] : r.w().query<engine::Entity, const client::screens::cards::HeroRender>())
                if (r.w().get<client::screens::cards::Staged>(e)) pictures.push_back(e);
            return pictures.size() == 4;
        },
        60));
    r.frames(20);
    auto shot = display_test::shoot(*r.app, out_dir() / "flow_connecting.png");
    ASSERT_TRUE(shot);
    auto green = [](const display_test::Px& p) { return p.g > p.r + 15 && p.g > p.b + 10 && p.g > 45; };
    auto purple = [](const display_test::Px& p) { return p.r > p.g + 15 && p.b > p.g + 15 && p.r > 40; };
    auto tan = [](const display_test::Px& p) { return p.r > p.g + 10 && p.g > p.b + 15 && p.r > 60; };
    // Every model wears some blue; the local one is dyed in it.
    std::size_t local_blue = 0, other_blue = 0;
    for (engine::Entity picture : pictures) {
        const auto& look = *r.w().get<client::screens::cards::HeroRender>(picture);
        const ui::Rect rect = r.w().get<ui::ComputedNode>(picture)->rect();
        // The team blue, not the purple: blue well over twice the red.
        const std::size_t b = pixels_in(*shot, rect, [](const display_test::Px& p) {
            return p.b > 2 * p.r + 10 && p.b > p.g + 20 && p.b > 60;
        });
        if (look.colour == "blue") local_blue = b;
        else other_blue = std::max(other_blue, b);
        if (look.colour == "green") EXPECT_GT(pixels_in(*shot, rect, green), 200u);
        if (look.colour == "purple") EXPECT_GT(pixels_in(*shot, rect, purple), 200u);
        if (look.colour == "tan") EXPECT_GT(pixels_in(*shot, rect, tan), 200u);
    }
    EXPECT_GT(local_blue, 2 * other_blue) << "the local model is dyed blue";
    std::set<std::string> colours;
    for (engine::Entity picture : pictures) colours.insert(r.w().get<client::screens::cards::HeroRender>(picture)->colour);
    EXPECT_EQ(colours, (std::set<std::string>{"blue", "green", "purple", "tan"}));
    r.app.reset();
}

}  // namespace
