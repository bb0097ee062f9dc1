// The battle scene refresh and the unit bodies with a thousand units.
#include <benchmark/benchmark.h>

#include <chrono>

#include "battle_helpers.h"
#include "client/battle/scene/scene.h"
#include "client/battle/units/bodies.h"
#include "engine/state.h"

namespace {

using namespace battle_test;

// Two frames of 1000 units each, half of the units in both (walking), the
// rest only in one of them.
std::pair<protocol::frame::Frame, protocol::frame::Frame> frames() {
    // `a` gets ids 1 to 1000 and `b` ids 501 to 1500, so 501 to 1000 are in both.
    std::vector<Placed> a, b;
    for (std::uint32_t i = 0; i < 1500; ++i) {
        const float x = 10.0f + static_cast<float>(i % 40) * 5.0f, y = 10.0f + static_cast<float>(i / 40) * 5.0f;
        if (i < 1000) a.push_back({i + 1, unit_at(x, y, static_cast<int>(i % 4))});
        // The same grid place moved 0.3 m along x, which is the walk of the units in both frames.
        if (i >= 500) b.push_back({i + 1, unit_at(x + 0.3f, y, static_cast<int>(i % 4))});
    }
    return {frame(100, a), frame(102, b)};
}

void SceneRefreshSamePair(benchmark::State& state) {
    auto [older, newer] = frames();
    client::battle::scene::Scene scene;
    // Untimed first build, so that every timed one meets a pair the scene already knows.
    scene.rebuild({&older, &newer, 0.1f}, 100.2);
    float t = 0.1f;
    for (auto _ : state) {
        t = t > 0.9f ? 0.1f : t + 0.01f;
        // The tick follows t between the frames' ticks 100 and 102: t = 0.5 gives 101.
        scene.rebuild({&older, &newer, t}, 100.0 + 2.0 * t);
        benchmark::DoNotOptimize(scene.units.data());
    }
}
BENCHMARK(SceneRefreshSamePair)->Unit(benchmark::kMicrosecond);

void SceneRefreshNewPair(benchmark::State& state) {
    auto [older, newer] = frames();
    // A copy of `newer` two ticks later, with the same units in the same places.
    auto newest = newer;
    newest.tick = 104;
    client::battle::scene::Scene scene;
    bool flip = false;
    for (auto _ : state) {
        // Switching pairs on every pass means no rebuild gets the pair of the one before.
        flip = !flip;
        if (flip) scene.rebuild({&older, &newer, 0.5f}, 101);
        else scene.rebuild({&newer, &newest, 0.5f}, 103);
        benchmark::DoNotOptimize(scene.units.data());
    }
}
BENCHMARK(SceneRefreshNewPair)->Unit(benchmark::kMicrosecond);

// A match app with 1000 moving units already bodied; each iteration moves
// them and runs one frame.
void UnitsSyncMoving(benchmark::State& state) {
    engine::App app;
    battle_app(app);
    engine::ManualSource clock;
    // Time moves only when the benchmark advances this clock, so each frame is 16 ms long however
    // long it takes to run.
    app.world().resource_mut<engine::Time>()->set_source(clock.source());
    app.update();
    enter(app, client::states::AppState::InGame);
    auto [older, newer] = frames();
    auto& scene = app.world().resource_mut<client::battle::scene::Scene>().get();
    // The scene is filled and one frame run before timing, so that creating the bodies is not
    // measured.
    scene.rebuild({&older, &newer, 0.0f}, 100);
    clock.advance(std::chrono::milliseconds(16));
    app.update();
    float t = 0;
    for (auto _ : state) {
        t = t > 0.95f ? 0.0f : t + 0.01f;
        app.world().resource_mut<client::battle::scene::Scene>()->rebuild({&older, &newer, t}, 100 + 2 * t);
        clock.advance(std::chrono::milliseconds(16));
        app.update();
    }
}
BENCHMARK(UnitsSyncMoving)->Unit(benchmark::kMillisecond);

// The frame in which 1000 units appear at once.
void UnitsSyncAllNew(benchmark::State& state) {
    auto [older, newer] = frames();
    for (auto _ : state) {
        state.PauseTiming();
        // A new app for each pass, as bodies left from an earlier one would no longer be new.
        engine::App app;
        battle_app(app);
        app.update();
        enter(app, client::states::AppState::InGame);
        // The same frame on both sides puts all 1000 units in both, with none coming or going.
        app.world().resource_mut<client::battle::scene::Scene>()->rebuild({&newer, &newer, 1.0f}, 102);
        state.ResumeTiming();
        app.update();
    }
}
// The pass count is fixed because the untimed setup is repeated in each pass.
BENCHMARK(UnitsSyncAllNew)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
