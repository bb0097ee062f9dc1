// The art tool's two heaviest steps: one unit figure with its five clips
// written as a glTF binary, and one 512 x 512 texture written as DDS with
// its mip chain.
#include <benchmark/benchmark.h>

#include "image.h"
#include "scene.h"
#include "units.h"

namespace {

void BM_ArtFigureGlb(benchmark::State& state) {
    art::FigureSpec spec{data::model::unit::ModelClass::HeavyCavalry, "western_kingdoms", 1.0f, art::Body::Figure};
    for (auto _ : state) {
        art::Figure f = art::build_figure(spec);
        std::string glb = art::write_glb(f.scene);
        benchmark::DoNotOptimize(glb.data());
    }
}
BENCHMARK(BM_ArtFigureGlb)->Unit(benchmark::kMillisecond);

void BM_ArtDds512(benchmark::State& state) {
    art::Image img(512, 512);
    art::Pcg32 rng(7);
    for (auto& p : img.pixels) p = {static_cast<std::uint8_t>(rng.next()), 128, 64, 255};
    for (auto _ : state) {
        std::string dds = art::encode_dds(img);
        benchmark::DoNotOptimize(dds.data());
    }
}
BENCHMARK(BM_ArtDds512)->Unit(benchmark::kMillisecond);

}  // namespace
