// The sound: the cue tables over a large battle frame, the battle's sound
// chain at a melee's load, the march, voices and interface sounds of a
// steady frame, the device sync with a hundred sources on the loopback
// device, the catalog start-up over the placeholder pack, the music
// director and mix through a crossfade with the two streams they play, and
// the ambience's survey and mix over the default map.
#include <benchmark/benchmark.h>

// The battle's headers name the renderer's types as `render::` from inside
// `client::`, so they come before the profile's, which opens `client::render`.
#include "client/battle/orders/picking.h"
#include "client/audio/ambience/ambience.h"
#include "client/audio/music/director.h"
#include "client/battle/plaza/plaza.h"

#include <filesystem>

#include "audio/plugin.h"
#include "audio_helpers.h"
#include "client/audio/battle/battle.h"
#include "client/audio/cues/cues.h"
#include "client/audio/effects.h"
#include "client/audio/march/march.h"
#include "client/audio/voices/voices.h"
#include "engine/schedule.h"
#include "client/audio/sounds.h"
#include "client/audio/kinds/kinds.h"
#include "logging/logging.h"
#include "sound_helpers.h"
#include "support/allocations.h"

namespace {

using client::battle::scene::SceneUnit;
using data::model::unit::UnitDef;

// Scans the kinds in name order and returns the index of the first whose definition exists and
// passes `pred`. With no match it returns 0, the same value as a match on the first kind. `pred`
// is a plain function pointer, so a lambda given here must capture nothing.
std::uint16_t kind_where(bool (*pred)(const UnitDef&)) {
    const auto& g = sound_test::game();
    for (std::size_t i = 0; i < g.kinds.names().size(); ++i)
        if (const auto* d = g.world->unit_def(g.kinds.names()[i]); d && pred(*d)) return static_cast<std::uint16_t>(i);
    return 0;
}

// Holds everything the cue tables take for one frame. `heard` is handed to each table on every
// call and lives as long as the fixture, so a benchmark must keep one `Frame` over its frames; a
// fresh one would measure a first frame again.
struct Frame {
    client::battle::scene::Scene scene;
    client::view::ViewRotation rotation;
    client::art::Art art;
    client::art::GltfStore gltfs;
    client::net::MatchInfo match;
    client::audio::cues::Heard heard;
    std::vector<client::audio::Cue> out;

    client::audio::battle::Battlefield field() { return {scene, sound_test::game(), rotation, art, gltfs, match}; }

