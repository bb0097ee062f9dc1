// One frame of the loading veil's measure and bars over the placeholder
// pack's handles: every unit model and prop of the art library and every
// asset-pack model requested of the kit, all loaded. The first case has
// every handle remembered as settled; the second forgets half of them each
// frame, so that the frame asks the asset server about those again, as
// while half the pack is still loading. Goal: under 0.1 ms a frame.
//
// The almanac on the shipped game: building its book (goal under 2 ms),
// one shelf for a search of three words, which runs at each keystroke
// (goal under 0.1 ms), and the nodes of the largest hero page (goal under
// 3 ms), with the frame that first lays them out reported beside.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "battle_helpers.h"
#include "client/art/art.h"
#include "client/art/dress.h"
#include "client/kit/plugin.h"
#include "client/load_game.h"
#include "client/screens/almanac/book/book.h"
#include "client/screens/almanac/entry/entry.h"
#include "client/theme/plugin.h"
#include "client/windowless.h"
#include "client/screens/loading/loading.h"
#include "engine/engine.h"

namespace {

using namespace std::chrono_literals;
namespace loading = client::screens::loading;

// The constructor does all the loading, and `ready` turns true only on its last line. It stays
// false when the manifest is missing or the wait runs out, so callers must check it before they
// read the app's resources.
struct Pack {
    engine::App app;
    bool ready = false;
    Pack() {
        const std::filesystem::path root = VARNHOLT_ART_PACK;
        if (!std::filesystem::exists(root / "manifest.txt")) return;
        app.add_plugin(engine::AssetPlugin(root));
        app.insert_resource(client::art::ArtRoot{root});
        app.add_plugin(client::art::ArtPlugin{});
        battle_test::battle_app(app, 0);
        app.add_plugin(client::kit::KitPlugin{});
        app.update();
        auto& w = app.world();
        // The stem is the name asked for, so `knight.glb` is requested as `knight`; files with
        // other extensions are passed over. The requests go in before the wait below, so that it
        // covers these loads too.
        for (const auto& entry : std::filesystem::directory_iterator(root / "moba" / "models"))
            if (entry.path().extension() == ".glb")
                w.resource_mut<client::kit::Kit>()->request(entry.path().stem().string(),
                                                            w.resource_mut<engine::AssetServer>().get());
        // Loading advances between calls to `update`, so the loop sleeps briefly and then runs
        // another frame. Both conditions must hold to leave it: nothing still loading in the
        // server, and the art library settled. After 120 seconds the constructor gives up with
        // `ready` still false.
        const auto end = std::chrono::steady_clock::now() + 120s;
        while (w.resource<engine::AssetServer>().counts().loading > 0 ||
               !w.resource<client::art::Art>().settled(w.resource<engine::AssetServer>())) {
            if (std::chrono::steady_clock::now() > end) return;
            std::this_thread::sleep_for(5ms);
            app.update();
        }
        // The veil's bars.
        client::net::MatchInfo info;
        info.lineup = {{0, "a", std::nullopt, false}, {1, "b", std::nullopt, true}, {2, "c", std::nullopt, true},
                       {3, "d", std::nullopt, true}};
        w.insert_resource(info);
        w.insert_resource(loading::LoadProgress{});
        // One bar and one percent text for each seat of the lineup, so that the `bars` system has
        // entities to work on in the timed loop.
        for (std::uint8_t s = 0; s < 4; ++s) {
            w.spawn(ui::Node{}, loading::SeatBar{s});
            w.spawn(ui::text::Text{"0%"}, loading::SeatPercent{s});
        }
        ready = true;
    }
};

// Built on the first call and shared by both loading cases, so the pack is loaded once and outside
// the timed loops. A failed build is kept as well, and the second case then skips without waiting
// again.
Pack& pack() {
    static Pack p;
    return p;
}

void frame(benchmark::State& state, bool half_loading) {
    Pack& p = pack();
    if (!p.ready) {
        state.SkipWithError("no placeholder art pack (build art_pack)");
        return;
    }
    auto& w = p.app.world();
    const auto& art = w.resource<client::art::Art>();
    const auto& gltfs = w.resource<client::art::GltfStore>();
    const auto& kit = w.resource<client::kit::Kit>();
    const auto& server = w.resource<engine::AssetServer>();
    loading::SettledHandles all;
    // An untimed call that fills `all` with the settled handles, so the first timed frame already
    // finds them remembered.
    loading::readiness(art, gltfs, kit, true, &server, nullptr, true, true, 3, 0, all);
    loading::SettledHandles half;
    std::size_t i = 0;
    // Keeps the ids at even positions, rounding up: of five ids, those at 0, 2 and 4 stay.
    for (engine::AssetId id : all.ids)
        if (i++ % 2 == 0) half.ids.insert(id);
    engine::SystemConfig bars = ENGINE_SYSTEM(client::screens::loading::bars);
    engine::SystemState bars_state;
    loading::LoadProgress progress;
    float now = 0;
    for (auto _ : state) {
        loading::SettledHandles forgetful;
        // The comma expression copies `half` into this iteration's own set and then yields that
        // set. A set kept across iterations would remember the handles after one frame and the
        // case would turn into the settled one. The copy is part of the measured time. In the
        // settled case `all` is reused in place.
        loading::SettledHandles& memory = half_loading ? (forgetful = half, forgetful) : all;
        const auto r = loading::readiness(art, gltfs, kit, true, &server, nullptr, true, true, 3, 0, memory);
        // Simulated time moves 16 ms per iteration, about 60 frames a second, whatever the real
        // frame costs. `progress` carries over from one iteration to the next.
        now += 0.016f;
        loading::advance(progress, r, now, 0.016f);
        benchmark::DoNotOptimize(loading::report_due(progress));
        benchmark::DoNotOptimize(loading::lift_due(progress, true, false, false, 0.016f));
        // The system is called directly, outside any schedule, so its queued commands are applied
        // by hand on the next line, and their cost counts towards the frame.
        bars.system()->call(w, bars_state);
        bars_state.commands.apply(w);
    }
    state.counters["handles"] = static_cast<double>(art.models.size() + art.props.size());
    state.counters["kit_models"] = static_cast<double>(kit.models.size());
}

void BM_LoadingFrameAllSettled(benchmark::State& state) { frame(state, false); }
void BM_LoadingFrameHalfAsked(benchmark::State& state) { frame(state, true); }
BENCHMARK(BM_LoadingFrameAllSettled)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadingFrameHalfAsked)->Unit(benchmark::kMicrosecond);


