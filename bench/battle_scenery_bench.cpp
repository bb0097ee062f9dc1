// The asset-pack battlefield build on the default map (220 m) with the
// placeholder pack: each of its heavy steps alone (the height field and
// control maps, the shade, the flow image, the props, the pieces) with four
// threads and with one, and the whole build as a match entry runs it
// (goal: under 3 s wall). Each later builder adds its case here. And the
// shrine's two frame systems (goal: under 0.02 ms a frame together).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "battle_helpers.h"
#include "client/art/root.h"
#include "client/battle/basekit/pieces.h"
#include "client/battle/camps/camps.h"
#include "client/battle/flow/flow.h"
#include "client/battle/fogbanks/cycle.h"
#include "client/battle/jungle/jungle.h"
#include "client/battle/land/land.h"
#include "client/battle/life/life.h"
#include "client/battle/plaza/plaza.h"
#include "client/battle/ponds/ponds.h"
#include "client/battle/rainbows/rainbows.h"
#include "client/battle/scene/scene.h"
#include "client/battle/scenery/scenery.h"
#include "client/battle/shade/shade.h"
#include "client/battle/shrine/shrine.h"
#include "client/battle/verge/verge.h"
#include "client/battle/spring/spring.h"
#include "client/battle/water/water.h"
#include "client/kit/terrain/material.h"
#include "client/live/live.h"
#include "client/states/app_state.h"
#include "engine/state.h"
#include "logging/logging.h"
#include "render/particles/components.h"

