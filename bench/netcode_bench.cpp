// The connection layer: sealing and opening a full packet, payload packets
// each way over the in-memory network and over a 127.0.0.1 socket pair, and
// the time to connect on the loopback, and a client's payloads while the
// server is flooded with connection requests. The message layer: messages per
// second each way on both channel kinds, and a 1 MiB reliable message
// across 10 % loss.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <memory>
#include <optional>
#include <thread>
#include <type_traits>
#include <vector>

#include "lossy.h"
#include "message_link.h"

#include "netcode/client.h"
#include "netcode/packet.h"
#include "netcode/server.h"

namespace {

using netcode::Address;
constexpr std::uint64_t protocol_id = 0x5641524E0000000Dull;
constexpr double start = 1'700'000'000.0;

netcode::crypto::Key key() {
    netcode::crypto::Key k{};
    k.fill(7);
    return k;
}

struct Link {
    std::unique_ptr<netcode::Server> server;
    std::unique_ptr<netcode::Client> client;

    explicit Link(netcode::Network& net) {
        netcode::ServerConfig c;
        c.protocol_id = protocol_id;
        c.private_key = key();
        c.max_clients = 4;
        c.bind_address = Address::v4(127, 0, 0, 1, 0);
        server = std::move(*netcode::Server::create_at(c, net, start));
        netcode::token::Params p;
        p.create_time = static_cast<std::uint64_t>(start);
        p.expire_time = p.create_time + 300;
        p.protocol_id = protocol_id;
        p.timeout_s = 30;
        p.client_id = 1;
        p.addresses = {server->address()};
        client = std::move(*netcode::Client::create_at(*netcode::token::generate(p, key()), net, start));
    }
    // Spins with small time steps until connected; false if it never is.
    bool connect() {
        for (int i = 0; i < 200000 && !client->connected(); ++i) {
            (void)client->update(0.0001);
            (void)server->update(0.0001);
        }
        return client->connected();
    }
};

void BM_SealAndOpen1200(benchmark::State& state) {
    (void)netcode::crypto::ready();
    const std::vector<std::uint8_t> payload(1200, 0x5A);
    for (auto _ : state) {
        auto p = netcode::packet::write(netcode::packet::Type::Payload, 1000, payload, protocol_id, key());
        netcode::Replay replay;
        auto r = netcode::packet::read(p, protocol_id, key(), netcode::packet::server_reads, &replay);
        benchmark::DoNotOptimize(r);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 1200);
}
BENCHMARK(BM_SealAndOpen1200);

// Batches of 64 payloads of 1000 bytes: arg 0 client to server, 1 back.
template <class Net>
void payloads(benchmark::State& state) {
    Net net;
    Link link(net);
    if (!link.connect()) {
        state.SkipWithError("could not connect");
        return;
    }
    const bool down = state.range(0) == 1;
    const std::vector<std::uint8_t> payload(1000, 0x33);
    std::int64_t received = 0;
    for (auto _ : state) {
        for (int i = 0; i < 64; ++i) {
            if (down) (void)link.server->send(1, payload);
            else (void)link.client->send(payload);
        }
        int got = 0;
        for (int spin = 0; spin < 100000 && got < 64; ++spin) {
            if (down) {
                (void)link.client->update(0);
                while (link.client->receive()) ++got;
            } else {
                (void)link.server->update(0);
                while (link.server->receive(1)) ++got;
            }
        }
        received += got;
    }
    state.SetItemsProcessed(received);
    state.counters["lost"] = static_cast<double>(static_cast<std::int64_t>(state.iterations()) * 64 - received);
}
BENCHMARK_TEMPLATE(payloads, netcode::MemoryNetwork)->Arg(0)->Arg(1);
BENCHMARK_TEMPLATE(payloads, netcode::UdpNetwork)->Arg(0)->Arg(1);

void BM_ConnectOnLoopback(benchmark::State& state) {
    netcode::UdpNetwork net;
    for (auto _ : state) {
        Link link(net);
        if (!link.connect()) state.SkipWithError("could not connect");
    }
}
BENCHMARK(BM_ConnectOnLoopback)->Unit(benchmark::kMicrosecond);

double thread_cpu_s() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A connected client and the server exchanging one payload each way every
// millisecond over 127.0.0.1 for 200 ms, alone (arg 0) or while another
// socket on its own thread sends bad-token connection requests as fast as
// one core can (arg 1). Counters: payloads delivered per second each way,
// the longest server update and the server's read budget.
void BM_PayloadsUnderFlood(benchmark::State& state) {
    netcode::UdpNetwork net;
    Link link(net);
    if (!link.connect()) {
        state.SkipWithError("could not connect");
        return;
    }
    const bool flooded = state.range(0) == 1;
    netcode::token::Params p;
    p.create_time = static_cast<std::uint64_t>(start);
    p.expire_time = p.create_time + 300;
    p.protocol_id = protocol_id;
    p.timeout_s = 30;
    p.client_id = 2;
    p.addresses = {link.server->address()};
    netcode::crypto::Key other = key();
    other[0] ^= 1;
    const auto request = netcode::packet::write_request(*netcode::token::generate(p, other));
    std::atomic<bool> stop{false};
    std::atomic<std::uint64_t> requests{0};
    std::thread attacker;
    if (flooded) {
        attacker = std::thread([&, target = link.server->address()] {
            auto socket = net.bind(Address::v4(127, 0, 0, 1, 0));
            if (!socket) return;
            // Bounded however long the benchmark runs.
            const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
            while (!stop.load(std::memory_order_relaxed) && std::chrono::steady_clock::now() < end) {
                (void)(*socket)->send_to(target, request);
                requests.fetch_add(1, std::memory_order_relaxed);
            }
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(50));  // let it fill the buffer
    }

    using clock = std::chrono::steady_clock;
    const std::vector<std::uint8_t> payload(200, 0x44);
    std::int64_t up = 0, down = 0, rounds = 0, over = 0;
    double longest_s = 0, longest_cpu_s = 0, wall_s = 0;
    const double budget_s = netcode::ServerConfig{}.read_budget_s;
    for (auto _ : state) {
        const auto begin = clock::now();
        auto next = begin;
        for (int round = 0; round < 200; ++round) {
            (void)link.client->send(payload);
            (void)link.client->update(0.001);
            const auto t0 = clock::now();
            const double cpu0 = thread_cpu_s();
            (void)link.server->update(0.001);
            const double took_s = std::chrono::duration<double>(clock::now() - t0).count();
            longest_cpu_s = std::max(longest_cpu_s, thread_cpu_s() - cpu0);
            longest_s = std::max(longest_s, took_s);
            if (took_s > budget_s + 0.001) ++over;
            while (link.server->receive(1)) ++up;
            (void)link.server->send(1, payload);
            while (link.client->receive()) ++down;
            ++rounds;
            next += std::chrono::milliseconds(1);
            std::this_thread::sleep_until(next);
        }
        wall_s += std::chrono::duration<double>(clock::now() - begin).count();
    }
    stop = true;
    if (attacker.joinable()) attacker.join();
    state.counters["up_per_s"] = static_cast<double>(up) / wall_s;
    state.counters["down_per_s"] = static_cast<double>(down) / wall_s;
    state.counters["sent_per_s"] = static_cast<double>(rounds) / wall_s;
    state.counters["longest_update_ms"] = longest_s * 1e3;
    // The same on the thread's own CPU clock: without the time the system
    // gave other threads (the attacker's among them) in the middle.
    state.counters["longest_update_cpu_ms"] = longest_cpu_s * 1e3;
    state.counters["budget_ms"] = budget_s * 1e3;
    // Updates past budget + 1 ms: a thread the system set aside shows here.
    state.counters["over_budget"] = static_cast<double>(over);
    state.counters["flood_per_s"] = static_cast<double>(requests.load()) / wall_s;
    state.counters["still_connected"] = link.server->is_connected(1) && link.client->connected() ? 1 : 0;
}
BENCHMARK(BM_PayloadsUnderFlood)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace

// --- the message layer -------------------------------------------------------

namespace {

using netcode_test::MessageLink;

// Arg 0: 0 client to server, 1 server to client. Arg 1: 0 64-byte reliable,
// 1 64-byte unreliable, 2 16 KiB unreliable (a snapshot's size). Each
// iteration queues a batch and updates both ends, 1 ms apart, until the
// batch has arrived; messages lost on the way are counted, not waited for.
template <class Net>
void messages(benchmark::State& state) {
    Net net;
    constexpr bool real = std::is_same_v<Net, netcode::UdpNetwork>;
    MessageLink link(net, real, nullptr, netcode_test::game_like_config(), 30);
    if (!link.connect()) {
        state.SkipWithError("could not connect");
        return;
    }
    const bool down = state.range(0) == 1;
    const int shape = static_cast<int>(state.range(1));
    const std::uint8_t channel = shape == 0 ? netcode_test::reliable : netcode_test::unreliable;
    const std::size_t size = shape == 2 ? 16 * 1024 : 64;
    // Three snapshots fit the client's 64 KiB unreliable limit.
    const int batch = shape == 2 ? 3 : 256;
    const std::vector<std::uint8_t> message(size, 0x42);
    auto& server = *link.server;
    auto& client = *link.client;
    const auto id = link.client_id;
    std::int64_t received = 0, sent = 0;
    for (auto _ : state) {
        for (int i = 0; i < batch; ++i) {
            if (down) (void)server.send(id, channel, message);
            else (void)client.send(channel, message);
        }
        sent += batch;
        int got = 0;
        for (int spin = 0; spin < 2000 && got < batch; ++spin) {
            if (down) {
                (void)server.update(0.001);
                (void)server.flush();
                (void)client.update(0.001);
                while (client.receive(channel)) ++got;
                (void)client.flush();
            } else {
                (void)client.update(0.001);
                (void)client.flush();
                (void)server.update(0.001);
                while (server.receive(id, channel)) ++got;
                (void)server.flush();
            }
            // An unreliable batch is over once nothing more is on its way.
            if (channel == netcode_test::unreliable && spin > 40) break;
        }
        received += got;
    }
    state.SetItemsProcessed(received);
    state.SetBytesProcessed(received * static_cast<std::int64_t>(size));
    state.counters["lost"] = static_cast<double>(sent - received);
}
BENCHMARK_TEMPLATE(messages, netcode::MemoryNetwork)->ArgsProduct({{0, 1}, {0, 1, 2}});
BENCHMARK_TEMPLATE(messages, netcode::UdpNetwork)->ArgsProduct({{0, 1}, {0, 1, 2}});

// One 1 MiB reliable message from the server across 10 % loss (the seed is
// the iteration's number), updates 10 ms apart: how many updates and how
// much simulated and wall time until it is delivered intact.
void BM_OneMiBAcrossTenPercentLoss(benchmark::State& state) {
    const std::vector<std::uint8_t> big = netcode_test::numbered(5, 1 << 20);
    double updates = 0, simulated = 0, wall = 0, resent = 0, intact = 0;
    std::uint64_t seed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        netcode::MemoryNetwork mem;
        netcode_test::LossyNetwork lossy(mem, {.loss = 0.10}, ++seed);
        MessageLink link(lossy, false, &lossy);
        const bool connected = link.connect();
        state.ResumeTiming();
        if (!connected) {
            state.SkipWithError("could not connect");
            return;
        }
        const auto start = std::chrono::steady_clock::now();
        const auto first = link.steps;
        (void)link.server->send(link.client_id, netcode_test::reliable, big);
        std::optional<std::vector<std::uint8_t>> got;
        link.run(100000, [&] { return (got = link.client->receive(netcode_test::reliable)).has_value(); });
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        updates += static_cast<double>(link.steps - first);
        simulated += static_cast<double>(link.steps - first) * 0.01;
        resent += static_cast<double>(
            link.server->connection(link.client_id)->sending_stats(netcode_test::reliable)->resent);
        intact += got && *got == big ? 1 : 0;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["updates"] = updates / n;
    state.counters["simulated_s"] = simulated / n;
    state.counters["wall_ms"] = wall / n * 1000;
    state.counters["pieces_resent"] = resent / n;
    state.counters["intact"] = intact / n;
}
BENCHMARK(BM_OneMiBAcrossTenPercentLoss)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
