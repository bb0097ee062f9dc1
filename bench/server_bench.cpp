// The match server's share of a tick, and what it sends.
//
// SeatViews: four seats of the 2000-unit brawl at the centre, well into the
// fight: for each seat its observers, its frame with the previous tick's
// frame recalled, the snapshot against a baseline one or three ticks old,
// and its encoding. Goal: under 2 ms for all four seats on one core; the
// counters give each step's share and the bytes per seat.
//
// SessionStep: whole ticks of a session with four connected clients whose
// brains play their seats, the brawl's 500 or 2000 units placed once the
// battle began: the brains' thinking plus `Session::step` (the match, the
// frames, the deltas and their encoding) are timed; the clients' decoding
// and rebuilding are not.
//
// DeltaBytes: a bot match on the default content through the session, four
// in-memory clients that join with valid tickets, report loading 100 and
// acknowledge every snapshot one tick later. Counters: the unreliable bytes
// per seat per tick (median, 99th percentile, maximum), the median at
// 450 to 550 visible units, the mean bytes spent on each part of the
// snapshot, and how many unit views changed per tick. A bot match never
// shows a seat 500 units (80 housing a seat), so DeltaBytesBrawl measures
// the same over the brawl of 500 played through the session.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "clients.h"
#include "core/bin.h"
#include "protocol/codec.h"
#include "protocol/delta.h"
#include "scenarios.h"
#include "server/session.h"
#include "server/view.h"
#include "sim/fog.h"

namespace {

using Clock = std::chrono::steady_clock;
using protocol::frame::Frame;
using server::session::Lineup;
using server::session::Session;

double ms_between(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

double at(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size() - 1)))];
}

// ---------------------------------------------------------------------------
// Seat views of the 2000-unit brawl.

struct Brawl {
    std::optional<bench_scenarios::Match> match;
    // Per seat, the frames of the last four ticks, oldest first.
    std::vector<std::vector<Frame>> frames;
    protocol::kinds::Kinds kinds;
    std::string error;
};

const Brawl& brawl_2000() {
    static const Brawl made = [] {
        Brawl b;
        auto s = bench_scenarios::brawl(2000);
        if (!s.error.empty()) {
            b.error = s.error;
            return b;
        }
        auto m = *std::move(s.start);
        b.kinds = protocol::kinds::Kinds::of(m.world().data());
        b.frames.resize(4);
        // Four seconds in, the armies are locked in melee; the last four
        // ticks give every seat its recalled frame and its baselines.
        constexpr std::uint64_t ticks = 84;
        for (std::uint64_t t = 0; t < ticks; ++t) {
            m = std::move(m).advance(s.orders(t, m.state())).first;
            if (t + 5 < ticks || t + 1 == ticks) continue;
            for (std::uint8_t seat = 0; seat < 4; ++seat) {
                const auto eyes = sim::fog::Observers::of(m.world(), m.state(), seat);
                const Frame* recalled = b.frames[seat].empty() ? nullptr : &b.frames[seat].back();
                b.frames[seat].push_back(
                    server::view::frame_recalled(m.world(), m.state(), b.kinds, seat, eyes, recalled));
            }
        }
        b.match = std::move(m);
        return b;
    }();
    return made;
}

