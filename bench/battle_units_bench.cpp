// The unit presentation per frame with 500 model bodies of the placeholder
// art pack, the aura shells of the third of them that are rallied and 540
// health bars (500 units and 40 towers): animation, corpses, shell
// strengths, bars and blade tips together, with nothing changing (goal:
// under 1 ms a frame) and with every unit moving and a tenth of them losing
// health (goal: under 2 ms); and the whole frame in which a research
// purchase rebuilds 200 bodies, with the frames until their shells are
// made; and the whole frame at rest. The counters tell the shells that
// exist and the shell looks made (shared by state, so they do not grow with
// the crowd).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "battle_helpers.h"
#include "client/art/art.h"
#include "client/art/dress.h"
#include "client/art/root.h"
#include "client/battle/auras/shells.h"
#include "client/battle/blades/blades.h"
#include "client/battle/healthbars/bars.h"
#include "client/battle/models/models.h"
#include "client/battle/scene/scene.h"
#include "client/battle/units/bodies.h"
#include "engine/state.h"

namespace {

using namespace std::chrono_literals;
namespace battle = client::battle;

enum class Bench { frame };

struct Field {
    engine::App app;
    engine::ManualSource clock;
    bool ready = false;
    std::uint16_t kind = 0;

    Field() {
        const std::filesystem::path root = VARNHOLT_ART_PACK;
        if (!std::filesystem::exists(root / "manifest.txt")) return;
        app.add_plugin(engine::AssetPlugin(root));
        app.insert_resource(client::art::ArtRoot{root});
        app.add_plugin(client::art::ArtPlugin{});
        battle_test::battle_app(app, 0);
        client::art::add_dressing(app);
        auto& w = app.world();
        w.resource_mut<engine::Time>()->set_source(clock.source());
        // The five systems measured, alone, in their order.
        app.add_systems(engine::OnEnter(Bench::frame),
                        engine::group(ENGINE_SYSTEM(battle::models::animate), ENGINE_SYSTEM(battle::models::corpses),
                                      ENGINE_SYSTEM(battle::auras::glow), ENGINE_SYSTEM(battle::healthbars::sync),
                                      ENGINE_SYSTEM(battle::blades::track))
                            .chain());
        app.update();
        const auto end = std::chrono::steady_clock::now() + 60s;
        while (!w.resource<client::art::Art>().settled(w.resource<engine::AssetServer>())) {
            if (std::chrono::steady_clock::now() > end) return;
            std::this_thread::sleep_for(5ms);
            step();
        }
        const auto& art = w.resource<client::art::Art>();
        kind = battle_test::kind_where([&](const auto& d) {
            const auto model = d.art ? d.art : client::art::model_name(d.faction, d.model);
            return !d.neutral && !d.riderless && model && art.models.count(*model) != 0;
        });
        battle_test::enter(app, client::states::AppState::InGame);
        fill(0);
        for (int i = 0; i < 8; ++i) step();
        ready = true;
    }

    void step() {
        clock.advance(16ms);
        app.update();
    }
    battle::scene::Scene& scene() { return app.world().resource_mut<battle::scene::Scene>().get(); }

    // 500 units of four seats on a grid and 40 damaged towers.
    void fill(std::uint32_t armour) {
        auto& sc = scene();
        const sim::Vec2 c = battle_test::game().world->map().centre;
        sc.frame = protocol::frame::Frame{};
        for (std::uint8_t s = 0; s < 4; ++s) {
            protocol::frame::PlayerView p;
            p.seat = s;
            if (armour) p.upgrades = protocol::FlatMap<std::string, std::uint32_t>::from_entries({{"armory.armor", armour}});
            sc.frame->players.push_back(p);
        }
        sc.units.clear();
        for (std::uint32_t i = 0; i < 500; ++i) {
            battle::scene::SceneUnit u;
            u.id = sim::ids::UnitId{i + 1};
            u.pos = {c.x - 50 + float(i % 25) * 4, c.y - 40 + float(i / 25) * 4};
            u.view = battle_test::unit_at(u.pos.x, u.pos.y, int(i % 4), kind);
            u.view.hp = u.view.max_hp = 100;
            u.view.rallied = i % 3 == 0;
            sc.units.push_back(u);
        }
        std::vector<protocol::frame::StructureMap::Entry> towers;
        for (std::uint32_t i = 0; i < 40; ++i) {
            protocol::frame::StructureView t;
            t.kind = sim::state::StructureKind::Tower;
            t.owner = std::uint8_t(i % 4);
            t.hp = 900;
            t.max_hp = 1000;
            t.pos = protocol::frame::Pos::from_vec2({c.x - 60 + float(i) * 3, c.y + 60});
            towers.push_back({sim::ids::StructureId{i + 1}, t});
        }
        sc.structures = protocol::frame::StructureMap::from_entries(towers);
    }

