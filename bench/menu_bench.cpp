// The menu's shell with its pages (front, modes, profile, store,
// collection, guide, credits, the social rail), in the windowless client on
// the mini data. Goals: building the shell on entering the menu under 15 ms
// on one core (the profile, store, collection, guide and credits pages with
// it under 10 ms); an idle frame of every menu system (pages, tabs, escape,
// the modes refresh and notice, the emblem and collection refreshes, the
// crystal with no search, scrolling without a wheel, the chisel hover and
// settle) under 0.1 ms, marking no node or material changed; a frame with a running
// search writes exactly one material. The results screen for the ledger
// of a 60-minute match (720 samples, four seats, 30 unit kinds, 20
// purchases, 40 moments): building its nodes under 10 ms, its first
// layout measured beside it. The settings form's refresh and section
// systems in a steady frame (16 options, 5 volumes, 23 key cells): under
// 50 us, marking nothing.
#include <benchmark/benchmark.h>

#include <set>
#include <stdexcept>

#include "client/ledger/ledger.h"
#include "client/load_game.h"
#include "client/net/match_info.h"
#include "client/screens/results/results.h"
#include "client/net/lobby_view.h"
#include "client/screens/account/emblem.h"
#include "client/screens/collection/collection.h"
#include "client/screens/controls/controls.h"
#include "client/screens/home/home.h"
#include "client/screens/modes/modes.h"
#include "client/screens/settings/form.h"
#include "client/states/app_state.h"
#include "client/theme/chisel/chisels.h"
#include "client/windowless.h"
#include "engine/engine.h"
#include "ui/ui.h"