    Frame() {
        const auto striker = kind_where([](const UnitDef& d) {
            return d.stats.attacks.contains(data::model::unit::AttackMode::Melee) && !d.art && !d.riderless;
        });
        const auto& def = *sound_test::game().world->unit_def(sound_test::game().kinds.names()[striker]);
        // This glTF has one named node and no mesh. It is stored under the model name made from
        // the striker's faction and model, so a lookup by that name reaches a model with a weapon
        // node.
        render::gltf::Gltf g;
        g.nodes.push_back({"Weapon_Sword"});
        art.models[*client::art::model_name(def.faction, def.model)].gltf = gltfs.add(std::move(g));
        // 2000 units: 500 wounded, each with a striker beside it, and 1000 others.
        for (std::uint32_t i = 0; i < 2000; ++i) {
            SceneUnit u;
            // Ids are the index plus one, so unit 0 has id 1. The target and projectile ids below
            // rely on this offset.
            u.id = sim::ids::UnitId{i + 1};
            u.view.kind = striker;
            // Fifty units to a row, 4 m apart: unit 0 stands at (20, 20), unit 49 at (216, 20) and
            // unit 1999 at (216, 176).
            const float x = 20.0f + static_cast<float>(i % 50) * 4.0f, y = 20.0f + static_cast<float>(i / 50) * 4.0f;
            u.view.pos = protocol::frame::Pos::from_vec2({x, y});
            // Reading the position back from the packed one keeps both fields of the unit on the
            // same point.
            u.pos = client::battle::scene::metres(u.view.pos);
            // The benchmarks take one hit point a frame from the first 500 units, so this start
            // lets them lose one for 59,999 frames and still be above zero.
            u.view.hp = u.view.max_hp = 60000;
            // Unit 500 targets id 1, which is unit 0, and unit 999 targets id 500, which is unit
            // 499: each of the first 500 has exactly one striker.
            if (i >= 500 && i < 1000) u.view.target = sim::state::Target::unit(sim::ids::UnitId{i - 500 + 1});
            scene.units.push_back(u);
        }
        // The strikers stand beside their targets.
        for (std::uint32_t i = 500; i < 1000; ++i) scene.units[i].pos = {scene.units[i - 500].pos.x + 1, scene.units[i - 500].pos.y};
        // Gates at even and towers at odd indices, 2.5 m apart along y = 5, from x = 10 to x =
        // 207.5.
        for (std::uint32_t i = 0; i < 80; ++i) {
            protocol::frame::StructureView s;
            s.kind = i % 2 ? sim::state::StructureKind::Tower : sim::state::StructureKind::Gate;
            s.pos = protocol::frame::Pos::from_vec2({10.0f + i * 2.5f, 5.0f});
            s.hp = s.max_hp = 60000;
            scene.structures.push_back(sim::ids::StructureId{5000 + i}, s);
        }
        // The shots fly at units 0 to 199, all of them among the wounded, and their kinds run
        // through the values 0 to 6 in turn.
        for (std::uint32_t i = 0; i < 200; ++i) {
            protocol::frame::ProjectileView p;
            p.pos = protocol::frame::Pos::from_vec2({30.0f + i, 40.0f});
            p.target = sim::state::Target::unit(sim::ids::UnitId{i + 1});
            p.kind = static_cast<data::model::world::ShotKind>(i % 7);
            scene.projectiles.emplace_back(9000 + i, p);
        }
        // `tables` clears this list but keeps its capacity, so up to 4096 cues a frame add no heap
        // allocation of their own to the count.
        out.reserve(4096);
    }

    // Runs the five tables on one frame, all appending to `out`, which therefore holds this
    // frame's cues alone until the next call. Only `fury` and `roars` take the time, so `now` must
    // move on between calls as a real clock would.
    void tables(float now) {
        out.clear();
        auto f = field();
        client::audio::cues::wounds(f, heard, out);
        client::audio::cues::batterings(f, heard, out);
        client::audio::cues::flights(f, heard, out);
        client::audio::cues::fury(f, heard, now, out);
        client::audio::cues::roars(f, heard, now, out);
    }
};

// Times `Frame::tables` by itself. Two untimed calls come first, one on the untouched scene and
// one with 500 wounds, so that the timed frames meet a filled `heard` and lists that have already
// grown.
void BM_CueTablesOfOneFrame(benchmark::State& state) {
    Frame frame;
    frame.tables(0);  // the first frame records
    // A frame with wounds grows the scratch lists once.
    for (std::uint32_t i = 0; i < 500; ++i) frame.scene.units[i].view.hp -= 1;
    frame.tables(0.016f);
    std::uint64_t allocations = 0, frames = 0;
    std::size_t cues = 0;
    // Carries on one 16 ms step after the second warm call, so the tables see evenly spaced
    // frames.
    float now = 0.032f;
    for (auto _ : state) {
        state.PauseTiming();
        for (std::uint32_t i = 0; i < 500; ++i) frame.scene.units[i].view.hp -= 1;  // 500 wounded this frame
        state.ResumeTiming();
        // The counter is read right around the call, which keeps allocations made while the timer
        // is paused out of the figure.
        const auto before = bench_support::allocations();
        frame.tables(now);
        allocations += bench_support::allocations() - before;
        // Overwritten each time: the reported number is the last frame's cues, not a sum or a
        // mean.
        cues = frame.out.size();
        ++frames;
        now += 0.016f;
    }
    state.counters["cues"] = static_cast<double>(cues);
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
}
BENCHMARK(BM_CueTablesOfOneFrame)->Unit(benchmark::kMicrosecond);

// A world holding what the battle's sound reads at a melee: the frame's
// scene (2000 units, 500 of them wounded each frame by a striker beside
// them, all within 45 m of the focus), 60 live combat one-shots, the din
// and march loops, the camera and the listener.
struct Melee {
    // After the constructor this serves only as the source of the world's resources. Its `art` and
    // `gltfs` have been moved out, so its `field()` and `tables()` must not be used from a
    // `Melee`.
    Frame frame;
    engine::World world;

