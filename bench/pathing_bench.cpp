// Flow fields and their cache: movement asks for a field whenever a unit
// picks its next waypoint, so cache hits must be nearly free and a full
// search over the map cheap enough to run a few times per tick.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "data/load.h"
#include "sim/map/map.h"
#include "sim/pathing/flow_field.h"
#include "sim/pathing/pathing.h"

namespace {

using sim::Vec2;
using sim::map::MapGeometry;
using sim::map::grid::Grid;
using sim::map::grid::Kind;
using sim::map::grid::Terrain;
using sim::pathing::FlowField;
using sim::pathing::GateAccess;
using sim::pathing::Pathing;

constexpr std::uint32_t side = 220;

// Open ground crossed by walls with gaps, with scattered woods patches and
// single obstacles: enough structure that paths bend and bodies meet walls.
Grid synthetic_grid() {
    std::vector<Terrain> cells(side * side, Terrain{Kind::Open, 0});
    const auto set = [&](std::uint32_t c, std::uint32_t r, Kind k) {
        if (c < side && r < side) cells[c + r * side] = Terrain{k, 0};
    };
    for (std::uint32_t wall = 30; wall < side; wall += 40) {
        for (std::uint32_t i = 0; i < side; ++i) {
            if (i % 50 < 44) set(i, wall, Kind::Blocked);
            if ((i + 25) % 50 < 44) set(wall + 10, i, Kind::Blocked);
        }
    }
    std::mt19937 rng(5);
    for (int patch = 0; patch < 40; ++patch) {
        const std::uint32_t c0 = rng() % side;
        const std::uint32_t r0 = rng() % side;
        for (std::uint32_t dr = 0; dr < 12; ++dr)
            for (std::uint32_t dc = 0; dc < 12; ++dc) set(c0 + dc, r0 + dr, Kind::Woods);
    }
    for (int rock = 0; rock < 400; ++rock) set(rng() % side, rng() % side, Kind::Blocked);
    return Grid::from_cells(std::move(cells), side, 1.0f).value();
}

const MapGeometry& synthetic_map() {
    static const MapGeometry map = [] {
        MapGeometry m;
        m.grid = synthetic_grid();
        return m;
    }();
    return map;
}

// The shipped map, when it loads and builds.
const std::optional<MapGeometry>& default_map() {
    static const std::optional<MapGeometry> map = []() -> std::optional<MapGeometry> {
        auto loaded = data::load::load(std::filesystem::path(VARNHOLT_SOURCE_DIR) / "data", {});
        if (!loaded) return std::nullopt;
        auto built = sim::map::build(loaded->data);
        if (!built) return std::nullopt;
        return *std::move(built);
    }();
    return map;
}

const MapGeometry* map_of(benchmark::State& state) {
    if (state.range(0) == 0) return &synthetic_map();
    if (!default_map()) {
        state.SkipWithError("the default map did not build");
        return nullptr;
    }
    return &*default_map();
}

GateAccess walker(std::int64_t body) {
    GateAccess a;
    a.own_gate = true;
    a.body = static_cast<std::uint8_t>(body);
    return body == 0 ? a : a.with_woods(0.5f);  // bodies of the forest walk woods at half speed
}

// A spread of goal points in distinct open cells of the map's middle half,
// so that each is its own cache key.
std::vector<Vec2> goals(const Grid& grid, std::size_t count) {
    std::mt19937 rng(9);
    const float m = static_cast<float>(grid.side()) * grid.cell_m();
    std::uniform_real_distribution<float> coord(0.25f * m, 0.75f * m);
    std::vector<Vec2> out;
    std::set<std::pair<std::int32_t, std::int32_t>> seen;
    while (out.size() < count) {
        const Vec2 p{coord(rng), coord(rng)};
        const auto c = grid.cell_of(p);
        if (c && grid.terrain(p).kind == Kind::Open && seen.emplace(c->column, c->row).second) out.push_back(p);
    }
    return out;
}

// Args: map (0 synthetic, 1 default), body class (0: no woods; else with
// woods at cost 2000 and the clearance test).
void BM_BuildUnbounded(benchmark::State& state) {
    const MapGeometry* map = map_of(state);
    if (!map) return;
    const auto points = goals(map->grid, 64);
    const GateAccess access = walker(state.range(1));
    std::size_t i = 0;
    std::size_t reached = 0;
    for (auto _ : state) {
        const FlowField f = FlowField::build(map->grid, points[i++ & 63], 0, access);
        reached += f.reached();
        benchmark::DoNotOptimize(f);
    }
    state.counters["cells"] = static_cast<double>(reached) / static_cast<double>(state.iterations());
    state.counters["bytes"] = static_cast<double>(FlowField::build(map->grid, points[0], 0, access).bytes());
}
BENCHMARK(BM_BuildUnbounded)->Args({0, 0})->Args({0, 2})->Args({1, 0})->Args({1, 2})->Unit(benchmark::kMicrosecond);

// Args: map, bound in cells.
void BM_BuildBounded(benchmark::State& state) {
    const MapGeometry* map = map_of(state);
    if (!map) return;
    const auto points = goals(map->grid, 64);
    const GateAccess access = walker(1);
    const auto bound = static_cast<std::int32_t>(state.range(1));
    std::size_t i = 0;
    for (auto _ : state) {
        const FlowField f = FlowField::build_within(map->grid, points[i++ & 63], 0, access, bound);
        benchmark::DoNotOptimize(f);
    }
}
BENCHMARK(BM_BuildBounded)->Args({0, 8})->Args({0, 24})->Args({1, 8})->Args({1, 24})->Unit(benchmark::kMicrosecond);

// A full unbounded queue; every lookup hits, at a spread of queue places.
void BM_CacheHit(benchmark::State& state) {
    const MapGeometry* map = map_of(state);
    if (!map) return;
    const auto points = goals(map->grid, Pathing::unbounded_capacity);
    const GateAccess access = walker(1);
    Pathing cache;
    for (const Vec2& p : points) cache.field(*map, p, 0, access);
    std::size_t i = 0;
    for (auto _ : state) {
        auto f = cache.field(*map, points[(i++ * 37) % points.size()], 0, access);
        benchmark::DoNotOptimize(f);
    }
}
BENCHMARK(BM_CacheHit)->Arg(0)->Arg(1);

// A full unbounded queue; every lookup misses, builds and evicts.
void BM_CacheMissEvict(benchmark::State& state) {
    const MapGeometry* map = map_of(state);
    if (!map) return;
    const auto points = goals(map->grid, 4 * Pathing::unbounded_capacity);
    const GateAccess access = walker(1);
    Pathing cache;
    std::size_t i = 0;
    for (; i < Pathing::unbounded_capacity; ++i) cache.field(*map, points[i], 0, access);
    for (auto _ : state) {
        auto f = cache.field(*map, points[i++ % points.size()], 0, access);
        benchmark::DoNotOptimize(f);
    }
}
BENCHMARK(BM_CacheMissEvict)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
