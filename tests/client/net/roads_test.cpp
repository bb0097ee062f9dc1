// The windowless client over real loopback sockets and the real clock: a
// local match against three bots from the menu to the results, and the
// online road through the test lobby to a game server, with a dropped
// connection and a rejoin, a kick and an unreadable token.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <mutex>
#include <thread>

#include "client/ledger/ledger.h"
#include "client/net/local.h"
#include "client/screens/play_online.h"
#include "client/standin.h"
#include "logging/logging.h"
#include "net_fixture.h"
#include "netclient/lobby/test_lobby.h"
#include "netcode/crypto.h"
#include "protocol/ticket.h"
#include "server/net/net_server.h"
#include "server/session.h"

namespace {

using namespace net_test;
using client::ledger::Ledger;
using client::net::MatchInfo;
using Clock = std::chrono::steady_clock;
using R = protocol::lobby::ClientRequest;

client::config::Game short_game() {
    const std::vector<std::filesystem::path> overrides{std::filesystem::path(VARNHOLT_FIXTURES) / "short_match.toml"};
    auto g = client::load_game(mini, overrides);
    if (!g) throw std::runtime_error(g.error());
    return *std::move(g);
}

// The client on the real clock; the states it entered and when, as the
// stand-in logged them.
struct RealClient {
    explicit RealClient(client::config::Launch launch, client::config::Game g = short_game()) {
        client::build_windowless(app, std::move(g), std::move(launch), {});
    }
    AppState state() { return app.world().resource<engine::State<AppState>>().get(); }
    // Frames of about 4 ms until `done` holds; false after `limit`.
    bool until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
        const auto end = Clock::now() + limit;
        while (Clock::now() < end) {
            app.update();
            if (done()) return true;
            std::this_thread::sleep_for(4ms);
        }
        return false;
    }
    std::vector<logging::Record> entries() const {
        std::vector<logging::Record> out;
        for (const auto& r : log.records())
            if (r.target == "client::standin" && r.message.rfind("entered ", 0) == 0) out.push_back(r);
        return out;
    }
    std::vector<std::string> order() const {
        std::vector<std::string> out;
        for (const auto& r : entries()) out.push_back(r.message.substr(8));
        return out;
    }
    std::string timeline() const {
        std::string out;
        for (const auto& r : entries()) out += "  at " + r.field("at_s") + " s  " + r.message.substr(8) + "\n";
        return out;
    }
    template <class T>
    const T& get() {
        return app.world().resource<T>();
    }

    logging::Capture log;
    engine::App app;
};

// A whole match against the real clock: the unoptimised sanitizer build
// cannot keep this pace, so the match outlasts any fair limit there; the
// optimised build runs it. The idle seat usually falls within five match
// minutes, but the bots sometimes leave it standing for ten or more, so the
// match runs at twenty times real time to end inside the limit.
TEST(LocalRoad, MenuToResultsAgainstThreeBots) {
#ifndef NDEBUG
    GTEST_SKIP() << "runs in the optimised build";
#endif
    client::config::Launch launch;
    launch.local = true;
    launch.seat = 0;
    launch.name = "Ada";
    launch.hero = "aldric";
    launch.speed = 20.0f;
    // The stand-in plays the seat, as in a run a program drives.
    launch.unattended = true;
    const std::size_t servers = client::net::local::running_servers();
    RealClient c(launch);
    const bool over = c.until([&] { return c.state() == AppState::Results; }, 50s);
    std::printf("states entered:\n%s", c.timeline().c_str());
    std::printf("ledger:\n%s", client::ledger::tally(c.get<Ledger>()).c_str());
    ASSERT_TRUE(over) << "no result in time";

    EXPECT_EQ(c.order(), (std::vector<std::string>{"Menu", "Connecting", "InGame", "Results"}));
    EXPECT_TRUE(c.get<MatchInfo>().outcome.decided);
    EXPECT_TRUE(c.get<MatchInfo>().joined);
    EXPECT_EQ(c.get<MatchInfo>().match_id, 1u);
    const Ledger& l = c.get<Ledger>();
    EXPECT_TRUE(l.started);
    EXPECT_TRUE(l.finished);
    EXPECT_GT(l.total_spawned(), 0u);
    EXPECT_TRUE(l.observed);
    EXPECT_GT(l.samples.size(), 1u);

    // The results screen stays until the player leaves it; the server thread
    // says the match is over once its linger has passed.
    EXPECT_TRUE(c.until([&] { return client::net::local::running_servers() == servers; }, 10s));
    EXPECT_EQ(c.state(), AppState::Results);
    EXPECT_EQ(c.get<engine::Messages<engine::AppExit>>().size(), 0u);
    std::vector<logging::Record> over_lines;
    for (const auto& r : c.log.at(logging::Level::info, "client::net::local"))
        if (r.message == "local match over") over_lines.push_back(r);
    ASSERT_EQ(over_lines.size(), 1u);
    const auto winner = c.get<MatchInfo>().outcome.winner;
    EXPECT_EQ(over_lines[0].field("winner"), winner ? std::to_string(static_cast<unsigned>(*winner)) : "none");
}

