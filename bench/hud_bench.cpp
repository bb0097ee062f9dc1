// The battle HUD's steady costs over a scene of 500 units, 150 of them the
// local seat's: the top bar's refresh in a quiet frame, the housing count
// against the number of units, and the herald's two systems with nothing
// to show.
#include <benchmark/benchmark.h>

#include <chrono>

#include "battle_helpers.h"
#include "client/hud/conquest/conquest.h"
#include "client/hud/topbar/topbar.h"
#include "client/states/app_state.h"
#include "engine/engine.h"

namespace {

namespace hud = client::hud;
using client::states::AppState;

client::battle::scene::Scene scene_of(std::size_t units, std::size_t own) {
    const auto& game = battle_test::game();
    std::uint16_t kind = 0;
    for (std::size_t i = 0; i < game.kinds.names().size(); ++i)
        if (game.world->housing(game.kinds.names()[i]) > 0) {
            kind = static_cast<std::uint16_t>(i);
            break;
        }
    client::battle::scene::Scene s;
    protocol::frame::Frame f;
    f.tick = 600;
    f.phase = sim::state::Phase{sim::state::Phase::Battle{}};
    f.own.level = 1;
    f.own.xp = 20;
    f.own.xp_rate = 1.5f;
    f.own.gold = 1234;
    s.frame = f;
    s.time = 600;
    for (std::size_t i = 0; i < units; ++i) {
        client::battle::scene::SceneUnit u;
        u.id = sim::ids::UnitId{static_cast<std::uint32_t>(i + 1)};
        u.view = battle_test::unit_at(float(i % 40), float(i / 40), i < own ? 0 : 1 + int(i % 3), kind);
        s.units.push_back(u);
    }
    return s;
}

struct Frames {
    engine::ManualSource clock;
    void step(engine::App& app) {
        clock.advance(std::chrono::milliseconds(16));
        app.update();
    }
};

void TopbarRefreshSteadyFrame(benchmark::State& state) {
    engine::App app;
    Frames frames;
    auto& w = app.world();
    w.resource_mut<engine::Time>()->set_source(frames.clock.source());
    app.add_plugin(hud::gauge::GaugePlugin{});
    app.init_state<AppState>(AppState::InGame);
    app.insert_resource(battle_test::game());
    app.insert_resource(scene_of(500, 150));
    app.insert_resource(client::net::MatchInfo{});
    app.insert_resource(client::net::ProfileStore{});
    app.insert_resource(hud::crown::CrestLayout{});
    app.insert_resource(hud::topbar::Gauge{});
    app.insert_resource(hud::frame::Frames{});
    app.add_systems(engine::OnEnter(AppState::InGame), ENGINE_SYSTEM(hud::topbar::build));
    app.add_systems(engine::Update, ENGINE_SYSTEM(hud::topbar::refresh));
    // Let the gauge settle, so the texts stop changing.
    for (int i = 0; i < 400; ++i) frames.step(app);
    for (auto _ : state) frames.step(app);
}
BENCHMARK(TopbarRefreshSteadyFrame)->Unit(benchmark::kMicrosecond);

void HousingUsed(benchmark::State& state) {
    const auto units = static_cast<std::size_t>(state.range(0));
    const auto scene = scene_of(units, units * 3 / 10);
    const auto& game = battle_test::game();
    for (auto _ : state) benchmark::DoNotOptimize(hud::topbar::housing_used(scene, game, 0));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(HousingUsed)->Arg(100)->Arg(500)->Arg(2000)->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);

void HeraldShowAndFlyIdle(benchmark::State& state) {
    engine::App app;
    Frames frames;
    auto& w = app.world();
    w.resource_mut<engine::Time>()->set_source(frames.clock.source());
    app.init_state<AppState>(AppState::InGame);
    app.add_message<client::net::GameEvent>();
    app.insert_resource(client::net::MatchInfo{});
    app.insert_resource(hud::conquest::Herald{});
    w.spawn(render::Window{1600, 900});
    app.add_systems(engine::OnEnter(AppState::InGame), ENGINE_SYSTEM(hud::conquest::build));
    app.add_systems(engine::Update, engine::group(ENGINE_SYSTEM(hud::conquest::show),
                                                  ENGINE_SYSTEM(hud::conquest::fly))
                                        .chain());
    for (int i = 0; i < 3; ++i) frames.step(app);
    for (auto _ : state) frames.step(app);
}
BENCHMARK(HeraldShowAndFlyIdle)->Unit(benchmark::kMicrosecond);

}  // namespace
