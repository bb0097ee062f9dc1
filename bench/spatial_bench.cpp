// Neighbour queries and index building: every fighting, movement and morale
// pass builds an index and asks it once or more per unit.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <random>
#include <vector>

#include "sim/spatial.h"

namespace {

using sim::Vec2;
using sim::ids::UnitId;
using sim::spatial::SpatialIndex;
using sim::state::Unit;

// Side of the square, in metres, from which both unit positions and query points are drawn.
constexpr float map_m = 220.0f;

// Ids run from 1 to count and are unique, so no emplace is dropped and the map holds exactly count
// units. The fixed seed puts them in the same places each run.
std::map<UnitId, Unit> crowd(std::size_t count) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> coord(0.0f, map_m);
    std::map<UnitId, Unit> units;
    for (std::size_t i = 0; i < count; ++i) {
        Unit u;
        u.id = UnitId{static_cast<std::uint32_t>(i + 1)};
        u.position = Vec2{coord(rng), coord(rng)};
        units.emplace(u.id, u);
    }
    return units;
}

// Drawn ahead of time so that no random numbers are made inside the timed loop. The size must stay
// 1024, as BM_Near wraps its index with a mask of 1023.
std::vector<Vec2> query_points() {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> coord(0.0f, map_m);
    std::vector<Vec2> points(1024);
    for (Vec2& p : points) p = Vec2{coord(rng), coord(rng)};
    return points;
}

// One query per iteration; args: unit count, radius in metres.
void BM_Near(benchmark::State& state) {
    const auto units = crowd(static_cast<std::size_t>(state.range(0)));
    const auto radius = static_cast<float>(state.range(1));
    const SpatialIndex index = SpatialIndex::build(units);
    const auto points = query_points();
    std::size_t i = 0;
    std::size_t found = 0;
    for (auto _ : state) {
        // The mask works as a remainder because 1024 is a power of two: query 1023 uses the last
        // point, query 1024 the first again.
        auto ids = index.near(points[i++ & 1023], radius);
        found += ids.size();
        benchmark::DoNotOptimize(ids);
    }
    // Shows how much work a query had: 2000 units on 220 by 220 m put about 8.3 of them within 8 m
    // of a point away from the edges.
    state.counters["ids_per_query"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Near)->Args({100, 8})->Args({2000, 2})->Args({2000, 8})->Args({2000, 16});

void BM_Build(benchmark::State& state) {
    const auto units = crowd(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        auto index = SpatialIndex::build(units);
        benchmark::DoNotOptimize(index);
    }
    // Items are units, so the rate reads as units indexed per second.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Build)->Arg(2000);

}  // namespace