// Loaded once, on first use. A failed load yields a default `Game`, which the callers recognise by
// its empty `world`.
const client::config::Game& shipped() {
    static const client::config::Game g = [] {
        auto loaded = client::load_game(std::filesystem::path(VARNHOLT_SOURCE_DIR) / "data", {});
        return loaded ? *std::move(loaded) : client::config::Game{};
    }();
    return g;
}

void BM_AlmanacBookBuild(benchmark::State& state) {
    const auto& game = shipped();
    if (!game.world) {
        state.SkipWithError("the shipped game did not load");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(client::screens::almanac::book::Book::build(game));
}
BENCHMARK(BM_AlmanacBookBuild)->Unit(benchmark::kMicrosecond);

void BM_AlmanacShelfThreeWords(benchmark::State& state) {
    namespace book = client::screens::almanac::book;
    // The book is built before the loop, so only the search is timed.
    const book::Book b = book::Book::build(shipped());
    std::size_t kept = 0;
    for (auto _ : state) {
        auto rows = b.shelf(book::Shelf::Units, std::nullopt, "Western ARCHER wk");
        kept = rows.size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = static_cast<double>(kept);
}
BENCHMARK(BM_AlmanacShelfThreeWords)->Unit(benchmark::kMicrosecond);

// Carries the arguments of `build_hero`, which as a system takes its inputs from the world; `once`
// replaces it before each run.
struct HeroTarget {
    engine::Entity parent;
    std::string hero;
};

void build_hero(engine::Commands commands, client::screens::almanac::blocks::Ink ink,
                client::screens::almanac::entry::Portraits portraits, engine::Res<HeroTarget> target) {
    client::screens::almanac::entry::body(commands, target->parent, ink, portraits,
                                          client::screens::almanac::book::EntryId::Hero(target->hero));
}

void BM_AlmanacLargestHeroPage(benchmark::State& state) {
    if (!shipped().world) {
        state.SkipWithError("the shipped game did not load");
        return;
    }
    engine::App app;
    client::build_windowless(app, shipped(), {}, {});
    app.update();
    engine::World& w = app.world();
    // The hero with the most cards and buffs.
    std::string largest;
    // A hero's size is its cards plus the buffs on them: five cards with three buffs in all count
    // 8. The strict comparison keeps the first hero found among equals.
    std::size_t most = 0;
    for (const auto& [key, hero] : shipped().world->data().heroes) {
        std::size_t size = hero.cards.size();
        for (const auto& card : hero.cards) size += card.buffs.size();
        if (size > most) most = size, largest = key;
    }
    const engine::SystemConfig build = ENGINE_SYSTEM(build_hero);
    // The resource must be in place before the system runs, since `build_hero` reads its parent
    // and hero from it. The root is returned so that the caller can count the page and remove it.
    auto once = [&] {
        const engine::Entity root = w.spawn(ui::Node{});
        w.insert_resource(HeroTarget{root, largest});
        (void)client::theme::run_once(w, build);
        return root;
    };
    std::size_t nodes = 0;
    for (auto _ : state) {
        const engine::Entity root = once();
        // Counting and removing the page are kept out of the measurement. The count walks the tree
        // with an explicit stack and includes the root, so a root with three childless children
        // gives 4. It has to finish before the root is despawned.
        state.PauseTiming();
        nodes = 0;
        std::vector<engine::Entity> todo{root};
        while (!todo.empty()) {
            const engine::Entity e = todo.back();
            todo.pop_back();
            ++nodes;
            if (const auto* c = w.get<engine::Children>(e)) todo.insert(todo.end(), c->entities.begin(), c->entities.end());
        }
        w.despawn(root);
        state.ResumeTiming();
    }
    // Beside it: a page built and laid out by one frame of the client.
    const auto start = std::chrono::steady_clock::now();
    // A single sample, not an average: it spans building one more page and the whole client frame
    // that follows, not the layout alone.
    once();
    app.update();
    state.counters["nodes"] = static_cast<double>(nodes);
    state.counters["with_first_frame_ms"] =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}
BENCHMARK(BM_AlmanacLargestHeroPage)->Unit(benchmark::kMicrosecond);

}  // namespace
