// The battlefield's height field and its two control maps on the default
// map (220 m: 721 × 721 vertices, two 1024² maps), with four threads and
// with one; the build of a match waits for both. And the plaza.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "client/battle/land/land.h"
#include "client/battle/plaza/plaza.h"
#include "client/view/rotation.h"
#include "data/load.h"

namespace {

const data::model::GameData& game() {
    static const data::model::GameData g = [] {
        auto loaded = data::load::load(std::filesystem::path(VARNHOLT_SOURCE_DIR) / "data", {});
        if (!loaded) std::abort();
        return loaded->data;
    }();
    return g;
}

void BM_LandBuildAndSplat(benchmark::State& state) {
    const auto threads = static_cast<unsigned>(state.range(0));
    const client::view::ViewRotation view{{110, 110}, 1};
    for (auto _ : state) {
        auto land = client::battle::land::build(game(), view, threads);
        auto maps = client::battle::land::splat(game(), view, land, threads);
        benchmark::DoNotOptimize(maps);
    }
}
BENCHMARK(BM_LandBuildAndSplat)->Arg(4)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// The plaza's pieces, made once per battle (goal: under 1 ms).
void BM_PlazaPieces(benchmark::State& state) {
    const client::view::ViewRotation view{{110, 110}, 1};
    for (auto _ : state) benchmark::DoNotOptimize(client::battle::plaza::pieces(game(), view));
}
BENCHMARK(BM_PlazaPieces)->Unit(benchmark::kMicrosecond);

}  // namespace