    void measured() {
        clock.advance(16ms);
        app.world().resource_mut<engine::Time>()->advance();
        app.run_schedule(engine::OnEnter(Bench::frame));
    }

    std::size_t count_shells() {
        std::size_t n = 0;
        for ([[maybe_unused]] auto [c] : app.world().query<const battle::auras::AuraCopy>()) ++n;
        return n;
    }
    std::size_t count_looks() { return app.world().resource<engine::Assets<battle::auras::AuraLook>>().size(); }
};

Field& field() {
    static Field f;
    return f;
}

bool skip(benchmark::State& state) {
    if (field().ready) return false;
    state.SkipWithError("the build wrote no art pack, or it did not load");
    return true;
}

void UnitPresentationSteady(benchmark::State& state) {
    if (skip(state)) return;
    auto& f = field();
    for (auto& u : f.scene().units) u.moving = false;
    for (int i = 0; i < 30; ++i) f.step();  // ramps settle, walks end
    for (auto _ : state) f.measured();
    state.counters["shells"] = double(f.count_shells());
    state.counters["looks"] = double(f.count_looks());
}
BENCHMARK(UnitPresentationSteady)->Unit(benchmark::kMillisecond);

// The whole frame at rest, transforms and every other system with it: what
// the shells, copies and rings that exist cost in entities.
void WholeFrameAtRest(benchmark::State& state) {
    if (skip(state)) return;
    auto& f = field();
    for (auto& u : f.scene().units) u.moving = false;
    for (int i = 0; i < 30; ++i) f.step();
    for (auto _ : state) f.step();
    state.counters["entities"] = double(f.app.world().entity_count());
    state.counters["shells"] = double(f.count_shells());
}
BENCHMARK(WholeFrameAtRest)->Unit(benchmark::kMillisecond);

void UnitPresentationMovingAndHit(benchmark::State& state) {
    if (skip(state)) return;
    auto& f = field();
    std::uint32_t frame = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++frame;
        for (auto& u : f.scene().units) {
            u.moving = true;
            u.step = {0.05f, 0};
            u.speed = 0.05f;
            u.pos.x += frame % 2 ? 0.05f : -0.05f;
            if (u.id.value % 10 == frame % 10) u.view.hp = std::uint16_t(u.view.hp > 1 ? u.view.hp - 1 : 100);
        }
        state.ResumeTiming();
        f.measured();
    }
}
BENCHMARK(UnitPresentationMovingAndHit)->Unit(benchmark::kMillisecond);

// The full frame in which seat 1's armour research rebuilds its bodies, and
// the three frames after it, the last of which makes their shells.
void ResearchRebuildsBodies(benchmark::State& state) {
    if (skip(state)) return;
    auto& f = field();
    std::uint32_t armour = 0;
    const std::size_t before = f.count_shells();
    double first_ms = 0;
    for (auto _ : state) {
        state.PauseTiming();
        armour = armour == 3 ? 6 : 3;
        // Seat 1 owns 200 of the units for this frame.
        auto& sc = f.scene();
        for (std::size_t i = 0; i < sc.units.size(); ++i)
            sc.units[i].view.owner = i < 200 ? sim::ids::Owner::of_seat(1) : sim::ids::Owner::of_seat(std::uint8_t(i % 2 ? 2 : 3));
        for (auto& p : sc.frame->players)
            if (p.seat == 1) p.upgrades = protocol::FlatMap<std::string, std::uint32_t>::from_entries({{"armory.armor", armour}});
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        f.step();
        first_ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        for (int i = 0; i < 3; ++i) f.step();
    }
    state.counters["purchase_frame_ms"] = first_ms / double(state.iterations());
    state.counters["shells_before"] = double(before);
    state.counters["shells_after"] = double(f.count_shells());
    state.counters["looks_after"] = double(f.count_looks());
}
BENCHMARK(ResearchRebuildsBodies)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
