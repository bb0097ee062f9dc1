// The battle HUD's steady costs over a scene of 500 units, 150 of them the
// local seat's: the top bar's refresh in a quiet frame, the housing count
// against the number of units, and the herald's two systems with nothing
// to show; the selection panel with 200 picked units of 5 kinds, the crown
// row over an own tower, the portrait with an unchanged subject, and the
// measuring of a 3,000-vertex model's parts. An empty frame of the same
// app is the baseline the per-frame figures stand on. Then the minimap's
// repaint and build, the off-screen watcher and the small panels' quiet
// frame over 300 units and 60 structures.
#include <benchmark/benchmark.h>

#include <chrono>

#include "battle_helpers.h"
// The battle headers first: the top bar's profile declares `client::render`,
// which would shadow the renderer they name as `render::`.
#include "client/hud/alarms/watch.h"
#include "client/hud/abilities/bar.h"
#include "client/hud/cursor/cursor.h"
#include "client/hud/notice/notice.h"
#include "client/hud/crowns/crowns.h"
#include "client/hud/minimap/minimap.h"
#include "client/hud/panels/panels.h"
#include "client/hud/portrait/portrait.h"
#include "client/hud/selection/panel.h"
#include "client/hud/conquest/conquest.h"
#include "client/hud/topbar/topbar.h"
#include "client/states/app_state.h"
#include "engine/engine.h"
// Last: it declares `client::render`.
#include "client/hud/panels/debug.h"

