// The online tour in the windowless client on the real clock, against the
// test lobby and a match server on the loopback: the search, the found
// match accepted with the prompt's own button, the hero select and its
// pick, the loading and the match; a renderer that reports every picture
// written; the run ends with success once the six pictures are in.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <random>
#include <thread>

#include "client/args.h"
#include "client/assembly.h"
#include "client/capture/plugin.h"
#include "client/capture/tour.h"
#include "client/load_game.h"
#include "client/net/game_link.h"
#include "client/states/app_state.h"
#include "client/windowless.h"
#include "engine/state.h"
#include "netclient/lobby/match_server.h"
#include "netclient/lobby/test_lobby.h"
#include "protocol/ticket.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using client::capture::Tour;
using client::states::AppState;
using R = protocol::lobby::ClientRequest;
using Clock = std::chrono::steady_clock;

template <class T>
const T* as(const std::optional<R>& r) {
    return r ? std::get_if<T>(&r->value) : nullptr;
}

TEST(CaptureOnlineTour, TheLobbyRoadToTheMatchGivesItsSixPicturesAndSucceeds) {
    // The match server plays the default data, so the client loads it too.
    auto g = client::load_game(fs::path(VARNHOLT_SOURCE_DIR) / "data", {});
    ASSERT_TRUE(g) << g.error();
    std::random_device rd;
    const fs::path dir = fs::temp_directory_path() / ("varnholt-online-" + std::to_string(rd()));
    test_lobby::TestLobby lobby;

    auto cl = client::Args().parse({"--capture", dir.string(), "--capture-online", "--lobby", lobby.url(), "--name",
                                    "Ada", "--hero", "aldric"},
                                   [](std::string_view) -> std::optional<std::string> { return std::nullopt; });
    ASSERT_TRUE(cl);
    engine::App app;
    client::Startup s;
    s.game = *g;
    s.launch = client::config::from_command_line(*cl);
    client::Assembly parts = client::windowless_parts();
    parts.plugins["CapturePlugin"] = [](engine::App& a) { a.add_plugin(client::capture::CapturePlugin{}); };
    client::assemble(app, std::move(s), parts);
    auto& w = app.world();
    auto state = [&] { return w.resource<engine::State<AppState>>().get(); };
    auto tour = [&]() -> const Tour& { return w.resource<Tour>(); };

    // Frames of about 4 ms; the stand-in renderer reports each picture
    // ordered as written.
    std::optional<engine::AppExit> exit;
    auto until = [&](const std::function<bool()>& done, std::chrono::seconds limit) {
        const auto end = Clock::now() + limit;
        while (Clock::now() < end) {
            app.update();
            if (w.has<Tour>())
                for (const fs::path& p : std::vector<fs::path>(tour().outputs.pending()))
                    w.trigger(::render::ScreenshotDone{p, true, 4, 4, p.string()});
            const auto& exits = w.resource<engine::Messages<engine::AppExit>>();
            if (!exit && exits.size() > 0) exit = exits.at(exits.oldest());
            if (done()) return true;
            std::this_thread::sleep_for(4ms);
        }
        return false;
    };
    std::optional<R> request;
    auto next = [&](std::chrono::seconds limit) {
        request.reset();
        until([&] { return (request = lobby.next_request(1ms)).has_value(); }, limit);
        return request;
    };

    app.update();  // start-up
    ASSERT_TRUE(w.has<Tour>());
    ASSERT_NE(as<R::Hello>(next(5s)), nullptr);
    lobby.send_text(R"({"type":"welcome","heroes":["aldric","morvath"],"player":"0123456789abcdef0123456789abcdef"})");
    ASSERT_NE(as<R::Queue>(next(5s)), nullptr);
    lobby.send_text(R"({"type":"queued"})");
    // The search is pictured 12 s after it began; then a match is found.
    ASSERT_TRUE(until([&] { return tour().step == 2; }, 20s));
    EXPECT_EQ(tour().written, std::set<std::string>{"11-queue"});
    lobby.send_text(R"({"type":"found","seconds":10.0,"humans":1})");
    // The tour presses the prompt's accept button.
    ASSERT_NE(as<R::Accept>(next(10s)), nullptr);
    ASSERT_TRUE(until([&] { return tour().step == 5; }, 10s));
    lobby.send_text(
        R"({"type":"hero_select","seconds":20.0,"seat":0,"lineup":[{"seat":0,"name":"Ada","hero":null,"bot":false}]})");
    const auto pick = next(10s);
    ASSERT_NE(as<R::Pick>(pick), nullptr);
    EXPECT_EQ(as<R::Pick>(pick)->hero, "aldric");
    EXPECT_TRUE(tour().written.count("13-hero-select"));

    const std::vector<protocol::game::SeatInfo> lineup{{0, "Ada", "aldric", false},
                                                       {1, "Bot 2", "morvath", true},
                                                       {2, "Bot 3", "aldric", true},
                                                       {3, "Bot 4", "morvath", true}};
    test_lobby::MatchServer server(7, lineup);
    ASSERT_EQ(server.error(), "");
    const auto token = protocol::ticket::token_to_text(server.token(0, 99));
    ASSERT_TRUE(token);
    lobby.send_text(R"({"type":"connect","match_id":7,"seat":0,"server":"","token":")" + *token +
                    R"(","lineup":[{"seat":0,"name":"Ada","hero":"aldric","bot":false}]})");
    ASSERT_TRUE(until([&] { return state() == AppState::InGame; }, 20s));
    ASSERT_TRUE(until([&] { return exit.has_value(); }, 20s));
    EXPECT_EQ(exit, engine::AppExit::success());
    EXPECT_EQ(tour().written, (std::set<std::string>{"11-queue", "12-match-found", "12b-accepted", "13-hero-select",
                                                     "14-loading", "15-in-game"}));
    EXPECT_TRUE(client::capture::missing(tour()).empty());
    // The client leaves the match server to end.
    w.remove_resource<client::net::GameLink>();
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace
