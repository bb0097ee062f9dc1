// Sight fading per frame: 300 fading roots of three parts each spread round
// the camera's view and 500 units in it. Goal: `fade::update` under 1 ms a
// frame. Also measuring the 300 roots once, as a battlefield that finished
// loading does.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

#include "client/battle/fade/measure.h"
#include "client/battle/fade/plugin.h"
#include "client/battle/fade/update.h"
#include "client/battle/scene/scene.h"
#include "engine/time.h"

namespace {

namespace fade = client::battle::fade;

// Builds the world transform directly from a position and a turn about the vertical axis in
// radians, at unit scale, since the entities here are spawned without a local Transform.
engine::GlobalTransform at(engine::Vec3 p, float turn = 0) {
    return engine::GlobalTransform::from(
        engine::Transform{p, engine::Quat::from_axis_angle({0, 1, 0}, turn), {1, 1, 1}});
}

struct Field {
    engine::App app;
    engine::ManualSource clock;

    // With measure_only the constructor runs no frame, so the caller's first frame does the
    // measuring. Otherwise one frame is run here, which keeps that first measuring out of what the
    // caller times.
    explicit Field(bool measure_only) {
        app.world().resource_mut<engine::Time>()->set_source(clock.source());
        app.insert_resource(engine::Assets<render::Mesh>{});
        app.insert_resource(client::battle::sight::Shapes{});
        app.insert_resource(client::battle::scene::Scene{});
        app.insert_resource(client::view::ViewRotation{});
        app.insert_resource(client::config::Game{});
        app.insert_resource(client::net::MatchInfo{});
        auto& meshes = *app.world().resource_mut<engine::Assets<render::Mesh>>();
        const auto trunk = meshes.add(render::Mesh::box({0.3f, 2, 0.3f}));
        const auto crown = meshes.add(render::Mesh::icosahedron(2));
        const auto wall = meshes.add(render::Mesh::box({3, 2.5f, 0.6f}));
        // 300 roots on a grid about the origin, every third a wall piece.
        for (int i = 0; i < 300; ++i) {
            // Twenty roots to a row, 6 m apart: x goes from -57 to 57 and z from -45 to 39. Root
            // 299 is column 19 of row 14, at (57, 39).
            const float x = static_cast<float>(i % 20) * 6.0f - 57.0f, z = static_cast<float>(i / 20) * 6.0f - 45.0f;
            const auto world = at({x, 0, z}, static_cast<float>(i) * 0.37f);
            engine::Entity root = app.world().spawn(fade::Fades{}, world);
            auto part = [&](const engine::Handle<render::Mesh>& mesh, engine::Vec3 centre, engine::Vec3 half,
                            engine::Vec3 offset) {
                // The bounds and the world transform are both given by hand: no render plugin is
                // added here, and the part has no local Transform. Multiplying the offset after
                // the root's transform turns it along with the root.
                const engine::Entity p = app.world().spawn(render::Mesh3d{mesh}, render::Aabb{centre, half},
                                                           world * at(offset));
                app.world().set_parent(p, root);
            };
            if (i % 3 == 0) {
                // The two panels reach 3 to either side of their centres, so they meet at x = 3,
                // where the narrow post stands. The post borrows the wall's mesh but has bounds of
                // its own.
                part(wall, {0, 0, 0}, {3, 2.5f, 0.6f}, {0, 2.5f, 0});
                part(wall, {0, 0, 0}, {3, 2.5f, 0.6f}, {6, 2.5f, 0});
                part(wall, {0, 0, 0}, {0.8f, 3, 0.8f}, {3, 3, 0});
            } else {
                part(trunk, {0, 0, 0}, {0.3f, 2, 0.3f}, {0, 2, 0});
                part(crown, {0, 0, 0}, {2, 2, 2}, {0, 5, 0});
                part(crown, {0, 0, 0}, {1.5f, 1.5f, 1.5f}, {0.8f, 6.5f, 0.4f});
            }
        }
        // 500 units scattered through the same ground.
        auto& scene = *app.world().resource_mut<client::battle::scene::Scene>();
        for (std::uint32_t i = 0; i < 500; ++i) {
            client::battle::scene::SceneUnit u;
            u.id = sim::ids::UnitId{i + 1};
            // Fixed steps wrapped by fmod spread the units without a random source, so every run
            // has the same field. The first coordinate stays within 55 to 165 and the second
            // within 65 to 155; for i = 16 the first is 116.8, which wraps to 6.8 and gives 61.8.
            u.pos = {110.0f + std::fmod(static_cast<float>(i) * 7.3f, 110.0f) - 55.0f,
                     110.0f + std::fmod(static_cast<float>(i) * 3.1f, 90.0f) - 45.0f};
            scene.units.push_back(u);
            app.world().spawn(client::battle::units::UnitBody{u.id}, fade::Xrayed{}, fade::XrayFade{});
        }
        // The strategy camera high above the south edge, looking north and down.
        app.world().spawn(client::battle::camera::RtsCamera{}, render::Camera3d{},
                          engine::GlobalTransform::from(engine::Transform{
                              {0, 40, 60}, engine::Quat::from_axis_angle({1, 0, 0}, -0.75f), {1, 1, 1}}));
        if (measure_only) {
            app.add_systems(engine::Update, ENGINE_SYSTEM(fade::measure));
        } else {
            // The chain makes update run after measure, so even the first frame works on roots
            // that have been measured.
            app.add_systems(engine::Update,
                            engine::group(ENGINE_SYSTEM(fade::measure), ENGINE_SYSTEM(fade::update)).chain());
            frame();
        }
    }
    void frame() {
        clock.advance(std::chrono::milliseconds(16));
        app.update();
    }
};

void BM_FadeUpdate(benchmark::State& state) {
    Field field(false);
    for (auto _ : state) field.frame();
    std::size_t hidden = 0;
    for (auto [x] : field.app.world().query<const fade::Xrayed>()) hidden += x.hidden;
    state.counters["hidden_units"] = static_cast<double>(hidden);
}
BENCHMARK(BM_FadeUpdate)->Unit(benchmark::kMicrosecond);

void BM_MeasureRoots(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        // A fresh field for every run, because roots are measured once and a second frame on the
        // same field would find the work already done.
        Field field(true);
        state.ResumeTiming();
        field.frame();
    }
}
BENCHMARK(BM_MeasureRoots)->Unit(benchmark::kMicrosecond);

}  // namespace
