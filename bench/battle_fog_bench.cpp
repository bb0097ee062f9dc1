// The fog-of-war repaint on the default map with 300 own units and the own
// base's structures. Goal: under 1 ms per repaint (it runs ten times a
// second); a repaint that changes nothing writes no image, and once warm a
// repaint allocates nothing.
#include <benchmark/benchmark.h>

#include <cmath>

#include "battle_helpers.h"
#include "client/battle/fog/fog.h"
#include "core/alloc_probe.h"

namespace {

namespace fog = client::battle::fog;
using sim::state::StructureKind;

struct Field {
    engine::Assets<render::Image> images;
    client::battle::scene::Scene scene;
    client::view::ViewRotation rotation;
    fog::Fog fog;

    Field() {
        const auto& game = battle_test::game();
        const auto& map = game.world->map();
        rotation.centre = map.centre;
        fog = fog::create(game, images);
        // A seeing kind of middling sight, as an army has.
        const std::uint16_t kind = battle_test::kind_where([](const auto& d) { return d.stats.los_m >= 8.0f; });
        const auto& base = map.bases.at(0);
        // 300 units in a spiral between the base and the map centre.
        for (std::uint32_t k = 0; k < 300; ++k) {
            const float t = static_cast<float>(k) / 300.0f;
            const sim::Vec2 p{base.wonder.x + (map.centre.x - base.wonder.x) * t + 12.0f * std::cos(k * 0.7f),
                              base.wonder.y + (map.centre.y - base.wonder.y) * t + 12.0f * std::sin(k * 0.7f)};
            client::battle::scene::SceneUnit u;
            u.view = battle_test::unit_at(p.x, p.y, 0, kind);
            u.pos = p;
            u.id = sim::ids::UnitId{k + 1};
            scene.units.push_back(u);
        }
        std::uint32_t id = 1;
        auto put = [&](sim::Vec2 p, StructureKind kind) {
            protocol::frame::StructureView s;
            s.kind = kind;
            s.owner = 0;
            s.pos = protocol::frame::Pos::from_vec2(p);
            scene.structures.push_back(sim::ids::StructureId{id++}, s);
        };
        for (auto p : base.towers) put(p, StructureKind::Tower);
        for (auto p : base.spawn_pads) put(p, StructureKind::Pillar);
        for (auto p : base.gate_towers) put(p, StructureKind::GateTower);
        put(base.gate, StructureKind::Gate);
        put(base.wonder, StructureKind::Wonder);
    }
    fog::View view() const { return {scene, battle_test::game(), 0, rotation}; }
};

// Every repaint sees a changed picture (the units shuffle by a texel), so
// each one smooths, compares and writes the image.
void BM_FogRepaintMoving(benchmark::State& state) {
    Field f;
    fog::repaint(f.fog, f.view(), f.images);
    std::size_t frame = 0;
    const test_support::AllocProbe probe;
    for (auto _ : state) {
        const float dx = (frame++ % 2) ? 2.0f : -2.0f;
        for (auto& u : f.scene.units) u.pos.x += dx;
        benchmark::DoNotOptimize(fog::repaint(f.fog, f.view(), f.images));
        (void)f.images.take_events();
    }
    state.counters["largest_alloc_B"] = static_cast<double>(probe.largest());
}
BENCHMARK(BM_FogRepaintMoving)->Unit(benchmark::kMicrosecond);

// The same picture every time: no image write.
void BM_FogRepaintStill(benchmark::State& state) {
    Field f;
    fog::repaint(f.fog, f.view(), f.images);
    std::size_t writes = 0;
    for (auto _ : state) writes += fog::repaint(f.fog, f.view(), f.images);
    state.counters["writes"] = static_cast<double>(writes);
}
BENCHMARK(BM_FogRepaintStill)->Unit(benchmark::kMicrosecond);

}  // namespace
