// A whole match on the default content over 127.0.0.1, every real part in
// the path: the match server (`NetServer` and the host loop on a thread of
// its own) and the scripted client on the human seat, through its
// `GameClient` and the message layer, beside three bots.
//
// The argument is the match speed (1 = real time). 0 asks for as fast as the
// server thread can tick: the host loop then plays up to 64 ticks a pass
// and gives the rest up as "falling behind" (counted, not printed), so the
// client sees only the snapshots one send budget per pass can carry. A
// speed the machine sustains plays every tick on time, one or two a pass,
// and every snapshot reaches the client.
//
// Counters, per run: wall seconds, ticks played, frames the client rebuilt
// and the speed reached (match seconds per wall second); the bytes and UDP
// datagrams between the server and its one network client, counted at the
// server's socket (every packet: payloads, acknowledgements, keep-alives,
// the handshake, but not the 28 bytes of IPv4 and UDP headers each), per
// wall second, per match second and per tick (the last beside the session
// benchmark's bytes per seat per tick).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "logging/logging.h"
#include "netclient/scripted/scripted.h"
#include "netcode/crypto.h"
#include "netcode/socket.h"
#include "netcode/token.h"
#include "protocol/game.h"
#include "protocol/ticket.h"
#include "scene.h"
#include "server/host/host.h"
#include "server/net/net_server.h"
#include "server/session.h"

