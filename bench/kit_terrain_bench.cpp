// The asset pack's terrain: reading and meshing the placeholder pack's grid
// (VARNHOLT_ART_PACK, else build/assets) and building its material (image
// decoding apart: the loads go on in the background, and the images are
// held from a first build so that each build finds them requested), a large
// grid meshed, and the per-frame shake and rumble rules with ten live thuds.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "client/battle/quake/quake.h"
#include "client/battle/smash/smash.h"
#include "client/kit/terrain/files.h"
#include "client/kit/terrain/material.h"
#include "client/kit/terrain/mesh.h"

namespace {

namespace terrain = client::kit::terrain;

std::filesystem::path pack_terrain() {
    const char* pack = std::getenv("VARNHOLT_ART_PACK");
    return std::filesystem::path(pack ? pack : "build/assets") / "moba" / "terrain";
}

void BM_ReadAndMeshPackTerrain(benchmark::State& state) {
    const auto dir = pack_terrain();
    if (!terrain::read_spec(dir)) {
        state.SkipWithError("no placeholder pack terrain (build art_pack)");
        return;
    }
    for (auto _ : state) {
        auto spec = terrain::read_spec(dir);
        auto heights = terrain::read_heights(dir, *spec);
        auto land = terrain::read_land(dir);
        auto mesh = terrain::mesh(*heights);
        benchmark::DoNotOptimize(mesh.indices.data());
        benchmark::DoNotOptimize(land);
    }
}
BENCHMARK(BM_ReadAndMeshPackTerrain)->Unit(benchmark::kMillisecond);

void BM_ReadMeshAndBuildPackMaterial(benchmark::State& state) {
    const auto dir = pack_terrain();
    if (!terrain::read_spec(dir)) {
        state.SkipWithError("no placeholder pack terrain (build art_pack)");
        return;
    }
    engine::AssetServer server(dir.parent_path().parent_path(), 1);
    const auto held = terrain::material(*terrain::read_spec(dir), "moba/terrain", server);
    for (auto _ : state) {
        auto spec = terrain::read_spec(dir);
        auto heights = terrain::read_heights(dir, *spec);
        auto mesh = terrain::mesh(*heights);
        auto m = terrain::material(*spec, "moba/terrain", server);
        benchmark::DoNotOptimize(mesh.indices.data());
        benchmark::DoNotOptimize(m);
    }
    benchmark::DoNotOptimize(held);
}
BENCHMARK(BM_ReadMeshAndBuildPackMaterial)->Unit(benchmark::kMillisecond);

void BM_MeshLargeGrid(benchmark::State& state) {
    terrain::Heightfield h;
    h.columns = h.rows = 1025;
    h.size_m = {400, 400};
    h.heights.resize(h.columns * h.rows);
    for (std::size_t i = 0; i < h.heights.size(); ++i) h.heights[i] = std::sin(float(i % 1025) * 0.05f) * 3.0f;
    for (auto _ : state) {
        auto mesh = terrain::mesh(h);
        benchmark::DoNotOptimize(mesh.indices.data());
    }
}
BENCHMARK(BM_MeshLargeGrid)->Unit(benchmark::kMillisecond);

void BM_ShakeAndRumbleRules(benchmark::State& state) {
    client::battle::smash::Thuds thuds;
    for (int i = 0; i < 10; ++i) thuds.list.push_back({{float(i), 0.2f, float(-i)}, 0.03f * float(i), 0.6f + 0.18f * float(i)});
    float now = 0.3f;
    for (auto _ : state) {
        float a = client::battle::quake::strength(now - 0.1f, 12.0f, 20.0f);
        a += client::battle::smash::total(thuds, now, 1.0f, 2.0f);
        benchmark::DoNotOptimize(a);
        now += 1e-6f;
    }
}
BENCHMARK(BM_ShakeAndRumbleRules);

}  // namespace
