// The health bars of 2,000 units of four seats (a quarter of them casters
// with a mana row) and 40 damaged towers, all shown, per frame:
// `healthbars::sync` alone with nothing changing, with the camera turning
// (every bar turned, so everything drawn is rewritten) and with every unit
// moving and a tenth of them losing health; and the turning camera with a
// windowless renderer on Filament's NOOP backend, whose upload is part of
// the frame. The counters say how many renderables and bar materials the
// bars hold and how many heap allocations a timed frame makes; the case
// with no units shows the engine's own frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "battle_helpers.h"
#include "client/battle/camera/camera.h"
#include "client/battle/healthbars/bars.h"
#include "client/battle/scene/scene.h"
#include "client/net/match_info.h"
#include "client/view/rotation.h"
#include "engine/time.h"
#include "render/components.h"
#include "render/material.h"
#include "render/plugin.h"
#include "render/sync.h"
#include "support/allocations.h"

namespace {

namespace battle = client::battle;
namespace healthbars = client::battle::healthbars;

struct Field {
    std::unique_ptr<engine::App> app = std::make_unique<engine::App>();
    engine::ManualSource clock;
    engine::Entity camera;
    float turn = 0;

    Field(std::uint32_t units, bool renderer) {
        if (renderer) {
            unsetenv("DISPLAY");
            app->add_plugin(render::RenderPlugin(render::Backend::noop, 64, 64));
            app->add_plugin(render::MaterialPlugin<healthbars::BarLook>{});
        } else {
            engine::init_asset<render::Mesh>(*app);
            engine::init_asset<healthbars::BarLook>(*app);
        }
        auto& w = app->world();
        w.resource_mut<engine::Time>()->set_source(clock.source());
        app->insert_resource(battle_test::game());
        client::net::MatchInfo info;
        info.seat = 0;
        app->insert_resource(info);
        const sim::Vec2 c = battle_test::game().world->map().centre;
        client::view::ViewRotation rotation;
        rotation.centre = c;
        app->insert_resource(rotation);
        app->insert_resource(healthbars::BarParts{});
        app->insert_resource(scene(units, c));
        camera = w.spawn(battle::camera::RtsCamera{}, render::Camera3d{}, placed(0));
        app->add_systems(engine::Update, ENGINE_SYSTEM(healthbars::sync));
        for (int i = 0; i < 4; ++i) step();
    }

    static battle::scene::Scene scene(std::uint32_t count, sim::Vec2 c) {
        const std::uint16_t plain = battle_test::kind_where([](const auto& d) { return !d.neutral && !d.secondary; });
        const std::uint16_t caster = battle_test::kind_where([](const auto& d) { return !d.neutral && d.secondary.has_value(); });
        battle::scene::Scene sc;
        sc.frame = protocol::frame::Frame{};
        for (std::uint32_t i = 0; i < count; ++i) {
            battle::scene::SceneUnit u;
            u.id = sim::ids::UnitId{i + 1};
            u.pos = {c.x - 90 + float(i % 50) * 3.6f, c.y - 70 + float(i / 50) * 3.6f};
            u.view = battle_test::unit_at(u.pos.x, u.pos.y, int(i % 4), i % 4 == 3 ? caster : plain);
            u.view.hp = 70;
            u.view.max_hp = 100;
            u.view.mana = 128;
            sc.units.push_back(u);
        }
        std::vector<protocol::frame::StructureMap::Entry> towers;
        for (std::uint32_t i = 0; count > 0 && i < 40; ++i) {
            protocol::frame::StructureView t;
            t.kind = sim::state::StructureKind::Tower;
            t.owner = std::uint8_t(i % 4);
            t.hp = 900;
            t.max_hp = 1000;
            t.pos = protocol::frame::Pos::from_vec2({c.x - 60 + float(i) * 3, c.y + 90});
            towers.push_back({sim::ids::StructureId{i + 1}, t});
        }
        sc.structures = protocol::frame::StructureMap::from_entries(towers);
        return sc;
    }

    // The strategy camera high above the field, turned `yaw` about the up axis.
    static engine::Transform placed(float yaw) {
        const engine::Quat r = engine::Quat::from_axis_angle({0, 1, 0}, yaw) * engine::Quat::from_axis_angle({1, 0, 0}, -0.9f);
        return engine::Transform{{0, 60, 60}, r, {1, 1, 1}};
    }
    void turn_camera() {
        turn += 0.002f;
        *app->world().get_mut<engine::Transform>(camera) = placed(turn);
    }
    battle::scene::Scene& units() { return app->world().resource_mut<battle::scene::Scene>().get(); }
    void step() {
        clock.advance(std::chrono::duration_cast<engine::Duration>(std::chrono::milliseconds(16)));
        app->update();
    }

    void report(benchmark::State& state, std::uint64_t allocated) {
        auto& w = app->world();
        std::size_t drawn = 0;
        for ([[maybe_unused]] auto [m] : w.query<const render::Mesh3d>()) ++drawn;
        state.counters["bar_entities_drawn"] = double(drawn);
        state.counters["bar_materials"] = double(w.resource<engine::Assets<healthbars::BarLook>>().size());
        if (w.get_resource<render::SyncStats>()) state.counters["renderables"] = double(render::renderable_count(w));
        state.counters["allocs_per_frame"] = double(allocated) / double(state.iterations());
    }
};

template <class Change>
void frames(benchmark::State& state, std::uint32_t units, bool renderer, Change change) {
    Field f(units, renderer);
    std::uint64_t allocated = 0;
    for (auto _ : state) {
        state.PauseTiming();
        change(f);
        state.ResumeTiming();
        const auto before = bench_support::allocations();
        f.step();
        allocated += bench_support::allocations() - before;
    }
    f.report(state, allocated);
}

void BarsNoUnits(benchmark::State& state) {
    frames(state, 0, false, [](Field&) {});
}
BENCHMARK(BarsNoUnits)->Unit(benchmark::kMicrosecond);

void BarsSteady(benchmark::State& state) {
    frames(state, 2000, false, [](Field&) {});
}
BENCHMARK(BarsSteady)->Unit(benchmark::kMicrosecond);

void BarsCameraTurning(benchmark::State& state) {
    frames(state, 2000, false, [](Field& f) { f.turn_camera(); });
}
BENCHMARK(BarsCameraTurning)->Unit(benchmark::kMicrosecond);

void BarsMovingAndHit(benchmark::State& state) {
    std::uint32_t frame = 0;
    frames(state, 2000, false, [&](Field& f) {
        ++frame;
        for (auto& u : f.units().units) {
            u.pos.x += frame % 2 ? 0.05f : -0.05f;
            if (u.id.value % 10 == frame % 10) u.view.hp = std::uint16_t(u.view.hp > 1 ? u.view.hp - 1 : 100);
        }
    });
}
BENCHMARK(BarsMovingAndHit)->Unit(benchmark::kMicrosecond);

// The whole frame with the renderer's sync and upload on the NOOP backend.
void BarsCameraTurningRendered(benchmark::State& state) {
    frames(state, 2000, true, [](Field& f) { f.turn_camera(); });
}
BENCHMARK(BarsCameraTurningRendered)->Unit(benchmark::kMicrosecond);

// The renderer's frame with no bars, to compare against.
void BarsNoUnitsRendered(benchmark::State& state) {
    frames(state, 0, true, [](Field& f) { f.turn_camera(); });
}
BENCHMARK(BarsNoUnitsRendered)->Unit(benchmark::kMicrosecond);

}  // namespace
