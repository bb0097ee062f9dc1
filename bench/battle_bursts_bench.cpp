// The scene's bursts on the CPU, without the emitters' own stepping:
// Detect, one frame of hit detection over 2000 units (200 hit, half of them
// in melee), 40 structures and 300 pending spawns; Events, 200 match events;
// Cast, 20 power casts planned in one frame; Idle, a frame of footsteps,
// fires and releases with nothing new. Goals: 0.3 ms, 0.1 ms, 0.1 ms, 20 us.
#include <benchmark/benchmark.h>

#include "battle_helpers.h"
#include "client/battle/particles/burn.h"
#include "client/battle/particles/detect.h"
#include "client/battle/particles/events.h"
#include "client/battle/spells/cast.h"

namespace {

using namespace battle_test;
namespace particles = client::battle::particles;
namespace spells = client::battle::spells;
using client::battle::scene::Scene;
using client::battle::scene::SceneUnit;

client::view::ViewRotation turn() {
    client::view::ViewRotation r;
    r.centre = game().world->map().centre;
    return r;
}

// The unit at index n has id n + 1, which Detect relies on when it lowers hp by index. Units stand
// 1 m apart in rows of 200, with 3 m between rows, and the four seats alternate along a row.
Scene crowd() {
    Scene s;
    const auto kind = kind_where([](const data::model::unit::UnitDef& d) {
        return d.stats.attacks.contains(data::model::unit::AttackMode::Melee);
    });
    for (std::uint32_t i = 1; i <= 2000; ++i) {
        SceneUnit u;
        u.view = unit_at(float(i % 200), float(i / 200) * 3, int(i % 4), kind);
        u.view.hp = 100;
        u.id = sim::ids::UnitId{i};
        u.pos = {float(i % 200), float(i / 200) * 3};
        u.moving = i % 3 == 0;
        // Every hit unit (ids 1, 11, 21, ...) fought by its neighbour;
        // a few more pairs beside.
        if (i % 10 == 2 || i % 20 == 5) u.view.target = sim::state::Target::unit(sim::ids::UnitId{i - 1});
        s.units.push_back(u);
    }
    std::vector<std::pair<sim::ids::StructureId, protocol::frame::StructureView>> st;
    for (std::uint32_t i = 1; i <= 40; ++i) {
        protocol::frame::StructureView v;
        v.hp = v.max_hp = 1000;
        // The largest value is 40 times 500, or 20,000, well inside 16 bits; the cast would wrap
        // from structure 132 on.
        v.pos = {std::uint16_t(i * 500), 1000};
        st.push_back({sim::ids::StructureId{i}, v});
    }
    s.structures = protocol::frame::StructureMap::from_entries(std::move(st));
    return s;
}

void Detect(benchmark::State& state) {
    Scene s = crowd();
    const auto r = turn();
    particles::Tracker base;
    client::battle::trails::Strikes strikes;
    // This first call lets the tracker record everyone at 100 hp. It has to come before the hp
    // drop below, because a hit is the difference between what the tracker remembers and what the
    // scene shows.
    particles::notice(s, &game(), r, base, strikes);
    // The ids start at 5000, clear of the crowd's 1 to 2000, so no pending spawn shares an id with
    // a unit of the scene.
    for (std::uint32_t i = 0; i < 300; ++i) base.spawns[sim::ids::UnitId{5000 + i}] = {};
    // 200 units hit: every tenth loses 10 points.
    for (std::size_t i = 0; i < s.units.size(); i += 10) s.units[i].view.hp = 90;
    for (auto _ : state) {
        state.PauseTiming();
        // Each run works on a copy and an empty strike list, so the same 200 hits are new every
        // time; a tracker used twice would already know the 90 hp.
        particles::Tracker t = base;
        strikes.waiting.clear();
        state.ResumeTiming();
        benchmark::DoNotOptimize(particles::notice(s, &game(), r, t, strikes));
    }
}
BENCHMARK(Detect)->Unit(benchmark::kMicrosecond);

void Events(benchmark::State& state) {
    Scene s;
    const auto r = turn();
    std::vector<sim::event::Event> events;
    // Four kinds of event in turn, 50 of each. Deaths carry ids 0, 4, 8 and so on, spawns 3, 7,
    // 11, and all of them lie within the 0 to 199 that the tracker is given below, while the scene
    // itself has no units.
    for (std::uint32_t i = 0; i < 200; ++i) {
        if (i % 4 == 0) events.push_back(sim::event::Event::UnitDied{sim::ids::UnitId{i}});
        else if (i % 4 == 1) events.push_back(sim::event::Event::DisasterStruck{"quake", 1});
        else if (i % 4 == 2) events.push_back(sim::event::Event::BossAppeared{1});
        else events.push_back(sim::event::Event::UnitSpawned{sim::ids::UnitId{i}, 0, "x"});
    }
    particles::Tracker base;
    for (std::uint32_t i = 0; i < 200; ++i) base.units[sim::ids::UnitId{i}] = {10, {float(i), 5}};
    for (auto _ : state) {
        state.PauseTiming();
        particles::Tracker t = base;
        state.ResumeTiming();
        for (const auto& e : events) benchmark::DoNotOptimize(particles::bursts_of(e, t, &game(), s, r));
    }
}
BENCHMARK(Events)->Unit(benchmark::kMicrosecond);

void Cast(benchmark::State& state) {
    const auto& data = game().world->data();
    std::string power = data.looks.powers.empty() ? std::string{} : data.looks.powers.begin()->first;
    const auto r = turn();
    for (auto _ : state) {
        for (int i = 0; i < 20; ++i)
            benchmark::DoNotOptimize(spells::plan({power, {float(100 + i), 100}, 0, false}, data, 0, r, nullptr, 1.0f));
    }
    state.SetLabel(power.empty() ? "no power with a look" : power);
}
BENCHMARK(Cast)->Unit(benchmark::kMicrosecond);

// The tracker, kit and spell queue are kept from one run to the next and the scene doesn't change,
// so nothing new turns up between frames. The command queue is not applied here, so whatever
// kindle records stays out of the world.
void Idle(benchmark::State& state) {
    Scene s = crowd();
    // The crowd comes with every third unit moving; standing them all still leaves footfalls with
    // no one walking.
    for (auto& u : s.units) u.moving = false;
    const auto r = turn();
    engine::World w;
    engine::CommandQueue q;
    particles::Kit kit;
    particles::Tracker t;
    spells::SpellQueue sq;
    for (auto _ : state) {
        benchmark::DoNotOptimize(particles::footfalls(s, t, r));
        engine::Commands c(w, q);
        particles::kindle(c, kit, particles::burning(s, r), t);
        benchmark::DoNotOptimize(spells::due(sq, 1.0f));
    }
}
BENCHMARK(Idle)->Unit(benchmark::kMicrosecond);

}  // namespace
