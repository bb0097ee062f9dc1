// The per-frame sight test and the x-ray occluder rebuild. Goals: a sight
// segment against an eight-box piece costs well under a microsecond and
// allocates nothing; choosing and packing the occluders of 1000 bulks
// takes under 0.2 ms.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "client/battle/sight/boxes.h"
#include "client/battle/sight/pieces.h"
#include "client/battle/xray/gather.h"
#include "client/battle/xray/span.h"
#include "core/alloc_probe.h"

namespace {

namespace sight = client::battle::sight;
namespace xray = client::battle::xray;

// A tower-like mesh: a ring of 32 quads 12 m high, cut into eight slabs.
sight::Pieces tower_piece() {
    std::vector<sight::Vec3> p;
    std::vector<std::uint32_t> ids;
    for (int i = 0; i < 32; ++i) {
        const float a0 = static_cast<float>(i) * 0.19634954f, a1 = a0 + 0.19634954f;
        const auto base = static_cast<std::uint32_t>(p.size());
        p.push_back({2.0f * std::cos(a0), 0, 2.0f * std::sin(a0)});
        p.push_back({2.0f * std::cos(a1), 0, 2.0f * std::sin(a1)});
        p.push_back({1.5f * std::cos(a1), 12, 1.5f * std::sin(a1)});
        p.push_back({1.5f * std::cos(a0), 12, 1.5f * std::sin(a0)});
        for (std::uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) ids.push_back(base + k);
    }
    const sight::Geometry mesh{p, std::span<const std::uint32_t>(ids)};
    engine::Transform t;
    t.translation = {40, 0, 25};
    t.rotation = engine::Quat::from_axis_angle({0, 1, 0}, 0.4f);
    const engine::GlobalTransform world = engine::GlobalTransform::from(t);
    sight::Shapes shapes;
    sight::Pieces out;
    out.list.push_back(*sight::Piece::make(shapes.of(1, &mesh, {{0, 6, 0}, {2, 6, 2}}, world), world));
    return out;
}

void BM_SightBlock(benchmark::State& state) {
    const sight::Pieces piece = tower_piece();
    // Sight lines from a camera high above to units around the tower, most
    // of them missing it, as in a frame.
    std::array<sight::Vec3, 64> units{};
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i] = {30.0f + static_cast<float>(i % 8) * 2.5f, 0.8f, 15.0f + static_cast<float>(i / 8) * 2.5f};
    const sight::Vec3 eye{40, 45, -20};
    std::size_t i = 0;
    // The probe sees the largest allocation made while it is armed: 0
    // when the test makes none.
    const test_support::AllocProbe probe;
    for (auto _ : state) {
        benchmark::DoNotOptimize(piece.block(eye, units[i++ % units.size()]));
    }
    state.counters["largest_alloc"] = static_cast<double>(probe.largest());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SightBlock);

void BM_XrayRebuild(benchmark::State& state) {
    std::vector<xray::Occluder> bulks;
    std::uint32_t seed = 7;
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / 16777216.0f;
    };
    for (int i = 0; i < 1000; ++i) {
        bulks.push_back({{1, 0, 0, 1}, {next() * 300 - 150, 3, next() * 300 - 150}, {1 + next() * 4, 0.5f + next() * 5, 1 + next() * 2}});
    }
    std::vector<xray::Occluder> occluders;
    std::vector<xray::Vec4> block(xray::max_vectors);
    for (auto _ : state) {
        xray::nearest(bulks, {0, 0, 0}, occluders);
        xray::pack(occluders, block);
        benchmark::DoNotOptimize(block.data());
    }
    state.counters["kept"] = static_cast<double>(occluders.size());
}
BENCHMARK(BM_XrayRebuild)->Unit(benchmark::kMicrosecond);

}  // namespace