namespace {

namespace battle = client::battle;

const std::filesystem::path pack{VARNHOLT_ART_PACK};

const data::model::GameData& data() { return battle_test::game().world->data(); }
const client::view::ViewRotation& view() {
    static const client::view::ViewRotation v{battle_test::game().world->map().centre, 1};
    return v;
}
const battle::land::Land& land() {
    static const battle::land::Land l = battle::land::build(data(), view());
    return l;
}

bool have_pack(benchmark::State& state) {
    if (std::filesystem::is_regular_file(pack / "moba" / "terrain" / "terrain.json")) return true;
    state.SkipWithError("no placeholder pack (build art_pack)");
    return false;
}

void BM_SceneryLandAndControlMaps(benchmark::State& state) {
    const auto threads = static_cast<unsigned>(state.range(0));
    for (auto _ : state) {
        auto l = battle::land::build(data(), view(), threads);
        benchmark::DoNotOptimize(battle::land::splat(data(), view(), l, threads));
    }
}
BENCHMARK(BM_SceneryLandAndControlMaps)->Arg(4)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// The footprints, the discs of every piece and wall, and the bake.
void BM_SceneryShade(benchmark::State& state) {
    if (!have_pack(state)) return;
    const auto threads = static_cast<unsigned>(state.range(0));
    const auto pieces = battle::plaza::pieces(data(), view());
    for (auto _ : state) {
        const auto feet = battle::shade::footprints(pack);
        std::vector<battle::shade::Disc> shadows, glows;
        for (const auto& p : pieces) {
            if (auto d = battle::shade::occluder(p.model, p.transform, feet)) shadows.push_back(*d);
            if (auto g = battle::scenery::glow_of(p)) glows.push_back(*g);
        }
        benchmark::DoNotOptimize(battle::shade::image(land(), shadows, glows, threads));
    }
}
BENCHMARK(BM_SceneryShade)->Arg(4)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_SceneryFlow(benchmark::State& state) {
    const auto threads = static_cast<unsigned>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(battle::flow::image(land(), threads));
}
BENCHMARK(BM_SceneryFlow)->Arg(4)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The jungle props and their clearance.
void BM_SceneryProps(benchmark::State& state) {
    const battle::land::Sampler sampler(data(), view());
    battle::scenery::Clearance c;
    c.pools = battle::spring::lines(battle_test::game(), view());
    for (const auto& b : battle_test::game().world->map().bases) {
        const auto g = view().to_world(b.gate);
        c.gates.push_back({g.x, g.z});
    }
    for (auto _ : state) {
        std::size_t kept = 0;
        for (const auto& p : battle::jungle::props(land(), sampler))
            kept += battle::scenery::clear(c, p.transform.translation.x, p.transform.translation.z);
        benchmark::DoNotOptimize(kept);
    }
}
BENCHMARK(BM_SceneryProps)->Unit(benchmark::kMicrosecond);

// The base, plaza and camp pieces and the vegetation clearing.
void BM_SceneryPieces(benchmark::State& state) {
    for (auto _ : state) {
        auto pieces = battle::basekit::pieces(data(), view());
        for (auto more : {battle::plaza::pieces(data(), view()), battle::camps::pieces(data(), view())})
            pieces.insert(pieces.end(), more.begin(), more.end());
        benchmark::DoNotOptimize(battle::scenery::cleared(std::move(pieces), {}, {}));
    }
}
BENCHMARK(BM_SceneryPieces)->Unit(benchmark::kMicrosecond);

// The whole build as entering a match runs it, with the set-up after it and
// the spawned entities applied.
void BM_SceneryWholeBuild(benchmark::State& state) {
    if (!have_pack(state)) return;
    logging::set_level(logging::Level::error);
    for (auto _ : state) {
        state.PauseTiming();
        auto app = std::make_unique<engine::App>();
        battle_test::battle_app(*app);
        app->insert_resource(client::art::ArtRoot{pack});
        app->insert_resource(engine::AssetServer{pack});
        engine::init_asset<client::kit::terrain::TerrainMaterial>(*app);
        engine::init_asset<client::live::LiveMaterial>(*app);
        app->update();
        state.ResumeTiming();
        battle_test::enter(*app, client::states::AppState::InGame);
        if (!app->world().has<battle::scenery::KitLand>()) state.SkipWithError("the build made no battlefield");
        state.PauseTiming();
        app.reset();
        state.ResumeTiming();
    }
    logging::set_level(logging::Level::info);
}
BENCHMARK(BM_SceneryWholeBuild)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// One frame of the shrine: a dais with five crystals and a unit beside it,
// the two beams' materials and the light.
void BM_ShrineGuardAndPulse(benchmark::State& state) {
    engine::App app;
    battle_test::battle_app(app);
    engine::init_asset<client::live::LiveMaterial>(app);
    app.update();
    battle_test::enter(app, client::states::AppState::InGame);
    auto& w = app.world();
    for (int i = 0; i < 5; ++i) {
        const auto tf = engine::Transform::from_translation({2.0f * static_cast<float>(i), 0.4f, 1});
        w.spawn(battle::shrine::DaisCrystal{tf}, tf);
    }
    battle::scene::Scene scene;
    for (std::uint32_t i = 0; i < 200; ++i) {
        battle::scene::SceneUnit u;
        u.id = sim::ids::UnitId{i};
        u.view.kind = 0;
        u.pos = {static_cast<float>(i % 20) * 3, static_cast<float>(i / 20) * 3};
        scene.units.push_back(u);
    }
    *w.resource_mut<battle::scene::Scene>() = scene;
    engine::Schedule frame("bench");
    frame.add(ENGINE_SYSTEM(battle::shrine::guard));
    frame.add(ENGINE_SYSTEM(battle::shrine::pulse).after(ENGINE_SYSTEM(battle::shrine::guard)));
    if (!frame.build()) {
        state.SkipWithError("the frame did not build");
        return;
    }
    for (auto _ : state) {
        w.resource_mut<engine::Time>()->advance();
        frame.run(w);
    }
}
BENCHMARK(BM_ShrineGuardAndPulse)->Unit(benchmark::kMicrosecond);

// The base kit alone: every section of the default map's four bases
// (goal: under 5 ms).
void BM_BasekitPieces(benchmark::State& state) {
    std::size_t n = 0;
    for (auto _ : state) {
        auto pieces = battle::basekit::pieces(data(), view());
        n = pieces.size();
        benchmark::DoNotOptimize(pieces);
    }
    state.counters["pieces"] = static_cast<double>(n);
}
BENCHMARK(BM_BasekitPieces)->Unit(benchmark::kMillisecond);

// One prop builder over the default map's land, which is built before the
// clock starts, with its count lines kept quiet.
template <class Build>
void time_props(benchmark::State& state, Build build) {
    const battle::land::Sampler sampler(data(), view());
    benchmark::DoNotOptimize(land().side);
    logging::set_level(logging::Level::error);
    for (auto _ : state) benchmark::DoNotOptimize(build(land(), sampler));
    logging::set_level(logging::Level::info);
}

// The forest with the verge on the default map, one core (goal: under
// 0.6 s).
void BM_JungleProps(benchmark::State& state) {
    time_props(state, [](const auto& l, const auto& s) { return battle::jungle::props(l, s); });
}
BENCHMARK(BM_JungleProps)->Unit(benchmark::kMillisecond)->Iterations(3);

// The verge alone.
void BM_VergeProps(benchmark::State& state) {
    time_props(state, [](const auto& l, const auto& s) { return battle::verge::props(l, s); });
}
BENCHMARK(BM_VergeProps)->Unit(benchmark::kMillisecond)->Iterations(3);

// The stake rows before the four gates (goal: under 1 ms).
void BM_VergeStakes(benchmark::State& state) {
    std::vector<battle::verge::GateWonder> pairs;
    for (const auto& b : battle_test::game().world->map().bases) {
        const auto g = view().to_world(b.gate), w = view().to_world(b.wonder);
        pairs.emplace_back(sim::Vec2{g.x, g.z}, sim::Vec2{w.x, w.z});
    }
    benchmark::DoNotOptimize(land().side);
    for (auto _ : state) benchmark::DoNotOptimize(battle::verge::stakes(land(), pairs));
}
BENCHMARK(BM_VergeStakes)->Unit(benchmark::kMicrosecond);

// Every camp of the map (goal: under 1 ms).
void BM_CampPieces(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(battle::camps::pieces(data(), view()));
}
BENCHMARK(BM_CampPieces)->Unit(benchmark::kMicrosecond);

}  // namespace

