// Missiles, bolts, overload arcs and repair hammers per frame on the
// battle tests' shared game. Fly: 300 missiles of every kind in flight with
// 20 spawning and 20 landing each frame (goal: under 0.3 ms). Crackle: 30
// live bolts rebuilt every frame over a windowless renderer, which must
// make no buffers after a bolt's first frame (goal: under 0.3 ms; the
// counter `buffers_per_frame` stays 0). Overload: 8 overloaded pillars;
// Hammers: 100 repairers (goals: under 0.05 ms each).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>

#include "battle_helpers.h"
#include "client/battle/bolts/bolts.h"
#include "client/battle/hammers/hammers.h"
#include "client/battle/missiles/missiles.h"
#include "client/battle/overload/overload.h"
#include "client/battle/scene/scene.h"
#include "engine/time.h"
#include "render/plugin.h"
#include "render/sync.h"

namespace {

namespace ms = client::battle::missiles;
namespace bolts = client::battle::bolts;
using client::battle::scene::Scene;
using data::model::world::ShotKind;
using protocol::frame::ProjectileView;

client::view::ViewRotation turn() {
    client::view::ViewRotation r;
    r.centre = battle_test::game().world->map().centre;
    return r;
}

// Shared setup: an app with the battle tests' game, an empty scene and a clock moved by hand. Each
// benchmark adds the resources and systems it needs before its first step.
struct Frames {
    std::unique_ptr<engine::App> app = std::make_unique<engine::App>();
    engine::ManualSource clock;
    explicit Frames(bool renderer = false) {
        if (renderer) {
            // Without a DISPLAY no X window can be opened. It is cleared before the plugin is
            // added, and for the whole process, so benchmarks that run later are without it too.
            unsetenv("DISPLAY");
            app->add_plugin(render::RenderPlugin(render::Backend::noop, 64, 64));
        } else {
            // With no render plugin the mesh and material stores are made here; crackle_thirty,
            // for one, adds its material to them in either mode.
            engine::init_asset<render::Mesh>(*app);
            engine::init_asset<render::StandardMaterial>(*app);
        }
        w().resource_mut<engine::Time>()->set_source(clock.source());
        app->insert_resource(battle_test::game());
        app->insert_resource(turn());
        app->insert_resource(Scene{});
        app->add_message<client::battle::particles::Flare>();
        app->add_message<client::battle::hammers::Tap>();
    }
    engine::World& w() { return app->world(); }
    void step() {
        clock.advance(std::chrono::duration_cast<engine::Duration>(std::chrono::milliseconds(16)));
        app->update();
    }
};

void BM_FlyThreeHundredMissiles(benchmark::State& state) {
    Frames f;
    f.app->insert_resource(ms::Arsenal{});
    f.app->add_systems(engine::Update, ENGINE_SYSTEM(ms::sweep).before(ENGINE_SYSTEM(ms::fly)));
    f.app->add_systems(engine::Update, ENGINE_SYSTEM(ms::fly));
    const sim::Vec2 c = turn().centre;
    {
        // The block ends the hold on the scene before advance takes it again. The target stands 20
        // m past the centre and the projectiles start 20 m short of it, a flight of about 40 m.
        auto scene = f.w().resource_mut<Scene>();
        scene->frame = protocol::frame::Frame{};
        protocol::frame::StructureView target;
        target.pos = protocol::frame::Pos::from_vec2({c.x + 20, c.y});
        scene->structures = protocol::frame::StructureMap::from_entries({{sim::ids::StructureId{1}, target}});
    }
    // 15 ticks of flight, 20 new projectiles a tick: 300 in the air.
    std::uint32_t next = 1;
    std::uint64_t tick = 0;
    // One call is one tick of the match: it drops old projectiles, adds 20 and sets the scene's
    // time, so it has to run before step for the frame to see them.
    auto advance = [&] {
        auto scene = f.w().resource_mut<Scene>();
        auto& list = scene->projectiles;
        // Landed projectiles stay in the list a little longer: one fired at tick 3 lands at 18 and
        // goes at tick 20, as 19 is then below 20. Once steady the list holds 17 ticks' worth,
        // 340, of which 300 have yet to land.
        std::erase_if(list, [&](const auto& p) { return p.second.lands + 1 < tick; });
        for (int i = 0; i < 20; ++i, ++next) {
            ProjectileView v;
            v.kind = static_cast<ShotKind>(next % 7);
            v.pos = protocol::frame::Pos::from_vec2({c.x - 20, c.y + float(i)});
            v.target = sim::state::Target::structure(sim::ids::StructureId{1});
            v.owner = sim::ids::Owner::of_seat(0);
            v.fired = tick;
            v.lands = tick + 15;
            list.emplace_back(next, v);
        }
        scene->time = static_cast<double>(tick);
        ++tick;
    };
    // Twenty ticks are enough to pass the first removal at tick 17, so every timed frame both adds
    // and drops 20 projectiles.
    for (int i = 0; i < 20; ++i) advance(), f.step();
    for (auto _ : state) {
        advance();
        f.step();
    }
    state.counters["in_flight"] = static_cast<double>(f.w().query<const ms::Missile>().count());
}
BENCHMARK(BM_FlyThreeHundredMissiles)->Unit(benchmark::kMicrosecond);

void crackle_thirty(benchmark::State& state, bool renderer) {
    Frames f(renderer);
    f.app->insert_resource(bolts::BoltLook{
        f.w().resource_mut<engine::Assets<render::StandardMaterial>>()->add(bolts::material())});
    f.app->add_systems(engine::Update, ENGINE_SYSTEM(bolts::crackle));
    std::uint32_t seed = 0;
    // Tops the bolts up to 30, however many have gone since. The seed keeps counting, so each bolt
    // is struck with a new one, and applying the queue here puts the bolts in the world before the
    // next step.
    auto refill = [&] {
        const float now = static_cast<float>(f.w().resource<engine::Time>().elapsed_secs());
        std::size_t live = f.w().query<const bolts::Bolt>().count();
        engine::CommandQueue queue;
        engine::Commands commands(f.w(), queue);
        for (; live < 30; ++live, ++seed) {
            const float x = float(seed % 10);
            bolts::strike(commands, f.w().resource<bolts::BoltLook>(), *f.w().resource_mut<engine::Assets<render::Mesh>>(),
                          {{x, 10, 0}, {x + 1, 0, 2}, seed, now}, 1.0f);
        }
        queue.apply(f.w());
    };
    refill();
    // The first 30 bolts get their first frames in these steps, outside the timing and the buffer
    // count.
    for (int i = 0; i < 3; ++i) f.step();
    std::uint64_t made = 0, frames = 0;
    for (auto _ : state) {
        // Only the bolts struck this frame may make buffers: count the rest.
        const auto* stats = f.w().get_resource<render::SyncStats>();
        const auto before = stats ? stats->buffers_made : 0;
        // Taken before refill, because afterwards 30 bolts are live again and the difference would
        // be 0.
        const std::size_t fresh = 30 - f.w().query<const bolts::Bolt>().count();
        refill();
        f.step();
        // Takes off one buffer for each new bolt. With 2 struck and the total going from 40 to 42,
        // the frame adds 0; anything above that is a buffer made for a bolt already in flight.
        // Where there are no stats, nothing is counted.
        if (stats) made += stats->buffers_made - before - fresh;
        ++frames;
    }
    if (renderer) state.counters["buffers_per_frame"] = frames ? double(made) / double(frames) : 0;
}

void BM_CrackleThirtyBolts(benchmark::State& state) { crackle_thirty(state, false); }
BENCHMARK(BM_CrackleThirtyBolts)->Unit(benchmark::kMicrosecond);

// The same with the renderer's upload of the rebuilt meshes.
void BM_CrackleThirtyBoltsDrawn(benchmark::State& state) { crackle_thirty(state, true); }
BENCHMARK(BM_CrackleThirtyBoltsDrawn)->Unit(benchmark::kMicrosecond);

// What a frame of this app costs with no system of its own.
void BM_EmptyFrame(benchmark::State& state) {
    Frames f;
    for (auto _ : state) f.step();
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

void BM_OverloadEightPillars(benchmark::State& state) {
    Frames f;
    f.app->insert_resource(client::battle::overload::Arcs{});
    f.app->add_systems(engine::Update, ENGINE_SYSTEM(client::battle::overload::crackle));
    std::vector<std::pair<sim::ids::StructureId, protocol::frame::StructureView>> pillars;
    for (std::uint32_t i = 0; i < 8; ++i) {
        protocol::frame::StructureView v;
        v.kind = sim::state::StructureKind::Pillar;
        v.standing = false;
        v.pos = protocol::frame::Pos::from_vec2({20.0f + 10.0f * float(i), 30});
        pillars.emplace_back(sim::ids::StructureId{i + 1}, v);
    }
    f.w().resource_mut<Scene>()->structures = protocol::frame::StructureMap::from_entries(pillars);
    // One step before the loop keeps the frame in which the system first meets the pillars out of
    // the timing.
    f.step();
    for (auto _ : state) f.step();
}
BENCHMARK(BM_OverloadEightPillars)->Unit(benchmark::kMicrosecond);

void BM_HundredRepairers(benchmark::State& state) {
    Frames f;
    f.app->insert_resource(client::battle::hammers::Hammering{});
    f.app->add_systems(engine::Update, ENGINE_SYSTEM(client::battle::hammers::strike));
    {
        auto scene = f.w().resource_mut<Scene>();
        protocol::frame::StructureView v;
        v.pos = protocol::frame::Pos::from_vec2({100, 100});
        // The id 5 has to match the one in each unit's Repair order below, or the orders would
        // name a structure that isn't in the scene.
        scene->structures = protocol::frame::StructureMap::from_entries({{sim::ids::StructureId{5}, v}});
        for (std::uint32_t i = 0; i < 100; ++i) {
            client::battle::scene::SceneUnit u;
            u.id = sim::ids::UnitId{i + 1};
            // Neighbours are one radian apart on a circle of radius 3 round the structure. A full
            // turn is no whole number of radians, so no two of the hundred share a place.
            u.pos = {100.0f + 3.0f * std::cos(float(i)), 100.0f + 3.0f * std::sin(float(i))};
            u.view.order = protocol::frame::OrderView{protocol::frame::OrderView::Repair{5}};
            u.view.repairing = true;
            scene->units.push_back(u);
        }
    }
    for (auto _ : state) f.step();
}
BENCHMARK(BM_HundredRepairers)->Unit(benchmark::kMicrosecond);

}  // namespace