namespace {

using namespace std::chrono_literals;

struct Tally {
    std::uint64_t sent_bytes = 0, sent_datagrams = 0;
    std::uint64_t received_bytes = 0, received_datagrams = 0;
};

// The system's UDP sockets, counting what crosses them. Used by the server
// thread alone and read once it has ended.
class CountingSocket final : public netcode::Socket {
public:
    CountingSocket(std::unique_ptr<netcode::Socket> inner, Tally& tally) : inner_(std::move(inner)), tally_(tally) {}
    netcode::Address local_address() const override { return inner_->local_address(); }
    netcode::Status send_to(const netcode::Address& to, netcode::bytes::View data) override {
        auto s = inner_->send_to(to, data);
        if (s) {
            tally_.sent_bytes += data.size();
            ++tally_.sent_datagrams;
        }
        return s;
    }
    core::Result<std::optional<netcode::Datagram>, std::string> receive(std::span<std::uint8_t> buffer) override {
        auto r = inner_->receive(buffer);
        if (r && *r) {
            tally_.received_bytes += (*r)->size;
            ++tally_.received_datagrams;
        }
        return r;
    }

private:
    std::unique_ptr<netcode::Socket> inner_;
    Tally& tally_;
};

class CountingNetwork final : public netcode::Network {
public:
    core::Result<std::unique_ptr<netcode::Socket>, std::string> bind(const netcode::Address& address) override {
        auto s = udp_.bind(address);
        if (!s) return core::unexpected(s.error());
        return std::unique_ptr<netcode::Socket>(std::make_unique<CountingSocket>(std::move(*s), tally));
    }
    Tally tally;

private:
    netcode::UdpNetwork udp_;
};

constexpr std::uint64_t match_id = 34;
// The client gives up after an hour of match time at the run's speed (half
// an hour of wall time flat out), and a minute more for the start.
double limit_s(float speed) { return speed >= 1e6f ? 1800.0 : 3600.0 / speed + 60.0; }

void BM_LoopbackMatch(benchmark::State& bench) {
    const float speed = bench.range(0) == 0 ? 1e6f : static_cast<float>(bench.range(0));
    const auto& data = server_test::default_data();
    const auto& h = server_test::heroes();
    for (auto _ : bench) {
        const server::session::Lineup lineup{{{0, "Scripted", h[0], false},
                                              {1, "Bot 1", h[1], true},
                                              {2, "Bot 2", h[2], true},
                                              {3, "Bot 3", h[3], true}},
                                             match_id,
                                             1};
        auto session = server::session::Session::create(data, lineup, 1);
        if (!session) return bench.SkipWithError(session.error().message().c_str());

        CountingNetwork network;
        const auto key = netcode::crypto::random_key();
        auto net = server::net::NetServer::bind(network, netcode::Address::v4(127, 0, 0, 1, 0), std::nullopt, key, 4);
        if (!net) return bench.SkipWithError(net.error().message().c_str());

        auto token = protocol::ticket::seat_token({(*net)->address(), match_id, 0, 0x10, 120, 10}, key);
        if (!token) return bench.SkipWithError(token.error().c_str());

        // The log goes to a capture: the run's warnings are counted, and a
        // flat-out run's skips would otherwise flood the terminal.
        logging::Capture log;
        const server::host::HostSettings settings{10s, 10s, 500ms, 5s, speed};
        server::net::NetResult<std::optional<std::uint8_t>> hosted = std::optional<std::uint8_t>{};
        const auto started = std::chrono::steady_clock::now();
        std::thread server_thread([&] {
            server::host::SteadyClock clock;
            hosted = server::host::host(**net, *std::move(session), settings, clock);
        });
        auto outcome = netclient::scripted::play_match(*token, data, limit_s(speed));
        server_thread.join();
        const double wall_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        bench.SetIterationTime(wall_s);

        if (!hosted) return bench.SkipWithError(("server: " + hosted.error().message()).c_str());
        if (!outcome) return bench.SkipWithError(("client: " + outcome.error().message()).c_str());

        std::size_t skips = 0, other_warnings = 0;
        for (const auto& r : log.at(logging::Level::warn)) {
            if (r.message == "the match is falling behind real time, skipping ahead") {
                ++skips;
            } else if (++other_warnings <= 5) {
                std::printf("warning: %s\n", r.text().c_str());
            }
        }
        const auto rate = outcome->welcome ? outcome->welcome->tick_rate : data.rules.simulation.tick_hz;
        const double ticks = static_cast<double>(outcome->last_tick);
        const double match_s = ticks / static_cast<double>(std::max<std::uint32_t>(rate, 1));
        const Tally& t = network.tally;
        const double down = static_cast<double>(t.sent_bytes), up = static_cast<double>(t.received_bytes);

        bench.counters["wall_s"] = wall_s;
        bench.counters["ticks"] = ticks;
        bench.counters["frames"] = static_cast<double>(outcome->frames);
        bench.counters["speed_reached"] = match_s / wall_s;
        bench.counters["skips"] = static_cast<double>(skips);
        bench.counters["warnings"] = static_cast<double>(other_warnings);
        bench.counters["down_Bps_wall"] = down / wall_s;
        bench.counters["up_Bps_wall"] = up / wall_s;
        bench.counters["down_dgram_ps_wall"] = static_cast<double>(t.sent_datagrams) / wall_s;
        bench.counters["up_dgram_ps_wall"] = static_cast<double>(t.received_datagrams) / wall_s;
        bench.counters["down_Bps_match"] = down / match_s;
        bench.counters["up_Bps_match"] = up / match_s;
        bench.counters["down_B_per_tick"] = down / ticks;
        bench.counters["up_B_per_tick"] = up / ticks;
        std::printf("speed %s: %.1f s wall, %.0f ticks (%.0f match s, %.1fx), %llu frames, %llu events, %u commands, "
                    "winner %s, %zu skips ahead, %zu other warnings\n"
                    "  down %.0f B/s wall (%llu datagrams, %.0f B/s of match time, %.0f B/tick), "
                    "up %.0f B/s wall (%llu datagrams, %.0f B/s of match time, %.0f B/tick)\n",
                    bench.range(0) == 0 ? "flat out" : std::to_string(bench.range(0)).c_str(), wall_s, ticks, match_s,
                    match_s / wall_s, static_cast<unsigned long long>(outcome->frames),
                    static_cast<unsigned long long>(outcome->events), outcome->commands,
                    outcome->winner ? std::to_string(*outcome->winner).c_str() : "none", skips, other_warnings,
                    down / wall_s, static_cast<unsigned long long>(t.sent_datagrams), down / match_s, down / ticks,
                    up / wall_s, static_cast<unsigned long long>(t.received_datagrams), up / match_s, up / ticks);
        std::fflush(stdout);
    }
}
BENCHMARK(BM_LoopbackMatch)->Arg(0)->Arg(20)->Arg(30)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