// A game server for the online road: the session on a thread of its own,
// ticking in real time while a client is connected (no loading wait), which the
// test can tell to drop its clients.
class GameServer {
public:
    static constexpr std::uint64_t match_id = 77;

    explicit GameServer(const client::config::Game& g) : key_(netcode::crypto::random_key()) {
        auto net = server::net::NetServer::bind(netcode::Address::v4(127, 0, 0, 1, 0), std::nullopt, key_, 4);
        if (!net) throw std::runtime_error(net.error().message());
        net_ = std::move(*net);
        server::session::Lineup lineup{{{0, "Ada", "aldric", false},
                                        {1, "Bot 2", "morvath", true},
                                        {2, "Bot 3", "aldric", true},
                                        {3, "Bot 4", "morvath", true}},
                                       match_id,
                                       5};
        auto session = server::session::Session::create(g.world->data(), lineup, 1);
        if (!session) throw std::runtime_error(session.error().message());
        session_.emplace(std::move(*session));
        thread_ = std::thread([this] { loop(); });
    }
    ~GameServer() {
        stop_ = true;
        thread_.join();
    }

    std::string token(std::uint64_t match, std::uint8_t seat) {
        auto made = protocol::ticket::seat_token({net_->address(), match, seat, netcode::crypto::random_u64(), 60, 5}, key_);
        return *protocol::ticket::token_to_text(*made);
    }
    void drop() { drop_ = true; }
    int joins() const { return joins_; }

private:
    void loop() {
        auto last = Clock::now();
        double due = 0;
        while (!stop_) {
            const auto now = Clock::now();
            const double dt = std::chrono::duration<double>(now - last).count();
            last = now;
            std::vector<server::session::Outgoing> out;
            auto append = [&](std::vector<server::session::Outgoing> more) {
                out.insert(out.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
            };
            if (auto events = net_->update(dt)) {
                for (auto& e : *events) {
                    if (auto* c = std::get_if<server::net::NetEvent::Connected>(&e.value)) {
                        clients_.push_back(c->client);
                        ++joins_;
                        append(session_->join(c->client, c->ticket));
                    } else if (auto* d = std::get_if<server::net::NetEvent::Disconnected>(&e.value)) {
                        session_->leave(d->client);
                        std::erase(clients_, d->client);
                    } else if (auto* m = std::get_if<server::net::NetEvent::Message>(&e.value)) {
                        append(session_->receive(m->client, m->bytes));
                    }
                }
            }
            if (drop_.exchange(false))
                for (auto c : clients_) out.push_back({server::session::Outgoing::Disconnect{c}});
            due += dt;
            for (int n = 0; due >= 0.05 && n < 4; ++n) {
                due -= 0.05;
                if (!clients_.empty()) append(session_->step());
            }
            net_->send(out);
            net_->flush();
            std::this_thread::sleep_for(4ms);
        }
        net_->shutdown();
    }

    netcode::crypto::Key key_;
    std::unique_ptr<server::net::NetServer> net_;
    std::optional<server::session::Session> session_;
    std::vector<server::net::ClientId> clients_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> drop_{false};
    std::atomic<int> joins_{0};
    std::thread thread_;
};

template <class T>
const T* as(const std::optional<R>& r) {
    return r ? std::get_if<T>(&r->value) : nullptr;
}

TEST(OnlineRoad, LobbyToMatchThroughADropAndARejoinThenKickAndBadToken) {
    const client::config::Game g = short_game();
    test_lobby::TestLobby lobby;
    GameServer server(g);
    client::config::Launch launch;
    launch.lobby = lobby.url();
    launch.name = "Ada";
    RealClient c(launch, g);
    c.until([] { return true; }, 1s);

    // The menu's search: a new link gets only "hello"; "queue" follows the welcome.
    {
        auto& w = c.app.world();
        engine::CommandQueue queue;
        engine::Commands commands(w, queue);
        client::screens::reset_for_match(w.resource_mut<MatchInfo>().get(), w.resource_mut<client::net::LobbyView>().get());
        client::screens::play_online(commands, nullptr, w.resource_mut<client::net::LobbyView>().get(), launch, g,
                                     w.resource<client::net::ProfileStore>(), w.resource<engine::Time>().now());
        queue.apply(w);
    }
    const auto hello = lobby.next_request();
    ASSERT_NE(as<R::Hello>(hello), nullptr);
    EXPECT_EQ(as<R::Hello>(hello)->protocol, 13u);
    EXPECT_EQ(as<R::Hello>(hello)->data, g.fingerprint);
    lobby.send_text(R"({"type":"welcome","heroes":["aldric","morvath"],"player":"0123456789abcdef0123456789abcdef"})");
    std::optional<R> queued;
    c.until([&] { return (queued = lobby.next_request(1ms)).has_value(); }, 5s);
    ASSERT_NE(as<R::Queue>(queued), nullptr);
    lobby.send_text(R"({"type":"queued"})");
    lobby.send_text(R"({"type":"found","seconds":10.0,"humans":1})");
    lobby.send_text(R"({"type":"hero_select","seconds":20.0,"seat":0,"lineup":[{"seat":0,"name":"Ada","hero":"aldric","bot":false}]})");
    ASSERT_TRUE(c.until([&] { return c.state() == AppState::HeroSelect; }, 5s));

    const std::string connect = R"({"type":"connect","match_id":77,"seat":0,"server":"127.0.0.1:1","token":")" +
                                server.token(GameServer::match_id, 0) +
                                R"(","lineup":[{"seat":0,"name":"Ada","hero":"aldric","bot":false}]})";
    lobby.send_text(connect);
    ASSERT_TRUE(c.until([&] { return c.state() == AppState::Connecting; }, 5s));
    ASSERT_TRUE(c.until([&] { return c.state() == AppState::InGame; }, 10s)) << c.timeline();
    ASSERT_TRUE(c.until([&] { return c.get<Ledger>().observed && c.get<Ledger>().started; }, 10s));
    const Ledger before = c.get<Ledger>();

    // The server drops the client (not a kick): a rejoin through the lobby.
    server.drop();
    ASSERT_TRUE(c.until([&] { return c.get<MatchInfo>().rejoin; }, 10s));
    EXPECT_EQ(c.state(), AppState::Connecting);
    const auto again = lobby.next_request();
    ASSERT_NE(as<R::Hello>(again), nullptr);
    EXPECT_EQ(as<R::Hello>(again)->player, std::optional<std::string>("0123456789abcdef0123456789abcdef"));
    lobby.send_text(R"({"type":"welcome","heroes":["aldric","morvath"],"player":"0123456789abcdef0123456789abcdef"})");
    c.until([] { return false; }, 300ms);
    EXPECT_FALSE(lobby.next_request(200ms)) << "no queue while rejoining";
    lobby.send_text(R"({"type":"connect","match_id":77,"seat":0,"server":"","token":")" +
                    server.token(GameServer::match_id, 0) + R"(","lineup":[]})");
    ASSERT_TRUE(c.until([&] { return c.state() == AppState::InGame; }, 10s)) << c.timeline();
    EXPECT_FALSE(c.get<MatchInfo>().rejoin);
    EXPECT_EQ(server.joins(), 2);
    // The tally of before the drop is kept.
    EXPECT_EQ(c.get<Ledger>().started, before.started);
    EXPECT_GE(c.get<Ledger>().samples.size(), before.samples.size());
    EXPECT_GE(c.get<Ledger>().total_spawned(), before.total_spawned());

    // The lobby reports the end.
    lobby.send_text(R"({"type":"ended","match_id":77,"winner":2})");
    ASSERT_TRUE(c.until([&] { return c.get<MatchInfo>().outcome.decided; }, 5s));
    EXPECT_EQ(c.get<MatchInfo>().outcome, client::net::Outcome::won_by(2));

    // A ticket for another match: the server refuses it with a kick.
    lobby.send_text(R"({"type":"connect","match_id":78,"seat":0,"server":"","token":")" + server.token(78, 0) +
                    R"(","lineup":[]})");
    ASSERT_TRUE(c.until([&] { return c.state() == AppState::Connecting; }, 5s));
    ASSERT_TRUE(c.until([&] { return c.state() == AppState::Menu; }, 10s)) << c.timeline();
    const auto notice = c.get<client::net::LobbyView>().notice.value_or("");
    EXPECT_EQ(notice.rfind("The server closed the connection: ", 0), 0u) << notice;

    lobby.send_text(R"({"type":"connect","match_id":79,"seat":0,"server":"","token":"@@not base64@@","lineup":[]})");
    ASSERT_TRUE(c.until([&] {
        return c.get<client::net::LobbyView>().notice.value_or("").rfind("Could not reach the game server: ", 0) == 0;
    }, 5s));
    EXPECT_EQ(c.state(), AppState::Menu);
    // The rejoin enters Connecting anew on the drop and again on the new
    // "connect"; the unreadable token re-enters the menu.
    EXPECT_EQ(c.order(), (std::vector<std::string>{"Menu", "HeroSelect", "Connecting", "InGame", "Connecting",
                                                   "Connecting", "InGame", "Connecting", "Menu", "Menu"}));
    std::printf("states entered:\n%s", c.timeline().c_str());
}

}  // namespace
