// The pause menu over the battle: rebuilt from GameMenu alone, the menu
// pane by itself or with the settings pane, the settings button's label
// following the flag, and no overlay left for the next match however the
// last one was left.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/screens/pause.h"
#include "client/screens/pause/overlay.h"
#include "ui/node.h"
#include "screens_helpers.h"

namespace {

using namespace screens_test;
using client::screens::pause::GameMenu;
using client::screens::pause::GameMenuRoot;
using B = MenuButton;

// Each test enters a battle, opens the menu by writing GameMenu and runs a frame, then reads the
// overlay back out of the world. Overlays are found by their GameMenuRoot tag, panes are counted
// as the root's direct children, and the label is read from the toggle button's own text child.
engine::World& world(Client& c) { return c.app.world(); }

std::vector<engine::Entity> roots(Client& c) {
    std::vector<engine::Entity> out;
    for (auto [e] : world(c).query<engine::Entity>().with<GameMenuRoot>()) out.push_back(e);
    return out;
}

// The label of the button that flips the settings.
std::string settings_label(Client& c) {
    for (auto [e, b] : world(c).query<engine::Entity, const MenuButton>()) {
        if (!std::holds_alternative<B::ToggleSettings>(b.value)) continue;
        for (engine::Entity k : world(c).children(e))
            if (const auto* t = world(c).get<ui::text::Text>(k)) return t->text;
    }
    return "";
}

TEST(PauseMenu, OpeningShowsOneDarkInteractiveOverlayWithTheMenuPaneAlone) {
    Client c;
    c.enter(AppState::InGame);
    EXPECT_TRUE(roots(c).empty());
    // The first flag opens the menu, the second adds the settings pane; a default GameMenu{} is
    // closed with both off.
    c.edit<GameMenu>() = GameMenu{true, false};
    c.frame();
    const auto r = roots(c);
    ASSERT_EQ(r.size(), 1u);
    const engine::World& w = world(c);
    EXPECT_EQ(w.get<ui::GlobalZIndex>(r[0])->value, 60);
    EXPECT_NE(w.get<ui::Interaction>(r[0]), nullptr);
    const ui::Color veil = w.get<ui::BackgroundColor>(r[0])->color;
    EXPECT_FLOAT_EQ(veil.a, 0.6f);
    // The sum stands in for three checks: with no negative channel it is zero only for black, so
    // the veil darkens the battle without tinting it.
    EXPECT_FLOAT_EQ(veil.r + veil.g + veil.b, 0.0f);
    EXPECT_EQ(w.children(r[0]).size(), 1u);
    EXPECT_EQ(settings_label(c), "SETTINGS");
    std::size_t buttons = 0;
    // This counts the MenuButtons of the whole world, not just the overlay's, and the check is a
    // lower bound, so adding a button keeps it passing.
    for (auto [b] : world(c).query<const MenuButton>()) {
        (void)b;
        ++buttons;
    }
    EXPECT_GE(buttons, 4u);
}

TEST(PauseMenu, SettingsTwiceReturnsToOnePaneAndTheLabelReadsSettingsAgain) {
    Client c;
    c.enter(AppState::InGame);
    c.edit<GameMenu>() = GameMenu{true, false};
    c.frame();
    press(c, B{B::ToggleSettings{}});
    // The roots are queried again after each press, because a changed flag rebuilds the overlay
    // and an entity id kept from before may be gone.
    ASSERT_EQ(roots(c).size(), 1u);
    EXPECT_EQ(world(c).children(roots(c)[0]).size(), 2u);
    EXPECT_EQ(settings_label(c), "HIDE SETTINGS");
    press(c, B{B::ToggleSettings{}});
    ASSERT_EQ(roots(c).size(), 1u);
    EXPECT_EQ(world(c).children(roots(c)[0]).size(), 1u);
    EXPECT_EQ(settings_label(c), "SETTINGS");
    press(c, B{B::Resume{}});
    EXPECT_TRUE(roots(c).empty());
    EXPECT_EQ(c.get<GameMenu>(), GameMenu{});
}

TEST(PauseMenu, AnUnchangedMenuIsNotRebuilt) {
    Client c;
    c.enter(AppState::InGame);
    c.edit<GameMenu>() = GameMenu{true, false};
    c.frame();
    const auto first = roots(c);
    c.frame();
    c.frame();
    // Comparing entity ids, not just counts, is what tells a kept overlay from one torn down and
    // spawned again.
    EXPECT_EQ(roots(c), first);
}

TEST(PauseMenu, LeavingTheMatchThroughTheWatchdogWithTheMenuOpenLeavesNoOverlayNextMatch) {
    Client c;
    c.enter(AppState::InGame);
    c.edit<GameMenu>() = GameMenu{true, true};
    c.frame();
    ASSERT_EQ(roots(c).size(), 1u);
    c.edit<client::net::MatchInfo>().outcome = client::net::Outcome::won_by(0);
    // The decided outcome alone has to end the battle, with no button pressed: up to 40 frames of
    // 100 ms give it 4 seconds of test time, and the loop stops as soon as the state changes.
    for (int i = 0; i < 40 && c.state() == AppState::InGame; ++i) c.frame(100ms);
    EXPECT_EQ(c.state(), AppState::Results);
    c.frame();
    EXPECT_TRUE(roots(c).empty());
    EXPECT_EQ(c.get<GameMenu>(), GameMenu{});
    // The old outcome is wiped before the second match, or it would still count as decided there.
    c.edit<client::net::MatchInfo>() = {};
    c.enter(AppState::InGame);
    c.frame();
    EXPECT_TRUE(roots(c).empty());
}

}  // namespace
