// The particle system's CPU side. StepAndWrite: 20,000 live particles over
// 100 emitters (half steady, half bursts restarted as their particles end;
// gradients, drag and a three-component size curve of 13 keys), stepped
// and written as vertex data on one core. Upload: the same in an app on
// Filament's NOOP backend, the whole frame with the buffers handed over.
// IdlePools: the battle's shape at rest, 126 burst emitters of capacity
// 4096 that were never fired and 9 steady ambient emitters, stepped.
#include "engine/engine.h"
#include "render/components.h"
#include "render/draw.h"
#include "render/particles/plugin.h"
#include "render/particles/vertex.h"
#include "render/plugin.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <span>
#include <memory>
#include <vector>

namespace {

namespace rp = render::particles;
using engine::Vec3;

// Shared recipe for the three benchmarks. A steady emitter levels off at 100 a second times 2 s,
// which is 200 alive, and a burst gives 200 at once, so both kinds carry the same load, far below
// the capacity.
rp::Effect busy(bool burst) {
    rp::Effect e;
    e.capacity = 4096;
    // 200 alive each: a steady 100 a second living 2 s, or a burst of 200.
    e.spawner = burst ? rp::Spawner::burst(200) : rp::Spawner::steady(100);
    e.properties = {{"tint", {1, 1, 1, 1}}};
    // The lifetime runs from 2 to 2, so each particle lives exactly 2 s. The restart periods and
    // warm-up lengths below are built on that number.
    e.birth = {rp::birth::in_ball(1.5f), rp::birth::velocity({0, 1, 0}, {2, 1, 2}), rp::birth::lifetime(2, 2),
               rp::birth::colour_from("tint")};
    e.acceleration = {0, -3, 0};
    e.drag = 1.5f;
    e.colour = rp::Gradient{{{0, {1, 1, 1, 0}}, {0.12f, {1, 1, 1, 1}}, {0.7f, {1, 1, 1, 0.8f}}, {1, {1, 1, 1, 0}}}};
    // Thirteen keys from 0 to 1: even ones have a second component of 0.2, odd ones 0.08. Key 3,
    // for example, sits at 0.25 with 0.08.
    for (int i = 0; i <= 12; ++i) e.size.keys.push_back({float(i) / 12, {0.2f, i % 2 ? 0.08f : 0.2f, 1}});
    return e;
}

struct Scene {
    std::vector<rp::Effect> effects{busy(false), busy(true)};
    struct One {
        // Index into `effects`: 0 is the steady one, 1 the burst. `frame` tests for 1 to know
        // which emitters to restart.
        int effect;
        engine::GlobalTransform at;
        rp::SpawnerState spawner;
        rp::Pool pool{1};
        float since = 0;
    };
    std::vector<One> emitters;
    Scene() {
        for (int i = 0; i < 100; ++i) {
            One o{i % 2};
            // A ten by ten grid, 4 apart: emitter 37 stands at x 28, z 12.
            o.at.translation = {float(i % 10) * 4, 0, float(i / 10) * 4};
            o.pool = rp::Pool(std::uint64_t(i) + 1);
            o.spawner.restart();
            o.since = float(i) * 0.02f;  // bursts out of step with each other
            emitters.push_back(std::move(o));
        }
        // Three seconds of warm-up, longer than a lifetime, so the steady emitters have reached
        // their 200 and each burst has been restarted at least once before timing begins.
        for (int f = 0; f < 180; ++f) frame(1 / 60.f);
    }
    void frame(float dt) {
        for (One& o : emitters) {
            if (o.effect == 1 && (o.since += dt) >= 2.0f) {
                // Subtracting the period instead of zeroing keeps the overshoot, so the bursts
                // hold their offsets from each other however long the run is.
                o.since -= 2.0f;
                o.spawner.restart();
            }
            rp::step(effects[o.effect], o.at, nullptr, o.spawner, o.pool, dt);
        }
    }
    std::size_t live() const {
        std::size_t n = 0;
        for (const One& o : emitters) n += o.pool.size();
        return n;
    }
};

void BM_StepAndWrite(benchmark::State& state) {
    Scene s;
    // Room for what lives, as the drawer's staging buffer holds.
    std::vector<rp::Vertex> out(std::size_t(24000) * rp::vertices_per_particle);
    for (auto _ : state) {
        s.frame(1 / 60.f);
        std::size_t at = 0;
        for (const auto& o : s.emitters) {
            const auto& ps = o.pool.particles();
            // `at` counts particles, not vertices. After three emitters of 200 it is 600, leaving
            // 23,400 of the 24,000 places, and the next write starts at 600 times the vertices per
            // particle. The clamp keeps a write from running past the end of `out`.
            const std::size_t take = std::min(ps.size(), out.size() / rp::vertices_per_particle - at);
            at += rp::write_vertices(s.effects[o.effect], std::span(ps.data(), take), out.data() + at * rp::vertices_per_particle);
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["particles"] = double(s.live());
}
BENCHMARK(BM_StepAndWrite)->Unit(benchmark::kMicrosecond);

struct Clock {
    // Shared, because the closure given to the app holds its own reference: ticks made here show
    // up there, and the value outlives this clock, which the benchmarks destroy before the app.
    std::shared_ptr<std::chrono::nanoseconds> now = std::make_shared<std::chrono::nanoseconds>(0);
    void attach(engine::App& app) {
        auto n = now;
        app.world().resource_mut<engine::Time>()->set_source([n] { return *n; });
    }
    // One sixtieth of a second, rounded up to whole nanoseconds, so 120 ticks come to just over 2
    // s.
    void tick() { *now += std::chrono::nanoseconds(16'666'667); }
};

void BM_Upload(benchmark::State& state) {
    engine::App app;
    app.add_plugin(render::RenderPlugin(render::Backend::noop, 1600, 900));
    Clock clock;
    clock.attach(app);
    auto& w = app.world();
    w.spawn(engine::Transform::from_translation({0, 30, 30}), render::Camera3d{});
    auto& effects = *w.resource_mut<engine::Assets<rp::Effect>>();
    const auto steady = effects.add(busy(false)), burst = effects.add(busy(true));
    std::vector<engine::Entity> bursts;
    for (int i = 0; i < 100; ++i) {
        const auto e = w.spawn(engine::Transform::from_translation({float(i % 10) * 4, 0, float(i / 10) * 4}),
                               rp::Emitter{i % 2 ? burst : steady}, rp::SpawnerState{});
        if (i % 2) bursts.push_back(e);
    }
    int frame = 0;
    // Unlike in `Scene`, all 50 bursts restart on the same frame, so their particles are born and
    // end together.
    auto step = [&] {
        // Each burst emitter fires again every two seconds.
        if (frame % 120 == 0)
            for (auto e : bursts) w.get_mut<rp::SpawnerState>(e)->restart();
        ++frame;
        clock.tick();
        app.update();
    };
    // Four seconds, or two rounds of bursts. The counter stands at 240 afterwards, so the first
    // timed step begins with a restart.
    for (int i = 0; i < 240; ++i) {
        step();
        render::draw_frame(w);
    }
    for (auto _ : state) {
        step();
        state.PauseTiming();
        render::draw_frame(w);
        state.ResumeTiming();
    }
    state.counters["particles"] = double(w.resource<rp::ParticleStats>().drawn);
}
BENCHMARK(BM_Upload)->Unit(benchmark::kMicrosecond);

void BM_IdlePools(benchmark::State& state) {
    engine::App app;
    app.add_plugin(rp::ParticlePlugin{});
    Clock clock;
    clock.attach(app);
    auto& w = app.world();
    auto& effects = *w.resource_mut<engine::Assets<rp::Effect>>();
    rp::Effect burst = busy(true);
    // Only the spawner changes; the capacity of 4096 stays.
    burst.spawner = rp::Spawner::burst(10);
    const auto idle = effects.add(burst);
    rp::Effect motes = busy(false);
    motes.spawner = rp::Spawner::steady(28);
    // With 2 s lifetimes, 28 a second levels off at about 56 alive, and the 5 a second set below
    // at about 10.
    motes.capacity = 1024;
    const auto centre = effects.add(motes);
    motes.spawner = rp::Spawner::steady(5);
    const auto flies = effects.add(motes);
    // No code here restarts these, in contrast to the burst emitters of `BM_Upload`.
    for (int i = 0; i < 126; ++i) w.spawn(engine::Transform{}, rp::Emitter{idle}, rp::SpawnerState{});
    w.spawn(engine::Transform{}, rp::Emitter{centre});
    for (int i = 0; i < 8; ++i) w.spawn(engine::Transform{}, rp::Emitter{flies});
    for (int i = 0; i < 240; ++i) {
        clock.tick();
        app.update();
    }
    for (auto _ : state) {
        state.PauseTiming();
        clock.tick();
        // The step is called directly rather than through `app.update()`, so time is moved on by
        // hand, outside the timing.
        w.resource_mut<engine::Time>()->advance();
        state.ResumeTiming();
        rp::step_particles(w);
    }
}
BENCHMARK(BM_IdlePools)->Unit(benchmark::kMicrosecond);

}  // namespace