    Melee() {
        // The fight around the camera's focus: units 0 to 999 within 45 m.
        for (std::uint32_t i = 0; i < 2000; ++i) {
            // Lays the first 1000 units out again, 25 to a row, from (90, 90) to (128.4, 129).
            // Only `pos` changes; `view.pos` keeps the wide grid `Frame` gave it.
            auto& u = frame.scene.units[i];
            if (i < 1000) u.pos = {110.0f - 20 + static_cast<float>(i % 25) * 1.6f, 110.0f - 20 + static_cast<float>(i / 25) * 1.0f};
            // Every third unit gets a speed, 667 of the 2000, and the rest stand still.
            u.speed = i % 3 == 0 ? 0.05f : 0.0f;
        }
        // Has to follow the loop above, since it replaces the places that loop gave to units 500
        // to 999 with ones half a metre from their targets.
        for (std::uint32_t i = 500; i < 1000; ++i)
            frame.scene.units[i].pos = {frame.scene.units[i - 500].pos.x + 0.5f, frame.scene.units[i - 500].pos.y};
        // The scene goes in as a copy, so later changes must be made to the world's resource, as
        // `wound` does; editing `frame.scene` after this would not reach the systems.
        world.insert_resource(frame.scene);
        world.insert_resource(sound_test::game());
        world.insert_resource(frame.rotation);
        world.insert_resource(std::move(frame.art));
        world.insert_resource(std::move(frame.gltfs));
        world.insert_resource(client::net::MatchInfo{});
        world.insert_resource(client::net::ProfileStore{});
        world.insert_resource(client::battle::orders::Markers{});
        world.insert_resource(client::battle::orders::Pointer{});
        client::battle::units::Selection selection;
        // Ids 1 to 12 are units 0 to 11, so the selected units are also among those `wound` hits.
        for (std::uint32_t i = 1; i <= 12; ++i) selection.picked.insert(sim::ids::UnitId{i});
        world.insert_resource(selection);
        world.insert_resource(client::audio::cues::Heard{});
        world.insert_resource(client::audio::battle::Loudness{});
        world.insert_resource(client::audio::voices::Spoken{});
        world.insert_resource(client::audio::march::Tramp{});
        world.insert_resource(client::audio::music::Duck{});
        world.insert_resource(engine::Time{});
        world.insert_resource(engine::Input<engine::MouseButton>{});
        world.insert_resource(engine::Messages<client::net::GameEvent>{});
        world.insert_resource(engine::Messages<client::battle::hammers::Tap>{});
        world.insert_resource(engine::Messages<client::hud::alarms::Alarm>{});
        world.insert_resource(engine::Messages<client::hud::notice::Denied>{});
        // The catalog: a silent stand-in handle for every name.
        client::audio::Sounds sounds;
        // The handles come from this store, so it is filled first and moved into the world
        // afterwards together with the catalog that holds them.
        engine::Assets<audio::Sound> store;
        for (auto name : client::audio::catalog::builtin_names()) sounds.sounds[std::string(name)] = {store.add(audio::Sound{})};
        world.insert_resource(std::move(store));
        world.insert_resource(std::move(sounds));
        world.spawn(client::battle::camera::RtsCamera{});
        world.spawn(engine::GlobalTransform{}, client::audio::Ears{});
        // Sixty sinks, three at each x from 0 to 19. They carry no `AudioPlayer`, and the
        // schedules run on this world do not include `audio::sync`, so no device is needed.
        for (int i = 0; i < 60; ++i)
            world.spawn(audio::Sink(audio::PlaybackSettings::despawn().with_volume(0.2f).with_spatial(0.11f)),
                        engine::GlobalTransform::from(engine::Transform::from_translation({static_cast<float>(i % 20), 0, 3})),
                        client::audio::catalog::Group{client::audio::catalog::Group::Melee}, client::audio::battle::Combat{});
        world.spawn(audio::Sink(audio::PlaybackSettings::looping().with_volume(0.1f)), client::audio::battle::Din{});
        world.spawn(audio::Sink(audio::PlaybackSettings::looping().with_volume(0.1f)), client::audio::march::March{});
    }
    // Takes one hit point from each of the 500 units that have a striker. Called before every
    // frame, it gives the systems 500 new wounds each time.
    void wound() {
        auto scene = world.resource_mut<client::battle::scene::Scene>();
        for (std::uint32_t i = 0; i < 500; ++i) scene->units[i].view.hp -= 1;
    }
};

// Runs an already built schedule on the melee and reports its time and heap allocations per frame.
// `between` makes the change that precedes each frame and is called with the timer paused, so its
// cost is not measured. It also runs before the three warm frames, which do not advance the clock.
template <class F>
void run_frames(benchmark::State& state, Melee& m, engine::Schedule& schedule, F&& between) {
    for (int i = 0; i < 3; ++i) {  // warm: the first frame records, the next grow the scratch once
        between();
        schedule.run(m.world);
    }
    std::uint64_t allocations = 0, frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        between();
        m.world.resource_mut<engine::Time>()->advance();
        state.ResumeTiming();
        // Both readings lie inside the timed part, after `between` and the clock, so only the
        // schedule's own allocations are added.
        const auto before = bench_support::allocations();
        schedule.run(m.world);
        allocations += bench_support::allocations() - before;
        ++frames;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
}

void BM_BattleSoundChainAtAMelee(benchmark::State& state) {
    Melee m;
    engine::Schedule chain("bench");
    // The `after` edges fix the order as measure, battle, swell. Without them the schedule would
    // have no stated order for the three, and the figure could stand for a different chain.
    chain.add(ENGINE_SYSTEM(client::audio::battle::measure));
    chain.add(ENGINE_SYSTEM(client::audio::battle::battle).after(ENGINE_SYSTEM(client::audio::battle::measure)));
    chain.add(ENGINE_SYSTEM(client::audio::battle::swell).after(ENGINE_SYSTEM(client::audio::battle::battle)));
    // A failed build is reported and ends the benchmark before the timing loop starts.
    if (!chain.build()) {
        state.SkipWithError("the chain did not build");
        return;
    }
    run_frames(state, m, chain, [&] { m.wound(); });
    const auto& l = m.world.resource<client::audio::battle::Loudness>();
    state.counters["combat_alive"] = static_cast<double>(l.combat);
    // `skipped` has been adding up since the first warm frame, so the three warm runs of
    // `run_frames` are counted in the divisor: 1000 timed frames divide by 1003. A change to the
    // warm count there must be repeated here.
    state.counters["skipped_per_frame"] = static_cast<double>(l.skipped) / static_cast<double>(state.iterations() + 3);
}
BENCHMARK(BM_BattleSoundChainAtAMelee)->Unit(benchmark::kMicrosecond);

// Nothing changes between frames except the clock, so each run goes over the same 2000 units, a
// third of them with a speed. `level` is the value left by the last frame.
void BM_TrampOverTwoThousandUnits(benchmark::State& state) {
    Melee m;
    engine::Schedule s("bench");
    s.add(ENGINE_SYSTEM(client::audio::march::tramp));
    if (!s.build()) return state.SkipWithError("did not build");
    run_frames(state, m, s, [] {});
    state.counters["level"] = m.world.resource<client::audio::march::Tramp>().level;
}
BENCHMARK(BM_TrampOverTwoThousandUnits)->Unit(benchmark::kMicrosecond);

// No wounds, no new messages and a selection that stays the same: this is the cost of `speak` on a
// frame where nothing has happened since the one before.
void BM_SpeakOnASteadyFrame(benchmark::State& state) {
    Melee m;
    engine::Schedule s("bench");
    s.add(ENGINE_SYSTEM(client::audio::voices::speak));
    if (!s.build()) return state.SkipWithError("did not build");
    run_frames(state, m, s, [] {});
}
BENCHMARK(BM_SpeakOnASteadyFrame)->Unit(benchmark::kMicrosecond);

// The pointer, markers, mouse and message queues stay as the fixture made them, so this measures
// what `effects` costs when there is nothing new to sound.
void BM_EffectsOnASteadyFrame(benchmark::State& state) {
    Melee m;
    engine::Schedule s("bench");
    s.add(ENGINE_SYSTEM(client::audio::effects));
    if (!s.build()) return state.SkipWithError("did not build");
    run_frames(state, m, s, [] {});
}
BENCHMARK(BM_EffectsOnASteadyFrame)->Unit(benchmark::kMicrosecond);

void BM_SyncOfAHundredSources(benchmark::State& state) {
    // Declared before the app, so it is destroyed after it and the files outlast everything that
    // may still read them.
    audio_test::Folder folder("audio_bench");
    folder.write("tone.wav", audio_test::wav(audio_test::tone(1.0)));
    audio_test::AudioApp a(folder.path, audio::DeviceOptions::loopback());
    auto h = a.load("tone.wav");
    for (int i = 0; i < 100; ++i)
        a.world().spawn(audio::AudioPlayer{h}, audio::PlaybackSettings::looping().with_spatial(0.11f),
                        engine::Transform::from_translation({static_cast<float>(i), 0, 5}));
    // Waits until all hundred sources have a voice. Otherwise the first timed syncs would include
    // the work of starting them.
    a.pump([&] { return a.world().resource<audio::Voices>().count() == 100; });
    for (auto _ : state) {
        state.PauseTiming();
        // 735 samples are one frame of 1/60 s at 44,100 Hz. The mixing runs while the timer is
        // paused, and gives the sync played time to catch up with.
        a.device().render(735);
        state.ResumeTiming();
        // Called directly instead of through the app's update, so no other system's time is in the
        // figure.
        audio::sync(a.world());
    }
    state.counters["sources"] = static_cast<double>(a.world().resource<audio::Voices>().count());
}
BENCHMARK(BM_SyncOfAHundredSources)->Unit(benchmark::kMicrosecond);

// Each pass builds a new server and a new catalog over the same folder, so no pass starts from
// what an earlier one registered. Without the pack's audio folder the benchmark is skipped.
void BM_CatalogStartupOnThePack(benchmark::State& state) {
    const std::filesystem::path pack = VARNHOLT_ART_PACK;
    if (!std::filesystem::exists(pack / "audio")) {
        state.SkipWithError("the build wrote no art pack");
        return;
    }
    std::size_t names = 0;
    // The loads fail here (no store): only the probing is measured.
    logging::set_level(logging::Level::error);
    for (auto _ : state) {
        engine::AssetServer server(pack, 2);
        audio::register_loaders(server);
        auto s = client::audio::build_catalog(pack, server, sound_test::game().world->data(), 1);
        names = s.sounds.size();
        // The inner block takes over the catalog and destroys it while the timer is stopped, so
        // freeing its entries is not part of the start-up time. `names` has to be read before
        // this, as `s` is empty-handed afterwards.
        state.PauseTiming();
        { auto gone = std::move(s); }
        state.ResumeTiming();
    }
    logging::set_level(logging::Level::info);
    state.counters["names"] = static_cast<double>(names);
}
// Five passes are fixed here in place of the library's own choice of how many to run.
BENCHMARK(BM_CatalogStartupOnThePack)->Unit(benchmark::kMillisecond)->Iterations(5);

// The music at a melee: the director reading the frame of 2000 units and 80
// structures, two tracks crossfading (one fading out, one in), then the mix.
void BM_MusicDirectAndMixCrossfading(benchmark::State& state) {
    Melee m;
    using client::audio::music::Music;
    // These refer to the stores inside the world, so the two tracks added below end up beside the
    // fixture's catalog and the systems can find them.
    auto& sounds = m.world.resource_mut<client::audio::Sounds>().get();
    auto& store = m.world.resource_mut<engine::Assets<audio::Sound>>().get();
    sounds.score["flow"] = {store.add(audio::Sound{}), 60, 2, true};
    sounds.score["groves"] = {store.add(audio::Sound{}), 60, 2, true};
    // The fixture does not insert an app state, so it is added here for the music systems.
    m.world.insert_resource(engine::State<client::states::AppState>(client::states::AppState::InGame));
    // The outgoing track starts at 0.9 with 0 as its goal, the incoming one at 0.1 with 1, so both
    // sinks are in use at once.
    const auto out = m.world.spawn(audio::AudioPlayer{sounds.score["flow"].handle}, Music{0.9f, 0, 1e-6f},
                                   audio::Sink(audio::PlaybackSettings::looping()));
    const auto in = m.world.spawn(audio::AudioPlayer{sounds.score["groves"].handle}, Music{0.1f, 1, 1e-6f},
                                  audio::Sink(audio::PlaybackSettings::looping()));
    (void)out;
    client::audio::music::Director d;
    d.current = client::audio::mood::Mood::Calm;
    // Names the incoming entity and its score key together; both must refer to the same track.
    // With this the director starts in the middle of a piece and not from silence.
    d.playing = client::audio::music::Playing{in, "groves", 1, 1};
    m.world.insert_resource(d);
    engine::Schedule s("bench");
    s.add(ENGINE_SYSTEM(client::audio::music::direct));
    // The mix comes after the director, so it works on what the director decided in the same
    // frame.
    s.add(ENGINE_SYSTEM(client::audio::music::mix).after(ENGINE_SYSTEM(client::audio::music::direct)));
    if (!s.build()) return state.SkipWithError("did not build");
    run_frames(state, m, s, [] {});
    // Counted after the run as a check on the setup: 2 means that both tracks were still there at
    // the end and the crossfade load was present.
    std::size_t sinks = 0;
    for (auto [mu] : m.world.query<const Music>()) {
        (void)mu;
        ++sinks;
    }
    state.counters["music_sinks"] = static_cast<double>(sinks);
}
BENCHMARK(BM_MusicDirectAndMixCrossfading)->Unit(benchmark::kMicrosecond);

// What the two crossfading streams cost the device sync: each decodes its
// chunks there as it plays (a frame of 1/60 s mixed per iteration).
void BM_SyncOfTwoStreamsCrossfading(benchmark::State& state) {
    audio_test::Folder folder("audio_bench_streams");
    // Two channels are given both to the tone and to the file written from it; the two numbers
    // have to agree.
    folder.write("a.wav", audio_test::wav(audio_test::tone(4.0, 0.5, 330.0, 2), 2));
    folder.write("b.wav", audio_test::wav(audio_test::tone(4.0, 0.5, 440.0, 2), 2));
    audio_test::AudioApp a(folder.path, audio::DeviceOptions::loopback());
    // The `true` asks for a streamed load, unlike the plain load in the benchmark of a hundred
    // sources.
    for (const char* f : {"a.wav", "b.wav"})
        a.world().spawn(audio::AudioPlayer{a.load(f, true)}, audio::PlaybackSettings::looping().with_volume(0.4f));
    a.pump([&] { return a.world().resource<audio::Voices>().count() == 2; });
    for (auto _ : state) {
        state.PauseTiming();
        // Uses up a frame of both streams off the clock, so the decoding that replaces it falls
        // into the timed sync.
        a.device().render(735);
        state.ResumeTiming();
        audio::sync(a.world());
    }
    state.counters["sources"] = static_cast<double>(a.world().resource<audio::Voices>().count());
}
BENCHMARK(BM_SyncOfTwoStreamsCrossfading)->Unit(benchmark::kMicrosecond);

// The default map's soundscape: the height field's low ground, the pools'
// rims, the plaza's fires and every den.
struct Surveyed {
    client::view::ViewRotation view{sound_test::game().world->map().centre, 0};
    client::battle::land::Land land = client::battle::land::build(sound_test::game().world->data(), view);
    std::vector<sim::Vec2> fires = [this] {
        std::vector<sim::Vec2> out;
        // The plaza's pieces are needed only to find the fires, so they live inside this
        // initialiser and just the points are kept.
        const auto pieces = client::battle::plaza::pieces(sound_test::game().world->data(), view);
        return client::battle::scenery::fires_of(pieces).points;
    }();
    std::vector<client::battle::spring::Line> springs = client::battle::spring::lines(sound_test::game(), view);
    // Works on members prepared beforehand, so a caller that times it measures the survey alone,
    // without building the land, the plaza or the springs.
    client::audio::ambience::Found find() const {
        return client::audio::ambience::find(sound_test::game(), view, &land, fires, springs, {});
    }
};

// The inputs are built once outside the loop and do not change, so every survey gives the same
// result and the last `water` count stands for all of them.
void BM_AmbienceSurveyOfTheDefaultMap(benchmark::State& state) {
    const Surveyed s;
    std::size_t water = 0;
    for (auto _ : state) {
        auto f = s.find();
        water = f.water.size();
        benchmark::DoNotOptimize(f);
    }
    state.counters["water_points"] = static_cast<double>(water);
    state.counters["fires"] = static_cast<double>(s.fires.size());
}
BENCHMARK(BM_AmbienceSurveyOfTheDefaultMap)->Unit(benchmark::kMillisecond);

// range(0): water points added over the whole map, as a map with lakes
// and streams would give.
void BM_AmbienceMixOnTheDefaultMap(benchmark::State& state) {
    const Surveyed s;
    auto f = s.find();
    // Fills a square grid, 64 points to a row and 4.7 m apart. With 4000 points x runs from -150
    // to 146.1 and the last row, number 62, lies at 141.4. With 0 the survey's own points are left
    // as they are.
    for (std::int64_t i = 0; i < state.range(0); ++i)
        f.water.push_back({-150.0f + static_cast<float>(i % 64) * 4.7f, -150.0f + static_cast<float>(i / 64) * 4.7f});
    engine::World world;
    client::audio::ambience::Soundscape scape;
    scape.water = std::move(f.water);
    scape.fires = std::move(f.fires);
    scape.dens = std::move(f.dens);
    scape.centre = f.centre;
    // The survey's result is copied in by hand, so the soundscape is marked as surveyed; only
    // `mix` is in the schedule.
    scape.surveyed = true;
    // Taken before the soundscape is moved into the world, after which the local lists can no
    // longer be counted.
    const std::size_t points = scape.water.size() + scape.fires.size() + scape.dens.size();
    world.insert_resource(std::move(scape));
    world.insert_resource(engine::Time{});
    world.insert_resource(client::net::ProfileStore{});
    world.insert_resource(client::audio::battle::Loudness{});
    const auto camera = world.spawn(client::battle::camera::RtsCamera{});
    // One player for each bed, numbered from 0 to `bed_count` - 1, all starting silent so that
    // `mix` sets their volumes.
    for (std::size_t i = 0; i < client::audio::ambience::bed_count; ++i)
        world.spawn(client::audio::ambience::BedPlayer{static_cast<client::audio::ambience::Bed>(i)},
                    audio::Sink(audio::PlaybackSettings::looping().with_volume(0)));
    engine::Schedule sched("bench");
    sched.add(ENGINE_SYSTEM(client::audio::ambience::mix));
    if (!sched.build()) return state.SkipWithError("did not build");
    float x = -100;
    for (auto _ : state) {
        state.PauseTiming();
        // The first frame is at -99.5. From there x climbs to 100.5, the first value over 100, and
        // then jumps back to -100. The other axis follows at 0.3 of x, so the path crosses the map
        // at a slant.
        x = x > 100 ? -100 : x + 0.5f;  // the camera pans across the map
        world.get_mut<client::battle::camera::RtsCamera>(camera)->focus = {x, 0, 0.3f * x};
        world.resource_mut<engine::Time>()->advance();
        state.ResumeTiming();
        sched.run(world);
    }
    state.counters["points"] = static_cast<double>(points);
}
// Run twice, with the map's own points and with 4000 more, to show how the mix grows with the
// number of points.
BENCHMARK(BM_AmbienceMixOnTheDefaultMap)->Arg(0)->Arg(4000)->Unit(benchmark::kMicrosecond);

}  // namespace