void BM_SeatViews(benchmark::State& bench) {
    const Brawl& b = brawl_2000();
    if (!b.error.empty()) {
        bench.SkipWithError(b.error.c_str());
        return;
    }
    const std::size_t age = static_cast<std::size_t>(bench.range(0));
    const auto& world = b.match->world();
    const auto& state = b.match->state();
    double observers_ms = 0, frame_ms = 0, delta_ms = 0, encode_ms = 0, bytes = 0;
    std::size_t units = 0;
    for (auto _ : bench) {
        const auto start = Clock::now();
        for (std::uint8_t seat = 0; seat < 4; ++seat) {
            const auto& kept = b.frames[seat];
            const auto t0 = Clock::now();
            const auto eyes = sim::fog::Observers::of(world, state, seat);
            const auto t1 = Clock::now();
            // The newest kept frame stands for the previous tick's.
            auto f = std::make_shared<const Frame>(
                server::view::frame_recalled(world, state, b.kinds, seat, eyes, &kept.back()));
            const auto t2 = Clock::now();
            const auto snap = protocol::delta::snapshot(*f, &kept[kept.size() - age], 0);
            const auto t3 = Clock::now();
            const auto encoded = protocol::codec::encode(snap);
            const auto t4 = Clock::now();
            benchmark::DoNotOptimize(encoded->data());
            observers_ms += ms_between(t0, t1);
            frame_ms += ms_between(t1, t2);
            delta_ms += ms_between(t2, t3);
            encode_ms += ms_between(t3, t4);
            bytes += static_cast<double>(encoded->size());
            units += f->units.size();
        }
        bench.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    const double n = static_cast<double>(bench.iterations());
    const double total = observers_ms + frame_ms + delta_ms + encode_ms;
    bench.counters["four_seats_ms"] = total / n;
    bench.counters["share_observers"] = observers_ms / total;
    bench.counters["share_frame"] = frame_ms / total;
    bench.counters["share_snapshot"] = delta_ms / total;
    bench.counters["share_encode"] = encode_ms / total;
    bench.counters["bytes_per_seat"] = bytes / (4 * n);
    bench.counters["visible_units_per_seat"] = static_cast<double>(units) / (4 * n);
}
BENCHMARK(BM_SeatViews)->Arg(1)->Arg(3)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// ---------------------------------------------------------------------------
// A session with four clients.

constexpr std::uint64_t match_id = 1;

Lineup four_people(std::uint64_t seed) {
    const auto& h = bench_scenarios::heroes();
    return {{{0, "Ann", h[0], false}, {1, "Bob", h[1], false}, {2, "Cy", h[2], false}, {3, "Di", h[3], false}},
            match_id,
            seed};
}

// A session past its opening with four thinking clients, and optionally the
// brawl's armies placed and sent at the centre by their clients.
struct Table {
    std::unique_ptr<Session> session;
    std::unique_ptr<server_test::Table> table;
    std::string error;
};

Table four_clients(std::uint64_t seed, std::size_t brawl_units) {
    Table t;
    auto* battle = bench_scenarios::battle_match().match ? &*bench_scenarios::battle_match().match : nullptr;
    if (!battle) {
        t.error = bench_scenarios::battle_match().error;
        return t;
    }
    auto created = Session::create(battle->world().data(), four_people(seed), 1);
    if (!created) {
        t.error = created.error().message();
        return t;
    }
    t.session = std::make_unique<Session>(*std::move(created));
    t.table = std::make_unique<server_test::Table>(*t.session, 1);
    for (std::uint8_t seat = 0; seat < 4; ++seat) t.table->connect(1 + seat, seat, true, match_id, seed);
    if (brawl_units == 0) return t;
    for (int i = 0; i < 10000 && !t.session->match().state().phase.is_battle(); ++i) t.table->tick();
    auto placed = bench_scenarios::place_brawl(t.session->match(), brawl_units);
    if (!placed.error.empty()) {
        t.error = placed.error;
        return t;
    }
    t.table->tick();  // the new units enter the frames, so the orders pass
    for (const auto& c : placed.first) t.table->command(1 + c.seat, c.command);
    return t;
}

void BM_SessionStep(benchmark::State& bench) {
    Table t = four_clients(3, static_cast<std::size_t>(bench.range(0)));
    if (!t.error.empty()) {
        bench.SkipWithError(t.error.c_str());
        return;
    }
    std::vector<double> ms;
    double think = 0, step = 0, units = 0;
    for (auto _ : bench) {
        t.table->tick();
        const double tick_ms = t.table->think_ms + t.table->step_ms;
        bench.SetIterationTime(tick_ms / 1000.0);
        ms.push_back(tick_ms);
        think += t.table->think_ms;
        step += t.table->step_ms;
        units += static_cast<double>(t.session->match().state().units.size());
    }
    const double n = static_cast<double>(ms.size());
    bench.counters["median_ms"] = at(ms, 0.5);
    bench.counters["p99_ms"] = at(ms, 0.99);
    bench.counters["max_ms"] = at(ms, 1.0);
    bench.counters["think_ms"] = think / n;
    bench.counters["step_ms"] = step / n;
    bench.counters["units"] = units / n;
    if (!t.table->failures().empty()) bench.SkipWithError(t.table->failures().front().c_str());
}
BENCHMARK(BM_SessionStep)->Arg(500)->Iterations(600)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SessionStep)->Arg(2000)->Iterations(300)->UseManualTime()->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------
// Delta sizes.