namespace {

namespace hud = client::hud;
using client::states::AppState;

client::battle::scene::Scene scene_of(std::size_t units, std::size_t own) {
    const auto& game = battle_test::game();
    std::uint16_t kind = 0;
    for (std::size_t i = 0; i < game.kinds.names().size(); ++i)
        if (game.world->housing(game.kinds.names()[i]) > 0) {
            kind = static_cast<std::uint16_t>(i);
            break;
        }
    client::battle::scene::Scene s;
    protocol::frame::Frame f;
    f.tick = 600;
    f.phase = sim::state::Phase{sim::state::Phase::Battle{}};
    f.own.level = 1;
    f.own.xp = 20;
    f.own.xp_rate = 1.5f;
    f.own.gold = 1234;
    s.frame = f;
    s.time = 600;
    for (std::size_t i = 0; i < units; ++i) {
        client::battle::scene::SceneUnit u;
        u.id = sim::ids::UnitId{static_cast<std::uint32_t>(i + 1)};
        u.view = battle_test::unit_at(float(i % 40), float(i / 40), i < own ? 0 : 1 + int(i % 3), kind);
        s.units.push_back(u);
    }
    return s;
}

struct Frames {
    engine::ManualSource clock;
    void step(engine::App& app) {
        clock.advance(std::chrono::milliseconds(16));
        app.update();
    }
};

void TopbarRefreshSteadyFrame(benchmark::State& state) {
    engine::App app;
    Frames frames;
    auto& w = app.world();
    w.resource_mut<engine::Time>()->set_source(frames.clock.source());
    app.add_plugin(hud::gauge::GaugePlugin{});
    app.init_state<AppState>(AppState::InGame);
    app.insert_resource(battle_test::game());
    app.insert_resource(scene_of(500, 150));
    app.insert_resource(client::net::MatchInfo{});
    app.insert_resource(client::net::ProfileStore{});
    app.insert_resource(hud::crown::CrestLayout{});
    app.insert_resource(hud::topbar::Gauge{});
    app.insert_resource(hud::frame::Frames{});
    app.add_systems(engine::OnEnter(AppState::InGame), ENGINE_SYSTEM(hud::topbar::build));
    app.add_systems(engine::Update, ENGINE_SYSTEM(hud::topbar::refresh));
    // Let the gauge settle, so the texts stop changing.
    for (int i = 0; i < 400; ++i) frames.step(app);
    for (auto _ : state) frames.step(app);
}
BENCHMARK(TopbarRefreshSteadyFrame)->Unit(benchmark::kMicrosecond);

void HousingUsed(benchmark::State& state) {
    const auto units = static_cast<std::size_t>(state.range(0));
    const auto scene = scene_of(units, units * 3 / 10);
    const auto& game = battle_test::game();
    for (auto _ : state) benchmark::DoNotOptimize(hud::topbar::housing_used(scene, game, 0));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(HousingUsed)->Arg(100)->Arg(500)->Arg(2000)->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);

void HeraldShowAndFlyIdle(benchmark::State& state) {
    engine::App app;
    Frames frames;
    auto& w = app.world();
    w.resource_mut<engine::Time>()->set_source(frames.clock.source());
    app.init_state<AppState>(AppState::InGame);
    app.add_message<client::net::GameEvent>();
    app.insert_resource(client::net::MatchInfo{});
    app.insert_resource(hud::conquest::Herald{});
    w.spawn(render::Window{1600, 900});
    app.add_systems(engine::OnEnter(AppState::InGame), ENGINE_SYSTEM(hud::conquest::build));
    app.add_systems(engine::Update, engine::group(ENGINE_SYSTEM(hud::conquest::show),
                                                  ENGINE_SYSTEM(hud::conquest::fly))
                                        .chain());
    for (int i = 0; i < 3; ++i) frames.step(app);
    for (auto _ : state) frames.step(app);
}
BENCHMARK(HeraldShowAndFlyIdle)->Unit(benchmark::kMicrosecond);

// 500 units of the seat and others, the first 200 picked, of five kinds.
client::battle::scene::Scene picked_scene(client::battle::units::Selection& selection) {
    auto s = scene_of(500, 250);
    const auto& names = battle_test::game().kinds.names();
    for (std::size_t i = 0; i < s.units.size(); ++i) {
        s.units[i].view.kind = static_cast<std::uint16_t>((i % 5) * 7 % names.size());
        s.units[i].view.hp = s.units[i].view.max_hp = 80;
        if (i < 200) selection.picked.insert(s.units[i].id);
    }
    return s;
}

// The app of the selection panel and the crown row, in the match.
struct PanelApp {
    engine::App app;
    Frames frames;
    enum class Systems { none, panel, crowns };
    explicit PanelApp(Systems systems, bool tower = false) {
        auto& w = app.world();
        w.resource_mut<engine::Time>()->set_source(frames.clock.source());
        app.init_state<AppState>(AppState::InGame);
        app.insert_resource(battle_test::game());
        client::battle::units::Selection selection;
        auto scene = picked_scene(selection);
        if (tower) {
            // An own standing tower, selected, with no crown: the offers show.
            protocol::frame::StructureView t;
            t.owner = 0;
            scene.structures.push_back(sim::ids::StructureId{1}, t);
            selection.building = sim::ids::StructureId{1};
        }
        app.insert_resource(std::move(scene));
        app.insert_resource(selection);
        app.insert_resource(hud::selection::Focus{});
        app.insert_resource(client::net::MatchInfo{});
        app.insert_resource(hud::ShopOpen{});
        app.insert_resource(hud::Inspected{});
        app.insert_resource(client::theme::chisel::Chisels{});
        app.insert_resource(hud::icon::Icons{});
        app.insert_resource(engine::Assets<hud::icon::IconMaterial>{});
        app.add_systems(engine::OnEnter(AppState::InGame), ENGINE_SYSTEM(hud::selection::build));
        if (systems == Systems::crowns) app.add_systems(engine::Update, ENGINE_SYSTEM(hud::crowns::slots));
        if (systems == Systems::panel)
            app.add_systems(engine::Update, engine::group(ENGINE_SYSTEM(hud::selection::refresh),
                                                          ENGINE_SYSTEM(hud::selection::types)));
        for (int i = 0; i < 3; ++i) frames.step(app);
    }
};

void EmptyFrameBaseline(benchmark::State& state) {
    PanelApp p(PanelApp::Systems::none);
    for (auto _ : state) p.frames.step(p.app);
}
BENCHMARK(EmptyFrameBaseline)->Unit(benchmark::kMicrosecond);

void SelectionRefreshAndTypesSteady(benchmark::State& state) {
    PanelApp p(PanelApp::Systems::panel);
    for (auto _ : state) p.frames.step(p.app);
}
BENCHMARK(SelectionRefreshAndTypesSteady)->Unit(benchmark::kMicrosecond);

void CrownSlotsSteady(benchmark::State& state) {
    PanelApp p(PanelApp::Systems::crowns, true);
    engine::Entity row;
    for (auto [e] : p.app.world().query<engine::Entity>().with<hud::crowns::CrownRow>()) row = e;
    if (p.app.world().children(row).empty()) state.SkipWithError("no offers");
    for (auto _ : state) p.frames.step(p.app);
}
BENCHMARK(CrownSlotsSteady)->Unit(benchmark::kMicrosecond);

// The system called directly on the world: the key is unchanged, so only
// the subject is chosen again.
void PortraitShowUnchanged(benchmark::State& state) {
    PanelApp p(PanelApp::Systems::none);
    auto& w = p.app.world();
    client::art::Art art;
    client::art::GltfStore gltfs;
    const auto model = gltfs.add(render::gltf::Gltf{{render::gltf::Scene{}}});
    for (const auto& name : battle_test::game().kinds.names())
        if (const auto* def = battle_test::game().world->unit_def(name)) {
            if (def->art) art.models[*def->art].gltf = model;
            if (auto n = client::art::model_name(def->faction, def->model)) art.models[*n].gltf = model;
        }
    p.app.insert_resource(std::move(art));
    p.app.insert_resource(std::move(gltfs));
    p.app.insert_resource(hud::portrait::Portrait{});
    hud::portrait::show(w);
    if (!w.resource<hud::portrait::Portrait>().shown) state.SkipWithError("no subject");
    for (auto _ : state) hud::portrait::show(w);
}
BENCHMARK(PortraitShowUnchanged)->Unit(benchmark::kMicrosecond);

// A body of 30 visible parts of 100 vertices each, measured once per round.
void PortraitFitModelParts(benchmark::State& state) {
    engine::World w;
    const engine::Entity body = w.spawn(hud::portrait::PortraitBody{});
    for (int i = 0; i < 30; ++i) {
        const engine::Entity part = w.spawn(render::Aabb{{float(i % 5), float(i / 5), 0}, {0.3f, 0.4f, 0.2f}},
                                            engine::GlobalTransform::from({{0, 0, -2600}}),
                                            render::InheritedVisibility{true});
        w.set_parent(part, body);
    }
    for (auto _ : state) {
        w.insert(body, hud::portrait::Unfitted{2});
        hud::portrait::fit(w);
    }
}
BENCHMARK(PortraitFitModelParts)->Unit(benchmark::kMicrosecond);

// The power bar, the cursor and the notice: the first hero holding its
// first power and three cards' powers in the 500-unit scene, two of them
// cooling.
client::battle::scene::Scene powers_scene() {
    auto s = scene_of(500, 150);
    const auto& [key, hero] = *battle_test::game().world->data().heroes.begin();
    auto& me = s.frame->own;
    me.hero = key;
    me.powers[hero.starter] = 0;
    for (std::size_t i = 0; i < 3 && i < hero.cards.size(); ++i) {
        me.cards.push_back(hero.cards[i].power);
        me.powers[hero.cards[i].power] = i % 2 ? 0 : 900;
    }
    return s;
}

void AbilitiesEntries(benchmark::State& state) {
    const auto scene = powers_scene();
    const auto& game = battle_test::game();
    for (auto _ : state) benchmark::DoNotOptimize(hud::abilities::abilities(&scene.frame->own, scene.time, game));
}
BENCHMARK(AbilitiesEntries)->Unit(benchmark::kMicrosecond);

struct BarApp {
    engine::App app;
    Frames frames;
    explicit BarApp(bool bar, bool cursor, bool notice) {
        auto& w = app.world();
        w.resource_mut<engine::Time>()->set_source(frames.clock.source());
        app.init_state<AppState>(AppState::InGame);
        app.insert_resource(battle_test::game());
        app.insert_resource(powers_scene());
        app.insert_resource(client::theme::chisel::Chisels{});
        app.insert_resource(client::keymap::Keymap::standard());
        app.insert_resource(engine::Input<engine::Key>{});
        app.insert_resource(engine::Assets<hud::icon::IconMaterial>{});
        app.insert_resource(engine::Assets<render::Image>{});
        app.insert_resource(hud::icon::Icons{});
        app.insert_resource(hud::notice::Notice{});
        app.add_message<hud::notice::Denied>();
        client::battle::orders::Pointer pointer;
        pointer.mode = client::battle::orders::Mode::cast(w.resource<client::battle::scene::Scene>().frame->own.cards[0]);
        app.insert_resource(pointer);
        w.spawn(render::Window{1600, 900}, render::PrimaryWindow{});
        if (bar) {
            app.add_systems(engine::OnEnter(AppState::InGame), ENGINE_SYSTEM(hud::abilities::build));
            app.add_systems(engine::Update, ENGINE_SYSTEM(hud::abilities::refresh));
        }
        if (cursor) {
            app.add_systems(engine::Startup, ENGINE_SYSTEM(hud::cursor::prepare));
            app.add_systems(engine::Update, ENGINE_SYSTEM(hud::cursor::apply));
        }
        if (notice) {
            app.add_systems(engine::OnEnter(AppState::InGame), ENGINE_SYSTEM(hud::notice::build));
            app.add_systems(engine::Update, ENGINE_SYSTEM(hud::notice::show));
        }
        for (int i = 0; i < 3; ++i) frames.step(app);
    }
};

// Each of the three below is one frame of an app running only that system;
// PowerBarAppBaseline is the same app without it.
void AbilitiesRefreshSteady(benchmark::State& state) {
    BarApp b(true, false, false);
    for (auto _ : state) b.frames.step(b.app);
}
BENCHMARK(AbilitiesRefreshSteady)->Unit(benchmark::kMicrosecond);

void CursorApplySteady(benchmark::State& state) {
    BarApp b(false, true, false);
    for (auto _ : state) b.frames.step(b.app);
}
BENCHMARK(CursorApplySteady)->Unit(benchmark::kMicrosecond);

void NoticeShowIdle(benchmark::State& state) {
    BarApp b(false, false, true);
    for (auto _ : state) b.frames.step(b.app);
}
BENCHMARK(NoticeShowIdle)->Unit(benchmark::kMicrosecond);

void PowerBarAppBaseline(benchmark::State& state) {
    BarApp b(false, false, false);
    for (auto _ : state) b.frames.step(b.app);
}
BENCHMARK(PowerBarAppBaseline)->Unit(benchmark::kMicrosecond);

}  // namespace

