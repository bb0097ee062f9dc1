// The whole windowed client in a real window under a virtual display, as a
// new player meets it: it opens in its menu (the top bar, the logo, the
// backdrop around the pages), Play shows the two mode tiles with the chosen
// one lit, and clicks on Practice and Confirm reach the match; Quit asks for
// a clean exit; --local reaches the match without a click. Pictures are
// judged loosely and kept in the test's output folder.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "client/screens/controls/controls.h"
#include "client/screens/home/page.h"
#include "client/screens/modes/modes.h"
#include "menu_app.h"

namespace {

using namespace menu_app;

TEST(MenuPicture, TheFrontPageThenPlayShowsTheModesAndPracticeConfirmReachesTheMatch) {
    Menu m = open();
    ASSERT_TRUE(m.app);
    m.settle();
    EXPECT_EQ(m.state(), AppState::Menu);
    const fs::path dir = VARNHOLT_TEST_OUTPUT;
    fs::create_directories(dir);
    auto front = display_test::shoot(*m.app, dir / "menu_front.png");
    ASSERT_TRUE(front);
    ASSERT_EQ(front->width, width);

    // The top bar: a dark teal band in the upper tenth with a gold rim.
    const Rgb band = mean_px(*front, 700, 35, 1000, 60);
    EXPECT_GT(band.g, band.r) << "teal";
    EXPECT_GT(band.b, band.r) << "teal";
    EXPECT_LT(band.luma(), 90) << "dark";
    Rgb rim{0, 0, 0};
    for (int y = 8; y < 16; ++y) {
        const Rgb row = mean_px(*front, 700, y, 1000, y + 1);
        if (row.luma() > rim.luma()) rim = row;
    }
    EXPECT_GT(rim.r, rim.b + 15) << "a golden rim above the band";
    EXPECT_GT(rim.luma(), band.luma() + 20);
    // The logo, bright pale gold at the bar's left.
    EXPECT_GT(brightest(*front, 30, 25, 220, 75), 170);
    // The backdrop around the pages: lit, never the bare clear colour.
    const Rgb around = mean_px(*front, 20, 120, 400, 200);
    EXPECT_GT(std::abs(around.r - 10) + std::abs(around.g - 15) + std::abs(around.b - 26), 20)
        << "the backdrop shows between the bar and the pages";

    // Play: the modes page with Free for all lit.
    const engine::Entity play = first_with<client::screens::controls::SearchCrystal>(m.w());
    ASSERT_FALSE(play.is_null());
    m.click(play);
    EXPECT_EQ(m.w().resource<client::screens::home::Page>(), client::screens::home::Page::Modes);
    auto modes = display_test::shoot(*m.app, dir / "menu_modes.png");
    ASSERT_TRUE(modes);
    using client::screens::modes::Mode;
    using client::screens::modes::ModeTile;
    const engine::Entity ffa = first_with<ModeTile>(m.w(), [](const ModeTile& t) { return t.mode == Mode::FreeForAll; });
    const engine::Entity practice = first_with<ModeTile>(m.w(), [](const ModeTile& t) { return t.mode == Mode::Practice; });
    ASSERT_FALSE(ffa.is_null() || practice.is_null());
    EXPECT_GT(rect_of(*modes, m.w(), ffa).luma(), rect_of(*modes, m.w(), practice).luma() + 3)
        << "the chosen tile is the brighter";

    // Practice, then Confirm: the match.
    m.click(practice);
    EXPECT_EQ(m.w().resource<Mode>(), Mode::Practice);
    const engine::Entity confirm = first_with<client::screens::MenuButton>(
        m.w(), [](const client::screens::MenuButton& b) {
            return std::holds_alternative<client::screens::MenuButton::Start>(b.value);
        });
    ASSERT_FALSE(confirm.is_null());
    m.click(confirm);
    EXPECT_TRUE(m.frames_until([&] { return m.state() == AppState::InGame; }, 20)) << "no match after Confirm";
    m.app.reset();
    fs::remove_all(m.profile);
}

TEST(MenuPicture, QuitAsksForASuccessfulExitAndLocalGoesStraightToTheMatch) {
    {
        Menu m = open();
        ASSERT_TRUE(m.app);
        m.settle();
        const engine::Entity quit = first_with<client::screens::MenuButton>(
            m.w(), [](const client::screens::MenuButton& b) {
                return std::holds_alternative<client::screens::MenuButton::Quit>(b.value);
            });
        ASSERT_FALSE(quit.is_null());
        // The exits asked for, read after every frame as the runner does.
        std::uint64_t cursor = m.w().resource<engine::Messages<engine::AppExit>>().next_sequence();
        std::vector<engine::AppExit> exits;
        m.after_frame = [&] {
            engine::MessageReader<engine::AppExit> read(&m.w().resource<engine::Messages<engine::AppExit>>(), &cursor);
            while (const engine::AppExit* e = read.next()) exits.push_back(*e);
        };
        m.click(quit);
        m.after_frame = nullptr;
        ASSERT_EQ(exits.size(), 1u);
        EXPECT_TRUE(exits[0].is_success());
        m.app.reset();
        fs::remove_all(m.profile);
    }
    Menu m = open({"--local"});
    ASSERT_TRUE(m.app);
    EXPECT_TRUE(m.frames_until([&] { return m.state() == AppState::InGame; }, 20)) << "--local reached no match";
    m.app.reset();
    fs::remove_all(m.profile);
}

}  // namespace
