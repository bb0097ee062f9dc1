// Playing order markers: one frame of `marker::animate` with 20 live
// markers at spread ages (every frame picks new ribbon frames, levels and
// scales for some of them), in an app that runs only that system. The
// counter allocs_per_frame counts the heap allocations of the timed frame;
// the case with no markers shows the engine's own frame.
#include <benchmark/benchmark.h>

#include <chrono>

#include "client/battle/marker/marker.h"
#include "render/components.h"
#include "support/allocations.h"

namespace {

namespace marker = client::battle::marker;

// An app with the marker art made and a clock the benchmark moves by hand.
struct Scene {
    engine::App app;
    engine::ManualSource clock;
    marker::MarkerArt art;

    Scene() {
        engine::init_asset<render::Mesh>(app);
        engine::init_asset<render::Image>(app);
        engine::init_asset<render::StandardMaterial>(app);
        engine::init_asset<marker::GlowMaterial>(app);
        auto& w = app.world();
        w.resource_mut<engine::Time>()->set_source(clock.source());
        art = marker::make_art({w.resource_mut<engine::Assets<render::Mesh>>().get(),
                                w.resource_mut<engine::Assets<render::Image>>().get(),
                                w.resource_mut<engine::Assets<render::StandardMaterial>>().get(),
                                w.resource_mut<engine::Assets<marker::GlowMaterial>>().get()});
        w.insert_resource(art);
    }

    float now() { return static_cast<float>(app.world().resource<engine::Time>().elapsed_secs()); }

    // `count` markers of both kinds, their ages spread over a marker's life.
    void spawn(int count) {
        auto& w = app.world();
        engine::CommandQueue queue;
        engine::Commands commands(w, queue);
        for (int i = 0; i < count; ++i)
            marker::spawn_marker(commands, art, {float(i) * 3, 0, 0}, now() - 0.9f * float(i) / float(count),
                                 i % 2 ? marker::Kind::AttackMove : marker::Kind::Move, 1.0f);
        queue.apply(w);
    }

    // Markers near their end are born again, so that all of them stay live.
    void rebirth() {
        const float t = now();
        for (auto [m] : app.world().query<marker::Marker>())
            if (t - m.read().born > 0.9f) m->born += 0.9f;
    }

    void report(benchmark::State& state, std::uint64_t allocated) {
        state.counters["markers"] = double(app.world().query<const marker::Marker>().count());
        state.counters["allocs_per_frame"] = double(allocated) / double(state.iterations());
    }
};

void BM_AnimateMarkers(benchmark::State& state) {
    Scene scene;
    engine::App& app = scene.app;
    app.add_systems(engine::Update, ENGINE_SYSTEM(marker::animate));
    scene.clock.advance(std::chrono::seconds(10));
    app.update();
    scene.spawn(static_cast<int>(state.range(0)));
    for (int i = 0; i < 10; ++i) app.update();
    std::uint64_t allocated = 0;
    for (auto _ : state) {
        scene.clock.advance(std::chrono::milliseconds(16));
        const std::uint64_t before = bench_support::allocations();
        app.update();
        allocated += bench_support::allocations() - before;
        state.PauseTiming();
        scene.rebirth();
        state.ResumeTiming();
    }
    scene.report(state, allocated);
}
BENCHMARK(BM_AnimateMarkers)->Arg(0)->Arg(20)->Unit(benchmark::kMicrosecond);

void BM_AnimateSystem(benchmark::State& state) {
    Scene scene;
    auto& w = scene.app.world();
    scene.app.update();
    scene.spawn(static_cast<int>(state.range(0)));
    auto system = ENGINE_SYSTEM(marker::animate);
    engine::SystemState run;
    engine::run_system(w, *system.system(), run);
    std::uint64_t allocated = 0;
    for (auto _ : state) {
        scene.clock.advance(std::chrono::milliseconds(16));
        w.resource_mut<engine::Time>()->advance();
        const std::uint64_t before = bench_support::allocations();
        engine::run_system(w, *system.system(), run);
        allocated += bench_support::allocations() - before;
        state.PauseTiming();
        scene.rebirth();
        state.ResumeTiming();
    }
    scene.report(state, allocated);
}
BENCHMARK(BM_AnimateSystem)->Arg(0)->Arg(20)->Unit(benchmark::kMicrosecond);

}  // namespace
