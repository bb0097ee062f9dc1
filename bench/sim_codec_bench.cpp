// Encoding and decoding a busy tick's events and a batch of player orders:
// the server does this for every seat on every tick.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/bin.h"
#include "sim/command.h"
#include "sim/event.h"

namespace {

using sim::Vec2;
using sim::command::Command;
using sim::event::Event;
using sim::ids::Owner;
using sim::ids::StructureId;
using sim::ids::UnitId;

// The generator has a fixed seed, so the same n gives the same events on each run and timings can
// be compared. The kinds take turns by index: with n = 200 there are 34 UnitSpawned, 34 UnitDied
// and 33 of each other kind.
std::vector<Event> tick_events(std::size_t n) {
    std::mt19937 rng(3);
    std::vector<Event> out;
    for (std::size_t i = 0; i < n; ++i) {
        // Ids run from 100 to 5099, and the same id may turn up in several events.
        const auto id = UnitId{static_cast<std::uint32_t>(100 + rng() % 5000)};
        const Vec2 at{static_cast<float>(rng() % 400), static_cast<float>(rng() % 400)};
        const auto seat = static_cast<std::uint8_t>(rng() % 4);
        switch (i % 6) {
            case 0: out.push_back(Event::UnitSpawned{id, seat, "spearman"}); break;
            case 1: out.push_back(Event::UnitDied{id, Owner::of_seat(seat), Owner::neutral(), 7.5f}); break;
            case 2: out.push_back(Event::Slam{Owner::of_seat(seat), id, at}); break;
            case 3: out.push_back(Event::UnitCast{Owner::neutral(), id, "war cry", at, UnitId{id.value + 1}}); break;
            case 4: out.push_back(Event::Raised{id, seat, at}); break;
            default: out.push_back(Event::CrownReady{seat, StructureId{3}, "storm crown"}); break;
        }
    }
    return out;
}

// No randomness here: the four kinds take turns, so a batch of 64 holds 16 of each. Moves and
// attacks carry the whole group of 24 ids, so they weigh far more on the wire than the other two.
std::vector<Command> command_batch(std::size_t n) {
    std::vector<Command> out;
    std::vector<UnitId> group;
    // Ids 200, 237, 274 and so on up to 200 + 23 * 37 = 1051: spread out, not consecutive.
    for (std::uint32_t i = 0; i < 24; ++i) group.push_back(UnitId{200 + i * 37});
    for (std::size_t i = 0; i < n; ++i) {
        switch (i % 4) {
            case 0: out.push_back(Command::Move{group, Vec2{120.5f, 80.25f}}); break;
            case 1: out.push_back(Command::Attack{group, sim::state::Target::unit(UnitId{999})}); break;
            case 2: out.push_back(Command::CastPower{"meteor", Vec2{50, 60}}); break;
            default: out.push_back(Command::BuyUpgrade{sim::command::Shop::Armory, "plates"}); break;
        }
    }
    return out;
}

void BM_EncodeTickEvents(benchmark::State& state) {
    const auto events = tick_events(200);
    core::bin::Writer w;
    for (auto _ : state) {
        // Each pass starts from an empty writer. Without this the buffer would grow with every
        // iteration, and w.size() below would no longer be the bytes of one pass.
        w.clear();
        for (const auto& e : events) sim::event::encode(w, e);
        benchmark::DoNotOptimize(w.bytes().data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * w.size()));
}
BENCHMARK(BM_EncodeTickEvents);

void BM_DecodeTickEvents(benchmark::State& state) {
    core::bin::Writer w;
    for (const auto& e : tick_events(200)) sim::event::encode(w, e);
    // Encoding is done once, ahead of the timed loop, so only decoding is measured. The string has
    // to outlive every reader made over it.
    const std::string wire = w.bytes();
    for (auto _ : state) {
        core::bin::Reader r(wire);
        // The events lie back to back with no count in front, so the end of the bytes is what ends
        // the pass.
        while (!r.at_end()) {
            auto e = sim::event::decode<Event>(r);
            benchmark::DoNotOptimize(e);
            if (!e) state.SkipWithError("decode failed");
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * wire.size()));
}
BENCHMARK(BM_DecodeTickEvents);

void BM_EncodeCommands(benchmark::State& state) {
    // Built before the loop, so the time is that of encoding 64 orders, not of making them.
    const auto commands = command_batch(64);
    core::bin::Writer w;
    for (auto _ : state) {
        w.clear();
        for (const auto& c : commands) sim::command::encode(w, c);
        benchmark::DoNotOptimize(w.bytes().data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * w.size()));
}
BENCHMARK(BM_EncodeCommands);

void BM_DecodeCommands(benchmark::State& state) {
    core::bin::Writer w;
    for (const auto& c : command_batch(64)) sim::command::encode(w, c);
    const std::string wire = w.bytes();
    for (auto _ : state) {
        // A reader is used up once it reaches the end, so each iteration starts a new one at the
        // first byte.
        core::bin::Reader r(wire);
        while (!r.at_end()) {
            auto c = sim::command::decode<Command>(r);
            benchmark::DoNotOptimize(c);
            if (!c) state.SkipWithError("decode failed");
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * wire.size()));
}
BENCHMARK(BM_DecodeCommands);

}  // namespace