// --- The minimap, the off-screen alarms and the small panels, on the
// default map with 300 units (120 the local seat's) and 60 structures.
namespace {

client::battle::scene::Scene watched_scene() {
    auto s = scene_of(300, 120);
    for (std::size_t i = 0; i < s.units.size(); ++i) {
        s.units[i].pos = {20.0f + float(i % 30) * 6.0f, 20.0f + float(i / 30) * 18.0f};
        s.units[i].view.hp = s.units[i].view.max_hp = 80;
        s.units[i].view.posture = protocol::frame::Posture{};
    }
    std::vector<std::pair<sim::ids::StructureId, protocol::frame::StructureView>> built;
    for (std::uint32_t i = 0; i < 60; ++i) {
        protocol::frame::StructureView v;
        v.owner = std::uint8_t(i % 4);
        v.pos = protocol::frame::Pos::from_vec2({10.0f + float(i % 10) * 20.0f, 15.0f + float(i / 10) * 35.0f});
        v.visible = i % 3 != 0;
        v.hp = v.max_hp = 1000;
        built.emplace_back(sim::ids::StructureId{i + 1}, v);
    }
    s.structures = protocol::frame::StructureMap::from_entries(std::move(built));
    return s;
}

struct MinimapBench {
    hud::minimap::Minimap m;
    engine::Assets<render::Image> images;
    client::battle::scene::Scene scene = watched_scene();
    client::view::ViewRotation rotation;
    client::battle::camera::RtsCamera camera;
    MinimapBench() {
        m.span = hud::minimap::Span::of(battle_test::game());
        m.ground = hud::minimap::base_picture(std::nullopt, m.span);
        m.image = images.add(render::Image{});
        m.mark({10, 0, 10}, 0.0f);
        m.ping({-40, 0, 30}, 0.0f, hud::alarms::army_colour);
    }
    hud::minimap::Picture picture(float now) { return {scene, 0, rotation, &camera, now}; }
};

// A unit moves a metre between repaints: every repaint uploads.
void MinimapRepaintMoving(benchmark::State& state) {
    MinimapBench b;
    std::int64_t uploads = 0, n = 0;
    for (auto _ : state) {
        b.scene.units[0].pos.x = 20.0f + float(n++ % 2);
        uploads += hud::minimap::repaint(b.m, b.images, b.picture(1.0f));
    }
    state.counters["uploads_per_repaint"] = benchmark::Counter(double(uploads) / double(n));
}
BENCHMARK(MinimapRepaintMoving)->Unit(benchmark::kMicrosecond);

// Nothing moves: the painting runs, the upload does not.
void MinimapRepaintSteady(benchmark::State& state) {
    MinimapBench b;
    hud::minimap::repaint(b.m, b.images, b.picture(1.0f));
    std::int64_t uploads = 0, n = 0;
    for (auto _ : state) {
        ++n;
        uploads += hud::minimap::repaint(b.m, b.images, b.picture(1.0f));
    }
    state.counters["uploads_per_repaint"] = benchmark::Counter(double(uploads) / double(n));
}
BENCHMARK(MinimapRepaintSteady)->Unit(benchmark::kMicrosecond);

// The build's picture work: the terrain picture's copy into the base and
// the image made from it.
void MinimapBuildPicture(benchmark::State& state) {
    const auto span = hud::minimap::Span::of(battle_test::game());
    render::Image terrain;
    terrain.width = terrain.height = span.pixels;
    terrain.levels = {std::vector<std::uint8_t>(span.bytes(), 90)};
    engine::Assets<render::Image> images;
    for (auto _ : state) {
        auto ground = hud::minimap::base_picture(terrain, span);
        render::Image img;
        img.width = img.height = span.pixels;
        img.levels = {ground};
        benchmark::DoNotOptimize(images.add(std::move(img)));
    }
}
BENCHMARK(MinimapBuildPicture)->Unit(benchmark::kMicrosecond);

// A quiet frame of the watcher: every own unit and structure compared, no
// hit.
void AlarmsWatchQuiet(benchmark::State& state) {
    MinimapBench b;
    hud::alarms::Watch watch;
    float now = 0;
    hud::alarms::compare(watch, {b.scene, 0, b.rotation, b.camera, now});
    for (auto _ : state) {
        now += 0.016f;
        benchmark::DoNotOptimize(hud::alarms::compare(watch, {b.scene, 0, b.rotation, b.camera, now}));
    }
}
BENCHMARK(AlarmsWatchQuiet)->Unit(benchmark::kMicrosecond);

// Counts the writes the panels made in a frame.
struct PanelWrites {
    std::int64_t count = 0;
};
void count_panel_writes(engine::Query<engine::Entity, engine::Changed<ui::Node>> nodes,
                        engine::Query<engine::Entity, engine::Changed<ui::text::Text>> texts,
                        engine::Query<engine::Entity, engine::Changed<ui::text::TextColor>> colours,
                        engine::ResMut<PanelWrites> writes) {
    for ([[maybe_unused]] auto [e] : nodes) ++writes->count;
    for ([[maybe_unused]] auto [e] : texts) ++writes->count;
    for ([[maybe_unused]] auto [e] : colours) ++writes->count;
}

// The banner, the feed, the posture bar (two units picked) and the debug
// overlay (off) in a steady frame: the scene's time stands still.
void PanelsSteadyFrame(benchmark::State& state) {
    engine::App app;
    Frames frames;
    auto& w = app.world();
    w.resource_mut<engine::Time>()->set_source(frames.clock.source());
    app.init_state<AppState>(AppState::Menu);
    app.add_message<client::net::GameEvent>();
    app.insert_resource(battle_test::game());
    app.insert_resource(watched_scene());
    client::battle::units::Selection selection;
    selection.picked = {sim::ids::UnitId{1}, sim::ids::UnitId{2}};
    app.insert_resource(selection);
    app.insert_resource(client::net::MatchInfo{});
    app.insert_resource(client::theme::chisel::Chisels{});
    app.insert_resource(hud::panels::Alerts{});
    app.insert_resource(hud::DebugOverlay{});
    app.insert_resource(PanelWrites{});
    w.spawn(client::battle::camera::RtsCamera{});
    ui::Node bar;
    bar.display = ui::Display::none;
    w.spawn(bar, hud::HudList::Posture, hud::Signature{});
    app.add_systems(engine::OnEnter(AppState::InGame), ENGINE_SYSTEM(hud::panels::build));
    app.add_systems(engine::Update, engine::group(ENGINE_SYSTEM(hud::panels::alerts), ENGINE_SYSTEM(hud::panels::banner),
                                                  ENGINE_SYSTEM(hud::panels::posture), ENGINE_SYSTEM(hud::panels::debug)));
    app.add_systems(engine::PostUpdate, ENGINE_SYSTEM(count_panel_writes));
    w.resource_mut<engine::NextState<AppState>>()->set(AppState::InGame);
    for (int i = 0; i < 4; ++i) frames.step(app);
    w.resource_mut<PanelWrites>()->count = 0;
    std::int64_t n = 0;
    for (auto _ : state) frames.step(app), ++n;
    state.counters["writes_per_frame"] = benchmark::Counter(double(w.resource<PanelWrites>().count) / double(n));
}
BENCHMARK(PanelsSteadyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
