// The match server over real UDP on 127.0.0.1 under rough conditions, its
// host loop on a thread of its own: a socket flooding it with connection
// requests while a player plays, and a player of a full match who comes
// back on a new connection before the lost one has timed out. Every flood
// is bounded in count and time, and every match ends by itself once its
// clients have gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <memory>
#include <thread>

#include "netclient/game/game_client.h"
#include "netcode/crypto.h"
#include "netcode/packet.h"
#include "netcode/socket.h"
#include "protocol/game.h"
#include "protocol/ticket.h"
#include "scene.h"
#include "server/host/host.h"
#include "server/net/net_server.h"

namespace {

using namespace std::chrono_literals;
using netclient::game::GameClient;
using netclient::game::Incoming;
using steady = std::chrono::steady_clock;

constexpr std::uint64_t match_id = 41;

double seconds_since(steady::time_point t) { return std::chrono::duration<double>(steady::now() - t).count(); }

// A match hosted on its own thread; the destructor waits for it to end,
// which it does once its human seats have been empty for a second.
struct Hosted {
    netcode::crypto::Key key = netcode::crypto::random_key();
    std::unique_ptr<server::net::NetServer> net;
    std::thread thread;
    server::net::NetResult<std::optional<std::uint8_t>> result = std::optional<std::uint8_t>{};

    Hosted(std::vector<protocol::game::SeatInfo> seats, std::uint32_t slots) {
        auto made = server::session::Session::create(server_test::default_data(), {std::move(seats), match_id, 5}, 1);
        if (!made) throw std::runtime_error(made.error().message());
        auto bound = server::net::NetServer::bind(netcode::Address::v4(127, 0, 0, 1, 0), std::nullopt, key, slots);
        if (!bound) throw std::runtime_error(bound.error().message());
        net = std::move(*bound);
        const server::host::HostSettings settings{20s, 20s, 0s, 1s, 1.0f};
        thread = std::thread([this, session = std::move(*made), settings]() mutable {
            server::host::SteadyClock clock;
            result = server::host::host(*net, std::move(session), settings, clock);
        });
    }
    ~Hosted() {
        if (thread.joinable()) thread.join();
    }
    std::unique_ptr<GameClient> join(std::uint8_t seat, std::uint64_t client_id) const {
        auto token = protocol::ticket::seat_token({net->address(), match_id, seat, client_id, 120, 30}, key);
        if (!token) throw std::runtime_error(token.error());
        auto client = GameClient::connect(*token);
        if (!client) throw std::runtime_error(client.error().message());
        return std::move(*client);
    }
};

// What one player has been told, read every few milliseconds.
struct Player {
    std::unique_ptr<GameClient> client;
    std::optional<std::uint8_t> seat;  // from the welcome
    std::optional<std::string> kicked;
    std::uint64_t frames = 0;
    double longest_gap_s = 0;
    steady::time_point last_frame{};

