// The whole path over real UDP: the match server on 127.0.0.1 with its host
// loop on a thread of its own, and the scripted client on the human seat
// beside three bots, until the match is decided.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "netclient/scripted/scripted.h"
#include "netcode/crypto.h"
#include "protocol/game.h"
#include "protocol/ticket.h"
#include "scene.h"
#include "server/host/host.h"
#include "server/net/net_server.h"

namespace {

using namespace std::chrono_literals;

constexpr std::uint64_t match_id = 31;

TEST(MatchOverUdp, TheScriptedClientPlaysAWholeMatchAgainstThreeBots) {
    // A short match: no opening hold, and the bots' wonders stand at one
    // hit point beside six of the human seat's archers, so the match is
    // decided a few ticks in, after the client's first orders.
    auto data = server_test::default_data();
    data.rules.match.opening_hold_s = 0.0f;
    const auto& h = server_test::heroes();
    server::session::Lineup lineup{{{0, "Scripted", h[0], false},
                                    {1, "Bot 1", h[1], true},
                                    {2, "Bot 2", h[2], true},
                                    {3, "Bot 3", h[3], true}},
                                   match_id,
                                   9};
    auto made = server::session::Session::create(data, lineup, 1);
    ASSERT_TRUE(made.has_value()) << made.error().message();
    auto session = *std::move(made);
    auto& m = session.match();
    const float wonder_hp = 1.0f;
    for (std::uint8_t seat = 1; seat < 4; ++seat) {
        const auto& wonder = server_test::structure_of(m.state(), sim::state::StructureKind::Wonder, seat);
        ASSERT_FALSE(m.set_structure_hp(wonder.id, wonder_hp));
        for (int k = 0; k < 6; ++k) {
            server_test::place(m, 0, "wk_bowman",
                               wonder.position + sim::Vec2{static_cast<float>(k % 3) * 2.0f - 2.0f, 5.0f + k / 3});
        }
    }

    const auto key = netcode::crypto::random_key();
    auto net = server::net::NetServer::bind(netcode::Address::v4(127, 0, 0, 1, 0), std::nullopt, key, 4);
    ASSERT_TRUE(net.has_value()) << net.error().message();

    auto token = protocol::ticket::seat_token({(*net)->address(), match_id, 0, 0x5eed, 120, 10}, key);
    ASSERT_TRUE(token.has_value()) << token.error();

    // Real time: faster, the few ticks before the decision can all pass
    // while a client slowed by a sanitizer is still reporting its loading,
    // and the decision then reaches it before any frame has.
    const server::host::HostSettings settings{10s, 10s, 500ms, 5s, 1.0f};
    server::net::NetResult<std::optional<std::uint8_t>> hosted = std::optional<std::uint8_t>{};
    std::thread server_thread([&] {
        server::host::SteadyClock clock;
        hosted = server::host::host(**net, std::move(session), settings, clock);
    });

    const auto started = std::chrono::steady_clock::now();
    auto outcome = netclient::scripted::play_match(*token, data, 60.0);
    const double wall_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    server_thread.join();

    ASSERT_TRUE(outcome.has_value()) << outcome.error().message();
    ASSERT_TRUE(hosted.has_value()) << hosted.error().message();
    ASSERT_TRUE(outcome->welcome.has_value());
    EXPECT_EQ(outcome->welcome->match_id, match_id);
    EXPECT_EQ(outcome->welcome->seat, 0);
    EXPECT_GT(outcome->frames, 0u);
    EXPECT_GT(outcome->events, 0u);
    EXPECT_GT(outcome->commands, 0u);
    EXPECT_EQ(outcome->winner, *hosted);
    std::printf("welcome: match %llu, seat %u, %u ticks per second; frames %llu, events %llu, last tick %llu, "
                "commands %u, winning seat %s; %.2f s\n",
                static_cast<unsigned long long>(outcome->welcome->match_id), outcome->welcome->seat,
                outcome->welcome->tick_rate, static_cast<unsigned long long>(outcome->frames),
                static_cast<unsigned long long>(outcome->events), static_cast<unsigned long long>(outcome->last_tick),
                outcome->commands, outcome->winner ? std::to_string(*outcome->winner).c_str() : "none", wall_s);
}

// The client's socket takes the family of the token's first server: a
// token that names only an IPv6 server connects.
TEST(MatchOverUdp, ATokenWithOnlyAnIpv6ServerConnects) {
    const auto key = netcode::crypto::random_key();
    auto net = server::net::NetServer::bind(netcode::Address::v6({0, 0, 0, 0, 0, 0, 0, 1}, 0), std::nullopt, key, 4);
    if (!net) GTEST_SKIP() << "no IPv6 loopback here: " << net.error().message();

    auto token = protocol::ticket::seat_token({(*net)->address(), 0, 0, 6, 60, 5}, key);
    ASSERT_TRUE(token.has_value());
    auto client = netclient::game::GameClient::connect(*token);
    ASSERT_TRUE(client.has_value()) << client.error().message();

    bool joined = false;
    for (int i = 0; i < 500 && !joined; ++i) {
        ASSERT_TRUE((*client)->update(0.01).has_value());
        std::this_thread::sleep_for(1ms);
        auto events = (*net)->update(0.01);
        ASSERT_TRUE(events.has_value());
        for (const auto& e : *events) joined = joined || std::holds_alternative<server::net::NetEvent::Connected>(e.value);
        (*net)->flush();
    }
    EXPECT_TRUE(joined);
}

}  // namespace
