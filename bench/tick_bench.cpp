// Whole ticks of a match on the shipped map, in the battle phase, with every
// unit kept busy. The server runs one match on one core at 20 ticks a second,
// so a tick must stay within 5 ms at the 99th percentile with 500 units and
// 15 ms with 2000.
//
// Scenarios: long marches across the map through the seats' gates, a brawl
// of all four seats at the centre, a siege of one gate under its towers, and
// a scripted match whose avatars stand on pedestals so production runs while
// the armies are sent at the wonder opposite, again and again.
//
// One benchmark iteration is one tick. Every scenario is played in episodes:
// the start is copied in (not timed) with an empty flow-field cache, the
// first orders go out in the episode's first tick (the scripted match gives
// more later), and the episode is played to its end before the start is
// copied in again. Ticks are timed one by one
// (manual time) and reported as counters in milliseconds: median, 99th
// percentile and maximum, ticks a second, the mean of the living units, and
// the mean time of each stage of the tick as the tick's watcher reports them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "scenarios.h"
#include "sim/command.h"
#include "sim/game_match.h"
#include "sim/pathing/pathing.h"
#include "sim/state.h"
#include "sim/step.h"
#include "sim/world.h"

namespace {

using bench_scenarios::brawl;
using bench_scenarios::full_match;
using bench_scenarios::marches;
using bench_scenarios::Scenario;
using bench_scenarios::siege;
using sim::command::Commanded;
using sim::state::State;
using sim::world::World;
using Clock = std::chrono::steady_clock;

double ms_between(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// ---------------------------------------------------------------------------
// Timing.

// Adds up the time of each stage; `mark` is set just before the tick starts.
class StageClock final : public sim::step::Watcher {
public:
    void finished(std::size_t stage) override {
        const Clock::time_point now = Clock::now();
        totals_[stage] += ms_between(mark, now);
        mark = now;
    }
    const std::vector<double>& totals() const { return totals_; }

    Clock::time_point mark;

private:
    std::vector<double> totals_ = std::vector<double>(sim::step::stage_count());
};

void run(benchmark::State& bench, const Scenario& scenario) {
    if (!scenario.error.empty() || !scenario.start) {
        bench.SkipWithError(scenario.error.empty() ? "the scenario was not set up" : scenario.error.c_str());
        return;
    }
    const World& world = scenario.start->world();
    StageClock stages;
    std::vector<double> ms;
    double units = 0;
    std::optional<State> s;
    std::optional<sim::pathing::Pathing> pathing;
    std::uint64_t t = scenario.episode;
    for (auto _ : bench) {
        if (t == scenario.episode) {
            s = scenario.start->state();
            pathing.emplace();
            t = 0;
        }
        const std::vector<Commanded> commands = scenario.orders(t, *s);
        units += static_cast<double>(s->units.size());
        const Clock::time_point t0 = Clock::now();
        stages.mark = t0;
        auto stepped = sim::step::step(world, *pathing, std::move(*s), commands, &stages);
        const Clock::time_point t1 = Clock::now();
        benchmark::DoNotOptimize(stepped.events.data());
        s = std::move(stepped.state);
        ++t;
        const double tick_ms = ms_between(t0, t1);
        bench.SetIterationTime(tick_ms / 1000.0);
        ms.push_back(tick_ms);
    }
    if (ms.empty()) return;
    const double n = static_cast<double>(ms.size());
    double total = 0;
    for (double m : ms) total += m;
    std::sort(ms.begin(), ms.end());
    const auto at = [&](double q) { return ms[std::min(ms.size() - 1, static_cast<std::size_t>(q * (n - 1)))]; };
    bench.counters["median_ms"] = at(0.5);
    bench.counters["p99_ms"] = at(0.99);
    bench.counters["max_ms"] = ms.back();
    bench.counters["ticks_per_s"] = total > 0 ? 1000.0 * n / total : 0.0;
    bench.counters["units"] = units / n;
    for (std::size_t i = 0; i < sim::step::stage_count(); ++i)
        bench.counters["stage_" + std::string(sim::step::stage_name(i)) + "_ms"] = stages.totals()[i] / n;
}

void BM_TickMarches(benchmark::State& bench) { run(bench, marches(static_cast<std::size_t>(bench.range(0)))); }
void BM_TickBrawl(benchmark::State& bench) { run(bench, brawl(static_cast<std::size_t>(bench.range(0)))); }
void BM_TickSiege(benchmark::State& bench) { run(bench, siege(static_cast<std::size_t>(bench.range(0)))); }
void BM_TickFullMatch(benchmark::State& bench) { run(bench, full_match()); }

// Iterations are ticks, counted per size so that the whole run stays within
// a minute on one core: two episodes, or one of the brawl of 2000,
// so that the percentiles weigh the whole of each fight, its opening, its
// height and its end. The siege stops at 500: one seat may field 80 units,
// and 2000 at one gate measures only the queue. The full match plays one
// episode of two minutes of game time, with as many units as production
// makes.
void sized(benchmark::internal::Benchmark* b, std::int64_t units, std::int64_t ticks) {
    b->Arg(units)->Iterations(ticks)->UseManualTime()->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_TickMarches)->Apply([](auto* b) { sized(b, 100, 600); });
BENCHMARK(BM_TickMarches)->Apply([](auto* b) { sized(b, 500, 600); });
BENCHMARK(BM_TickMarches)->Apply([](auto* b) { sized(b, 2000, 300); });
BENCHMARK(BM_TickBrawl)->Apply([](auto* b) { sized(b, 100, 600); });
BENCHMARK(BM_TickBrawl)->Apply([](auto* b) { sized(b, 500, 600); });
BENCHMARK(BM_TickBrawl)->Apply([](auto* b) { sized(b, 2000, 300); });
BENCHMARK(BM_TickSiege)->Apply([](auto* b) { sized(b, 100, 600); });
BENCHMARK(BM_TickSiege)->Apply([](auto* b) { sized(b, 500, 600); });
BENCHMARK(BM_TickFullMatch)->Iterations(2400)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
