// The ruins and turret systems in a steady frame: every structure of the
// default map in the picture with its rubble already down, a ballista on
// every tower, bolts in flight and 500 units about. Goal (with the building
// synchroniser and the gate doors, measured elsewhere): well under 0.3 ms a
// frame in which nothing is rebuilt.
#include <benchmark/benchmark.h>

#include <chrono>

#include "battle_helpers.h"
#include "client/battle/land/land.h"
#include "client/battle/ruins/ruins.h"
#include "client/battle/scene/scene.h"
#include "client/battle/structures/building.h"
#include "client/battle/turrets/turrets.h"
#include "client/kit/components.h"
#include "engine/state.h"

namespace {

using namespace battle_test;
namespace ruins = client::battle::ruins;
namespace turrets = client::battle::turrets;
using client::battle::scene::Scene;

// Pairs the app with the hand-driven clock that feeds its time. Frame time then comes from the
// steps the benchmark makes, not from how long a frame really took, so each run simulates the same
// motion.
struct Match {
    engine::App app;
    engine::ManualSource clock;
};

// Fills the match in place and leaves it settled. The resources, systems and scene all go in
// before the first update, because that update runs the start-up system and the first frame
// together.
void set_up(Match& m) {
    auto& app = m.app;
    engine::init_asset<render::Mesh>(app);
    engine::init_asset<render::StandardMaterial>(app);
    app.insert_resource(game());
    client::view::ViewRotation rotation;
    rotation.centre = game().world->map().centre;
    app.insert_resource(rotation);
    app.insert_resource(Scene{});
    app.insert_resource(ruins::Worn{});
    app.insert_resource(turrets::Turrets{});
    app.insert_resource(client::battle::land::Land::flat(-150, -150, 601));
    app.add_message<client::battle::particles::Flare>();
    // Set before any update, so that no frame takes its time step from another source.
    app.world().resource_mut<engine::Time>()->set_source(m.clock.source());
    app.add_systems(engine::Startup, ENGINE_SYSTEM(turrets::prepare));
    // The chain fixes the order within a frame: track, then animate, then nock. The three ruins
    // systems below are added singly, with no order asked for among them.
    app.add_systems(engine::Update,
                    engine::group(ENGINE_SYSTEM(turrets::track), ENGINE_SYSTEM(turrets::animate),
                                  ENGINE_SYSTEM(turrets::nock))
                        .chain());
    app.add_systems(engine::Update, ENGINE_SYSTEM(ruins::wear));
    app.add_systems(engine::Update, ENGINE_SYSTEM(ruins::fall));
    app.add_systems(engine::Update, ENGINE_SYSTEM(ruins::crumble));

    // Every tower, gate and wonder of the map, half of them damaged.
    std::vector<protocol::frame::StructureMap::Entry> structures;
    // Counts up across all bases, so ids are unique and start at 1.
    std::uint32_t id = 0;
    auto add = [&](sim::state::StructureKind kind, sim::Vec2 at, std::uint8_t seat) {
        protocol::frame::StructureView s;
        s.kind = kind;
        s.owner = seat;
        s.pos = protocol::frame::Pos::from_vec2(at);
        s.max_hp = 1000;
        // Reads the id before it is raised below. The first structure sees 0 and keeps 1000 hp,
        // the second sees 1 and gets 300, so the even final ids are the damaged ones.
        s.hp = id % 2 ? 300 : 1000;
        structures.push_back({sim::ids::StructureId{++id}, s});
        // Gates and wonders exist only as scene entries. A tower goes on to get three nested
        // entities: building, crown 3 up, pivot.
        if (kind != sim::state::StructureKind::Tower) return;
        client::battle::structures::Building b;
        // The id has been raised by now, so it matches the scene entry just pushed.
        b.id = id;
        const auto building = app.world().spawn(b, engine::Transform::from_translation(rotation.to_world(at)));
        const auto crown = app.world().spawn(turrets::Turret{false}, engine::Transform::from_translation({0, 3, 0}));
        app.world().set_parent(crown, building);
        const auto pivot = app.world().spawn(client::kit::KitNode{"Pivot", {}}, engine::Transform{});
        app.world().set_parent(pivot, crown);
    };
    for (const auto& base : game().world->map().bases) {
        for (const auto& t : base.towers) add(sim::state::StructureKind::Tower, t, base.seat);
        add(sim::state::StructureKind::Gate, base.gate, base.seat);
        add(sim::state::StructureKind::Wonder, base.wonder, base.seat);
    }
    auto& scene = app.world().resource_mut<Scene>().get();
    scene.structures = protocol::frame::StructureMap::from_entries(structures);
    // A grid of 25 columns and 20 rows, 7 apart: unit 499 stands at (188, 153). Ids run from 1000
    // to 1499, the range the bolts aim at.
    for (std::uint32_t i = 0; i < 500; ++i) {
        client::battle::scene::SceneUnit u;
        u.id = sim::ids::UnitId{1000 + i};
        u.pos = {20.0f + static_cast<float>(i % 25) * 7.0f, 20.0f + static_cast<float>(i / 25) * 7.0f};
        u.view = unit_at(u.pos.x, u.pos.y, static_cast<int>(i % 4));
        scene.units.push_back(u);
    }
    // One bolt leaving each tower toward a unit.
    std::uint32_t pid = 0;
    for (const auto& [sid, s] : scene.structures) {
        if (s.kind != sim::state::StructureKind::Tower) continue;
        protocol::frame::ProjectileView p;
        p.pos = s.pos;
        p.kind = data::model::world::ShotKind::Bolt;
        // Uses the count before it is raised: bolt 1 targets unit 1000, bolt 2 unit 1001. The
        // remainder keeps the target an existing unit however many towers there are.
        p.target = sim::state::Target::unit(sim::ids::UnitId{1000 + pid % 500});
        scene.projectiles.push_back({++pid, p});
    }
    app.update();
    // Let the rubble land and the bolts be counted.
    for (int i = 0; i < 80; ++i) {
        m.clock.advance(std::chrono::milliseconds(16));
        app.update();
    }
}

// Set-up and settling stay outside the timed loop, so only steady frames are measured.
void RuinsAndTurretsSteadyFrame(benchmark::State& state) {
    Match m;
    set_up(m);
    for (auto _ : state) {
        m.clock.advance(std::chrono::milliseconds(16));
        m.app.update();
    }
    auto& w = m.app.world();
    state.counters["structures"] = static_cast<double>(w.resource<Scene>().structures.entries().size());
    // Counted once after the loop from the final world, to show that the timed frames really had
    // rubble and loaded bolts to work on.
    std::size_t rubble = 0, bolts = 0;
    for (auto [f] : w.query<const ruins::Fall>()) (void)f, ++rubble;
    for (auto [l] : w.query<const turrets::Loaded>()) (void)l, ++bolts;
    state.counters["rubble"] = static_cast<double>(rubble);
    state.counters["bolts"] = static_cast<double>(bolts);
    state.counters["credited"] = static_cast<double>(w.resource<turrets::Turrets>().fired.size());
}
BENCHMARK(RuinsAndTurretsSteadyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
