// The battle HUD's steady costs over a scene of 500 units, 150 of them the
// local seat's: the top bar's refresh in a quiet frame, the housing count
// against the number of units, and the herald's two systems with nothing
// to show; the selection panel with 200 picked units of 5 kinds, the crown
// row over an own tower, the portrait with an unchanged subject, and the
// measuring of a 3,000-vertex model's parts. An empty frame of the same
// app is the baseline the per-frame figures stand on. The minimap, the
// off-screen watcher and the small panels are in hud/minimap_panels.cpp,
// compiled apart (one file of both took longest of the whole build).
#include <benchmark/benchmark.h>

#include <chrono>

#include "battle_helpers.h"
#include "hud/scene.h"
// The battle headers first: the top bar's profile declares `client::render`,
// which would shadow the renderer they name as `render::`.
#include "client/hud/abilities/bar.h"
#include "client/hud/cursor/cursor.h"
#include "client/hud/notice/notice.h"
#include "client/hud/crowns/crowns.h"
#include "client/hud/portrait/portrait.h"
#include "client/hud/selection/panel.h"
#include "client/hud/conquest/conquest.h"
#include "client/hud/topbar/topbar.h"
#include "client/states/app_state.h"
#include "engine/engine.h"

namespace {

namespace hud = client::hud;
using client::states::AppState;

using hud_bench::Frames;
using hud_bench::scene_of;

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

namespace hud_bench {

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

}  // namespace hud_bench
