// The breaking of structures. Goals: splitting a 10,000-triangle mesh into
// shells under 3 ms; carving a tower of the placeholder pack's make from
// stage 0 straight to stage 2 in one frame under 2 ms; the frame of a
// wonder's collapse under 5 ms; moving 400 pieces of debris under 0.1 ms a
// frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "client/battle/dissect/breaking.h"
#include "render/material.h"

namespace {

namespace dissect = client::battle::dissect;
using client::battle::structures::Building;
using engine::Entity;
using engine::Vec3;
using render::Mesh;

// The piece comes in by value, so it can be moved into place without touching the caller's mesh.
// The first piece becomes the target itself, and later ones are merged into it.
void add(Mesh& into, Mesh piece, Vec3 at) {
    piece.transform(engine::Transform::from_translation(at));
    if (into.positions.empty()) into = std::move(piece);
    else into.merge(piece);
}

// Boxes on a grid 1.5 m apart, twelve triangles each.
Mesh boxes(std::size_t count) {
    Mesh m;
    // The grid fills x first, then z, with a new layer in y every 900 boxes. Box 833, the last of
    // 834, is in column 23 of row 27, so at (34.5, 0, 40.5). The spacing leaves a gap between
    // neighbours, so no two boxes touch.
    for (std::size_t i = 0; i < count; ++i)
        add(m, Mesh::box({0.5f, 0.5f, 0.5f}),
            {1.5f * static_cast<float>(i % 30), 1.5f * static_cast<float>(i / 900), 1.5f * static_cast<float>((i / 30) % 30)});
    return m;
}

// A tower as the pack makes it: a plinth, three courses, a ring and eight
// merlons, each a twelve-sided cylinder or a box of its own.
Mesh tower() {
    Mesh m;
    add(m, Mesh::cylinder(1.06f, 0.22f, 12), {0, 0.22f, 0});
    for (int i = 0; i < 3; ++i) add(m, Mesh::cylinder(0.92f, 0.37f, 12), {0, 0.8f + 0.73f * static_cast<float>(i), 0});
    add(m, Mesh::cylinder(1.0f, 0.08f, 12), {0, 2.72f, 0});
    for (int i = 0; i < 8; ++i) {
        // The factor is an eighth of a full turn in radians. The added half step puts the first
        // merlon at 22.5 degrees and the last at 337.5, measured from the z axis because x takes
        // the sine.
        const float a = 0.785398f * (static_cast<float>(i) + 0.5f);
        add(m, Mesh::box({0.13f, 0.07f, 0.13f}), {0.9f * std::sin(a), 2.84f, 0.9f * std::cos(a)});
    }
    return m;
}

// A wonder of 24 blocks in two tiers with pinnacles, steps and a spire.
Mesh wonder() {
    Mesh m;
    // The count of 24 is 9 blocks in the lower tier, 4 in the upper, 4 pinnacles, 4 steps and 3
    // pieces of spire. Sizes are half extents, so 1.34 on a 2.67 pitch makes neighbours overlap by
    // 0.01.
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k)
            add(m, Mesh::box({1.34f, 1.0f, 1.34f}), {(static_cast<float>(i) - 1) * 2.67f, 1.0f, (static_cast<float>(k) - 1) * 2.67f});
    for (int i = 0; i < 2; ++i)
        for (int k = 0; k < 2; ++k)
            add(m, Mesh::box({1.51f, 1.0f, 1.51f}), {(static_cast<float>(i) - 0.5f) * 3, 3.0f, (static_cast<float>(k) - 0.5f) * 3});
    for (int i = 0; i < 4; ++i) {
        // The low bit of i picks the side in x and the next bit the side in z, so 0 to 3 visit
        // (-1, -1), (1, -1), (-1, 1) and (1, 1).
        const float sx = i % 2 == 0 ? -1.0f : 1.0f, sz = i < 2 ? -1.0f : 1.0f;
        add(m, Mesh::box({0.4f, 0.6f, 0.4f}), {sx * 3.5f, 2.6f, sz * 3.5f});
        add(m, Mesh::box({1.5f, 0.25f, 0.5f}), {sx * 4.5f, 0.25f, sz * 0.2f});
    }
    add(m, Mesh::frustum(1.25f, 2.5f, 2.5f, 4), {0, 5.25f, 0});
    add(m, Mesh::cone(1.25f, 2.5f, 4), {0, 7.75f, 0});
    add(m, Mesh::icosphere(0.7f, 1), {0, 9.6f, 0});
    return m;
}

