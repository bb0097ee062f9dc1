// The render sync on Filament's NOOP backend (no GPU, no display): 2000
// renderables over 20 meshes and 20 materials. A frame with nothing
// changed, one with 10% moved, one with all moved; one with 10% and one
// with all hidden or shown again (a hidden entity gives its renderable
// back, so each flip frees or makes one); and creating and destroying all
// 2000 in one frame. The time is that of the sync systems
// alone (from before the first to after the last), measured inside the
// frame; the whole frame's time is reported beside it.
#include "engine/engine.h"
#include "render/budget.h"
#include "render/components.h"
#include "render/material.h"
#include "render/mesh.h"
#include "render/plugin.h"
#include "render/sync.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

using clock_type = std::chrono::steady_clock;

// Carries the start time from `sync_started` to `sync_ended` within one update, and the resulting
// span out to `frame`.
struct SyncTimer {
    clock_type::time_point start;
    double last_secs = 0;
};

void sync_started(engine::ResMut<SyncTimer> t) { t->start = clock_type::now(); }
// Relies on `sync_started` having run earlier in the same update; otherwise the span would reach
// back to an older frame.
void sync_ended(engine::ResMut<SyncTimer> t) {
    t->last_secs = std::chrono::duration<double>(clock_type::now() - t->start).count();
}

// `entities` holds only what `spawn_all` made. The camera and the light are left out, so the loops
// that move, hide or despawn never touch them.
struct Scene {
    std::unique_ptr<engine::App> app;
    std::vector<engine::Handle<render::Mesh>> meshes;
    std::vector<engine::Handle<render::StandardMaterial>> materials;
    std::vector<engine::Entity> entities;
};

Scene make_scene() {
    Scene s;
    s.app = std::make_unique<engine::App>();
    s.app->add_plugin(render::RenderPlugin(render::Backend::noop, 64, 64));
    s.app->insert_resource(SyncTimer{});
    // Starting after the transform propagation keeps its cost out of the span, and starting before
    // the whole set means no sync system is missed.
    s.app->add_systems(engine::PostUpdate, ENGINE_SYSTEM(sync_started)
                                               .after(ENGINE_SYSTEM(engine::propagate_transforms_system))
                                               .before(engine::set_label<render::RenderSync>()));
    s.app->add_systems(engine::PostUpdate, ENGINE_SYSTEM(sync_ended).after(engine::set_label<render::RenderSync>()));
    auto& w = s.app->world();
    // Each mesh and material differs: box widths run from 1.0 to 2.9, and the red channel from 0
    // to 0.95.
    for (int i = 0; i < 20; ++i) {
        s.meshes.push_back(w.resource_mut<engine::Assets<render::Mesh>>()->add(render::Mesh::box({1.0f + i * 0.1f, 1, 1})));
        s.materials.push_back(w.resource_mut<engine::Assets<render::StandardMaterial>>()->add(
            render::StandardMaterial{render::Color::srgb(i / 20.0f, 0.5f, 0.5f)}));
    }
    w.spawn(engine::Transform::from_translation({0, 50, 100}), render::Camera3d{});
    w.spawn(engine::Transform{}, render::DirectionalLight{});
    return s;
}

void spawn_all(Scene& s) {
    auto& w = s.app->world();
    // The mesh changes with each entity and the material after every 20, so the 400 pairs all
    // occur, five times each. Entity 45 gets mesh 5 and material 2; entity 400 starts again at 0
    // and 0. New entities are appended, so a caller that spawns again must clear the list first.
    for (int i = 0; i < 2000; ++i)
        s.entities.push_back(w.spawn(engine::Transform::from_translation({float(i % 50) * 3, 0, float(i / 50) * 3}),
                                     render::Mesh3d{s.meshes[i % 20]},
                                     render::MeshMaterial<render::StandardMaterial>{s.materials[(i / 20) % 20]}));
}

// Runs one update and returns the seconds spent in the sync alone, while the time of the whole
// update is added to `whole`.
double frame(Scene& s, double& whole) {
    const auto t0 = clock_type::now();
    s.app->update();
    whole += std::chrono::duration<double>(clock_type::now() - t0).count();
    return s.app->world().resource<SyncTimer>().last_secs;
}

