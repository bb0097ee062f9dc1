// The CPU a battle's unit bodies cost per frame before anything reaches the
// GPU: 2,000 unit-like trees (a root, a skeleton of 30 joints, 5 skinned
// parts sharing the joints and 35 hidden copies hung under the parts, as
// the x-ray copies and aura shells are), a tenth of the roots moving each
// frame and a few short-lived entities coming and going. Timed: the
// transform and visibility propagation, the skins and a few queries of the
// kind the renderer's sync runs. The counters split the frame by step and
// count the heap allocations of the timed steps.
#include "render/components.h"
#include "render/gltf/gltf.h"
#include "support/allocations.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace {

using engine::Entity;
using engine::Transform;
using engine::World;

constexpr int units = 2000;
constexpr int joints_per_unit = 30;
constexpr int parts_per_unit = 5;
constexpr int copies_per_unit = 35;
constexpr int moving_per_frame = units / 10;
constexpr int churn_per_frame = 20;

struct Unit {};
struct Missile {};

std::vector<Entity> build(World& w) {
    auto ibm = std::make_shared<std::vector<render::gltf::Mat4>>(
        joints_per_unit, render::gltf::Mat4{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    std::vector<Entity> roots;
    for (int u = 0; u < units; ++u) {
        const Entity root = w.spawn(Unit{}, Transform::from_translation({float(u % 50), 0, float(u / 50)}),
                                    engine::Visibility::inherited);
        roots.push_back(root);
        // A spine of ten with two limbs of ten hanging from its middle.
        render::gltf::SkinnedMesh skin{ibm, {}};
        for (int j = 0; j < joints_per_unit; ++j) {
            const Entity parent = j == 0    ? root
                                  : j == 10 ? skin.joints[5]
                                  : j == 20 ? skin.joints[6]
                                            : skin.joints.back();
            const Entity joint = w.spawn(Transform::from_translation({0, 0.1f, 0}));
            w.set_parent(joint, parent);
            skin.joints.push_back(joint);
        }
        const Entity node = w.spawn(Transform{});
        w.set_parent(node, root);
        std::vector<Entity> parts;
        for (int p = 0; p < parts_per_unit; ++p) {
            const Entity part = w.spawn(Transform{}, render::Mesh3d{}, skin);
            w.set_parent(part, node);
            parts.push_back(part);
        }
        for (int c = 0; c < copies_per_unit; ++c) {
            const Entity copy =
                w.spawn(Transform{}, engine::GlobalTransform{}, render::Mesh3d{}, skin, engine::Visibility::hidden);
            w.set_parent(copy, parts[c % parts_per_unit]);
        }
    }
    return roots;
}

struct Frame {
    World w;
    std::vector<Entity> roots;
    std::vector<Entity> missiles;
    std::uint64_t last = 0;
    std::size_t n = 0;
    double sink = 0;

    // Every unit moves once before the timing starts, so that the frames
    // timed are the steady state.
    Frame() : roots(build(w)) {
        for (int i = 0; i <= units / moving_per_frame; ++i) step();
    }

    void churn() {
        for (int i = 0; i < churn_per_frame; ++i)
            missiles.push_back(w.spawn(Missile{}, Transform::from_translation({float(i), 1, 0}), render::Mesh3d{}));
        if (missiles.size() > 10 * churn_per_frame) {
            for (int i = 0; i < churn_per_frame; ++i) w.despawn(missiles[i]);
            missiles.erase(missiles.begin(), missiles.begin() + churn_per_frame);
        }
    }
    void move() {
        for (int k = 0; k < moving_per_frame; ++k) {
            const Entity r = roots[(n * moving_per_frame + std::size_t(k)) % roots.size()];
            w.get_mut<Transform>(r)->translation.y += 0.01f;
        }
    }
    void queries() {
        for (auto [e, g] : w.query<Entity, const engine::GlobalTransform, engine::With<render::Mesh3d>>()) {
            sink += g.translation.x * 1e-9;
            (void)e;
        }
        for (auto [v] : w.query<const render::InheritedVisibility, engine::With<render::Mesh3d>>()) sink += v.visible;
        for (auto [p] : w.query<const render::SkinPose>()) sink += static_cast<double>(p.joints->size());
        for (auto [t] : w.query<const Transform, engine::With<Missile>>()) sink += t.translation.x;
    }
    void step() {
        w.advance_tick();
        churn();
        move();
        ++n;
        engine::propagate_transforms(w, last);
        render::propagate_visibility(w);
        render::gltf::update_skins(w);
        queries();
    }
};

double ms_since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void BM_UnitBodiesFrame(benchmark::State& state) {
    Frame f;
    double transforms = 0, visibility = 0, skins = 0, queries = 0;
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        f.w.advance_tick();
        f.churn();
        f.move();
        ++f.n;
        const std::uint64_t allocated = bench_support::allocations();
        auto t0 = std::chrono::steady_clock::now();
        engine::propagate_transforms(f.w, f.last);
        transforms += ms_since(t0);
        t0 = std::chrono::steady_clock::now();
        render::propagate_visibility(f.w);
        visibility += ms_since(t0);
        t0 = std::chrono::steady_clock::now();
        render::gltf::update_skins(f.w);
        skins += ms_since(t0);
        t0 = std::chrono::steady_clock::now();
        f.queries();
        queries += ms_since(t0);
        allocations += bench_support::allocations() - allocated;
    }
    benchmark::DoNotOptimize(f.sink);
    const auto avg = benchmark::Counter::kAvgIterations;
    state.counters["transforms_ms"] = benchmark::Counter(transforms, avg);
    state.counters["visibility_ms"] = benchmark::Counter(visibility, avg);
    state.counters["skins_ms"] = benchmark::Counter(skins, avg);
    state.counters["queries_ms"] = benchmark::Counter(queries, avg);
    state.counters["allocations"] = benchmark::Counter(static_cast<double>(allocations), avg);
    state.counters["entities"] = static_cast<double>(f.w.entity_count());
}
BENCHMARK(BM_UnitBodiesFrame)->Unit(benchmark::kMillisecond);

// The same world at rest: nothing moves, nothing comes or goes.
void BM_UnitBodiesAtRest(benchmark::State& state) {
    Frame f;
    f.step();
    const std::uint64_t allocated = bench_support::allocations();
    for (auto _ : state) {
        f.w.advance_tick();
        engine::propagate_transforms(f.w, f.last);
        render::propagate_visibility(f.w);
        render::gltf::update_skins(f.w);
        f.queries();
    }
    benchmark::DoNotOptimize(f.sink);
    state.counters["allocations"] =
        benchmark::Counter(static_cast<double>(bench_support::allocations() - allocated), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_UnitBodiesAtRest)->Unit(benchmark::kMillisecond);

}  // namespace