// The lake's depth image on the default map: 2048² ground samples, two
// chamfer sweeps and the encoding, on one core (goal: under 0.5 s).
void BM_WaterDepthImage(benchmark::State& state) {
    (void)land();  // built once, outside the timing
    for (auto _ : state) benchmark::DoNotOptimize(battle::water::depth_image(land(), battle::water::surface_m));
}
BENCHMARK(BM_WaterDepthImage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The puddles and the springs: their places, meshes and textures, and the
// entities spawned (goal: under 20 ms together).
void BM_WaterPuddlesAndSprings(benchmark::State& state) {
    const battle::land::Sampler sampler(battle_test::game().world->data(), view());
    const auto lines = battle::spring::lines(battle_test::game(), view());
    (void)land();
    engine::Assets<render::Mesh> meshes;
    engine::Assets<render::StandardMaterial> materials;
    engine::Assets<client::live::LiveMaterial> lives;
    engine::Assets<render::Image> images;
    const battle::scenery::Stores stores{&meshes, &materials, &lives, &images, nullptr};
    std::size_t made = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto w = std::make_unique<engine::World>();
        engine::CommandQueue queue;
        engine::Commands commands(*w, queue);
        state.ResumeTiming();
        const auto spots = battle::water::puddle_spots(land(), sampler);
        made += battle::water::puddles(commands, stores, land(), spots);
        battle::spring::spawn(commands, stores, land(), lines);
        state.PauseTiming();
        queue.apply(*w);
        w.reset();
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(made);
}
BENCHMARK(BM_WaterPuddlesAndSprings)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// One frame of the water's two systems over four springs, sixty puddles
// and the lake (goal: under 0.01 ms a frame together).
void BM_WaterRippleAndFlow(benchmark::State& state) {
    engine::App app;
    battle_test::battle_app(app);
    engine::init_asset<client::live::LiveMaterial>(app);
    engine::init_asset<battle::water::WaterMaterial>(app);
    app.update();
    battle_test::enter(app, client::states::AppState::InGame);
    auto& w = app.world();
    auto& lives = *w.resource_mut<engine::Assets<client::live::LiveMaterial>>();
    const auto puddle = lives.add({});
    const auto streak = lives.add({});
    const auto foam = lives.add({});
    for (int i = 0; i < 60; ++i) w.spawn(battle::water::Water{puddle, 0.3f});
    for (int i = 0; i < 4; ++i) {
        w.spawn(battle::spring::Cascade{streak, {0, -1.2f}});
        w.spawn(battle::spring::Cascade{foam, {0.05f, 0}});
    }
    const auto lake = w.resource_mut<engine::Assets<battle::water::WaterMaterial>>()->add({});
    w.spawn(battle::water::Lake{lake, 24});
    engine::Schedule frame("bench");
    frame.add(ENGINE_SYSTEM(battle::water::ripple));
    frame.add(ENGINE_SYSTEM(battle::spring::flow));
    if (!frame.build()) {
        state.SkipWithError("the frame did not build");
        return;
    }
    for (auto _ : state) {
        w.resource_mut<engine::Time>()->advance();
        frame.run(w);
    }
}
BENCHMARK(BM_WaterRippleAndFlow)->Unit(benchmark::kMicrosecond);

// The water's dressing, the mist's sites and the critters on the default
// map: the pond records and every piece's mesh and entity, the bank sites
// over the forest's trees with the water sites, and the life emitters
// (goal: under 60 ms together).
void BM_PondsMistAndLife(benchmark::State& state) {
    const battle::land::Sampler sampler(battle_test::game().world->data(), view());
    std::vector<engine::Vec3> trees;
    logging::set_level(logging::Level::error);
    for (const auto& p : battle::jungle::props(land(), sampler))
        if (p.model.starts_with("Tree")) trees.push_back(p.transform.translation);
    logging::set_level(logging::Level::info);
    const battle::fogbanks::GroundHeight ground = [](float x, float z) { return land().ground(x, z); };
    std::size_t pieces = 0, sites = 0, emitters = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto w = std::make_unique<engine::World>();
        engine::Assets<render::Mesh> meshes;
        engine::Assets<render::StandardMaterial> materials;
        battle::scenery::Stores stores;
        stores.meshes = &meshes;
        stores.materials = &materials;
        engine::CommandQueue queue;
        engine::Commands commands(*w, queue);
        state.ResumeTiming();
        pieces = battle::ponds::spawn(commands, stores, battle_test::game(), view(), land());
        const auto forest = battle::fogbanks::forest_spots(trees, ground, 12);
        sites = forest.size() + battle::fogbanks::mist_spots(battle_test::game(), view(), land()).size();
        emitters = battle::life::spots(land(), sampler, {0, 0, 0}).size();
        queue.apply(*w);
        state.PauseTiming();
        w.reset();
        state.ResumeTiming();
    }
    state.counters["pond_pieces"] = static_cast<double>(pieces);
    state.counters["mist_sites"] = static_cast<double>(sites);
    state.counters["life_emitters"] = static_cast<double>(emitters);
}
BENCHMARK(BM_PondsMistAndLife)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// One frame of the mist's cycle and breathing with four banks holding and
// fourteen breathing mists, at 60 frames a second (goal: under 0.02 ms a
// frame; `writes` counts the hand-overs a frame, none while no density
// moves past its threshold).
void BM_FogCycleAndBreathe(benchmark::State& state) {
    namespace rp = render::particles;
    namespace fog = battle::fogbanks;
    engine::World w;
    engine::ManualSource clock;
    w.insert_resource(engine::Time(clock.source()));
    fog::FogSites sites = fog::FogSites::fresh();
    sites.forest = {{0, 0, 0}, {40, 0, 0}, {80, 0, 0}, {120, 0, 0}, {160, 0, 0}};
    sites.surveyed = true;
    w.insert_resource(sites);
    auto puffs = [&](engine::Entity parent, int n) {
        for (int i = 0; i < n; ++i)
            w.set_parent(w.spawn(fog::Puff{fog::bank_cloud}, rp::EffectProperties{}, rp::SpawnerState{}), parent);
    };
    for (std::size_t i = 0; i < 4; ++i) {
        fog::Bank b;
        b.phase = fog::Phase::Hold;
        b.spot = i;
        b.span = 1e6f;
        b.density = b.fed = 1;
        puffs(w.spawn(b, engine::Transform{}), 2);
    }
    for (int i = 0; i < 14; ++i) puffs(w.spawn(fog::WaterMist{1.9f * static_cast<float>(i), -1}, engine::Transform{}), 1);
    engine::Schedule frame("bench");
    frame.add(ENGINE_SYSTEM(fog::cycle));
    frame.add(ENGINE_SYSTEM(fog::breathe));
    if (!frame.build()) {
        state.SkipWithError("the frame did not build");
        return;
    }
    auto writes = [&] {
        std::uint64_t n = 0;
        for (auto [p] : w.query<const rp::EffectProperties>()) n += p.values.size();
        return n;
    };
    // The first frame hands every mist its density.
    clock.advance(std::chrono::milliseconds(16));
    w.resource_mut<engine::Time>()->advance();
    frame.run(w);
    std::uint64_t fed = 0;
    for (auto _ : state) {
        clock.advance(std::chrono::microseconds(16667));
        w.resource_mut<engine::Time>()->advance();
        // A hand-over rewrites "tint": count them by clearing the marks.
        for (auto [p] : w.query<rp::EffectProperties>()) p->values.clear();
        frame.run(w);
        fed += writes();
    }
    state.counters["writes"] = benchmark::Counter(static_cast<double>(fed), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FogCycleAndBreathe)->Unit(benchmark::kMicrosecond);

// One frame of the fish and the pads: 150 of each (goal: under 0.05 ms).
void BM_PondMotion(benchmark::State& state) {
    engine::World w;
    engine::ManualSource clock;
    w.insert_resource(engine::Time(clock.source()));
    for (int i = 0; i < 150; ++i) {
        const float f = static_cast<float>(i);
        w.spawn(battle::ponds::Swim{f, -0.67f, 0, 0.5f + 0.01f * f, 0.4f, f}, engine::Transform{});
        w.spawn(battle::ponds::Drift{f, -0.438f, 3, f, 0.3f * f}, engine::Transform{});
    }
    engine::Schedule frame("bench");
    frame.add(ENGINE_SYSTEM(battle::ponds::swim));
    frame.add(ENGINE_SYSTEM(battle::ponds::float_pads));
    if (!frame.build()) {
        state.SkipWithError("the frame did not build");
        return;
    }
    for (auto _ : state) {
        clock.advance(std::chrono::microseconds(16667));
        w.resource_mut<engine::Time>()->advance();
        frame.run(w);
    }
}
BENCHMARK(BM_PondMotion)->Unit(benchmark::kMicrosecond);

// One frame of the rainbows between their rebuilds: three bows, one held
// at full strength, two hidden, one camera (goal: under 0.01 ms).
void BM_RainbowShine(benchmark::State& state) {
    namespace rb = battle::rainbows;
    engine::World w;
    engine::ManualSource clock;
    w.insert_resource(engine::Time(clock.source()));
    w.insert_resource(rb::ForceBows{});
    w.insert_resource(engine::Assets<render::Mesh>{});
    for (std::size_t i = 0; i < 3; ++i) {
        render::Mesh m;
        rb::arc(m, 0);
        const auto h = w.resource_mut<engine::Assets<render::Mesh>>()->add(std::move(m));
        w.spawn(rb::Bow{h, rb::offset_of(i), 0}, engine::Transform::from_translation({20.0f * static_cast<float>(i), -0.45f, 0}),
                engine::Visibility::hidden);
    }
    engine::GlobalTransform eye;
    eye.translation = {0, 30, 40};
    w.spawn(client::battle::camera::RtsCamera{}, eye);
    engine::Schedule frame("bench");
    frame.add(ENGINE_SYSTEM(rb::shine));
    if (!frame.build()) {
        state.SkipWithError("the frame did not build");
        return;
    }
    // 0 s on the clock: the first bow is at full strength (c = 11), built once.
    w.resource_mut<engine::Time>()->advance();
    frame.run(w);
    for (auto _ : state) {
        clock.advance(std::chrono::microseconds(100));
        w.resource_mut<engine::Time>()->advance();
        frame.run(w);
    }
}
BENCHMARK(BM_RainbowShine)->Unit(benchmark::kMicrosecond);

// A minute of mist at 60 steps a second with four banks up: each a cloud
// and its wisps at full density and a wide radius, stepped as the particle
// system steps them. Reports the live particles at the end and the mean
// step of all eight emitters.
void BM_MistParticlesOverAMinute(benchmark::State& state) {
    namespace rp = render::particles;
    namespace fog = battle::fogbanks;
    const rp::Effect cloud = fog::cloud_sized(6, false, 5, 9, rp::Spawner::steady(6)), wisps = fog::wisps();
    std::size_t live = 0;
    double step_s = 0;
    for (auto _ : state) {
        struct Puffing {
            const rp::Effect* effect;
            rp::EffectProperties props;
            rp::SpawnerState spawner;
            rp::Pool pool{7};
            engine::GlobalTransform at;
        };
        std::vector<Puffing> puffs;
        for (int b = 0; b < 4; ++b)
            for (const rp::Effect* e : {&cloud, &wisps}) {
                Puffing p{e};
                p.props.set("tint", rp::Float4{0.8f, 0.9f, 0.9f, 0.2f});
                p.props.set("radius", 12.0f);
                p.at.translation = {40.0f * static_cast<float>(b), 0, 0};
                puffs.push_back(std::move(p));
            }
        const auto start = std::chrono::steady_clock::now();
        for (int f = 0; f < 3600; ++f)
            for (auto& p : puffs) rp::step(*p.effect, p.at, &p.props, p.spawner, p.pool, 1.0f / 60);
        step_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / 3600;
        live = 0;
        for (const auto& p : puffs) live += p.pool.size();
    }
    state.counters["live_particles"] = static_cast<double>(live);
    state.counters["step_us"] = step_s * 1e6;
}
BENCHMARK(BM_MistParticlesOverAMinute)->Unit(benchmark::kMillisecond)->Iterations(2);
