// The art tool's heaviest steps: one unit figure with its five clips written
// as a glTF binary, one 512 x 512 texture written as DDS with its mip chain,
// a 45 s stereo music track synthesised and encoded as MP3, and the whole
// icon atlas drawn.
#include <benchmark/benchmark.h>

#include "audio_file.h"
#include "icons.h"
#include "image.h"
#include "music.h"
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

void BM_ArtMusicTrack45s(benchmark::State& state) {
    // "theme" at 84 bpm: 16 bars are 45.7 s.
    const art::TrackSpec& spec = art::track_specs().front();
    for (auto _ : state) {
        art::audio::Sound s = art::render_track(spec, "audio/music/theme.mp3");
        auto mp3 = art::audio::encode_mp3(s, 0.65);
        benchmark::DoNotOptimize(mp3->data());
    }
}
BENCHMARK(BM_ArtMusicTrack45s)->Unit(benchmark::kMillisecond);

void BM_ArtIconAtlas(benchmark::State& state) {
    // The default data's names, with some the tool has no drawing for.
    std::vector<std::string> names = art::icon_names(data::model::GameData{});
    for (int i = 0; i < 60; ++i) names.push_back("name_" + std::to_string(i));
    for (auto _ : state) {
        art::Atlas a = art::build_atlas(names);
        std::string dds = art::encode_dds(a.image);
        benchmark::DoNotOptimize(dds.data());
    }
}
BENCHMARK(BM_ArtIconAtlas)->Unit(benchmark::kMillisecond);

}  // namespace