    void update(double dt) {
        if (!client) return;
        auto items = client->update(dt);
        if (!items) return;
        for (auto& item : *items) {
            if (auto* w = std::get_if<Incoming::Welcome>(&item.value)) {
                seat = w->welcome.seat;
                (void)client->report_loading(100);
            } else if (std::holds_alternative<Incoming::Frame>(item.value)) {
                const auto now = steady::now();
                if (frames > 0) longest_gap_s = std::max(longest_gap_s, std::chrono::duration<double>(now - last_frame).count());
                last_frame = now;
                ++frames;
            } else if (auto* k = std::get_if<Incoming::Kicked>(&item.value)) {
                kicked = k->reason;
            }
        }
    }
};

// Updates the players every 5 ms until `done` or the limit.
template <class Done>
bool play_until(std::vector<Player*> players, double limit_s, Done done) {
    const auto start = steady::now();
    auto last = start;
    while (!done()) {
        if (seconds_since(start) > limit_s) return false;
        std::this_thread::sleep_for(5ms);
        const auto now = steady::now();
        for (auto* p : players) p->update(std::chrono::duration<double>(now - last).count());
        last = now;
    }
    return true;
}

void leave(std::vector<Player*> players) {
    for (auto* p : players)
        if (p->client) p->client->disconnect();
    play_until(players, 0.2, [] { return false; });
}

TEST(RoughUdp, APlayerKeepsGettingFramesAtTheTickRateWhileTheServerIsFlooded) {
    const auto& h = server_test::heroes();
    Hosted host({{0, "Player", h[0], false}, {1, "Bot 2", h[1], true}, {2, "Bot 3", h[2], true}, {3, "Bot 4", h[3], true}},
                server::net::client_slots(1));
    Player player{host.join(0, 0xf1)};
    ASSERT_TRUE(play_until({&player}, 15, [&] { return player.frames >= 5; })) << "no frames before the flood";

    // Requests that pass every check up to their decryption, which fails:
    // the token is sealed with another key.
    netcode::token::Params p;
    p.create_time = static_cast<std::uint64_t>(std::time(nullptr));
    p.expire_time = p.create_time + 300;
    p.protocol_id = protocol::game::protocol_id;
    p.timeout_s = 30;
    p.client_id = 0xbad;
    p.addresses = {host.net->address()};
    auto forged = netcode::token::generate(p, netcode::crypto::random_key());
    ASSERT_TRUE(forged.has_value());
    const auto request = netcode::packet::write_request(*forged);

    constexpr double flood_s = 3.0;
    std::atomic<std::uint64_t> sent{0};
    // Two sockets on two threads: past the rate one update could once read.
    auto flood_from_one_socket = [&, target = host.net->address()] {
        netcode::UdpNetwork udp;
        auto socket = udp.bind(netcode::Address::v4(127, 0, 0, 1, 0));
        if (!socket) return;
        const auto end = steady::now() + std::chrono::duration<double>(flood_s);
        for (std::uint64_t i = 0; i < 5'000'000 && steady::now() < end; ++i) {
            (void)(*socket)->send_to(target, request);
            sent.fetch_add(1, std::memory_order_relaxed);
        }
    };
    std::thread flood(flood_from_one_socket), flood_too(flood_from_one_socket);
    const std::uint64_t before = player.frames;
    player.longest_gap_s = 0;
    const auto flood_start = steady::now();
    play_until({&player}, flood_s, [] { return false; });
    const double window_s = seconds_since(flood_start);
    flood.join();
    flood_too.join();
    const std::uint64_t during = player.frames - before;
    const double gap_s = player.longest_gap_s;

    // The match goes on afterwards, with the same connection.
    const std::uint64_t after_flood = player.frames;
    ASSERT_TRUE(play_until({&player}, 5, [&] { return player.frames >= after_flood + 5; }));
    EXPECT_EQ(player.client->state(), netcode::message::ClientState::Connected);
    leave({&player});
    host.thread.join();
    ASSERT_TRUE(host.result.has_value()) << host.result.error().message();

    std::printf("flood: %llu requests in %.2f s (%.0f a second); %llu frames meanwhile at 20 a second, longest gap "
                "%.0f ms\n",
                static_cast<unsigned long long>(sent.load()), window_s, static_cast<double>(sent.load()) / window_s,
                static_cast<unsigned long long>(during), gap_s * 1e3);
    EXPECT_GT(sent.load(), 10'000u);
    // 20 ticks a second, a frame each; a sanitizer build still keeps most.
    EXPECT_GE(static_cast<double>(during), 0.8 * 20 * window_s);
    EXPECT_LT(gap_s, 0.5);
}

TEST(RoughUdp, APlayerWhoComesBackToAFullMatchDisplacesTheLostConnection) {
    const auto& h = server_test::heroes();
    std::vector<protocol::game::SeatInfo> seats;
    for (std::uint8_t s = 0; s < 4; ++s) seats.push_back({s, "Player " + std::to_string(s + 1), h[s], false});
    Hosted host(seats, server::net::client_slots(4));

    std::vector<Player> players(4);
    std::vector<Player*> all;
    for (std::uint8_t s = 0; s < 4; ++s) {
        players[s].client = host.join(s, 100 + s);
        all.push_back(&players[s]);
    }
    ASSERT_TRUE(play_until(all, 20, [&] {
        return std::all_of(players.begin(), players.end(), [](const Player& p) { return p.frames > 0; });
    })) << "the four players did not all get frames";
    for (std::uint8_t s = 0; s < 4; ++s) EXPECT_EQ(players[s].seat, s);

    // A fifth client, for no seat of the match, is let in by the spare slot
    // and refused by the session.
    Player stranger{host.join(4, 150)};
    all.push_back(&stranger);
    ASSERT_TRUE(play_until(all, 5, [&] { return stranger.kicked.has_value(); }));
    EXPECT_EQ(*stranger.kicked, "this connect token is not for this match");
    EXPECT_FALSE(stranger.seat);
    all.pop_back();
    stranger.client.reset();
    // Its slot is free once its kick has had the grace to leave.
    play_until(all, server::net::NetServer::disconnect_grace_s + 0.3, [] { return false; });

    // Seat 2's program dies without a word; it starts again with a new
    // connection for the same seat, which the spare slot lets in at once.
    players[2].client.reset();
    Player back{host.join(2, 200)};
    all.push_back(&back);
    const auto rejoined = steady::now();
    ASSERT_TRUE(play_until(all, 5, [&] { return back.frames > 0; })) << "the returning player got no frames";
    const double took_s = seconds_since(rejoined);
    EXPECT_EQ(back.seat, 2);
    EXPECT_FALSE(back.kicked);
    EXPECT_LT(took_s, 1.0);
    // The other players are undisturbed.
    for (std::uint8_t s : {0, 1, 3}) {
        EXPECT_FALSE(players[s].kicked) << int(s);
        EXPECT_EQ(players[s].client->state(), netcode::message::ClientState::Connected) << int(s);
    }
    std::printf("comeback: welcomed and sent a frame %.0f ms after reconnecting\n", took_s * 1e3);

    leave(all);
    host.thread.join();
    ASSERT_TRUE(host.result.has_value()) << host.result.error().message();
}

}  // namespace
