// The buildings and gate leaves of the default map's structures with 500
// units in the scene: a frame in which nothing rebuilds, and one in which
// every tower rebuilds at once.
#include <benchmark/benchmark.h>

#include <chrono>

#include "battle_helpers.h"
#include "client/battle/scene/scene.h"
#include "client/battle/structures/gate.h"
#include "client/battle/structures/sync.h"
#include "engine/state.h"
#include "engine/system.h"
#include "structures/structures_helpers.h"

namespace {

using namespace battle_test;
using sim::state::StructureKind;

protocol::frame::StructureView view(StructureKind kind, std::uint8_t owner, sim::Vec2 at) {
    protocol::frame::StructureView v;
    v.kind = kind;
    v.owner = owner;
    v.pos = protocol::frame::Pos::from_vec2(at);
    v.hp = v.max_hp = 1000;
    return v;
}

// Every base's towers, gate, gate towers, wonder and pillars, and 500 units
// walking about the map.
void fill(client::battle::scene::Scene& scene) {
    scene.frame = protocol::frame::Frame{};
    std::vector<std::pair<sim::ids::StructureId, protocol::frame::StructureView>> all;
    std::uint32_t id = 1;
    for (const auto& base : game().world->map().bases) {
        protocol::frame::PlayerView p;
        p.seat = base.seat;
        scene.frame->players.push_back(p);
        for (const auto& t : base.towers) all.emplace_back(sim::ids::StructureId{id++}, view(StructureKind::Tower, base.seat, t));
        all.emplace_back(sim::ids::StructureId{id++}, view(StructureKind::Gate, base.seat, base.gate));
        for (const auto& t : base.gate_towers)
            all.emplace_back(sim::ids::StructureId{id++}, view(StructureKind::GateTower, base.seat, t));
        all.emplace_back(sim::ids::StructureId{id++}, view(StructureKind::Wonder, base.seat, base.wonder));
        for (const auto& p : base.spawn_pads)
            all.emplace_back(sim::ids::StructureId{id++}, view(StructureKind::Pillar, base.seat, p));
    }
    scene.structures = protocol::frame::StructureMap::from_entries(all);
    scene.units.clear();
    for (std::uint32_t i = 0; i < 500; ++i) {
        client::battle::scene::SceneUnit u;
        u.id = sim::ids::UnitId{i + 1};
        const float x = 20.0f + static_cast<float>(i % 25) * 7.0f, y = 20.0f + static_cast<float>(i / 25) * 9.0f;
        u.view = unit_at(x, y, static_cast<int>(i % 4));
        u.pos = {x, y};
        u.step = {0.2f, 0.1f};
        u.moving = true;
        scene.units.push_back(u);
    }
}

// On the asset-pack battlefield with the art library's props, the
// heaviest way buildings are made: pack towers with their parts and tufts,
// pack gates with their leaves.
struct Frame {
    structures_test::StructuresApp t{0};
    engine::App& app = t.app;
    engine::SystemConfig sync = ENGINE_SYSTEM(client::battle::structures::sync);
    engine::SystemConfig doors = ENGINE_SYSTEM(client::battle::structures::doors);
    engine::SystemState sync_state, doors_state;

    Frame() {
        t.props({{"tower", {3, 9, 3}}, {"wonder", {5, 12, 5}}});
        t.kit_land();
        fill(t.scene());
        t.step();  // the buildings are there
        run();
    }
    void run() {
        engine::run_system(app.world(), *sync.system(), sync_state);
        engine::run_system(app.world(), *doors.system(), doors_state);
    }
};

void StructuresSteadyFrame(benchmark::State& state) {
    Frame f;
    std::size_t leaves = 0;
    for (auto [l] : f.app.world().query<const client::battle::structures::GateLeaf>()) leaves += l.seat < 4;
    if (leaves == 0) state.SkipWithError("no gate leaves to move");
    for (auto _ : state) f.run();
    state.counters["leaves"] = static_cast<double>(leaves);
}
BENCHMARK(StructuresSteadyFrame)->Unit(benchmark::kMicrosecond);

void StructuresEveryTowerRebuilds(benchmark::State& state) {
    Frame f;
    std::uint16_t hp = 1000;
    for (auto _ : state) {
        state.PauseTiming();
        hp = hp == 1000 ? 500 : 1000;  // a damage stage up or down: every tower rebuilds
        auto& scene = f.app.world().resource_mut<client::battle::scene::Scene>().get();
        auto entries = scene.structures.entries();
        for (auto& [id, v] : entries)
            if (v.kind == StructureKind::Tower) v.hp = hp;
        scene.structures = protocol::frame::StructureMap::from_entries(std::move(entries));
        state.ResumeTiming();
        f.run();
    }
}
BENCHMARK(StructuresEveryTowerRebuilds)->Unit(benchmark::kMicrosecond);

}  // namespace
