// The social rail built from the match facts: nobody before a match, the
// other seats after one (bots marked, heroes named from the data, dots by
// seat), braces in a name kept as typed; and the rail the menu builds
// after a match.
#include "client/screens/social/social.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "../screens_helpers.h"
#include "client/screens/home/home.h"
#include "ui/decoration.h"
#include "ui/text/text.h"

namespace {

using namespace screens_test;
namespace social = client::screens::social;
using protocol::game::SeatInfo;

// Gathers the texts of the whole world, not just those under the rail, so in the menu test the
// other panels' texts are in the list too.
std::vector<std::string> texts(engine::World& w) {
    std::vector<std::string> out;
    for (auto [t] : w.query<const ui::text::Text>()) out.push_back(t.text);
    return out;
}
bool has(const std::vector<std::string>& v, std::string_view s) { return std::find(v.begin(), v.end(), s) != v.end(); }

// The dots: 8 px round nodes, in spawn order.
std::vector<ui::Color> dots(engine::World& w) {
    std::vector<ui::Color> out;
    // The dots are recognised by their size and rounding alone, so another round 8 px node in the
    // rail would be counted among them.
    for (auto [n, bg] : w.query<const ui::Node, const ui::BackgroundColor>().with<ui::BorderRadius>())
        if (n.width == ui::Val::Px(8) && n.height == ui::Val::Px(8)) out.push_back(bg.color);
    return out;
}

// Builds the rail alone in a bare world, without the client. The parent is spawned directly so
// that it exists before the queued commands refer to it, and nothing of the rail can be queried
// until the queue is applied.
struct Rail {
    engine::World world;
    explicit Rail(const client::net::MatchInfo& info) {
        engine::CommandQueue queue;
        engine::Commands commands(world, queue);
        const engine::Entity parent = world.spawn(ui::Node{});
        social::rail(commands, parent, client::theme::chisel::Chisels{}, client::screens::Fonts{}, mini_game(), info, {});
        queue.apply(world);
    }
};

TEST(SocialRail, ListsTheOtherSeatsOfTheLastMatchAndNothingBeforeOne) {
    {
        Rail r{client::net::MatchInfo{}};
        const auto t = texts(r.world);
        EXPECT_TRUE(has(t, social::nobody_yet));
        EXPECT_TRUE(dots(r.world).empty());
        for (const char* heading : {"FRIENDS", "PLAYED WITH", "MISSIONS", "SOCIAL"}) EXPECT_TRUE(has(t, heading)) << heading;
    }
    client::net::MatchInfo info;
    info.seat = 1;
    // Seat 1 is the local one and must be left out. Seat 2 has no hero and seat 7 names one that
    // the data lacks, so both read "No hero". The braces in seat 2's name would be lost or fail if
    // the name were used as a format string.
    info.lineup = {SeatInfo{0, "Bot Ann", "aldric", true}, SeatInfo{1, "me", "morvath", false},
                   SeatInfo{2, "{name}", std::nullopt, false}, SeatInfo{7, "Bot Cid", "nobody", true}};
    Rail r{info};
    const auto t = texts(r.world);
    EXPECT_FALSE(has(t, social::nobody_yet));
    for (const char* line : {"Bot Ann (bot)", "Aldric", "{name}", "Bot Cid (bot)", "No hero"}) EXPECT_TRUE(has(t, line)) << line;
    EXPECT_FALSE(has(t, "me")) << "the local seat is not among the others";
    EXPECT_EQ(std::count(t.begin(), t.end(), "No hero"), 2) << "no hero, and a hero the data lacks";
    // One dot for each of the three other seats, in lineup order.
    const std::vector<ui::Color> want{social::seat_colour(0), social::seat_colour(2), social::seat_colour(3)};
    EXPECT_EQ(dots(r.world), want) << "seat 7 takes seat 3's colour";
    // If the seats shared one colour, the comparison of the dots would prove nothing about who got
    // which.
    EXPECT_NE(social::seat_colour(0), social::seat_colour(1));
}

TEST(SocialRail, TheMenuAfterAMatchShowsThatMatchsOtherPlayers) {
    Client c;
    c.frame();
    EXPECT_TRUE(has(texts(c.app.world()), social::nobody_yet));
    c.enter(AppState::InGame);
    // The facts are written during the match, before the menu is entered again, because the rail
    // is built from them at that moment.
    auto& info = c.edit<client::net::MatchInfo>();
    info.seat = 0;
    info.lineup = {SeatInfo{0, "me", "aldric", false}, SeatInfo{1, "B1", "aldric", true},
                   SeatInfo{2, "B2", "morvath", true}, SeatInfo{3, "B3", "aldric", true}};
    c.enter(AppState::Menu);
    c.frame();
    const auto t = texts(c.app.world());
    EXPECT_FALSE(has(t, social::nobody_yet));
    for (const char* line : {"B1 (bot)", "B2 (bot)", "B3 (bot)"}) EXPECT_TRUE(has(t, line)) << line;
    // Sums the children over all the rails found, so a panel left from the first visit to the menu
    // would make this 2.
    std::size_t rails = 0;
    for (auto [rail, children] : c.app.world().query<const client::screens::home::SocialRail, const engine::Children>())
        rails += children.entities.size();
    EXPECT_EQ(rails, 1u) << "one panel in the rail";
}

}  // namespace