namespace {

using namespace client::screens;

engine::App& client_app() {
    static engine::App* app = [] {
        auto game = client::load_game(std::filesystem::path(VARNHOLT_FIXTURES) / "mini", {});
        if (!game) throw std::runtime_error(game.error());
        auto* a = new engine::App;
        client::build_windowless(*a, std::move(*game), {}, {});
        for (int i = 0; i < 3; ++i) a->update();  // start-up, the menu built and laid out
        return a;
    }();
    return *app;
}

struct Step {
    engine::SystemConfig system;
    engine::SystemState state;
};

std::vector<Step> idle_steps() {
    std::vector<Step> s;
    s.push_back({ENGINE_SYSTEM(home::pages), {}});
    s.push_back({ENGINE_SYSTEM(home::tabs), {}});
    s.push_back({ENGINE_SYSTEM(home::escape), {}});
    s.push_back({ENGINE_SYSTEM(modes::refresh), {}});
    s.push_back({ENGINE_SYSTEM(modes::notice), {}});
    s.push_back({ENGINE_SYSTEM(account::refresh), {}});
    s.push_back({ENGINE_SYSTEM(collection::refresh), {}});
    s.push_back({ENGINE_SYSTEM(controls::search_fill), {}});
    s.push_back({ENGINE_SYSTEM(controls::scroll), {}});
    s.push_back({ENGINE_SYSTEM(client::theme::chisel::hover), {}});
    s.push_back({ENGINE_SYSTEM(client::theme::chisel::settle), {}});
    return s;
}

void run(engine::World& w, std::vector<Step>& steps) {
    w.advance_tick();
    for (Step& s : steps) engine::run_system(w, *s.system.system(), s.state);
}

std::size_t marked_since(engine::World& w, std::uint64_t tick) {
    std::size_t n = 0;
    n += engine::Query<engine::Entity, engine::Changed<ui::Node>>(w, tick, w.tick()).count();
    n += engine::Query<engine::Entity, engine::Changed<ui::text::TextColor>>(w, tick, w.tick()).count();
    n += engine::Query<engine::Entity, engine::Changed<ui::text::Text>>(w, tick, w.tick()).count();
    n += engine::Query<engine::Entity, engine::Changed<ui::BoxShadow>>(w, tick, w.tick()).count();
    n += engine::Query<engine::Entity, engine::Changed<ui::BackgroundGradient>>(w, tick, w.tick()).count();
    n += engine::Query<engine::Entity, engine::Changed<client::theme::chisel::Carved>>(w, tick, w.tick()).count();
    n += engine::Query<engine::Entity, engine::Changed<client::theme::chisel::ChiselNode>>(w, tick, w.tick()).count();
    n += engine::Query<engine::Entity, engine::Changed<client::hud::icon::IconNode>>(w, tick, w.tick()).count();
    n += engine::Query<engine::Entity, engine::Changed<controls::SearchCrystal>>(w, tick, w.tick()).count();
    return n;
}

std::size_t material_writes(engine::World& w) {
    std::size_t n = 0;
    for (const auto& e : w.resource_mut<engine::Assets<controls::XpBarMaterial>>()->take_events())
        if (e.kind == engine::AssetEventKind::modified) ++n;
    return n;
}

void BM_MenuBuild(benchmark::State& state) {
    engine::World& w = client_app().world();
    auto menu = ENGINE_SYSTEM(home::menu);
    using Despawn = engine::DespawnOnExit<client::states::AppState>;
    std::set<engine::Entity> kept;
    for (auto [e, d] : w.query<engine::Entity, const Despawn>()) kept.insert(e);
    std::size_t nodes = 0;
    for (auto _ : state) {
        engine::SystemState s;
        engine::run_system(w, *menu.system(), s);
        s.commands.apply(w);
        state.PauseTiming();
        // The shell just built goes again; the client's own stays.
        std::vector<engine::Entity> built;
        for (auto [e, d] : w.query<engine::Entity, const Despawn>())
            if (!kept.count(e)) built.push_back(e);
        nodes = w.query<const ui::Node>().count();
        for (engine::Entity e : built) w.despawn(e);
        state.ResumeTiming();
    }
    state.counters["nodes"] = static_cast<double>(nodes);
}
BENCHMARK(BM_MenuBuild)->Unit(benchmark::kMillisecond);

void BM_MenuIdleFrame(benchmark::State& state) {
    engine::App& app = client_app();
    engine::World& w = app.world();
    // The crystal comes to rest first.
    for (int i = 0; i < 3000; ++i) app.update();
    auto steps = idle_steps();
    run(w, steps);
    run(w, steps);
    material_writes(w);
    const std::uint64_t before = w.tick();
    for (auto _ : state) run(w, steps);
    state.counters["marked"] = static_cast<double>(marked_since(w, before));
    state.counters["material_writes"] = static_cast<double>(material_writes(w));
}
BENCHMARK(BM_MenuIdleFrame)->Unit(benchmark::kMicrosecond);

void BM_MenuSearchFrame(benchmark::State& state) {
    engine::App& app = client_app();
    engine::World& w = app.world();
    auto steps = idle_steps();
    run(w, steps);
    w.resource_mut<client::net::LobbyView>()->queued_since = w.resource<engine::Time>().now();
    app.update();  // what the steps above wrote is handed on first
    using Events = engine::Messages<engine::AssetEvent<controls::XpBarMaterial>>;
    std::uint64_t cursor = w.resource<Events>().next_sequence();
    std::size_t frames = 0, writes = 0;
    for (auto _ : state) {
        app.update();  // the clock moves, so the fill moves
        ++frames;
        engine::MessageReader<engine::AssetEvent<controls::XpBarMaterial>> read(&w.resource<Events>(), &cursor);
        while (const auto* e = read.next())
            if (e->kind == engine::AssetEventKind::modified) ++writes;
    }
    w.resource_mut<client::net::LobbyView>()->queued_since.reset();
    state.counters["material_writes_per_frame"] = static_cast<double>(writes) / static_cast<double>(frames);
}
BENCHMARK(BM_MenuSearchFrame)->Unit(benchmark::kMicrosecond);

void BM_SettingsSteadyFrame(benchmark::State& state) {
    engine::App& app = client_app();
    engine::World& w = app.world();
    std::vector<Step> steps;
    steps.push_back({ENGINE_SYSTEM(settings::refresh), {}});
    steps.push_back({ENGINE_SYSTEM(settings::sections), {}});
    run(w, steps);
    run(w, steps);
    const std::uint64_t before = w.tick();
    for (auto _ : state) run(w, steps);
    state.counters["options"] = static_cast<double>(w.query<const settings::Choice>().count());
    state.counters["key_cells"] = static_cast<double>(w.query<const settings::KeyCell>().count());
    state.counters["volumes"] = static_cast<double>(w.query<const settings::VolumeFill>().count());
    state.counters["marked"] = static_cast<double>(marked_since(w, before));
}
BENCHMARK(BM_SettingsSteadyFrame)->Unit(benchmark::kMicrosecond);

// A long match's tally and facts, as the results screen reads them.
void long_match(engine::World& w) {
    auto& info = *w.resource_mut<client::net::MatchInfo>();
    info.seat = 0;
    info.lineup = {{0, "Ada", "aldric", false}, {1, "Bot 2", "morvath", true}, {2, "Bot 3", "aldric", true},
                   {3, "Bot 4", "morvath", true}};
    info.outcome = client::net::Outcome::won_by(2);
    auto& l = *w.resource_mut<client::ledger::Ledger>();
    l = {};
    l.tick_rate = 20;
    l.started = 0;
    l.finished = 72000;
    for (std::uint32_t i = 0; i < 720; ++i) l.samples.push_back({i * 100, 20 + i % 90, 100.0f + i, 1 + i / 60});
    for (int k = 0; k < 30; ++k) l.spawned["kind_" + std::to_string(k)] = 3 + k;
    for (std::uint32_t i = 0; i < 20; ++i) l.bought.push_back({"armor", 2000 + i * 3000, 1 + i % 3, sim::state::Shop::Armory});
    for (std::uint8_t s = 0; s < 4; ++s) {
        for (std::uint32_t lv = 2; lv < 6; ++lv) l.levels[s].push_back({lv, 5000u * lv + s});
        l.cards[s] = {"firebrand", "firebrand"};
        l.level_now[s] = 5;
    }
    l.eliminated = {{1, 40000}, {3, 60000}};
}

void BM_ResultsShow(benchmark::State& state) {
    engine::App& app = client_app();
    engine::World& w = app.world();
    long_match(w);
    auto show = ENGINE_SYSTEM(client::screens::results::show);
    using Despawn = engine::DespawnOnExit<client::states::AppState>;
    std::set<engine::Entity> kept;
    for (auto [e, d] : w.query<engine::Entity, const Despawn>()) kept.insert(e);
    const bool layout = state.range(0) != 0;
    std::size_t nodes = 0;
    for (auto _ : state) {
        engine::SystemState s;
        engine::run_system(w, *show.system(), s);
        s.commands.apply(w);
        if (layout) app.update();  // the frame that lays the new screen out
        state.PauseTiming();
        std::vector<engine::Entity> built;
        for (auto [e, d] : w.query<engine::Entity, const Despawn>())
            if (!kept.count(e)) built.push_back(e);
        nodes = w.query<const ui::Node>().count();
        for (engine::Entity e : built) w.despawn(e);
        state.ResumeTiming();
    }
    state.counters["nodes"] = static_cast<double>(nodes);
}
// 0: the nodes built; 1: with the frame that lays them out.
BENCHMARK(BM_ResultsShow)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
