// The plain battlefield's builders on the default map, each run once per
// match in the set-up or the dressing. Goals: the layer-weight image (440²
// texels, 24 strokes, the courtyards) under 0.3 s; the skirt (151² vertices,
// five heights each) under 50 ms; the cliffs, walls and terrain picture
// under 20 ms together; the forest, edge-tree and wall placements under
// 5 ms; the landmarks' animation under 0.02 ms a frame.
#include <benchmark/benchmark.h>

#include "battle_helpers.h"
#include "client/battle/dressing/dressing.h"
#include "client/battle/edge/edge.h"
#include "client/battle/ground/ground.h"
#include "client/battle/landmarks/landmarks.h"
#include "client/battle/terrain/terrain.h"
#include "engine/time.h"
#include "render/components.h"

namespace {

using battle_test::game;

client::view::ViewRotation view() { return {game().world->map().centre, 1}; }

void BM_SplatImage(benchmark::State& state) {
    const auto rotation = view();
    for (auto _ : state) benchmark::DoNotOptimize(client::battle::ground::splat_image(game(), rotation));
}
BENCHMARK(BM_SplatImage)->Unit(benchmark::kMillisecond);

void BM_Skirt(benchmark::State& state) {
    const auto rotation = view();
    for (auto _ : state) benchmark::DoNotOptimize(client::battle::edge::skirt(game(), rotation));
}
BENCHMARK(BM_Skirt)->Unit(benchmark::kMillisecond);

void BM_CliffsWallsAndPicture(benchmark::State& state) {
    namespace terrain = client::battle::terrain;
    const auto rotation = view();
    for (auto _ : state) {
        benchmark::DoNotOptimize(terrain::cliffs(game(), rotation, 1.0f));
        benchmark::DoNotOptimize(terrain::walls(game(), rotation));
        benchmark::DoNotOptimize(terrain::ground_image(game(), rotation));
    }
}
BENCHMARK(BM_CliffsWallsAndPicture)->Unit(benchmark::kMillisecond);

void BM_Placements(benchmark::State& state) {
    namespace dressing = client::battle::dressing;
    const std::vector<std::string> trees{"tree_01", "tree_02", "tree_03", "pine_01", "pine_02"};
    const std::vector<std::string> near{"tree_01", "tree_02", "tree_03"}, far{"pine_01", "pine_02"};
    const std::vector<std::string> rocks{"rock_01", "rock_02"}, bushes{"bush_01"};
    const dressing::WallKit kit{"town_wall", std::string("town_tower"), 9.0f};
    std::size_t forest = 0, rim = 0, walls = 0;
    for (auto _ : state) {
        forest = dressing::forest(game(), trees, rocks, bushes).size();
        rim = client::battle::edge::trees(game(), near, far).size();
        walls = dressing::walls(game(), kit).size();
        benchmark::DoNotOptimize(forest + rim + walls);
    }
    state.counters["forest"] = static_cast<double>(forest);
    state.counters["edge_trees"] = static_cast<double>(rim);
    state.counters["walls"] = static_cast<double>(walls);
}
BENCHMARK(BM_Placements)->Unit(benchmark::kMillisecond);

// A battlefield's worth of landmark lights (six lamps a base, a campfire a
// den) and the crystal, animated a frame at a time.
void BM_LandmarksAnimate(benchmark::State& state) {
    namespace landmarks = client::battle::landmarks;
    engine::App app;
    app.insert_resource(engine::Time{});
    app.add_systems(engine::Update, ENGINE_SYSTEM(landmarks::animate));
    auto& w = app.world();
    w.spawn(landmarks::Hover{{0, 6.5f, 0}}, engine::Transform{});
    const std::size_t lights = 6 * game().world->map().bases.size() + 4 * game().world->data().map.layout.dens.size();
    for (std::size_t i = 0; i < lights; ++i)
        w.spawn(landmarks::Flicker{60000, 1.7f * static_cast<float>(i)}, render::PointLight{}, engine::Transform{});
    app.update();
    for (auto _ : state) app.update();
    state.counters["lights"] = static_cast<double>(lights);
}
BENCHMARK(BM_LandmarksAnimate)->Unit(benchmark::kMicrosecond);

}  // namespace