// `every` is the stride through the entities: 10 moves 200 of them, 1 moves all 2000, and 0 moves
// none.
void run_moving(benchmark::State& state, int every) {
    Scene s = make_scene();
    spawn_all(s);
    // The renderables are made in these untimed updates, so the loop does not measure their
    // creation.
    s.app->update();
    s.app->update();
    double whole = 0, synced = 0;
    float step = 0;
    for (auto _ : state) {
        // Growing the height each iteration gives the moved entities a new value instead of
        // rewriting the old one.
        step += 0.01f;
        // A stride of 0 must not reach the loop, which would then never advance.
        if (every > 0) {
            auto& w = s.app->world();
            for (std::size_t i = 0; i < s.entities.size(); i += every)
                w.get_mut<engine::Transform>(s.entities[i])->translation.y = step;
        }
        const double t = frame(s, whole);
        synced += t;
        // Only the sync span is reported, so the writes above and the rest of the update do not
        // count towards the benchmark's time.
        state.SetIterationTime(t);
    }
    state.counters["sync_ms"] = benchmark::Counter(synced * 1e3 / state.iterations());
    state.counters["frame_ms"] = benchmark::Counter(whole * 1e3 / state.iterations());
    state.counters["renderables"] = double(render::renderable_count(s.app->world()));
    state.counters["medium_slots"] = double(render::pool_use(s.app->world()).held.medium);
}

// Every `every`-th entity hidden in one frame and shown in the next.
void run_flipping(benchmark::State& state, int every) {
    Scene s = make_scene();
    spawn_all(s);
    s.app->update();
    s.app->update();
    double whole = 0, synced = 0;
    bool hide = true;
    for (auto _ : state) {
        auto& w = s.app->world();
        for (std::size_t i = 0; i < s.entities.size(); i += every)
            w.insert(s.entities[i], hide ? render::Visibility::hidden : render::Visibility::visible);
        // Alternating makes each iteration a real change: the first hides, the second shows the
        // same entities again.
        hide = !hide;
        const double t = frame(s, whole);
        synced += t;
        state.SetIterationTime(t);
    }
    state.counters["sync_ms"] = benchmark::Counter(synced * 1e3 / state.iterations());
    state.counters["frame_ms"] = benchmark::Counter(whole * 1e3 / state.iterations());
    state.counters["flipped"] = double(s.entities.size() / every);
}

void BM_SyncUnchanged(benchmark::State& state) { run_moving(state, 0); }
void BM_SyncTenPercentMoved(benchmark::State& state) { run_moving(state, 10); }
void BM_SyncAllMoved(benchmark::State& state) { run_moving(state, 1); }
void BM_SyncTenPercentShownOrHidden(benchmark::State& state) { run_flipping(state, 10); }
void BM_SyncAllShownOrHidden(benchmark::State& state) { run_flipping(state, 1); }

void BM_SyncCreateAndDestroy2000(benchmark::State& state) {
    Scene s = make_scene();
    // One update without any renderables, so that the scene's first frame is not charged to the
    // first creation.
    s.app->update();
    double whole = 0, created = 0, destroyed = 0;
    for (auto _ : state) {
        spawn_all(s);
        const double c = frame(s, whole);
        // The despawning itself is outside the measured span; what the sync does about it is timed
        // in the next `frame`.
        for (engine::Entity e : s.entities) s.app->world().despawn(e);
        // Without this, the next round would append to the old list and despawn entities that are
        // already gone.
        s.entities.clear();
        const double d = frame(s, whole);
        created += c;
        destroyed += d;
        state.SetIterationTime(c + d);
    }
    state.counters["create_ms"] = benchmark::Counter(created * 1e3 / state.iterations());
    state.counters["destroy_ms"] = benchmark::Counter(destroyed * 1e3 / state.iterations());
}

// Manual time makes the library use the values passed to `SetIterationTime`, both for the result
// and for choosing the number of iterations.
BENCHMARK(BM_SyncUnchanged)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SyncTenPercentMoved)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SyncAllMoved)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SyncTenPercentShownOrHidden)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SyncAllShownOrHidden)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SyncCreateAndDestroy2000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