// The mesh is built once outside the loop, so only the split is timed. The counter reads the size
// back from the indices, three to a triangle.
void BM_ShellsOf10000Triangles(benchmark::State& state) {
    const Mesh m = boxes(834);  // 10,008 triangles
    for (auto _ : state) {
        auto shells = dissect::shells_of(m);
        benchmark::DoNotOptimize(shells);
    }
    state.counters["triangles"] = static_cast<double>(m.indices.size() / 3);
}
BENCHMARK(BM_ShellsOf10000Triangles)->Unit(benchmark::kMillisecond);

// A building that can be broken again and again: a root entity with the Building, and one child
// that carries the whole mesh. A benchmark calls restore with the timer paused, changes the damage
// or the scene, then times one frame.
struct Stage {
    engine::App app;
    engine::ManualSource clock;
    Entity root, part;
    engine::Handle<Mesh> uncut;

    explicit Stage(Mesh mesh, std::uint8_t kind) {
        engine::init_asset<Mesh>(app);
        engine::init_asset<render::StandardMaterial>(app);
        // With a hand-driven source each frame sees exactly 16 ms pass, however long the last one
        // really took.
        app.world().resource_mut<engine::Time>()->set_source(clock.source());
        app.insert_resource(dissect::Shells{});
        app.insert_resource(dissect::Shed{});
        app.insert_resource(client::battle::scene::Scene{});
        app.add_systems(engine::Update, ENGINE_SYSTEM(dissect::carve));
        app.add_systems(engine::Update, ENGINE_SYSTEM(dissect::collapse));
        uncut = app.world().resource_mut<engine::Assets<Mesh>>()->add(std::move(mesh));
        const auto material = app.world().resource_mut<engine::Assets<render::StandardMaterial>>()->add({});
        Building b;
        b.id = 1;
        b.standing = true;
        b.kind = kind;
        root = app.world().spawn(b, engine::Transform::from_translation({40, 0, 20}), engine::Visibility::inherited);
        part = app.world().spawn(render::Mesh3d{uncut}, render::MeshMaterial<render::StandardMaterial>{material},
                                 engine::Transform{}, engine::Visibility::inherited);
        app.world().set_parent(part, root);
        frame();
        frame();
    }
    void frame() {
        clock.advance(std::chrono::milliseconds(16));
        app.update();
    }
    // Back to a whole building, its pieces gone.
    void restore() {
        auto& w = app.world();
        std::vector<Entity> gone;
        // Thrown pieces are told from the building's own part by having no parent, so the part
        // must stay a child of root. They are gathered first and despawned after, so the world
        // doesn't change under the running query.
        for (auto [e, m] : w.query<Entity, const render::Mesh3d>().without<engine::Parent>()) gone.push_back(e);
        for (Entity e : gone) w.despawn(e);
        w.insert(part, render::Mesh3d{uncut});
        w.remove<dissect::Uncut>(part);
        w.insert(root, dissect::Carved{0});
        w.remove<dissect::Collapsed>(root);
        w.get_mut<Building>(root)->grade.damage = 0;
        w.resource_mut<dissect::Shed>()->stages.clear();
        // This comes last, once the mesh, the damage and the shed stages are all reset, so the
        // systems see a whole building before the next change. It is a full update, which is why
        // callers pause the timer round restore.
        frame();
    }

    // The pieces the last measured frame made.
    std::size_t pieces() {
        // The count holds because restore clears the earlier pieces: after the loop, the
        // parentless meshes left are those of the final timed frame.
        std::size_t n = 0;
        for (auto [e, m] : app.world().query<Entity, const render::Mesh3d>().without<engine::Parent>()) n += 1;
        return n;
    }
};

void BM_CarveATowerToStageTwo(benchmark::State& state) {
    Stage s(tower(), 0);
    for (auto _ : state) {
        state.PauseTiming();
        s.restore();
        // The damage goes from 0 to 2 with no frame between, so the timed update meets both stages
        // at once.
        s.app.world().get_mut<Building>(s.root)->grade.damage = 2;
        state.ResumeTiming();
        s.frame();
    }
    state.counters["thrown"] = static_cast<double>(s.pieces());
}
BENCHMARK(BM_CarveATowerToStageTwo)->Unit(benchmark::kMillisecond);

