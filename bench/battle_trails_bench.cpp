// Streaks, swing ribbons and stuck arrows per frame. Streaks: 300
// projectiles in flight, their ribbons (about 22 points each) written into
// the one shared mesh and uploaded by a windowless renderer (goal: under
// 0.5 ms a frame with the upload; compare the renderer's empty frame).
// Trails: 24 live swing ribbons rebuilt (goal: under 0.1 ms). Expire: 400
// stuck arrows (goal: under 50 us).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>

#include "client/battle/missiles/missiles.h"
#include "client/battle/streaks/streaks.h"
#include "client/battle/trails/trails.h"
#include "client/battle/units/bodies.h"
#include "engine/time.h"
#include "render/plugin.h"
#include "render/sync.h"
// Last: the render look opens the client's render namespace.
#include "client/battle/quiver/quiver.h"

namespace {

namespace streaks = client::battle::streaks;
namespace trails = client::battle::trails;
namespace quiver = client::battle::quiver;
namespace blades = client::battle::blades;

struct Frames {
    std::unique_ptr<engine::App> app = std::make_unique<engine::App>();
    engine::ManualSource clock;
    explicit Frames(bool renderer) {
        if (renderer) {
            unsetenv("DISPLAY");
            app->add_plugin(render::RenderPlugin(render::Backend::noop, 64, 64));
        } else {
            engine::init_asset<render::Mesh>(*app);
            engine::init_asset<render::StandardMaterial>(*app);
        }
        w().resource_mut<engine::Time>()->set_source(clock.source());
    }
    engine::World& w() { return app->world(); }
    void step(int ms = 16) {
        clock.advance(std::chrono::duration_cast<engine::Duration>(std::chrono::milliseconds(ms)));
        app->update();
    }
};

void streak_frames(benchmark::State& state, bool with_streaks, bool renderer = true) {
    Frames f(renderer);
    f.app->add_systems(engine::Startup, ENGINE_SYSTEM(streaks::prepare));
    if (with_streaks) f.app->add_systems(engine::Update, ENGINE_SYSTEM(streaks::draw));
    f.step();
    std::vector<engine::Entity> flying;
    {
        engine::CommandQueue queue;
        engine::Commands commands(f.w(), queue);
        for (int i = 0; i < 300; ++i) {
            const engine::Entity m = f.w().spawn(client::battle::missiles::Missile{},
                                                 engine::Transform::from_translation({float(i % 20), 2, float(i / 20)}));
            flying.push_back(m);
            if (with_streaks)
                streaks::follow(commands, f.w().resource<streaks::StreakLook>(),
                                *f.w().resource_mut<engine::Assets<render::Mesh>>(), m, {1.0f, 1.0f, 1.0f, 0.14f, 0.12f, 0.35f});
        }
        queue.apply(f.w());
    }
    float x = 0;
    auto fly = [&] {
        x += 0.3f;
        for (std::size_t i = 0; i < flying.size(); ++i)
            f.w().get_mut<engine::Transform>(flying[i])->translation = {float(i % 20) + x, 2 + std::sin(x), float(i / 20)};
    };
    for (int i = 0; i < 30; ++i) fly(), f.step();
    const auto* stats = f.w().get_resource<render::SyncStats>();
    const auto uploads_before = stats ? stats->meshes_uploaded : 0;
    std::uint64_t frames = 0;
    for (auto _ : state) {
        fly();
        f.step();
        ++frames;
    }
    if (with_streaks) {
        const auto* m = f.w().resource<engine::Assets<render::Mesh>>().get(f.w().resource<streaks::StreakLook>().mesh);
        state.counters["vertices"] = m ? double(m->positions.size()) : 0;
        state.counters["uploads_per_frame"] =
            stats && frames ? double(stats->meshes_uploaded - uploads_before) / double(frames) : 0;
    }
}

void BM_StreaksThreeHundredProjectiles(benchmark::State& state) { streak_frames(state, true); }
BENCHMARK(BM_StreaksThreeHundredProjectiles)->Unit(benchmark::kMicrosecond);

// The streaks alone, without the renderer's upload.
void BM_StreaksThreeHundredNoUpload(benchmark::State& state) { streak_frames(state, true, false); }
BENCHMARK(BM_StreaksThreeHundredNoUpload)->Unit(benchmark::kMicrosecond);

// The same frames with no streak: what the renderer and the moves cost alone.
void BM_StreaksBaselineFrame(benchmark::State& state) { streak_frames(state, false); }
BENCHMARK(BM_StreaksBaselineFrame)->Unit(benchmark::kMicrosecond);

void BM_TrailsTwentyFour(benchmark::State& state) {
    Frames f(false);
    f.app->insert_resource(trails::Strikes{});
    f.app->insert_resource(
        trails::TrailLook{f.w().resource_mut<engine::Assets<render::StandardMaterial>>()->add(trails::material())});
    f.app->add_systems(engine::Update, engine::group(ENGINE_SYSTEM(trails::start), ENGINE_SYSTEM(trails::draw)).chain());
    f.step(500);
    const float now = static_cast<float>(f.w().resource<engine::Time>().elapsed_secs());
    for (std::uint32_t u = 1; u <= 24; ++u) {
        std::deque<blades::Sample> samples;
        for (int k = 0; k < 30; ++k) {
            const float t = now - 0.48f + 0.016f * float(k), a = float(k) * 0.1f;
            samples.push_back({t, {float(u) + std::cos(a), 1.5f, std::sin(a)}, {float(u) + 0.5f * std::cos(a), 1.2f, 0.5f * std::sin(a)}});
        }
        f.w().spawn(client::battle::units::UnitBody{sim::ids::UnitId{u}}, blades::Blade{samples, {}, {}});
        trails::note_strike(*f.w().resource_mut<trails::Strikes>(), sim::ids::UnitId{u});
    }
    f.step(0);
    // The clock stands still: the 24 trails stay at one age and are rebuilt every frame.
    for (auto _ : state) f.step(0);
    state.counters["trails"] = double(f.w().query<const trails::Trail>().count());
}
BENCHMARK(BM_TrailsTwentyFour)->Unit(benchmark::kMicrosecond);

void BM_ExpireFourHundred(benchmark::State& state) {
    Frames f(false);
    f.app->insert_resource(client::render::RenderLook{1, client::render::Quality::high, false});
    f.app->add_systems(engine::Update, ENGINE_SYSTEM(quiver::expire));
    f.step(1000);
    const engine::Entity body = f.w().spawn(engine::Transform{});
    for (int i = 0; i < 400; ++i)
        f.w().spawn(quiver::Stuck{i % 4 == 0 ? std::optional<engine::Entity>(body) : std::nullopt, 0.5f + 0.001f * float(i)});
    for (auto _ : state) f.step(0);
    state.counters["stuck"] = double(f.w().query<const quiver::Stuck>().count());
}
BENCHMARK(BM_ExpireFourHundred)->Unit(benchmark::kMicrosecond);

// What a frame of the windowless app costs with no system of its own.
void BM_EmptyFrame(benchmark::State& state) {
    Frames f(false);
    for (auto _ : state) f.step(0);
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
