// The results screen in the windowless client: built once on entering
// Results, the overview shown first, the tabs switching the sheets, and the
// footer's way back to the menu.
#include <gtest/gtest.h>

#include "../screens_helpers.h"
#include "client/ledger/ledger.h"
#include "client/screens/results/results.h"
#include "ui/text/text.h"

namespace {

using namespace screens_test;
using client::screens::results::Tab;
using client::screens::results::TabButton;
using client::screens::results::TabSheet;
using client::theme::chisel::Carve;
using client::theme::chisel::Carved;

// The map is keyed by tab number, so the comparisons below don't depend on the order in which the
// query finds the sheets. It is empty when no sheet exists, which is how the end of the test sees
// that the screen is gone.
std::map<std::uint8_t, ui::Display> holders(Client& c) {
    std::map<std::uint8_t, ui::Display> out;
    auto& w = c.app.world();
    for (auto [e, sheet, node] : w.query<engine::Entity, const TabSheet, const ui::Node>()) out[sheet.tab.sheet] = node.display;
    return out;
}

// Takes just the resting carving: ButtonOn marks the chosen tab, Button the others.
std::map<std::uint8_t, Carve> buttons(Client& c) {
    std::map<std::uint8_t, Carve> out;
    for (auto [e, button, carved] : c.app.world().query<engine::Entity, const TabButton, const Carved>())
        out[button.tab.sheet] = carved.rest;
    return out;
}

std::size_t nodes(Client& c) { return c.app.world().query<engine::Entity, const ui::Node>().count(); }

// Matches a whole text, not a part of one, and ignores the node's display, so a line in a sheet
// that is switched off still counts as shown.
bool shows_text(Client& c, const std::string& text) {
    for (auto [e, t] : c.app.world().query<engine::Entity, const ui::text::Text>())
        if (t.text == text) return true;
    return false;
}

TEST(ResultsScreen, OpensOnTheOverviewAndTheTabsSwitchTheSheets) {
    Client c;
    auto& info = c.edit<client::net::MatchInfo>();
    // The local seat is 0 and the win goes to 1, so the title must read DEFEAT. The facts go in
    // before Results is entered, because the screen takes them when it is built.
    info.seat = 0;
    info.lineup = {{0, "Ada", "aldric", false}, {1, "Bot 2", "morvath", true}};
    info.outcome = client::net::Outcome::won_by(1);
    // Entering has to put this back to 0: the first check wants sheet 0 on flex although 3 was
    // stored.
    c.edit<Tab>() = Tab{3};  // the last screen's tab
    c.enter(AppState::Results);
    c.frame();

    using D = ui::Display;
    EXPECT_EQ(holders(c), (std::map<std::uint8_t, D>{{0, D::flex}, {1, D::none}, {2, D::none}, {3, D::none}}));
    EXPECT_EQ(buttons(c), (std::map<std::uint8_t, Carve>{
                              {0, Carve::ButtonOn}, {1, Carve::Button}, {2, Carve::Button}, {3, Carve::Button}}));
    EXPECT_TRUE(shows_text(c, "DEFEAT"));
    EXPECT_TRUE(shows_text(c, "Ada (you)"));
    EXPECT_TRUE(shows_text(c, "Winner"));
    EXPECT_TRUE(shows_text(c, "No units were raised."));
    EXPECT_TRUE(shows_text(c, "No samples yet."));

    press(c, MenuButton{MenuButton::Sheet{Tab{1}}});
    c.frame();
    EXPECT_EQ(holders(c), (std::map<std::uint8_t, D>{{0, D::none}, {1, D::flex}, {2, D::none}, {3, D::none}}));
    EXPECT_EQ(buttons(c).at(1), Carve::ButtonOn);
    EXPECT_EQ(buttons(c).at(0), Carve::Button);

    // Nothing refreshes the screen: a second frame and a late result leave
    // it as built.
    const std::size_t built = nodes(c);
    // With seat 0 as the winner a refreshed title would read VICTORY, so its absence shows that
    // the old title was kept.
    c.edit<client::net::MatchInfo>().outcome = client::net::Outcome::won_by(0);
    c.frame();
    EXPECT_EQ(nodes(c), built);
    EXPECT_FALSE(shows_text(c, "VICTORY"));

    press(c, MenuButton{MenuButton::ToMenu{}});
    c.frame();
    EXPECT_EQ(c.state(), AppState::Menu);
    EXPECT_TRUE(holders(c).empty()) << "the screen goes with the state";
}

}  // namespace
