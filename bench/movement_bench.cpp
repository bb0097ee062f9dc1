// One tick of unit movement on the shipped map: every unit walking a move
// order across the map, a few groups marching through their own gates.
// The whole tick must stay within 5 ms at the 99th percentile with 500 units
// and 15 ms with 2000, so movement has to leave most of that to the rest.
//
// Each benchmark times `movement::advance` alone (copying the state in is
// not timed) and reports the median and 99th percentile of the ticks as
// counters, in milliseconds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "data/load.h"
#include "sim/map/geometry.h"
#include "sim/map/map.h"
#include "sim/pathing/pathing.h"
#include "sim/state.h"
#include "sim/systems/movement/movement.h"
#include "sim/world.h"

namespace {

using sim::Vec2;
using sim::ids::Owner;
using sim::ids::UnitId;
using sim::map::grid::Kind;
using sim::state::Order;
using sim::state::State;
using sim::state::StructureKind;
using sim::state::Unit;
using sim::world::World;

const World* default_world() {
    static const std::optional<World> world = []() -> std::optional<World> {
        auto loaded = data::load::load(std::filesystem::path(VARNHOLT_SOURCE_DIR) / "data", {});
        if (!loaded) return std::nullopt;
        auto built = sim::map::build(loaded->data);
        if (!built) return std::nullopt;
        return World(loaded->data, *std::move(built));
    }();
    return world ? &*world : nullptr;
}

// Per seat, the walking kinds of one faction (the k-th faction in key order
// that has any), in key order: a seat fields one faction's army.
std::vector<std::vector<std::string>> armies(const World& world) {
    std::map<std::string, std::vector<std::string>> by_faction;
    for (const auto& [name, def] : world.data().units) {
        if (def.stats.speed_mps > 0.0f && !def.neutral && !def.faction.empty()) by_faction[def.faction].push_back(name);
    }
    std::vector<std::vector<std::string>> out;
    for (auto& [faction, kinds] : by_faction) {
        if (out.size() < 4) out.push_back(std::move(kinds));
    }
    while (out.size() < 4) out.push_back(out.empty() ? std::vector<std::string>{"none"} : out.front());
    return out;
}

// Open cell centres away from every base's courtyard.
std::vector<Vec2> open_ground(const World& world) {
    const auto& grid = world.map().grid;
    std::vector<Vec2> out;
    for (std::uint32_t r = 0; r < grid.side(); ++r) {
        for (std::uint32_t c = 0; c < grid.side(); ++c) {
            const sim::map::grid::Cell cell{static_cast<std::int32_t>(c), static_cast<std::int32_t>(r)};
            if (grid.terrain_at(cell.column, cell.row).kind != Kind::Open) continue;
            const Vec2 p = grid.centre_of(cell);
            bool inside = false;
            for (const auto& b : world.map().bases) inside = inside || sim::map::geometry::point_in_polygon(p, b.courtyard);
            if (!inside) out.push_back(p);
        }
    }
    return out;
}

// `count` units over open ground in groups of ten of one seat, each group
// sent to one of its seat's three far destinations (twelve in all, as in a
// busy four-seat battle), and per seat one march of eight from the
// forecourt through the seat's own gate into its courtyard.
State scene(const World& world, std::size_t count) {
    State s;
    std::uint32_t id = 1;
    for (const auto& b : world.map().bases) {
        const auto add = [&](StructureKind kind, Vec2 at) {
            sim::state::Structure st;
            st.id = sim::state::StructureId{id++};
            st.kind = kind;
            st.seat = b.seat;
            st.position = at;
            st.hp = 1000;
            s.structures[st.id] = st;
        };
        add(StructureKind::Gate, b.gate);
        add(StructureKind::Wonder, b.wonder);
        for (const Vec2 t : b.towers) add(StructureKind::Tower, t);
        for (const Vec2 p : b.spawn_pads) add(StructureKind::Pillar, p);
        for (const Vec2 g : b.gate_towers) add(StructureKind::GateTower, g);
    }

    const std::vector<std::vector<std::string>> kinds = armies(world);
    const std::vector<Vec2> ground = open_ground(world);
    std::mt19937 rng(17);
    std::uniform_int_distribution<std::size_t> pick(0, ground.size() - 1);
    std::vector<Vec2> destinations;
    for (int i = 0; i < 12; ++i) destinations.push_back(ground[pick(rng)]);

    const auto make = [&](Vec2 at, Order order, std::uint8_t seat) {
        Unit u;
        u.id = UnitId{id++};
        u.kind = kinds[seat][u.id.value % kinds[seat].size()];
        u.owner = Owner::of_seat(seat);
        u.position = at;
        u.hp = 100;
        u.order = std::move(order);
        return u;
    };

    const std::size_t marching = count >= 64 ? 32 : 0;
    for (std::size_t i = 0; i + marching < count; ++i) {
        const std::size_t group = i / 10;
        const auto seat = static_cast<std::uint8_t>(group % 4);
        const Vec2 to = destinations[seat * 3 + (group / 4) % 3];
        Unit u = make(ground[pick(rng)], Order{Order::Move{to}}, seat);
        s.units[u.id] = u;
    }
    if (marching != 0) {
        std::uint32_t march_id = 1;
        for (const auto& b : world.map().bases) {
            const Vec2 start = b.forecourt_centre;
            // Into the courtyard, half way from the gate to the wonder.
            const Vec2 destination = b.gate + (b.wonder - b.gate) * 0.5f;
            const Vec2 f = sim::map::geometry::unit_or_zero(destination - start);
            const Vec2 right{f.y, -f.x};
            sim::state::March m;
            m.pivot = start;
            m.destination = destination;
            m.heading = f;
            m.facing = f;
            m.speed = 3.0f;
            m.owner = Owner::of_seat(b.seat);
            s.marches[march_id] = m;
            for (int k = 0; k < 8; ++k) {
                const Vec2 slot{static_cast<float>(k % 4) * 1.5f - 2.25f, -static_cast<float>(k / 4) * 1.5f};
                const Vec2 offset = right * slot.x + f * slot.y;
                Unit u = make(start + offset, Order{Order::Move{destination + offset}}, b.seat);
                u.march = march_id;
                u.in_formation = true;
                u.slot = slot;
                u.march_goal = destination;
                u.pace = 3.0f;
                s.units[u.id] = u;
            }
            ++march_id;
        }
    }
    return s;
}

void report(benchmark::State& state, std::vector<double>& ms) {
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    const auto at = [&](double q) { return ms[std::min(ms.size() - 1, static_cast<std::size_t>(q * (ms.size() - 1)))]; };
    state.counters["median_ms"] = at(0.5);
    state.counters["p99_ms"] = at(0.99);
    state.counters["max_ms"] = ms.back();
}

double time_advance(const World& world, sim::pathing::Pathing& pathing, State& s) {
    const auto t0 = std::chrono::steady_clock::now();
    s = sim::systems::movement::advance(world, pathing, std::move(s));
    const auto t1 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(s);
    return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

// A tick with an empty flow-field cache: every field is built.
void BM_MovementCold(benchmark::State& state) {
    const World* world = default_world();
    if (!world) {
        state.SkipWithError("the default map did not build");
        return;
    }
    const State start = scene(*world, static_cast<std::size_t>(state.range(0)));
    std::vector<double> ms;
    for (auto _ : state) {
        sim::pathing::Pathing pathing;
        State s = start;
        const double t = time_advance(*world, pathing, s);
        state.SetIterationTime(t / 1000.0);
        ms.push_back(t);
    }
    report(state, ms);
}

// Ticks with a cache that earlier ticks filled: the walk goes on tick after
// tick, restarting every 200 ticks (while most units are still on the way).
void BM_MovementWarm(benchmark::State& state) {
    const World* world = default_world();
    if (!world) {
        state.SkipWithError("the default map did not build");
        return;
    }
    const State start = scene(*world, static_cast<std::size_t>(state.range(0)));
    sim::pathing::Pathing pathing;
    State s = start;
    for (int i = 0; i < 5; ++i) {
        s = sim::systems::movement::advance(*world, pathing, std::move(s));
        ++s.tick;
    }
    std::vector<double> ms;
    std::size_t n = 0;
    for (auto _ : state) {
        if (++n % 200 == 0) s = start;
        const double t = time_advance(*world, pathing, s);
        ++s.tick;
        state.SetIterationTime(t / 1000.0);
        ms.push_back(t);
    }
    report(state, ms);
}

BENCHMARK(BM_MovementCold)->Arg(100)->Arg(500)->Arg(2000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_MovementWarm)->Arg(100)->Arg(500)->Arg(2000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(400);

}  // namespace
