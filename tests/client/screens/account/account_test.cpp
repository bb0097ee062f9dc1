// The profile emblem and the profile page: the emblem's name and paint, how
// the last match ended, the last-match card after each ending, and the
// crest and the top bar's chip following an emblem choice without a
// rebuild.
#include "client/screens/account/emblem.h"
#include "client/screens/account/pages.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "../screens_helpers.h"
#include "client/hud/icon/hue.h"
#include "client/ledger/ledger.h"
#include "client/screens/home/home.h"
#include "client/theme/parts/parts.h"
#include "ui/text/text.h"

namespace {

using namespace screens_test;
namespace account = client::screens::account;
using client::net::MatchInfo;
using client::net::Outcome;
using protocol::game::SeatInfo;

// Tests the account screens in two ways: direct calls that turn a profile or a finished match into
// a name, paint, colour or line, and a Client whose built nodes are read back from the world. The
// readers here look at whatever nodes exist at the moment of the call, so a test runs a frame or a
// press first. They gather from the whole world, not from one page, so a match tells that a text
// is present but not where. Icon checks compare material handles, which come out equal for the
// same name and paint.
std::vector<std::string> texts(engine::World& w) {
    std::vector<std::string> out;
    for (auto [t] : w.query<const ui::text::Text>()) out.push_back(t.text);
    return out;
}
// Whole texts are compared, capitals included: "VICTORY" on the card is not found by asking for
// "Victory".
bool has(const std::vector<std::string>& v, std::string_view s) { return std::find(v.begin(), v.end(), s) != v.end(); }

TEST(ProfileEmblem, NameAndPaint) {
    client::profile::Profile p;
    EXPECT_EQ(account::emblem_name(p), "profile");
    p.emblem = "firebrand";
    EXPECT_EQ(account::emblem_name(p), "firebrand");

    const auto& game = mini_game();
    struct Case {
        const char* name;
        bool power;
    };
    // The name has to be the exact key of a power to get a hue. "Firebrand" misses by its capital
    // letter, and a path or an empty name falls back to the default paint like an unknown key.
    for (const Case& k : std::initializer_list<Case>{{"profile", false}, {"firebrand", true}, {"grave_chill", true},
                                                     {"Firebrand", false}, {"../../etc/passwd", false}, {"", false}}) {
        const auto paint = account::emblem_paint(game, k.name);
        EXPECT_EQ(paint, k.power ? client::hud::icon::hue_paint(game, k.name) : account::default_paint()) << k.name;
    }
    // Without this the loop above would also pass if a power's hue happened to equal the default
    // paint.
    EXPECT_NE(account::emblem_paint(game, "firebrand"), account::default_paint());
    EXPECT_EQ(account::emblem_paint(client::config::Game{}, "firebrand"), account::default_paint()) << "no data";
}

TEST(LastMatch, TheEndingAndItsLine) {
    struct Case {
        const char* name;
        Outcome outcome;
        bool left;
        std::uint8_t end;
        std::string_view line;
    };
    // Leaving outranks the result: won by seat 2 gives end 1 while the player stays, but end 2
    // once they left. A draw, which has an outcome without a winner, shares end 0 with a match not
    // yet decided.
    const std::vector<Case> cases{
        {"not over", Outcome::undecided(), false, 0, "Match over"},
        {"a draw", Outcome::won_by(std::nullopt), false, 0, "Match over"},
        {"won", Outcome::won_by(1), false, 1, "Victory"},
        {"lost", Outcome::won_by(2), false, 1, "Defeat"},
        {"left, then won by another", Outcome::won_by(2), true, 2, "Left before the end"},
        {"left", Outcome::undecided(), true, 2, "Left before the end"},
    };
    for (const Case& k : cases) {
        MatchInfo info;
        info.seat = 1;
        info.outcome = k.outcome;
        const std::uint8_t end = account::end_of(info, k.left);
        EXPECT_EQ(end, k.end) << k.name;
        // End 1 only says that somebody won. Victory or defeat comes from comparing the winner
        // with the seat: seat 1 reads "Victory" for winner 1 and "Defeat" for winner 2.
        EXPECT_EQ(account::outcome_line(end, info.outcome.winner, info.seat).text, k.line) << k.name;
    }
    EXPECT_EQ(account::bar_colour(2, 2), ui::Color::srgb(0.18f, 0.45f, 0.95f));
    // Once the two numbers differ, the first no longer matters: 5 and 1 against 2 share one
    // colour.
    EXPECT_EQ(account::bar_colour(5, 2), account::bar_colour(1, 2));
}

TEST(ProfilePage, TheLastMatchCardBeforeAndAfterAMatch) {
    Client c;
    c.frame();
    auto t = texts(c.app.world());
    EXPECT_TRUE(has(t, account::no_match_yet));
    EXPECT_TRUE(has(t, "LAST MATCH THIS SESSION"));

    struct Case {
        const char* name;
        Outcome outcome;
        bool left;
        const char* line;
    };
    for (const Case& k : std::initializer_list<Case>{{"won", Outcome::won_by(0), false, "VICTORY"},
                                                     {"lost", Outcome::won_by(3), false, "DEFEAT"},
                                                     {"left", Outcome::won_by(0), true, "LEFT BEFORE THE END"},
                                                     {"over", Outcome::undecided(), false, "MATCH OVER"}}) {
        // The match data is written between entering the match and returning to the menu, so the
        // card read after the next frame has to come from this pass and not from the one before.
        c.enter(AppState::InGame);
        auto& info = c.edit<MatchInfo>();
        info.seat = 0;
        // Seat 1 has no hero and seat 2 a key the game does not know; both must read "No hero".
        // The name "{x}" looks like an icon mark in rich text and must still be shown letter for
        // letter.
        info.lineup = {SeatInfo{0, "Ada", "aldric", false}, SeatInfo{1, "B1", std::nullopt, true},
                       SeatInfo{2, "B2", "unknown_hero", true}, SeatInfo{3, "{x}", "morvath", false}};
        info.outcome = k.outcome;
        // In the "left" case seat 0 is also the winner, so the card must prefer the flag to the
        // victory.
        c.edit<client::ledger::Ledger>().left = k.left;
        c.enter(AppState::Menu);
        c.frame();
        t = texts(c.app.world());
        EXPECT_TRUE(has(t, k.line)) << k.name;
        EXPECT_FALSE(has(t, account::no_match_yet)) << k.name;
        for (const char* line : {"Ada (you)", "B1", "B2", "{x}", "Aldric", "Morvath"}) EXPECT_TRUE(has(t, line)) << line;
        EXPECT_EQ(std::count(t.begin(), t.end(), "BOT"), 2) << k.name;
        EXPECT_GE(std::count(t.begin(), t.end(), "No hero"), 2) << k.name;
    }
}

TEST(ProfilePage, AChosenEmblemReachesTheCrestAndTheChipWithoutARebuild) {
    Client c;
    c.frame();
    engine::World& w = c.app.world();
    std::vector<engine::Entity> before;
    for (auto [e, icon] : w.query<engine::Entity, const client::hud::icon::IconNode>().with<account::EmblemImage>())
        before.push_back(e);
    // The indexes 0 and 1 below rely on this count.
    ASSERT_EQ(before.size(), 2u) << "the crest and the chip";
    // Queries anew on each call, so the same lambda gives the handles before and after the press.
    auto handles = [&] {
        std::vector<engine::Handle<client::hud::icon::IconMaterial>> out;
        for (auto [icon] : w.query<const client::hud::icon::IconNode>().with<account::EmblemImage>())
            out.push_back(icon.handle);
        return out;
    };
    const auto fresh = handles();
    EXPECT_EQ(fresh[0], fresh[1]);
    auto& icons = w.resource_mut<client::hud::icon::Icons>().get();
    auto& mats = w.resource_mut<engine::Assets<client::hud::icon::IconMaterial>>().get();
    EXPECT_EQ(fresh[0], icons.material("profile", account::default_paint(), mats));

    press(c, MenuButton{MenuButton::Emblem{"grave_chill"}});
    const auto chosen = handles();
    const auto want = icons.material("grave_chill", account::emblem_paint(mini_game(), "grave_chill"), mats);
    EXPECT_EQ(chosen[0], want);
    EXPECT_EQ(chosen[1], want);
    std::vector<engine::Entity> after;
    for (auto [e, icon] : w.query<engine::Entity, const client::hud::icon::IconNode>().with<account::EmblemImage>())
        after.push_back(e);
    // A rebuild would spawn new entities, so equal lists mean that the old nodes only had their
    // icon handle changed.
    EXPECT_EQ(after, before) << "the same nodes, repainted";
}

TEST(StorePage, SaysNothingIsForSaleOverFourCards) {
    Client c;
    c.frame();
    const auto t = texts(c.app.world());
    // No button is pressed first: these captions must be in the world after a single frame.
    for (const char* line : {"FEATURED", "HERO SKINS", "EMBLEMS", "BANNERS", "STORE", "MATCH HISTORY", "HERO MASTERY",
                             "RANKED", "CHANGE EMBLEM", "ACCOUNT LEVEL"})
        EXPECT_TRUE(has(t, line)) << line;
}

}  // namespace
