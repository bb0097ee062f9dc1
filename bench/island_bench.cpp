// The island: its scene build in the plain look on the default data, a walk
// plan across the widest level, and one frame of avatar motion.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "battle_helpers.h"
#include "client/battle/particles/kit.h"
#include "client/island/clouds/clouds.h"
#include "client/island/curtain.h"
#include "client/island/ground/model.h"
#include "client/island/maps/paint.h"
#include "client/island/sky/sky.h"
#include "client/island/field/field.h"
#include "client/island/layout.h"
#include "client/island/looks/looks.h"
#include "client/island/motion.h"
#include "client/island/picks.h"
#include "client/island/plugin.h"
#include "client/island/props/models.h"
#include "client/island/props/props.h"
#include "client/island/rims/rims.h"
#include "client/island/scenery.h"
#include "client/island/shroud/shroud.h"
#include "client/island/teleport/teleport.h"
#include "render/lines.h"
#include "data/model/game_data.h"
#include "engine/state.h"

namespace {

using battle_test::game;

// Entering a match builds the island (with the battle's set-up beside it).
void BM_IslandSceneryBuildPlain(benchmark::State& state) {
    // Only the entry into the match is meant to be measured, so a new app is built and given its
    // first update with the clock paused. An app that had already entered could not be used again
    // for the same step.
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
    // The process id in the name keeps two benchmark runs on one machine from sharing, and
    // removing, each other's folder.
    const auto root = std::filesystem::temp_directory_path() / ("varnholt_island_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "moba" / "terrain");
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete before any app looks for it.
    std::ofstream(root / "moba" / "terrain" / "terrain.json") << "{}";
    for (auto _ : state) {
        state.PauseTiming();
        engine::App app;
        // The asset plugin and ArtRoot get the same root, and both go in ahead of the battle and
        // island set-up, so the art folder is known by the time those are added.
        app.add_plugin(engine::AssetPlugin{root});
        app.insert_resource(client::art::ArtRoot{root});
        battle_test::battle_app(app);
        app.add_plugin(client::island::IslandPlugin{});
        app.update();
        state.ResumeTiming();
        battle_test::enter(app, client::states::AppState::InGame);
    }
    // The folder serves all iterations, so it is removed only after the last one.
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_IslandSceneryBuildKit)->Unit(benchmark::kMillisecond);

void BM_IslandPlanWalkWidestLevel(benchmark::State& state) {
    const auto& data = game().world->data();
    std::uint32_t widest = 1;
    std::size_t most = 0;
    // The comparison is strict, so on a tie the level met first stays: counts of 3, 5 and 5 choose
    // the second. The comma puts both assignments under the if, which keeps the count and its
    // level in step.
    for (const auto& [key, level] : data.levels)
        if (level.islands.size() > most) most = level.islands.size(), widest = key;
    const auto from = client::island::layout::island_centre(game(), widest, 0) + engine::Vec3{0, 0.6f, 0};
    // The goal is the island halfway through the level's list, index 4 of 8 for instance, and the
    // start is index 0. Both points are raised by the same 0.6 above their island's centre.
    const auto to = client::island::layout::island_centre(game(), widest, most / 2) + engine::Vec3{0, 0.6f, 0};
    for (auto _ : state) benchmark::DoNotOptimize(client::island::layout::plan_walk(game(), widest, from, to));
}
BENCHMARK(BM_IslandPlanWalkWidestLevel)->Unit(benchmark::kMicrosecond);

void BM_IslandMoveFourAvatars(benchmark::State& state) {
    using State = sim::state::AvatarState;
    std::vector<protocol::frame::PlayerView> players(4);
    for (std::uint8_t s = 0; s < 4; ++s) {
        players[s].seat = s;
        // Each avatar walks to the pedestal with its own seat number, so the four goals differ.
        // The arrival at 4000 lies 1000 after the time the benchmark starts from.
        players[s].avatar = State{State::Walking{sim::map::island::Spot{sim::map::island::Spot::Centre{1}},
                                                 sim::map::island::Spot{sim::map::island::Spot::Pedestal{2, s}}, 4000,
                                                 std::nullopt}};
    }
    std::vector<engine::Transform> bodies(4);
    // The transforms and the strolls outlive the loop, so each call goes on from what the last one
    // left, as it would from frame to frame in a match.
    client::island::Strolls strolls;
    double time = 3000;
    for (auto _ : state) {
        for (std::size_t i = 0; i < 4; ++i)
            client::island::move_one(game(), players[i], time, 1.0f / 60, false, bodies[i], strolls);
        time += 0.3;
    }
}
BENCHMARK(BM_IslandMoveFourAvatars)->Unit(benchmark::kMicrosecond);

using State = sim::state::AvatarState;
namespace island = client::island;
namespace isl = sim::map::island;

// A bare app with the resources the island's per-frame systems read.
void bare_app(engine::App& app) {
    // The asset stores are made before a benchmark adds its systems or spawns anything. A system
    // that reads a resource not listed in this function needs it inserted by the benchmark itself.
    engine::init_asset<render::Mesh>(app);
    engine::init_asset<render::StandardMaterial>(app);
    engine::init_asset<render::Image>(app);
    engine::init_asset<render::gltf::Gltf>(app);
    engine::init_asset<island::shroud::WardMaterial>(app);
    app.insert_resource(game());
    client::net::MatchInfo info;
    // The line-up has seats 0 to 3, the same seats the benchmarks below give their avatars.
    for (std::uint8_t s = 0; s < 4; ++s) info.lineup.push_back({s, "P", std::string("aldric"), false});
    app.insert_resource(info);
    // The library starts empty, so a benchmark that needs an entry in it adds one after this call.
    app.insert_resource(client::art::Art{});
    app.insert_resource(ui::Viewport{});
    app.insert_resource(island::AvatarSelected{true});
    app.insert_resource(client::hud::ShopOpen{});
    app.insert_resource(client::hud::Inspected{});
    app.insert_resource(client::battle::orders::Markers{});
    app.insert_resource(client::battle::camera::VirtualCursor{});
    app.insert_resource(engine::CursorPosition{});
    app.insert_resource(engine::Input<engine::MouseButton>{});
    app.insert_resource(render::Lines{});
}

// An island camera looking at a point.
void camera_at(engine::App& app, engine::Vec3 focus, float distance, float pitch) {
    // The focus, distance and pitch must be set before rts.transform() is called below, since the
    // camera's placing is taken from them.
    client::battle::camera::RtsCamera rts;
    rts.on_island = true;
    rts.focus = focus;
    rts.distance = distance;
    rts.pitch = pitch;
    rts.fov = client::battle::camera::island_fov;
    render::Camera3d cam;
    // The projection takes its field of view from the rts camera, so the two cannot disagree when
    // a cursor position is turned into a ray.
    cam.projection = render::Perspective{rts.fov, 0.1f, 2000};
    // The global transform is put on directly, so the camera is in place without any system having
    // to work it out first.
    app.world().spawn(rts, cam, engine::GlobalTransform::from(rts.transform()));
}

// Builds a player on the way from a fixed centre to the pedestal of the given level whose index is
// the player's own seat. The arrival is on the same scale as the scene's time: 4000 against a
// scene at 3000 leaves 1000 to go.
protocol::frame::PlayerView walking(std::uint8_t seat, std::uint32_t level, std::uint64_t arrives) {
    protocol::frame::PlayerView p;
    p.seat = seat;
    p.avatar = State{State::Walking{isl::Spot{isl::Spot::Centre{1}}, isl::Spot{isl::Spot::Pedestal{level, seat}},
                                    arrives, std::nullopt}};
    return p;
}

// Wraps the players in a battle-phase frame and inserts it as the Scene resource. The level is the
// viewing player's own, and a benchmark that needs the clock to move changes the time in the
// resource afterwards.
void scene_of(engine::App& app, std::vector<protocol::frame::PlayerView> players, double time,
              std::uint32_t level = 1) {
    client::battle::scene::Scene scene;
    protocol::frame::Frame f;
    f.phase.value = sim::state::Phase::Battle{};
    f.own.level = level;
    f.players = std::move(players);
    scene.frame = f;
    scene.time = time;
    app.insert_resource(std::move(scene));
}

// One frame of the avatars' motion, labels, looks and waiting statues: 4
// avatars, 100 statues whose models never load and 120 labels.
void BM_IslandFiguresFrame(benchmark::State& state) {
    engine::App app;
    bare_app(app);
    camera_at(app, {0, 0, 1500}, 60, client::battle::camera::island_pitch);
    std::vector<protocol::frame::PlayerView> players;
    // The seats here must match those of the Avatar entities spawned below, as the seat is what
    // ties a body to its player in the frame.
    for (std::uint8_t s = 0; s < 4; ++s) players.push_back(walking(s, 1, 4000));
    scene_of(app, players, 3000);
    for (std::uint8_t s = 0; s < 4; ++s)
        app.world().spawn(island::Avatar{s}, island::Stride{}, client::art::Dressed{"", "blue", 0},
                          engine::Transform::from_translation({0, 0, 1500}));
    for (int i = 0; i < 100; ++i)
        app.world().spawn(island::scenery::PendingStatue{engine::Transform{}, "never"}, engine::Transform{});
    // The lookup alone creates an empty entry under the statues' name. The statues therefore find
    // a model that is asked for but not loaded, and stay waiting in every frame.
    app.world().resource_mut<client::art::Art>()->models["never"];
    for (int i = 0; i < 120; ++i) {
        // The labels form a grid of 20 columns and 6 rows: label 45 has x = 5 - 10 = -5 and z =
        // 1500 - 2 = 1498. The first four carry the seat of an avatar and the other 116 carry
        // none.
        island::Label l{{static_cast<float>(i % 20) - 10, 1, 1500 - static_cast<float>(i / 20)},
                        i < 4 ? std::optional<std::uint8_t>(static_cast<std::uint8_t>(i)) : std::nullopt};
        app.world().spawn(l, ui::Node{}, render::Visibility::hidden);
    }
    app.add_systems(engine::Update, ENGINE_SYSTEM(island::move_avatars));
    // The labels wait for the avatars to move, so a label that follows an avatar is placed by this
    // frame's position and not by the last one's.
    app.add_systems(engine::Update, ENGINE_SYSTEM(island::place_labels).after(ENGINE_SYSTEM(island::move_avatars)));
    app.add_systems(engine::Update, ENGINE_SYSTEM(island::looks::gear));
    app.add_systems(engine::Update, ENGINE_SYSTEM(island::looks::redress));
    app.add_systems(engine::Update, ENGINE_SYSTEM(island::looks::pace));
    app.add_systems(engine::Update, ENGINE_SYSTEM(island::looks::ready_statues));
    // The first frame, with its one-time work, is left out of the timing.
    app.update();
    double time = 3000;
    for (auto _ : state) {
        time += 0.3;
        // The time is moved on before the update, so each measured frame has new motion to work
        // out; the first runs at 3000.3.
        app.world().resource_mut<client::battle::scene::Scene>()->time = time;
        app.update();
    }
}
BENCHMARK(BM_IslandFiguresFrame)->Unit(benchmark::kMicrosecond);

// One frame of picks and hover with the cursor over a level I pedestal.
void BM_IslandPickAndHover(benchmark::State& state) {
    engine::App app;
    bare_app(app);
    const auto p = island::layout::pedestal(game(), 1, 0);
    camera_at(app, p, 20, 1.2f);
    app.world().spawn(island::Avatar{0}, engine::Transform::from_translation({0, 0.6f, 1500}));
    // There are no players in the frame, only the viewer's own level of 4. The targets counter at
    // the end asks for the same level, so the two must be changed together.
    scene_of(app, {}, 100, 4);
    // This is the middle of a 1280 by 720 view, and the camera is focused on the pedestal, so the
    // cursor lies on it.
    app.world().resource_mut<client::battle::camera::VirtualCursor>()->position = std::pair{640.0f, 360.0f};
    // Nothing in this benchmark releases the button, so it is still held when the timed frames
    // begin.
    app.world().resource_mut<engine::Input<engine::MouseButton>>()->press(engine::MouseButton::Left);
    app.add_systems(engine::Update, ENGINE_SYSTEM(island::pick));
    // The order is fixed so that hover always sees what pick has done in the same frame.
    app.add_systems(engine::Update, ENGINE_SYSTEM(island::hover).after(ENGINE_SYSTEM(island::pick)));
    app.update();
    for (auto _ : state) {
        // Lines added in one frame would otherwise stay for the next, and the list would grow with
        // the number of iterations.
        app.world().resource_mut<render::Lines>()->clear();
        app.update();
    }
    // The count is taken after the loop, so it costs the measurement nothing.
    state.counters["targets"] = static_cast<double>(island::targets(game(), 4, engine::Vec3{}).size());
}
BENCHMARK(BM_IslandPickAndHover)->Unit(benchmark::kMicrosecond);

// Globes, a field, six lifting shells and the curtain: one frame.
void BM_IslandEffectsFrame(benchmark::State& state) {
    engine::App app;
    bare_app(app);
    camera_at(app, {0, 0, 1500}, 60, client::battle::camera::island_pitch);
    const double rate = game().world->tick_rate();
    const float tele = game().world->data().map.island.teleport_s;
    std::vector<protocol::frame::PlayerView> players;
    for (std::uint8_t s = 0; s < 4; ++s) {
        protocol::frame::PlayerView v;
        v.seat = s;
        v.avatar = State{State::Walking{isl::Spot{isl::Spot::Centre{2}}, isl::Spot{isl::Spot::Centre{4}},
                                        static_cast<std::uint64_t>(1000 + 0.5 * tele * rate), std::nullopt}};
        players.push_back(v);
        app.world().spawn(island::Avatar{s}, engine::Transform::from_translation({0, 0, 1500}));
    }
    protocol::frame::PlayerView held;
    // Seat 9 is outside the avatars' 0 to 3, so this player is in the frame's list but has no
    // avatar entity in the world.
    held.seat = 9;
    held.avatar = State{State::Held{1, 1000000}};
    players.push_back(held);
    // The time stays at 1000 for the whole run, so each iteration draws the same moment of the
    // effects.
    scene_of(app, players, 1000, 4);
    app.add_systems(engine::Startup, ENGINE_SYSTEM(island::shroud::hang));
    app.add_systems(engine::Startup, ENGINE_SYSTEM(island::curtain::hang));
    app.add_systems(engine::Update, ENGINE_SYSTEM(island::teleport::glow));
    app.add_systems(engine::Update, ENGINE_SYSTEM(island::field::raise));
    app.add_systems(engine::Update, ENGINE_SYSTEM(island::shroud::lift));
    app.add_systems(engine::Update, ENGINE_SYSTEM(island::curtain::draw));
    // The first update also runs the two startup systems that hang the shroud and the curtain; the
    // second is a frame on what they spawned. The loop is then left with the four update systems.
    app.update();
    app.update();
    for (auto _ : state) app.update();
}
BENCHMARK(BM_IslandEffectsFrame)->Unit(benchmark::kMicrosecond);

void BM_IslandMistImage(benchmark::State& state) {
    // The image is made anew in each iteration, and DoNotOptimize keeps the unused result from
    // being dropped.
    for (auto _ : state) benchmark::DoNotOptimize(island::curtain::mist());
}
BENCHMARK(BM_IslandMistImage)->Unit(benchmark::kMillisecond);

// The four ground maps of the default data, painted on one core (goal:
// under 300 ms); the match's info line "island ground: ... painted in"
// times the same work in place.
void BM_IslandGroundMaps(benchmark::State& state) {
    const auto discs = client::island::ground::discs(game());
    // The discs and the painted area are worked out once, outside the loop, so the time is that of
    // the painting alone.
    const auto area = client::island::maps::painted_area(discs);
    for (auto _ : state) benchmark::DoNotOptimize(client::island::maps::paint(discs, area));
}
BENCHMARK(BM_IslandGroundMaps)->Unit(benchmark::kMillisecond);

// The same with the rows shared among four threads, as the match paints them.
void BM_IslandGroundMapsFourThreads(benchmark::State& state) {
    const auto discs = client::island::ground::discs(game());
    const auto area = client::island::maps::painted_area(discs);
    for (auto _ : state) benchmark::DoNotOptimize(client::island::maps::paint(discs, area, 4));
}
// Wall time is used because the CPU time counted by default is that of the main thread, which
// would leave out the work of the other threads.
BENCHMARK(BM_IslandGroundMapsFourThreads)->Unit(benchmark::kMillisecond)->UseRealTime();

// The top mesh of every disc with its relief (goal: under 30 ms).
void BM_IslandTopMeshes(benchmark::State& state) {
    const auto discs = client::island::ground::discs(game());
    // One iteration builds the meshes of all discs, so the reported time is their sum and grows
    // with the number of discs.
    for (auto _ : state)
        for (const auto& d : discs) benchmark::DoNotOptimize(client::island::maps::top_mesh(d));
}
BENCHMARK(BM_IslandTopMeshes)->Unit(benchmark::kMillisecond);

// The three cloud images together (goal: under 150 ms).
void BM_IslandCloudImages(benchmark::State& state) {
    // One iteration goes through all the recipes, so the figure is for the set and not for a
    // single image.
    for (auto _ : state)
        for (const auto& r : client::island::clouds::recipes())
            benchmark::DoNotOptimize(client::island::clouds::cloud_image(r));
}
BENCHMARK(BM_IslandCloudImages)->Unit(benchmark::kMillisecond);

// The sky dome's mesh (goal: under 5 ms).
void BM_IslandBackdropMesh(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(client::island::sky::backdrop_mesh());
}
BENCHMARK(BM_IslandBackdropMesh)->Unit(benchmark::kMillisecond);

// An art library whose every prop the dressing names has loaded (a model
// of one empty scene each).
struct LoadedProps {
    // The props in art hold handles that models gave out, so the two belong together and must be
    // passed on as a pair.
    client::art::Art art;
    client::art::GltfStore models;
    LoadedProps() {
        for (const auto name : client::island::props::every_model()) {
            // Names for which kit_name gives a result are passed over and get no entry in
            // art.props.
            if (client::island::props::kit_name(name)) continue;
            render::gltf::Gltf g;
            // The one empty scene gives the model something to be placed by without adding any
            // meshes to the cost.
            g.scenes.push_back({});
            art.props[std::string(name)] = client::art::Prop{models.add(std::move(g)), {1, 1, 1}};
        }
    }
};

// The island's dressing with the asset pack on the default data, all in
// one frame: the pass itself (into the command queue), then the frame's
// apply of its spawns (about 3,000 entities).
void BM_IslandDressPassKit(benchmark::State& state) {
    const LoadedProps loaded;
    // The names bind to the members in the order they are declared, art first and models second,
    // so the struct's order matters here.
    const auto& [art, models] = loaded;
    std::size_t spawned = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // World and queue are new in each iteration, because a second dressing on top of the first
        // would change the entity count and the work.
        engine::World w;
        engine::CommandQueue queue;
        state.ResumeTiming();
        {
            engine::Commands commands(w, queue);
            client::island::props::dress_island(commands, art, models, game(), true, {});
        }
        state.PauseTiming();
        // Until the queue is applied the spawns are only recorded, so the entities can be counted
        // only after this step, which is kept out of the time.
        queue.apply(w);
        spawned = w.entity_count();
        state.ResumeTiming();
    }
    state.counters["entities"] = static_cast<double>(spawned);
}
BENCHMARK(BM_IslandDressPassKit)->Unit(benchmark::kMillisecond);

void BM_IslandDressApplyKit(benchmark::State& state) {
    const LoadedProps loaded;
    const auto& [art, models] = loaded;
    for (auto _ : state) {
        // The reverse of the pass above: here the dressing is recorded with the clock paused and
        // only the apply is timed.
        state.PauseTiming();
        engine::World w;
        engine::CommandQueue queue;
        {
            engine::Commands commands(w, queue);
            client::island::props::dress_island(commands, art, models, game(), true, {});
        }
        state.ResumeTiming();
        queue.apply(w);
    }
}
BENCHMARK(BM_IslandDressApplyKit)->Unit(benchmark::kMillisecond);

// One run of the bobbing with every floating rock of the dressed island
// (the system alone, not the frame around it).
void BM_IslandBobFloaters(benchmark::State& state) {
    engine::App app;
    app.update();  // the clocks start
    auto& w = app.world();
    {
        // The library and the store are empty and live only in this block. The runs below need
        // just the entities that the queue has put into the world.
        const client::art::Art art;
        const client::art::GltfStore models;
        engine::CommandQueue queue;
        engine::Commands commands(w, queue);
        client::island::props::dress_island(commands, art, models, game(), true, {});
        queue.apply(w);
    }
    client::battle::camera::RtsCamera camera;
    camera.on_island = true;
    w.spawn(camera);
    // A schedule of its own, run straight on the world, keeps the app's other work for a frame out
    // of the time.
    engine::Schedule bob("bob");
    bob.add(ENGINE_SYSTEM(client::island::rims::bob));
    if (!bob.build()) state.SkipWithError("the schedule does not build");
    // One untimed run takes the first-run costs before the loop starts.
    bob.run(w);
    for (auto _ : state) bob.run(w);
    state.counters["floaters"] = static_cast<double>(w.query<const client::island::rims::Floater>().count());
}
BENCHMARK(BM_IslandBobFloaters)->Unit(benchmark::kMicrosecond);

}  // namespace