struct Sizes {
    std::vector<double> bytes;
    std::vector<double> near_500;  // bytes of snapshots showing 450 to 550 units
    double units = 0, structures = 0, projectiles = 0, own = 0, players = 0, rest = 0;
    double changed_units = 0;
    std::size_t most_visible = 0;

    void add(const server_test::Received& r) {
        const auto part = [](const auto& v) {
            core::bin::Writer w;
            core::bin::put(w, v);
            return static_cast<double>(w.size());
        };
        const double b = static_cast<double>(r.bytes);
        bytes.push_back(b);
        const std::size_t visible = r.frame.units.size();
        most_visible = std::max(most_visible, visible);
        if (visible >= 450 && visible <= 550) near_500.push_back(b);
        const double u = part(r.snapshot.units), s = part(r.snapshot.structures), p = part(r.snapshot.projectiles),
                     o = part(r.snapshot.own), pl = part(r.snapshot.players);
        units += u;
        structures += s;
        projectiles += p;
        own += o;
        players += pl;
        rest += b - u - s - p - o - pl;
        changed_units += static_cast<double>(r.snapshot.units.changed.size());
    }

    void report(benchmark::State& bench) const {
        const double n = static_cast<double>(std::max<std::size_t>(bytes.size(), 1));
        bench.counters["bytes_median"] = at(bytes, 0.5);
        bench.counters["bytes_p99"] = at(bytes, 0.99);
        bench.counters["bytes_max"] = at(bytes, 1.0);
        bench.counters["bytes_at_500_median"] = near_500.empty() ? NAN : at(near_500, 0.5);
        bench.counters["snapshots_at_500"] = static_cast<double>(near_500.size());
        bench.counters["most_visible_units"] = static_cast<double>(most_visible);
        bench.counters["mean_units_bytes"] = units / n;
        bench.counters["mean_structures_bytes"] = structures / n;
        bench.counters["mean_projectiles_bytes"] = projectiles / n;
        bench.counters["mean_own_bytes"] = own / n;
        bench.counters["mean_players_bytes"] = players / n;
        bench.counters["mean_other_bytes"] = rest / n;
        bench.counters["changed_unit_views_per_snapshot"] = changed_units / n;
    }
};

void measure(benchmark::State& bench, Table& t, std::uint64_t max_ticks) {
    Sizes sizes;
    std::uint64_t from = t.session->match().state().tick;
    t.table->on_snapshot = [&sizes, from](const server_test::Received& r) {
        // The first complete snapshots of the clients are not a typical tick.
        if (r.snapshot.tick > from + 2) sizes.add(r);
    };
    for (auto _ : bench) {
        const auto start = Clock::now();
        for (std::uint64_t i = 0; i < max_ticks && !t.table->finished(); ++i) t.table->tick();
        bench.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    sizes.report(bench);
    bench.counters["ticks"] = static_cast<double>(t.session->match().state().tick - from);
    if (!t.table->failures().empty()) bench.SkipWithError(t.table->failures().front().c_str());
}

void BM_DeltaBytes(benchmark::State& bench) {
    Table t = four_clients(static_cast<std::uint64_t>(bench.range(0)), 0);
    if (!t.error.empty()) {
        bench.SkipWithError(t.error.c_str());
        return;
    }
    measure(bench, t, 20 * 60 * 60);  // at most an hour of match time
}
BENCHMARK(BM_DeltaBytes)->Arg(0)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_DeltaBytesBrawl(benchmark::State& bench) {
    Table t = four_clients(3, static_cast<std::size_t>(bench.range(0)));
    if (!t.error.empty()) {
        bench.SkipWithError(t.error.c_str());
        return;
    }
    measure(bench, t, 600);
}
BENCHMARK(BM_DeltaBytesBrawl)->Arg(500)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
