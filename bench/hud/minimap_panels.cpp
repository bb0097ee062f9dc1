// The battle HUD's minimap (its repaint, moving and steady, and the build
// of its picture), the off-screen watcher and the small panels' quiet frame;
// part of hud_bench, compiled apart from hud_bench.cpp.
#include <benchmark/benchmark.h>

#include "battle_helpers.h"
#include "scene.h"
// The battle headers first: the panels' debug overlay declares
// `client::render`, which would shadow the renderer they name as `render::`.
#include "client/hud/alarms/watch.h"
#include "client/hud/minimap/minimap.h"
#include "client/hud/panels/panels.h"
#include "client/states/app_state.h"
#include "engine/engine.h"
// Last: it declares `client::render`.
#include "client/hud/panels/debug.h"

namespace {

namespace hud = client::hud;
using client::states::AppState;
using hud_bench::Frames;
using hud_bench::scene_of;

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
