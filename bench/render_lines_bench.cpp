// The line drawer with 500 segments a frame (32-segment circles and
// banners, as ground marks are drawn): one frame of the app on Filament's
// NOOP backend, so the figure is the CPU side alone (the app's frame with
// the collecting, the clear, filling the staging buffer and handing it
// over; Filament's own frame is drawn between iterations, untimed). The
// counter allocs_per_frame counts every heap allocation in the app's frame;
// the empty case (Arg 0) shows the engine's own.
#include "engine/engine.h"
#include "render/components.h"
#include "render/draw.h"
#include "render/lines.h"
#include "render/plugin.h"
#include "render/sync.h"
#include "support/allocations.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

struct Count {
    int segments = 500;
};

void draw_marks(engine::ResMut<render::Lines> lines, engine::Res<Count> count) {
    // Circles of 32 segments, then single segments for the rest.
    const int circles = count->segments / 32;
    for (int c = 0; c < circles; ++c) {
        engine::Vec3 pts[33];
        for (int i = 0; i <= 32; ++i) {
            const float a = float(i) / 32.0f * 6.2831853f;
            pts[i] = {float(c) * 5 + 2 * std::cos(a), 0.1f, 2 * std::sin(a)};
        }
        lines->strip(pts, render::LineColor::linear(1, 0.2f, 0.2f));
    }
    for (int i = circles * 32; i < count->segments; ++i)
        lines->segment({float(i), 0, 0}, {float(i), 4, 0}, render::LineColor::srgb(0.85f, 0.8f, 0.7f));
}

void BM_LineDrawerFrame(benchmark::State& state) {
    engine::App app;
    app.add_plugin(render::RenderPlugin(render::Backend::noop, 1600, 900));
    app.insert_resource(Count{int(state.range(0))});
    app.add_systems(engine::Update, ENGINE_SYSTEM(draw_marks));
    app.world().spawn(engine::Transform::from_translation({0, 30, 30}), render::Camera3d{});
    auto& w = app.world();
    for (int i = 0; i < 10; ++i) {
        app.update();
        render::draw_frame(w);
    }
    std::uint64_t allocated = 0;
    for (auto _ : state) {
        const std::uint64_t before = bench_support::allocations();
        app.update();
        allocated += bench_support::allocations() - before;
        // Filament's own frame (on NOOP: handing the commands over), which
        // returns the staging buffers; not part of the figure.
        state.PauseTiming();
        render::draw_frame(w);
        state.ResumeTiming();
    }
    const auto& stats = w.resource<render::LineStats>();
    state.counters["allocs_per_frame"] = double(allocated) / double(state.iterations());
    state.counters["segments"] = stats.drawn;
    state.counters["buffers_made"] = double(stats.buffers_made);
    state.counters["staging"] = stats.staging;
    state.counters["waits"] = double(stats.waits);
}

BENCHMARK(BM_LineDrawerFrame)->Arg(0)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace
