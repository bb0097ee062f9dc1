// The experience ring per frame on the shipped game: `glow` and
// `tint_glyphs` with the ring built, a steady rate and forty checked props
// (twenty rune stones and twenty crystals, converted), which write no
// material (goal: under 20 µs); and building the ring, its four meshes and
// its motes (goal: under 2 ms).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "client/battle/land/land.h"
#include "client/battle/scene/scene.h"
#include "client/battle/xpring/glyphs.h"
#include "client/battle/xpring/ring.h"
#include "client/kit/components.h"
#include "client/load_game.h"
#include "data/model/game_data.h"
#include "client/states/app_state.h"
#include "engine/state.h"
#include "engine/time.h"

namespace {

namespace xpring = client::battle::xpring;
using client::battle::land::Land;

// Loaded once, on the first call, and returned by reference afterwards. The ring-building loop
// calls this in every iteration and so pays for no load or copy there.
const client::config::Game& game() {
    static const client::config::Game g = [] {
        auto loaded = client::load_game(std::filesystem::path(VARNHOLT_SOURCE_DIR) / "data", {});
        if (!loaded) std::abort();
        return std::move(*loaded);
    }();
    return g;
}

// Material writes seen after the update.
struct Writes {
    // One total shared by the three material types counted below.
    std::uint64_t count = 0;
};

// Instantiated once per material type. Only modified events are counted, so adding a material does
// not raise the total.
template <class M>
void count_writes(engine::MessageReader<engine::AssetEvent<M>> events, engine::ResMut<Writes> writes) {
    // Reads until no event is left, so one run takes in everything waiting for this reader.
    while (const auto* e = events.next())
        if (e->kind == engine::AssetEventKind::modified) writes->count += 1;
}

// Holds a world with everything both benchmarks need. The steady one steps it; the building one
// uses only its resources and never runs its systems.
struct Frames {
    engine::App app;
    engine::ManualSource clock;

    Frames() {
        auto& w = app.world();
        w.resource_mut<engine::Time>()->set_source(clock.source());
        engine::init_asset<render::Mesh>(app);
        engine::init_asset<render::StandardMaterial>(app);
        engine::init_asset<render::Image>(app);
        engine::init_asset<xpring::Effect>(app);
        engine::init_asset<xpring::RingMaterial>(app);
        engine::init_asset<xpring::GlyphMaterial>(app);
        engine::init_asset<xpring::CrystalMaterial>(app);
        app.insert_resource(game());
        client::view::ViewRotation rotation;
        rotation.centre = game().world->map().centre;
        app.insert_resource(rotation);
        client::battle::scene::Scene scene;
        // The frame must be filled in before its rate is set through it, and the scene must be
        // complete before it is moved into the app.
        scene.frame = protocol::frame::Frame{};
        // Half of the pool rate in the rules: a pool of 4 per second would give a rate of 2.
        // Nothing here changes it later, which keeps the rate steady.
        scene.frame->own.xp_rate = 0.5f * game().world->data().rules.centre_xp.pool_per_second;
        app.insert_resource(std::move(scene));
        app.insert_resource(Land::flat(-300, -300, 1201, 0.0f));
        app.insert_resource(client::battle::particles::Kit{});
        app.insert_resource(xpring::Glyphs{});
        app.insert_resource(Writes{});
        app.add_systems(engine::Update, ENGINE_SYSTEM(xpring::glow));
        app.add_systems(engine::Update, ENGINE_SYSTEM(xpring::tint_glyphs));
        // The counters run in Last, after the Update systems whose writes they are there to catch.
        app.add_systems(engine::Last, ENGINE_SYSTEM(count_writes<xpring::RingMaterial>));
        app.add_systems(engine::Last, ENGINE_SYSTEM(count_writes<xpring::GlyphMaterial>));
        app.add_systems(engine::Last, ENGINE_SYSTEM(count_writes<xpring::CrystalMaterial>));
        app.init_state(client::states::AppState::InGame);
        // All forty props start out sharing this one standard material.
        auto stone = w.resource_mut<engine::Assets<render::StandardMaterial>>()->add(render::StandardMaterial{});
        for (int i = 0; i < 40; ++i) {
            const float a = static_cast<float>(i) * 0.157f;
            // Forty steps of 0.157 radians come to 6.28, about one full turn, so the props stand
            // evenly on a circle of radius 4. Prop 10, at 1.57 radians, lies at about (0, 0, 4).
            const auto t = engine::Transform::from_translation({4 * std::cos(a), 0, 4 * std::sin(a)});
            // Odd indices become rune stones and even ones crystals. The global transform is given
            // at the spawn, so the world position is right before the first update.
            const engine::Entity prop =
                w.spawn(client::kit::KitProp{i % 2 ? "Rune_02" : "Crystal3"}, t, engine::GlobalTransform::from(t));
            // The material sits on a child entity and not on the prop, so it can be reached only
            // through the hierarchy.
            const engine::Entity part = w.spawn(render::MeshMaterial<render::StandardMaterial>{stone}, engine::Transform{});
            w.set_parent(part, prop);
        }
    }
    void step() {
        clock.advance(std::chrono::duration_cast<engine::Duration>(std::chrono::milliseconds(16)));
        app.update();
    }
};

void BM_SteadyRingWithFortyCheckedProps(benchmark::State& state) {
    // This is 9.6 seconds of game time at 16 ms a step, all before timing starts.
    Frames f;
    // Built, converted, and settled at the level the rate asks.
    for (int i = 0; i < 600; ++i) f.step();
    // Drops the writes made while building, converting and settling, so the counter covers the
    // timed frames alone. It is a total for the run, not a figure per frame.
    f.app.world().resource_mut<Writes>()->count = 0;
    for (auto _ : state) f.step();
    state.counters["materials_written"] = static_cast<double>(f.app.world().resource<Writes>().count);
    state.counters["rings"] = static_cast<double>(f.app.world().query<const xpring::XpRing>().count());
    state.counters["converted"] = static_cast<double>(f.app.world().query<const xpring::Glyph>().count());
    state.counters["checked_props"] =
        static_cast<double>(f.app.world().query<const xpring::GlyphChecked>().count());
}
BENCHMARK(BM_SteadyRingWithFortyCheckedProps)->Unit(benchmark::kMicrosecond);

// Calls the builder directly, without stepping the app, so the time holds no other system's work.
void BM_BuildTheRing(benchmark::State& state) {
    Frames f;
    auto& w = f.app.world();
    for (auto _ : state) {
        engine::CommandQueue queue;
        engine::Commands commands(w, queue);
        const engine::Entity root = xpring::build_ring(
            commands, game(), w.resource<client::view::ViewRotation>(), w.resource<Land>(),
            w.resource<client::battle::particles::Kit>(), *w.resource_mut<engine::Assets<render::Mesh>>(),
            *w.resource_mut<engine::Assets<xpring::Effect>>(), *w.resource_mut<engine::Assets<xpring::RingMaterial>>());
        // Applying the queue is part of the timed work, since the builder only records its
        // commands until then. It must also come before the despawn, which needs the root to exist
        // in the world.
        queue.apply(w);
        // Removing the ring is left out of the time. Without the removal rings would pile up, and
        // later iterations would run in an ever larger world.
        state.PauseTiming();
        w.despawn(root);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildTheRing)->Unit(benchmark::kMicrosecond);

}  // namespace
