/*
 * Measures how fast finite floats of widely spread magnitudes are appended as JSON text to one
 * reused string, counted per value.
 */
#include "core/numtext.h"

#include <benchmark/benchmark.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

std::vector<float> random_floats(std::size_t n) {
    std::mt19937 rng(1);
    std::vector<float> out;
    out.reserve(n);
    while (out.size() < n) {
        const float v = std::bit_cast<float>(static_cast<std::uint32_t>(rng()));
        // About 1 bit pattern in 256 is an infinity or NaN, so the loop counts kept values, not
        // draws.
        if (std::isfinite(v)) out.push_back(v);
    }
    return out;
}

void BM_AppendJsonF32(benchmark::State& state) {
    const std::vector<float> values = random_floats(4096);
    std::string buf;
    // clear() keeps this capacity, so passes averaging at most 20 bytes a value, comma included,
    // never time a reallocation.
    buf.reserve(values.size() * 20);
    for (auto _ : state) {
        buf.clear();
        for (const float v : values) {
            core::numtext::append_json_f32(buf, v);
            buf += ',';
        }
        benchmark::DoNotOptimize(buf.data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(values.size()));
}
BENCHMARK(BM_AppendJsonF32);

}  // namespace