// The same with the tower's mesh split afresh, as the first carving of a
// model in a run does.
void BM_CarveATowerUnsplit(benchmark::State& state) {
    Stage s(tower(), 0);
    for (auto _ : state) {
        state.PauseTiming();
        s.restore();
        // Cleared after restore and not before, since restore runs a frame of its own that could
        // fill the cache again.
        s.app.world().resource_mut<dissect::Shells>()->by_mesh.clear();
        s.app.world().get_mut<Building>(s.root)->grade.damage = 2;
        state.ResumeTiming();
        s.frame();
    }
    state.counters["thrown"] = static_cast<double>(s.pieces());
}
BENCHMARK(BM_CarveATowerUnsplit)->Unit(benchmark::kMillisecond);

void BM_CollapseAWonder(benchmark::State& state) {
    Stage s(wonder(), 2);
    for (auto _ : state) {
        state.PauseTiming();
        // The scene has no frame while restore runs its update, and gets an empty one just before
        // the timer starts. Nothing here puts structure 1 in the scene, so the timed update is the
        // first to meet a frame that lacks the standing building.
        s.app.world().resource_mut<client::battle::scene::Scene>()->frame.reset();
        s.restore();
        s.app.world().resource_mut<client::battle::scene::Scene>()->frame = protocol::frame::Frame{};
        state.ResumeTiming();
        s.frame();
    }
    state.counters["pieces"] = static_cast<double>(s.pieces());
}
BENCHMARK(BM_CollapseAWonder)->Unit(benchmark::kMillisecond);

void BM_Tumble400Pieces(benchmark::State& state) {
    engine::App app;
    engine::ManualSource clock;
    app.world().resource_mut<engine::Time>()->set_source(clock.source());
    app.insert_resource(client::battle::land::Land::flat(-100, -100, 401, 0.5f));
    app.add_systems(engine::Update, ENGINE_SYSTEM(dissect::tumble));
    std::vector<Entity> pieces;
    // Clears the last throw and lays out 400 new pieces, 20 by 20 and 1 m apart, so piece 399
    // starts at (19, 8, 19).
    auto throw_all = [&] {
        for (Entity e : pieces) app.world().despawn(e);
        pieces.clear();
        for (int i = 0; i < 400; ++i) {
            dissect::Debris d = dissect::carved_debris({float(i % 20), 8, float(i / 20)}, {0.6f, 0.8f}, false);
            d.velocity[1] += 6.0f;  // high enough to stay airborne between throws
            pieces.push_back(app.world().spawn(d, engine::Transform::from_translation({float(i % 20), 8, float(i / 20)})));
        }
    };
    throw_all();
    int frames = 0;
    for (auto _ : state) {
        // The count rises before the test, so new throws come at frames 60, 120 and so on, 0.96 s
        // of simulated time apart. The throw before the loop covers the first 59.
        if (++frames % 60 == 0) {
            state.PauseTiming();
            throw_all();
            state.ResumeTiming();
        }
        clock.advance(std::chrono::milliseconds(16));
        app.update();
    }
}
BENCHMARK(BM_Tumble400Pieces)->Unit(benchmark::kMicrosecond);

// The motion alone, without the frame's transform propagation.
void BM_Move400Pieces(benchmark::State& state) {
    const client::battle::land::Land land = client::battle::land::Land::flat(-100, -100, 401, 0.5f);
    const dissect::Floor floor{&land};
    // Plain pairs take the place of entities, so the loop calls move directly with no world, query
    // or schedule round it.
    std::vector<std::pair<dissect::Debris, engine::Transform>> pieces;
    auto throw_all = [&] {
        pieces.clear();
        for (int i = 0; i < 400; ++i) {
            dissect::Debris d = dissect::carved_debris({float(i % 20), 8, float(i / 20)}, {0.6f, 0.8f}, false);
            d.velocity[1] += 6.0f;
            pieces.emplace_back(d, engine::Transform::from_translation({float(i % 20), 8, float(i / 20)}));
        }
    };
    throw_all();
    float now = 0;
    int frames = 0;
    for (auto _ : state) {
        if (++frames % 60 == 0) {
            state.PauseTiming();
            throw_all();
            state.ResumeTiming();
        }
        now += 0.016f;
        for (auto& [d, t] : pieces) dissect::move(d, t, now, 0.016f, floor);
        benchmark::DoNotOptimize(pieces.data());
    }
}
BENCHMARK(BM_Move400Pieces)->Unit(benchmark::kMicrosecond);

}  // namespace
