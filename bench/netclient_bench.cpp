// The client's share of the frame work: one received snapshot through the
// game client (decode, choose the base among the kept frames, rebuild),
// and the timeline's push and bracket per rendered frame.
#include <benchmark/benchmark.h>

#include <deque>
#include <map>
#include <random>

#include "netclient/game/game_client.h"
#include "netclient/timeline/timeline.h"
#include "protocol/codec.h"
#include "protocol/delta.h"
#include "samples.h"

namespace {

using protocol::frame::Frame;

// Hands the client one prepared snapshot per update.
struct Feed final : netclient::game::Connection {
    netcode::Status update(double) override { return netcode::Ok{}; }
    netcode::message::ClientState state() const override { return netcode::message::ClientState::Connected; }
    // Gives out a copy of the pending snapshot once, on channel 0 only. Clearing `next` makes a
    // second call before the next refill return nothing.
    std::optional<netcode::bytes::Bytes> receive(std::uint8_t channel) override {
        if (channel != 0 || !next) return std::nullopt;
        auto b = netcode::bytes::Bytes(next->begin(), next->end());
        next = nullptr;
        return b;
    }
    netcode::Status send(std::uint8_t, netcode::bytes::View) override { return netcode::Ok{}; }
    netcode::Status flush() override { return netcode::Ok{}; }
    void disconnect() override {}
    // Not owned: it points at a string inside a `Prepared`, which has to stay alive until
    // `receive` has copied it.
    const std::string* next = nullptr;
};

struct Prepared {
    std::string base;                // complete snapshot of tick 1000
    std::vector<std::string> deltas;  // ticks 1001.. against 1000, a tenth of the units changed
};

constexpr std::size_t chain = 60;

// Encodes the packets once per unit count and keeps them for the whole run. The returned reference
// and pointers into it stay valid when other sizes are added, since a std::map does not move its
// elements.
const Prepared& prepared(std::size_t units) {
    static std::map<std::size_t, Prepared> cache;
    auto it = cache.find(units);
    if (it != cache.end()) return it->second;
    // Seeding with the unit count gives each size its own repeatable random sequence.
    std::mt19937_64 rng(units);
    Frame base = protocol::samples::frame(rng, 1000, units);
    Prepared p;
    p.base = *protocol::codec::encode(protocol::delta::snapshot(base, nullptr, 0));
    for (std::size_t i = 1; i <= chain; ++i) {
        // Each frame is derived from `base`, not from the frame before it, so each delta needs
        // only tick 1000 to be rebuilt.
        Frame f = protocol::samples::next(rng, base, 0.1);
        f.tick = 1000 + i;
        p.deltas.push_back(*protocol::codec::encode(protocol::delta::snapshot(f, &base, 0)));
    }
    return cache.emplace(units, std::move(p)).first->second;
}

void BM_GameClientSnapshot(benchmark::State& state) {
    const Prepared& p = prepared(std::size_t(state.range(0)));
    std::unique_ptr<netclient::game::GameClient> client;
    Feed* feed = nullptr;
    // Starting at the end of the chain makes the first iteration build a client; after that a
    // fresh one comes every 60 deltas.
    std::size_t i = chain;
    std::size_t bytes = 0;
    for (auto _ : state) {
        if (i == chain) {
            state.PauseTiming();
            auto owned = std::make_unique<Feed>();
            // The client takes ownership of the feed, so this raw pointer is good only as long as
            // that client and is set anew with each one.
            feed = owned.get();
            client = std::make_unique<netclient::game::GameClient>(std::move(owned));
            // The complete snapshot must go in before any delta, as they are all encoded against
            // it.
            feed->next = &p.base;
            (void)client->update(0.016);
            i = 0;
            state.ResumeTiming();
        }
        feed->next = &p.deltas[i];
        bytes += p.deltas[i].size();
        auto items = client->update(0.016);
        benchmark::DoNotOptimize(items);
        ++i;
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_GameClientSnapshot)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_TimelinePushBracket(benchmark::State& state) {
    std::vector<netclient::game::SharedFrame> frames;
    for (std::uint64_t t = 0; t < 256; ++t) {
        auto f = std::make_shared<Frame>();
        f->tick = t;
        frames.push_back(std::move(f));
    }
    netclient::timeline::Timeline timeline;
    std::uint64_t tick = 0;
    for (auto _ : state) {
        // One frame per tick at 20 ticks per second, rendered at 60 frames.
        if (tick % 3 == 0) timeline.push(frames[(tick / 3) % frames.size()]);
        ++tick;
        // Clears before the tick numbers start over: frame 255 is pushed at count 765, the count
        // reaches 768 = 3 * 256 two iterations later, and the next iteration pushes frame 0 into
        // an empty timeline.
        if (tick % (3 * frames.size()) == 0) timeline.clear();
        timeline.advance(20, 1.0 / 60);
        auto b = timeline.bracket();
        benchmark::DoNotOptimize(b);
    }
}
BENCHMARK(BM_TimelinePushBracket);

}  // namespace
