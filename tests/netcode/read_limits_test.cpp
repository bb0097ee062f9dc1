// The server's read limits under a flood: one update reads a bounded number
// of datagrams within its time budget, opens only so many connection
// requests, keeps connected clients' packets flowing, and follows the
// monotonic clock while it reads.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

#include <time.h>

#include "link.h"
#include "netcode/packet.h"

namespace {

using namespace netcode_test;
using netcode::Address;
using netcode::Client;
using netcode::Server;

const Address loopback = Address::v4(127, 0, 0, 1, 0);

// A request that passes every check before the decryption and then fails
// it: the token is sealed with another key than the server's.
netcode::bytes::Bytes bad_token_request(const Address& server) {
    return netcode::packet::write_request(make_token({.addresses = {server}, .client_id = 9, .key_fill = 99}));
}

// A clock the test moves: each reading adds `step` seconds.
struct FakeClock {
    double now = 0;
    double step = 0;
    int reads = 0;
    double operator()() {
        ++reads;
        return now += step;
    }
};

struct Flooded {
    netcode::MemoryNetwork net;
    FakeClock clock;
    std::unique_ptr<Server> server;
    std::unique_ptr<Client> client;
    std::unique_ptr<netcode::Socket> attacker;

    explicit Flooded(netcode::ServerConfig config) {
        config.monotonic_clock = [this] { return clock(); };
        server = std::move(*Server::create_at(config, net, start_time));
        client = std::move(*Client::create_at(make_token({.addresses = {server->address()}, .client_id = 5}), net,
                                              start_time));
        pump(*server, {client.get()}, 100, 0.01, false, [&] { return client->connected(); });
        (void)server->take_events();
        attacker = std::move(*net.bind(Address::v4(127, 0, 0, 9, 0)));
    }
    void flood(int count) {
        const auto request = bad_token_request(server->address());
        for (int i = 0; i < count; ++i) ASSERT_TRUE(attacker->send_to(server->address(), request).has_value());
    }
};

netcode::ServerConfig limited(std::size_t datagrams, std::size_t requests, double budget_s = 1.0) {
    auto c = server_config(loopback);
    c.max_datagrams_per_update = datagrams;
    c.max_requests_per_update = requests;
    c.read_budget_s = budget_s;
    return c;
}

TEST(ReadLimits, RequestsPastTheirShareAreDroppedUnopenedAndAClientBehindThemIsRead) {
    Flooded f(limited(10'000, 8));
    ASSERT_TRUE(f.client->connected());
    f.flood(500);
    const std::vector<std::uint8_t> payload{1, 2, 3};
    ASSERT_TRUE(f.client->send(payload).has_value());
    ASSERT_TRUE(f.server->update(0.01).has_value());
    EXPECT_EQ(f.server->receive(5), payload);
    const auto count = f.server->take_flood_count();
    EXPECT_EQ(count.requests_dropped, 500u - 8u);
    EXPECT_EQ(count.updates_cut_short, 0u);
    EXPECT_FALSE(f.server->take_flood_count().any());
    EXPECT_TRUE(f.server->is_connected(5));
}

TEST(ReadLimits, OneUpdateReadsAtMostItsDatagramsAndTheRestWaits) {
    Flooded f(limited(100, 1000));
    f.flood(250);
    const std::vector<std::uint8_t> payload{7};
    ASSERT_TRUE(f.client->send(payload).has_value());
    // The payload is the 251st datagram: it waits two updates in the socket.
    for (int update = 0; update < 2; ++update) {
        ASSERT_TRUE(f.server->update(0.001).has_value());
        EXPECT_FALSE(f.server->receive(5).has_value()) << "update " << update;
    }
    ASSERT_TRUE(f.server->update(0.001).has_value());
    EXPECT_EQ(f.server->receive(5), payload);
    EXPECT_EQ(f.server->take_flood_count().updates_cut_short, 2u);
}

TEST(ReadLimits, TheTimeBudgetEndsAnUpdateAndTheServersTimeFollowsTheClock) {
    // Each reading of the clock (every 16 datagrams) moves it 1 ms: a 5 ms
    // budget is spent after five readings, 80 datagrams.
    Flooded f(limited(10'000, 1'000'000, 0.005));
    f.clock.step = 0.001;
    f.flood(1000);
    const double before = f.server->time();
    ASSERT_TRUE(f.server->update(0).has_value());
    EXPECT_EQ(f.server->take_flood_count().updates_cut_short, 1u);
    // The time moved with the reading, not only with the caller's elapsed.
    EXPECT_NEAR(f.server->time() - before, 0.005, 1e-6);  // a unix time keeps about 0.2 µs
    // The caller's elapsed time, which already holds the time spent
    // reading, catches up without adding it twice.
    f.clock.step = 0;
    ASSERT_TRUE(f.server->update(0.003).has_value());
    EXPECT_NEAR(f.server->time() - before, 0.005, 1e-6);
    ASSERT_TRUE(f.server->update(0.003).has_value());
    EXPECT_NEAR(f.server->time() - before, 0.006, 1e-6);
    // 1000 requests took 1000 / 80 updates at most; the rest of the flood
    // drains within a few more.
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(f.server->update(0.001).has_value());
    EXPECT_TRUE(f.server->is_connected(5));
}

TEST(ReadLimits, RequestsShareHalfTheBudgetAndConnectedPacketsTheWhole) {
    Flooded f(limited(10'000, 1'000'000, 0.004));
    f.clock.step = 0.001;
    f.flood(16 * 2);  // two clock readings' worth of requests use up the share
    const std::vector<std::uint8_t> payload{9};
    for (int i = 0; i < 16; ++i) ASSERT_TRUE(f.client->send(payload).has_value());
    f.flood(16);
    ASSERT_TRUE(f.server->update(0).has_value());
    int got = 0;
    while (f.server->receive(5)) ++got;
    EXPECT_EQ(got, 16);
    EXPECT_EQ(f.server->take_flood_count().requests_dropped, 16u);
}

TEST(ReadLimits, ConfigsThatCouldNeverReadAreRefused) {
    netcode::MemoryNetwork net;
    for (auto change : {+[](netcode::ServerConfig& c) { c.max_datagrams_per_update = 0; },
                        +[](netcode::ServerConfig& c) { c.read_budget_s = 0; },
                        +[](netcode::ServerConfig& c) { c.read_budget_s = std::nan(""); },
                        +[](netcode::ServerConfig& c) { c.request_share = 0; },
                        +[](netcode::ServerConfig& c) { c.request_share = 1.5; }}) {
        auto c = server_config(loopback);
        change(c);
        EXPECT_FALSE(Server::create_at(c, net, start_time).has_value());
    }
}

// CPU seconds this thread has run: unlike the wall clock, it does not grow
// while a busy machine keeps the thread waiting for a core.
double thread_cpu_s() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Over real sockets with the default limits: while another socket floods
// the server with bad-token requests, no update works far past its budget,
// and the connected client's payloads still come through both ways.
TEST(ReadLimits, AFloodOverLoopbackNeitherHoldsAnUpdateNorCutsOffTheClient) {
    netcode::UdpNetwork udp;
    auto config = server_config(loopback);
    auto server = std::move(*Server::create_at(config, udp, start_time));
    auto client = std::move(*Client::create_at(make_token({.addresses = {server->address()}, .client_id = 5}), udp,
                                               start_time));
    pump(*server, {client.get()}, 200, 0.01, true, [&] { return client->connected(); });
    ASSERT_TRUE(client->connected());

    std::atomic<bool> stop{false};
    std::atomic<std::uint64_t> sent{0};
    const auto request = bad_token_request(server->address());
    const Address target = server->address();
    std::thread attacker([&] {
        auto socket = udp.bind(loopback);
        if (!socket) return;
        // Bounded in count and in time; stops by itself.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        for (std::uint64_t i = 0; i < 2'000'000 && !stop && std::chrono::steady_clock::now() < end; ++i) {
            (void)(*socket)->send_to(target, request);
            sent.fetch_add(1, std::memory_order_relaxed);
        }
    });

    using clock = std::chrono::steady_clock;
    const auto until = clock::now() + std::chrono::milliseconds(1500);
    double longest_s = 0, longest_cpu_s = 0;
    int up = 0, down = 0, rounds = 0;
    const std::vector<std::uint8_t> payload(100, 3);
    auto last = clock::now();
    while (clock::now() < until) {
        (void)client->send(payload);
        (void)client->update(0.004);
        const auto t0 = clock::now();
        const double cpu0 = thread_cpu_s();
        ASSERT_TRUE(server->update(std::chrono::duration<double>(t0 - last).count()).has_value());
        longest_cpu_s = std::max(longest_cpu_s, thread_cpu_s() - cpu0);
        longest_s = std::max(longest_s, std::chrono::duration<double>(clock::now() - t0).count());
        last = t0;
        while (server->receive(5)) ++up;
        (void)server->send(5, payload);
        while (client->receive()) ++down;
        ++rounds;
        std::this_thread::sleep_for(std::chrono::milliseconds(4));
    }
    stop = true;
    attacker.join();
    const auto flood = server->take_flood_count();
    std::printf("flood: %llu requests sent, %llu dropped unopened; %d rounds, payloads up %d down %d; longest update "
                "%.2f ms (%.2f ms on the CPU)\n",
                static_cast<unsigned long long>(sent.load()), static_cast<unsigned long long>(flood.requests_dropped),
                rounds, up, down, longest_s * 1e3, longest_cpu_s * 1e3);
    EXPECT_GT(sent.load(), 1000u);
    // The bound is on the work an update does, measured in this thread's
    // CPU time: on a loaded machine the wall clock also counts the time the
    // thread waited for a core, which no budget can bound. Sanitizer builds
    // are slow, so the margin is wide; the figure that matters is that an
    // update stops reading at all.
    EXPECT_LT(longest_cpu_s, config.read_budget_s + 0.05);
    EXPECT_TRUE(server->is_connected(5));
    EXPECT_TRUE(client->connected());
    EXPECT_GT(down, rounds / 2);
    EXPECT_GT(up, 0);
}

}  // namespace
