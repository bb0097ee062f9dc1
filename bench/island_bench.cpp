// The island: its scene build in the plain look on the default data, a walk
// plan across the widest level, and one frame of avatar motion (the frames
// of its figures, picking and effects are in island_frames.cpp).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "battle_helpers.h"
#include "client/art/root.h"
#include "client/island/curtain.h"
#include "client/island/layout.h"
#include "client/island/motion.h"
#include "client/island/plugin.h"
#include "data/model/game_data.h"
#include "engine/state.h"

namespace {

using battle_test::game;

// Entering a match builds the island (with the battle's set-up beside it).
void BM_IslandSceneryBuildPlain(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        engine::App app;
        battle_test::battle_app(app);
        app.add_plugin(client::island::IslandPlugin{});
        app.update();
        state.ResumeTiming();
        battle_test::enter(app, client::states::AppState::InGame);
    }
}
BENCHMARK(BM_IslandSceneryBuildPlain)->Unit(benchmark::kMillisecond);

// The same in the kit variant without painted tops: an art folder with the
// asset pack's terrain file (its textures only asked for, not read here).
void BM_IslandSceneryBuildKit(benchmark::State& state) {
    const auto root = std::filesystem::temp_directory_path() / ("varnholt_island_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "moba" / "terrain");
    std::ofstream(root / "moba" / "terrain" / "terrain.json") << "{}";
    for (auto _ : state) {
        state.PauseTiming();
        engine::App app;
        app.add_plugin(engine::AssetPlugin{root});
        app.insert_resource(client::art::ArtRoot{root});
        battle_test::battle_app(app);
        app.add_plugin(client::island::IslandPlugin{});
        app.update();
        state.ResumeTiming();
        battle_test::enter(app, client::states::AppState::InGame);
    }
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_IslandSceneryBuildKit)->Unit(benchmark::kMillisecond);

void BM_IslandPlanWalkWidestLevel(benchmark::State& state) {
    const auto& data = game().world->data();
    std::uint32_t widest = 1;
    std::size_t most = 0;
    for (const auto& [key, level] : data.levels)
        if (level.islands.size() > most) most = level.islands.size(), widest = key;
    const auto from = client::island::layout::island_centre(game(), widest, 0) + engine::Vec3{0, 0.6f, 0};
    const auto to = client::island::layout::island_centre(game(), widest, most / 2) + engine::Vec3{0, 0.6f, 0};
    for (auto _ : state) benchmark::DoNotOptimize(client::island::layout::plan_walk(game(), widest, from, to));
}
BENCHMARK(BM_IslandPlanWalkWidestLevel)->Unit(benchmark::kMicrosecond);

void BM_IslandMoveFourAvatars(benchmark::State& state) {
    using State = sim::state::AvatarState;
    std::vector<protocol::frame::PlayerView> players(4);
    for (std::uint8_t s = 0; s < 4; ++s) {
        players[s].seat = s;
        players[s].avatar = State{State::Walking{sim::map::island::Spot{sim::map::island::Spot::Centre{1}},
                                                 sim::map::island::Spot{sim::map::island::Spot::Pedestal{2, s}}, 4000,
                                                 std::nullopt}};
    }
    std::vector<engine::Transform> bodies(4);
    client::island::Strolls strolls;
    double time = 3000;
    for (auto _ : state) {
        for (std::size_t i = 0; i < 4; ++i)
            client::island::move_one(game(), players[i], time, 1.0f / 60, false, bodies[i], strolls);
        time += 0.3;
    }
}
BENCHMARK(BM_IslandMoveFourAvatars)->Unit(benchmark::kMicrosecond);

namespace island = client::island;

void BM_IslandMistImage(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(island::curtain::mist());
}
BENCHMARK(BM_IslandMistImage)->Unit(benchmark::kMillisecond);

}  // namespace
