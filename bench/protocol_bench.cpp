// The codec's share of the server's per-seat frame work: encoding and
// decoding whole snapshots, a typical one-tick delta, and rebuilding a frame
// from a delta against its baseline. Bytes per snapshot are reported as a
// counter beside the time.
#include <benchmark/benchmark.h>

#include <map>
#include <random>

#include "protocol/codec.h"
#include "protocol/delta.h"
#include "samples.h"

namespace {

using protocol::delta::Snapshot;
using protocol::frame::Frame;

struct Pair {
    Frame base;
    Frame next;  // about a tenth of the units changed
};

const Pair& frames(std::size_t units) {
    static std::map<std::size_t, Pair> made;
    auto it = made.find(units);
    if (it == made.end()) {
        std::mt19937_64 rng(units);
        Frame base = protocol::samples::frame(rng, 1000, units);
        Frame next = protocol::samples::next(rng, base, 0.1);
        it = made.emplace(units, Pair{std::move(base), std::move(next)}).first;
    }
    return it->second;
}

void BM_EncodeCompleteSnapshot(benchmark::State& state) {
    const Frame& f = frames(std::size_t(state.range(0))).base;
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto out = protocol::codec::encode(protocol::delta::snapshot(f, nullptr, 1));
        bytes = out->size();
        benchmark::DoNotOptimize(out);
    }
    state.counters["bytes"] = double(bytes);
}

void BM_DecodeCompleteSnapshot(benchmark::State& state) {
    const std::string in = *protocol::codec::encode(protocol::delta::snapshot(frames(std::size_t(state.range(0))).base, nullptr, 1));
    for (auto _ : state) {
        auto s = protocol::codec::decode<Snapshot>(in, protocol::game::server_message_limit);
        benchmark::DoNotOptimize(s);
    }
    state.counters["bytes"] = double(in.size());
}

void BM_EncodeDelta(benchmark::State& state) {
    const Pair& p = frames(std::size_t(state.range(0)));
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto out = protocol::codec::encode(protocol::delta::snapshot(p.next, &p.base, 1));
        bytes = out->size();
        benchmark::DoNotOptimize(out);
    }
    state.counters["bytes"] = double(bytes);
}

void BM_RebuildFromDelta(benchmark::State& state) {
    const Pair& p = frames(std::size_t(state.range(0)));
    const std::string in = *protocol::codec::encode(protocol::delta::snapshot(p.next, &p.base, 1));
    for (auto _ : state) {
        auto s = protocol::codec::decode<Snapshot>(in, protocol::game::server_message_limit);
        auto f = std::move(*s).frame(&p.base);
        benchmark::DoNotOptimize(f);
    }
    state.counters["bytes"] = double(in.size());
}

// The worst rebuild a peer can ask for within the unreliable channel's
// limit: a baseline of 100,000 projectiles and a delta removing 450,000
// keys, most of which the baseline lacks. Decoding and rebuilding together.
void BM_RebuildWorstCaseDelta(benchmark::State& state) {
    static const auto made = [] {
        Frame base;
        base.tick = 100;
        for (std::uint32_t i = 0; i < 100'000; ++i) {
            protocol::frame::ProjectileView p;
            p.fired = i;
            p.lands = i + 40;
            base.projectiles.push_back(2 * i, p);
        }
        Snapshot s = protocol::delta::snapshot(base, &base, 1);
        s.tick = 101;
        for (std::uint32_t i = 0; i < 450'000; ++i) s.projectiles.removed.push_back(2 * i + 1);
        return std::pair{std::move(base), *protocol::codec::encode(s)};
    }();
    const auto& [base, in] = made;
    for (auto _ : state) {
        auto s = protocol::codec::decode<Snapshot>(in, protocol::game::server_unreliable_limit);
        auto f = std::move(*s).frame(&base);
        benchmark::DoNotOptimize(f);
    }
    state.counters["bytes"] = double(in.size());
    state.counters["baseline_bytes"] = double(protocol::codec::encode(protocol::delta::snapshot(base, nullptr, 1))->size());
}

}  // namespace

BENCHMARK(BM_EncodeCompleteSnapshot)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeCompleteSnapshot)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EncodeDelta)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RebuildFromDelta)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RebuildWorstCaseDelta)->Unit(benchmark::kMillisecond);
