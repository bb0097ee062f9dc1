// Building the battlefield: once per match on the server and once at start-up
// on the client, so it sits between the lobby and the first tick.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <stdexcept>

#include "data/load.h"
#include "sim/map/map.h"

namespace {

const data::model::GameData& default_data() {
    static const data::model::GameData data = [] {
        auto loaded = data::load::load(std::filesystem::path(VARNHOLT_SOURCE_DIR) / "data", {});
        if (!loaded) throw std::runtime_error(loaded.error().message());
        return loaded->data;
    }();
    return data;
}

void BM_BuildDefaultMap(benchmark::State& state) {
    const auto& data = default_data();
    for (auto _ : state) {
        auto map = sim::map::build(data);
        benchmark::DoNotOptimize(map);
    }
}
BENCHMARK(BM_BuildDefaultMap)->Unit(benchmark::kMillisecond);

}  // namespace
