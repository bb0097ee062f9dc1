// Reading the whole game data from its document tree and writing it back as
// compact JSON: the work every start-up and every fingerprint does.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

#include "data/model/game_data.h"
#include "data/model/tree_helpers.h"

namespace {

const data::tree::Value& document() {
    static const data::tree::Value doc = [] {
        std::ifstream in(std::string(VARNHOLT_FIXTURES) + "/game_data.json");
        std::stringstream ss;
        ss << in.rdbuf();
        return testing_support::tree(ss.str());
    }();
    return doc;
}

void BM_ReadGameData(benchmark::State& state) {
    const auto& doc = document();
    for (auto _ : state) {
        auto gd = data::model::read<data::model::GameData>(doc);
        benchmark::DoNotOptimize(gd);
    }
}
BENCHMARK(BM_ReadGameData);

void BM_WriteGameData(benchmark::State& state) {
    auto gd = data::model::read<data::model::GameData>(document());
    if (!gd) {
        state.SkipWithError("fixture does not read");
        return;
    }
    std::string out;
    for (auto _ : state) {
        out.clear();
        data::model::write(out, *gd);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * out.size()));
}
BENCHMARK(BM_WriteGameData);

}  // namespace
