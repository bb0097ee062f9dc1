// Start-up cost of the game data: loading a data folder (reference table,
// fourteen design files, merging, unit resolution, reading) and hashing the
// result. The client pays both once per start, the server the hash once per
// match.
#include "data/fingerprint.h"
#include "data/load.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The fuller fixture when it is there, else the loader's own.
fs::path folder() {
    fs::path mini = fs::path(VARNHOLT_FIXTURES) / "mini";
    if (fs::exists(mini / "units" / "kesh_baseline.json")) return mini;
    return fs::path(VARNHOLT_FIXTURES) / "load" / "base";
}

void BM_Load(benchmark::State& state) {
    const fs::path dir = folder();
    const std::vector<fs::path> none;
    for (auto _ : state) {
        auto loaded = data::load::load(dir, none);
        if (!loaded) {
            state.SkipWithError(loaded.error().message().c_str());
            return;
        }
        benchmark::DoNotOptimize(loaded->data);
    }
    state.SetLabel(dir.filename().string());
}
BENCHMARK(BM_Load)->Unit(benchmark::kMicrosecond);

// Everything before the typed reading: files, merging, unit resolution and
// the source map.
void BM_Assemble(benchmark::State& state) {
    const fs::path dir = folder();
    const std::vector<fs::path> none;
    for (auto _ : state) {
        auto assembled = data::load::assemble(dir, none);
        if (!assembled) {
            state.SkipWithError(assembled.error().message().c_str());
            return;
        }
        benchmark::DoNotOptimize(assembled->root);
    }
}
BENCHMARK(BM_Assemble)->Unit(benchmark::kMicrosecond);

void BM_Fingerprint(benchmark::State& state) {
    auto loaded = data::load::load(folder(), std::vector<fs::path>{});
    if (!loaded) {
        state.SkipWithError(loaded.error().message().c_str());
        return;
    }
    const std::size_t bytes = data::model::write(loaded->data).size();
    for (auto _ : state) benchmark::DoNotOptimize(data::fingerprint::fingerprint(loaded->data));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_Fingerprint)->Unit(benchmark::kMicrosecond);

void BM_LoadAndFingerprint(benchmark::State& state) {
    const fs::path dir = folder();
    const std::vector<fs::path> none;
    for (auto _ : state) {
        auto loaded = data::load::load(dir, none);
        if (!loaded) {
            state.SkipWithError(loaded.error().message().c_str());
            return;
        }
        benchmark::DoNotOptimize(data::fingerprint::fingerprint(loaded->data));
    }
}
BENCHMARK(BM_LoadAndFingerprint)->Unit(benchmark::kMicrosecond);

}  // namespace
