// The battle HUD's shop, chooser and tale: the shop's refresh with the
// armory open in a steady frame (the signature built and compared, no
// rebuild), its progress with two researches running, the chooser's and
// the tale's refresh in a steady frame, and a rebuild of the chooser with
// two hero cards, their stages included. Each app's frame without the
// measured system is its baseline. Part of hud_bench, compiled apart.
#include <benchmark/benchmark.h>

#include "battle_helpers.h"
#include "scene.h"
#include "client/art/art.h"
#include "client/hud/levelup/levelup.h"
#include "client/hud/shop/shop.h"
#include "client/hud/tale/tale.h"
#include "client/screens/cards/stage.h"
#include "client/states/app_state.h"
#include "engine/engine.h"

namespace {

namespace hud = client::hud;
using client::states::AppState;
using hud_bench::Frames;

// Whether a system of the app runs this frame.
struct Gate {
    bool on = true;
};
engine::Condition gated() {
    return engine::Condition([](engine::OptRes<Gate> g) { return !g || g->on; }, "gate open");
}

sim::state::Research running(std::string line, std::uint32_t tier, std::uint64_t started, std::uint64_t done_at) {
    sim::state::Research r;
    r.line = std::move(line);
    r.tier = tier;
    r.started = started;
    r.done_at = done_at;
    return r;
}

// The armory of the shipped game open over a frame of the local seat; two
// lines researching when `researches`.
struct ShopBench {
    engine::App app;
    Frames frames;
    ShopBench(bool refresh, bool progress, bool researches) {
        auto& w = app.world();
        w.resource_mut<engine::Time>()->set_source(frames.clock.source());
        app.init_state<AppState>(AppState::InGame);
        app.insert_resource(battle_test::game());
        sim::state::PlayerState me;
        me.gold = 250;
        me.level = 2;
        me.upgrades["armory.armor"] = 1;
        if (researches) {
            me.research["armory.armor"] = running("armor", 2, 0, 600);
            me.research["armory.weapons"] = running("weapons", 1, 0, 900);
        }
        client::battle::scene::Scene scene;
        protocol::frame::Frame f;
        f.tick = 100;
        f.own = me;
        scene.frame = f;
        scene.time = 100;
        app.insert_resource(std::move(scene));
        app.insert_resource(hud::ShopOpen{sim::state::Shop::Armory});
        app.insert_resource(client::theme::chisel::Chisels{});
        app.insert_resource(hud::icon::Icons{});
        app.insert_resource(engine::Assets<hud::icon::IconMaterial>{});
        app.insert_resource(Gate{});
        app.add_systems(engine::OnEnter(AppState::InGame), ENGINE_SYSTEM(hud::shop::build));
        // The rows are built once in every variant; the gate then keeps the
        // refresh off where only progress is measured.
        app.add_systems(engine::Update, ENGINE_SYSTEM(hud::shop::refresh).run_if(gated()));
        if (progress) app.add_systems(engine::Update, ENGINE_SYSTEM(hud::shop::progress));
        for (int i = 0; i < 3; ++i) frames.step(app);
        w.resource_mut<Gate>()->on = refresh;
    }
    std::size_t rows() {
        for (auto [e] : app.world().query<engine::Entity>().with<hud::shop::ShopModal>())
            return app.world().children(app.world().children(e).front()).size();
        return 0;
    }
};

void ShopFrameBaseline(benchmark::State& state) {
    ShopBench b(false, false, true);
    for (auto _ : state) b.frames.step(b.app);
}
BENCHMARK(ShopFrameBaseline)->Unit(benchmark::kMicrosecond);

void ShopRefreshArmorySteady(benchmark::State& state) {
    ShopBench b(true, false, false);
    if (b.rows() != 6) state.SkipWithError("the armory's rows were not built");
    engine::Entity first;
    for (auto [e] : b.app.world().query<engine::Entity>().with<hud::shop::ShopGold>()) first = e;
    for (auto _ : state) b.frames.step(b.app);
    for (auto [e] : b.app.world().query<engine::Entity>().with<hud::shop::ShopGold>())
        if (e != first) state.SkipWithError("a steady frame rebuilt the rows");
}
BENCHMARK(ShopRefreshArmorySteady)->Unit(benchmark::kMicrosecond);

// Play advancing a third of a tick a frame, as at 20 ticks a second.
void ShopProgressTwoResearches(benchmark::State& state) {
    ShopBench b(false, true, true);
    auto& w = b.app.world();
    std::size_t sweeps = 0;
    for ([[maybe_unused]] auto [e] : w.query<engine::Entity>().with<hud::shop::Sweep>()) ++sweeps;
    if (sweeps != 2) state.SkipWithError("no two researching tiers");
    for (auto _ : state) {
        w.resource_mut<client::battle::scene::Scene>()->time += 1.0 / 3.0;
        b.frames.step(b.app);
    }
}
BENCHMARK(ShopProgressTwoResearches)->Unit(benchmark::kMicrosecond);

// The chooser's holder and the tale's root over a frame of the first
// shipped hero with a level-2 choice open (chooser) or two cards chosen
// and the tale open (tale).
struct CardsBench {
    engine::App app;
    Frames frames;
    explicit CardsBench(bool chooser, bool tale, bool stages = false) {
        auto& w = app.world();
        w.resource_mut<engine::Time>()->set_source(frames.clock.source());
        app.init_state<AppState>(AppState::InGame);
        const auto& game = battle_test::game();
        app.insert_resource(game);
        const auto& hero = *game.world->data().heroes.begin();
        sim::state::PlayerState me;
        me.hero = hero.first;
        me.level = 3;
        if (chooser) me.pending = 2;
        for (const auto& c : hero.second.cards)
            if (c.level <= 3 && c.path == data::model::progression::Path::Light) me.cards.push_back(c.power);
        client::battle::scene::Scene scene;
        protocol::frame::Frame f;
        f.own = me;
        scene.frame = f;
        app.insert_resource(std::move(scene));
        app.insert_resource(client::theme::chisel::Chisels{});
        app.insert_resource(hud::icon::Icons{});
        app.insert_resource(engine::Assets<hud::icon::IconMaterial>{});
        app.insert_resource(engine::Assets<::render::Image>{});
        app.insert_resource(hud::tale::TaleOpen{tale});
        ui::Node hidden;
        hidden.display = ui::Display::none;
        w.spawn(hidden, hud::HudList::Paths, hud::Signature{});
        app.add_systems(engine::OnEnter(AppState::InGame), ENGINE_SYSTEM(hud::tale::build));
        if (chooser) app.add_systems(engine::Update, ENGINE_SYSTEM(hud::levelup::refresh));
        if (tale) app.add_systems(engine::Update, ENGINE_SYSTEM(hud::tale::refresh));
        if (stages) {
            // Every model of the data as one empty scene, so each card is staged.
            client::art::Art art;
            client::art::GltfStore gltfs;
            const auto model = gltfs.add(::render::gltf::Gltf{{::render::gltf::Scene{}}});
            for (const auto& name : game.kinds.names())
                if (const auto* def = game.world->unit_def(name)) {
                    if (def->art) art.models[*def->art].gltf = model;
                    if (auto n = client::art::model_name(def->faction, def->model)) art.models[*n].gltf = model;
                }
            app.insert_resource(std::move(art));
            app.insert_resource(std::move(gltfs));
            app.insert_resource(client::screens::cards::Stages{});
            app.add_systems(engine::Update, ENGINE_SYSTEM(client::screens::cards::stage));
            app.add_systems(engine::Update, ENGINE_SYSTEM(client::screens::cards::unstage));
        }
        for (int i = 0; i < 3; ++i) frames.step(app);
    }
    std::uint32_t* pending() { return &*app.world().resource_mut<client::battle::scene::Scene>()->frame->own.pending; }
};

void CardsFrameBaseline(benchmark::State& state) {
    CardsBench b(false, false);
    for (auto _ : state) b.frames.step(b.app);
}
BENCHMARK(CardsFrameBaseline)->Unit(benchmark::kMicrosecond);

void LevelupRefreshSteady(benchmark::State& state) {
    CardsBench b(true, false);
    for (auto _ : state) b.frames.step(b.app);
}
BENCHMARK(LevelupRefreshSteady)->Unit(benchmark::kMicrosecond);

void TaleRefreshSteady(benchmark::State& state) {
    CardsBench b(false, true);
    for (auto _ : state) b.frames.step(b.app);
}
BENCHMARK(TaleRefreshSteady)->Unit(benchmark::kMicrosecond);

// Each round the pending level moves between 2 and 3: the chooser is taken
// down and built again with two hero cards, and their stages follow.
void LevelupRebuildTwoCards(benchmark::State& state) {
    CardsBench b(true, false, true);
    const auto& stages = b.app.world().resource<client::screens::cards::Stages>();
    std::size_t staged = 0;
    for (auto _ : state) {
        std::uint32_t* level = b.pending();
        *level = *level == 2 ? 3 : 2;
        b.frames.step(b.app);
        b.frames.step(b.app);
        staged = stages.stages.size();
    }
    state.counters["stages"] = static_cast<double>(staged);
}
BENCHMARK(LevelupRebuildTwoCards)->Unit(benchmark::kMicrosecond);

}  // namespace
