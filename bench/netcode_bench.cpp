// The connection layer: sealing and opening a full packet, payload packets
// each way over the in-memory network and over a 127.0.0.1 socket pair, and
// the time to connect on the loopback.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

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

}  // namespace
