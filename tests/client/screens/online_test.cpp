// The menu's road online, pressed as a player would: Play, then Confirm on
// the free-for-all tile, greets the test lobby and reaches the hero select;
// with nothing listening the modes page says the lobby could not be
// reached within a second, the crystal rests and Practice still starts a
// match.
#include <gtest/gtest.h>

#include <thread>

#include "../../netclient/lobby/test_lobby.h"
#include "client/screens/controls/controls.h"
#include "client/screens/home/page.h"
#include "client/screens/modes/modes.h"
#include "client/standin.h"
#include "screens_helpers.h"
#include "ui/ui.h"

namespace {

using namespace screens_test;
using client::screens::home::Page;
using client::screens::modes::Mode;
using R = protocol::lobby::ClientRequest;
using B = MenuButton;

// Frames on the test's clock until the condition holds or the real time is up.
template <class Pred>
bool until(Client& c, Pred done, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        c.frame();
        if (done()) return true;
        std::this_thread::sleep_for(2ms);
    }
    return false;
}

std::string notice_line(Client& c) {
    for (auto [text, n] : c.app.world().query<const ui::text::Text, const client::screens::modes::Notice>())
        return text.text;
    return "none";
}

TEST(MenuOnline, PlayThenConfirmReachesTheHeroSelect) {
    test_lobby::TestLobby lobby;
    client::config::Launch launch;
    launch.lobby = lobby.url();
    launch.name = "Ada";
    Client c(launch);
    press(c, B{B::Play{}});
    EXPECT_EQ(c.get<Page>(), Page::Modes);
    press(c, B{B::Start{}});
    const auto hello = lobby.next_request();
    ASSERT_TRUE(hello && std::holds_alternative<R::Hello>(hello->value));
    EXPECT_EQ(std::get<R::Hello>(hello->value).name, "Ada");
    lobby.send_text(R"({"type":"welcome","heroes":["aldric"],"player":"0123456789abcdef0123456789abcdef"})");
    std::optional<R> queue;
    ASSERT_TRUE(until(c, [&] { return (queue = lobby.next_request(1ms)).has_value(); }, 5000ms));
    EXPECT_TRUE(std::holds_alternative<R::Queue>(queue->value));
    lobby.send_text(R"({"type":"queued"})");
    lobby.send_text(R"({"type":"hero_select","seconds":20.0,"seat":0,"lineup":[{"seat":0,"name":"Ada","hero":"aldric","bot":false}]})");
    EXPECT_TRUE(until(c, [&] { return c.state() == AppState::HeroSelect; }, 5000ms));
}

TEST(MenuOnline, WithNoLobbyTheModesPageSaysSoAndPracticeStillStarts) {
    // A loopback port nothing listens on: bound, then closed again.
    std::uint16_t port = 0;
    {
        test_lobby::TestLobby gone;
        port = gone.port();
    }
    client::config::Launch launch;
    launch.lobby = "ws://127.0.0.1:" + std::to_string(port) + "/play";
    launch.hero = "aldric";
    Client c(launch);
    c.edit<client::standin::Standin>().started = true;
    press(c, B{B::Play{}});
    press(c, B{B::Start{}});
    ASSERT_TRUE(until(c, [&] { return notice_line(c).rfind("Could not reach the lobby: ", 0) == 0; }, 1000ms))
        << notice_line(c);
    EXPECT_FALSE(c.get<client::net::LobbyView>().queued_since) << "the search is over";
    for (int i = 0; i < 300; ++i) c.frame();
    for (auto [crystal] : c.app.world().query<const client::screens::controls::SearchCrystal>()) {
        EXPECT_NEAR(crystal.fill, 0.0f, 1e-3f);
        EXPECT_NEAR(crystal.intensity, 0.18f, 1e-3f);
    }

    press(c, B{B::Mode{Mode::Practice}});
    press(c, B{B::Start{}});
    c.frame();
    EXPECT_EQ(c.state(), AppState::Connecting);
    EXPECT_TRUE(c.has<client::net::GameLink>());
}

}  // namespace
