// Whole ticks of a match on the shipped map, in the battle phase, with every
// unit kept busy. The server runs one match on one core at 20 ticks a second,
// so a tick must stay within 5 ms at the 99th percentile with 500 units and
// 15 ms with 2000.
//
// Scenarios: long marches across the map through the seats' gates, a brawl
// of all four seats at the centre, a siege of one gate under its towers, and
// a scripted match whose avatars stand on pedestals so production runs while
// the armies are sent at the wonder opposite, again and again.
//
// One benchmark iteration is one tick. Every scenario is played in episodes:
// the start is copied in (not timed) with an empty flow-field cache, the
// first orders go out in the episode's first tick (the scripted match gives
// more later), and the episode is played to its end before the start is
// copied in again. Ticks are timed one by one
// (manual time) and reported as counters in milliseconds: median, 99th
// percentile and maximum, ticks a second, the mean of the living units, and
// the mean time of each stage of the tick as the tick's watcher reports them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "data/load.h"
#include "sim/command.h"
#include "sim/game_match.h"
#include "sim/map/geometry.h"
#include "sim/map/island.h"
#include "sim/map/map.h"
#include "sim/pathing/pathing.h"
#include "sim/state.h"
#include "sim/step.h"
#include "sim/world.h"

namespace {

using sim::Vec2;
using sim::command::Command;
using sim::command::Commanded;
using sim::game_match::Match;
using sim::ids::Owner;
using sim::ids::UnitId;
using sim::map::grid::Kind;
using sim::state::State;
using sim::state::StructureKind;
using sim::world::World;
using Clock = std::chrono::steady_clock;

constexpr std::uint8_t seats = 4;

double ms_between(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// ---------------------------------------------------------------------------
// The match in its first battle tick, made once and copied by every scenario.

const std::vector<std::string> heroes = {"aldric", "brenna", "ilyra", "morvath"};

struct Prepared {
    std::optional<Match> match;
    std::string error;
};

const Prepared& battle_match() {
    static const Prepared prepared = [] {
        Prepared p;
        auto loaded = data::load::load(std::filesystem::path(VARNHOLT_SOURCE_DIR) / "data", {});
        if (!loaded) {
            p.error = "the default data did not load: " + loaded.error().message();
            return p;
        }
        auto created = Match::create(loaded->data, {heroes, 20260501});
        if (!created) {
            p.error = "the match was refused: " + created.error().message();
            return p;
        }
        Match m = *std::move(created);
        // Past the opening hold; bounded so a changed rule cannot hang the run.
        for (int i = 0; i < 10000 && !m.state().phase.is_battle(); ++i) m = std::move(m).advance({}).first;
        if (!m.state().phase.is_battle()) {
            p.error = "the match never reached the battle phase";
            return p;
        }
        p.match = std::move(m);
        return p;
    }();
    return prepared;
}

// ---------------------------------------------------------------------------
// Ground to put units on.

bool in_courtyard(const World& world, Vec2 p) {
    for (const auto& b : world.map().bases)
        if (sim::map::geometry::point_in_polygon(p, b.courtyard)) return true;
    return false;
}

// Centres of open cells that pass `keep`, row by row.
std::vector<Vec2> open_cells(const World& world, const std::function<bool(Vec2)>& keep) {
    const auto& grid = world.map().grid;
    std::vector<Vec2> out;
    for (std::uint32_t r = 0; r < grid.side(); ++r) {
        for (std::uint32_t c = 0; c < grid.side(); ++c) {
            const sim::map::grid::Cell cell{static_cast<std::int32_t>(c), static_cast<std::int32_t>(r)};
            if (grid.terrain_at(cell.column, cell.row).kind != Kind::Open) continue;
            const Vec2 p = grid.centre_of(cell);
            if (keep(p)) out.push_back(p);
        }
    }
    return out;
}

// The seat whose forecourt is nearest: the quarter a field point lies in.
std::uint8_t quarter_of(const World& world, Vec2 p) {
    std::uint8_t best = 0;
    float best_d = INFINITY;
    for (const auto& b : world.map().bases) {
        const float d = sim::map::geometry::length(p - b.forecourt_centre);
        if (d < best_d) {
            best_d = d;
            best = b.seat;
        }
    }
    return best;
}

// Per seat, one faction's level-one line: three melee kinds, then archers.
const std::array<std::array<const char*, 4>, seats> armies = {{
    {"wk_militia", "wk_pikeman", "hippeus", "wk_bowman"},
    {"dw_axeman", "dw_shieldbearer", "dw_ram_scout", "dw_arbalester"},
    {"el_glade_runner", "el_thornspear", "el_stag_scout", "el_sylvan_archer"},
    {"or_grunt", "or_boar_spear", "or_wolf_rider", "or_archer"},
}};

const char* kind_for(std::uint8_t seat, std::size_t i) { return armies[seat][i % armies[seat].size()]; }

// The scenario's first state and what the players order in each tick of an
// episode (the tick's number within the episode and the state before it).
struct Scenario {
    std::optional<Match> start;
    std::function<std::vector<Commanded>(std::uint64_t, const State&)> orders;
    std::uint64_t episode = 300;
    std::string error;
};

// Places the units; on a refusal the error is kept and the rest skipped.
struct Placer {
    Match match;
    std::string error;

    std::optional<UnitId> place(std::uint8_t seat, const std::string& kind, Vec2 at) {
        if (!error.empty()) return std::nullopt;
        auto placed = match.place_unit(Owner::of_seat(seat), kind, at);
        if (!placed) {
            error = "placing a unit was refused: " + placed.error().message();
            return std::nullopt;
        }
        return *placed;
    }
};

std::vector<UnitId> units_of(const State& s, std::uint8_t seat) {
    std::vector<UnitId> out;
    for (const auto& [id, u] : s.units)
        if (u.owner == Owner::of_seat(seat)) out.push_back(id);
    return out;
}

sim::ids::StructureId structure_of(const State& s, StructureKind kind, std::uint8_t seat) {
    for (const auto& [id, st] : s.structures)
        if (st.kind == kind && st.seat == seat) return id;
    return {};
}

// (1) Long marches. Per seat, half of the units start in its own courtyard
// and walk out through its gate to the far field of the opposite quarter;
// the other half start in that far field and walk home through the gate.
// Groups of ten, six destinations per seat, so fields are shared as in play.
Scenario marches(std::size_t count) {
    Placer placer{*battle_match().match, {}};
    const World& world = placer.match.world();
    std::mt19937 rng(11);
    std::vector<Commanded> first;
    for (std::uint8_t seat = 0; seat < seats; ++seat) {
        const std::uint8_t far = static_cast<std::uint8_t>((seat + 2) % seats);
        const auto& home_wall = world.map().bases[seat].courtyard;
        std::vector<Vec2> home =
            open_cells(world, [&](Vec2 p) { return sim::map::geometry::point_in_polygon(p, home_wall); });
        std::vector<Vec2> field = open_cells(world, [&](Vec2 p) {
            return !in_courtyard(world, p) && quarter_of(world, p) == far &&
                   sim::map::geometry::length(p - world.map().centre) > world.map().middle_radius_m;
        });
        std::shuffle(home.begin(), home.end(), rng);
        std::shuffle(field.begin(), field.end(), rng);
        if (home.size() < 3 + count / 8 || field.size() < 3 + count / 8) return {{}, {}, 0, "too little open ground"};
        const std::vector<Vec2> home_goals(home.end() - 3, home.end());
        const std::vector<Vec2> field_goals(field.end() - 3, field.end());

        const std::size_t per_seat = count / seats;
        std::size_t from_home = 0;
        std::size_t from_field = 0;
        for (std::size_t group = 0; group * 10 < per_seat; ++group) {
            const bool outward = group % 2 == 0;
            Command::Move move;
            move.to = outward ? field_goals[(group / 2) % 3] : home_goals[(group / 2) % 3];
            for (std::size_t i = group * 10; i < std::min(per_seat, group * 10 + 10); ++i) {
                const Vec2 at = outward ? home[from_home++] : field[from_field++];
                if (auto id = placer.place(seat, kind_for(seat, i), at)) move.units.push_back(*id);
            }
            first.push_back(Commanded{seat, Command{std::move(move)}});
        }
    }
    Scenario s;
    s.error = placer.error;
    s.start = std::move(placer.match);
    s.orders = [first](std::uint64_t t, const State&) { return t == 0 ? first : std::vector<Commanded>{}; };
    return s;
}

// (2) A brawl at the centre: each seat's units on the open ground nearest
// the centre in the quarter turned toward its own gate, all attack-moving to
// the centre.
Scenario brawl(std::size_t count) {
    Placer placer{*battle_match().match, {}};
    const World& world = placer.match.world();
    const Vec2 centre = world.map().centre;
    std::vector<Commanded> first;
    for (std::uint8_t seat = 0; seat < seats; ++seat) {
        const Vec2 toward = sim::map::geometry::unit_or_zero(world.map().bases[seat].forecourt_centre - centre);
        std::vector<Vec2> ground = open_cells(world, [&](Vec2 p) {
            const Vec2 d = p - centre;
            const float r = sim::map::geometry::length(d);
            // Within 45 degrees of the seat's own direction, a little off the
            // centre so the armies close in before they meet.
            return r >= 6.0f && sim::map::geometry::dot(d, toward) >= r * 0.7071f && !in_courtyard(world, p);
        });
        std::stable_sort(ground.begin(), ground.end(), [&](Vec2 a, Vec2 b) {
            return sim::map::geometry::length(a - centre) < sim::map::geometry::length(b - centre);
        });
        const std::size_t per_seat = count / seats;
        if (ground.size() < per_seat) return {{}, {}, 0, "too little open ground at the centre"};
        Command::AttackMove go;
        go.to = centre;
        for (std::size_t i = 0; i < per_seat; ++i)
            if (auto id = placer.place(seat, kind_for(seat, i), ground[i])) go.units.push_back(*id);
        first.push_back(Commanded{seat, Command{std::move(go)}});
    }
    Scenario s;
    s.error = placer.error;
    s.start = std::move(placer.match);
    s.orders = [first](std::uint64_t t, const State&) { return t == 0 ? first : std::vector<Commanded>{}; };
    return s;
}

// (3) A siege: seat 0's units on the open ground outside seat 1's gate,
// within reach of its corridor and gate towers, attack the gate and then
// attack-move on to the wonder behind it.
Scenario siege(std::size_t count) {
    Placer placer{*battle_match().match, {}};
    const World& world = placer.match.world();
    constexpr std::uint8_t attacker = 0;
    constexpr std::uint8_t defender = 1;
    const auto& base = world.map().bases[defender];
    std::vector<Vec2> ground = open_cells(world, [&](Vec2 p) {
        return !in_courtyard(world, p) && sim::map::geometry::length(p - base.gate) >= 6.0f;
    });
    std::stable_sort(ground.begin(), ground.end(), [&](Vec2 a, Vec2 b) {
        return sim::map::geometry::length(a - base.forecourt_centre) < sim::map::geometry::length(b - base.forecourt_centre);
    });
    if (ground.size() < count) return {{}, {}, 0, "too little open ground at the gate"};
    const auto gate = structure_of(placer.match.state(), StructureKind::Gate, defender);
    Command::Attack attack;
    attack.target = sim::state::Target::structure(gate);
    for (std::size_t i = 0; i < count; ++i)
        if (auto id = placer.place(attacker, kind_for(attacker, i), ground[i])) attack.units.push_back(*id);
    Command::Enqueue then;
    then.units = attack.units;
    then.waypoint.value = sim::command::Waypoint::AttackMove{base.wonder};
    const std::vector<Commanded> first = {Commanded{attacker, Command{std::move(attack)}},
                                          Commanded{attacker, Command{std::move(then)}}};
    Scenario s;
    s.error = placer.error;
    s.start = std::move(placer.match);
    s.orders = [first](std::uint64_t t, const State&) { return t == 0 ? first : std::vector<Commanded>{}; };
    return s;
}

// (4) A scripted match: each avatar walks to a pedestal of level one (a
// different faction's island per seat) so its pillars produce, and every ten
// seconds each seat sends all its units at the opposite seat's wonder.
Scenario full_match() {
    Scenario s;
    s.start = *battle_match().match;
    const World& world = s.start->world();
    // Militia, axemen, sylvan archers, grunts: found by kind, so a reordered
    // carousel changes no scenario.
    const std::array<const char*, seats> wanted = {"wk_militia", "dw_axeman", "el_sylvan_archer", "or_grunt"};
    std::array<std::uint64_t, seats> pedestals{};
    for (std::uint8_t seat = 0; seat < seats; ++seat) {
        std::uint64_t i = 0;
        for (; i < 1000; ++i) {
            const std::string* kind = sim::map::island::unit_at(world.data(), 1, i);
            if (kind != nullptr && *kind == wanted[seat]) break;
        }
        if (i == 1000) {
            s.error = std::string("no pedestal of level 1 holds ") + wanted[seat];
            return s;
        }
        pedestals[seat] = i;
    }
    std::array<Vec2, seats> targets{};
    for (std::uint8_t seat = 0; seat < seats; ++seat)
        targets[seat] = world.map().bases[(seat + 2) % seats].wonder;
    s.episode = 2400;
    s.orders = [pedestals, targets](std::uint64_t t, const State& state) {
        std::vector<Commanded> out;
        if (t == 0) {
            for (std::uint8_t seat = 0; seat < seats; ++seat)
                out.push_back(Commanded{seat, Command{Command::WalkAvatar{1, pedestals[seat]}}});
        }
        if (t % 200 == 100) {
            for (std::uint8_t seat = 0; seat < seats; ++seat) {
                std::vector<UnitId> own = units_of(state, seat);
                if (!own.empty()) out.push_back(Commanded{seat, Command{Command::AttackMove{std::move(own), targets[seat]}}});
            }
        }
        return out;
    };
    return s;
}

// ---------------------------------------------------------------------------
// Timing.

// Adds up the time of each stage; `mark` is set just before the tick starts.
class StageClock final : public sim::step::Watcher {
public:
    void finished(std::size_t stage) override {
        const Clock::time_point now = Clock::now();
        totals_[stage] += ms_between(mark, now);
        mark = now;
    }
    const std::vector<double>& totals() const { return totals_; }

    Clock::time_point mark;

private:
    std::vector<double> totals_ = std::vector<double>(sim::step::stage_count());
};

void run(benchmark::State& bench, const Scenario& scenario) {
    if (!scenario.error.empty() || !scenario.start) {
        bench.SkipWithError(scenario.error.empty() ? "the scenario was not set up" : scenario.error.c_str());
        return;
    }
    const World& world = scenario.start->world();
    StageClock stages;
    std::vector<double> ms;
    double units = 0;
    std::optional<State> s;
    std::optional<sim::pathing::Pathing> pathing;
    std::uint64_t t = scenario.episode;
    for (auto _ : bench) {
        if (t == scenario.episode) {
            s = scenario.start->state();
            pathing.emplace();
            t = 0;
        }
        const std::vector<Commanded> commands = scenario.orders(t, *s);
        units += static_cast<double>(s->units.size());
        const Clock::time_point t0 = Clock::now();
        stages.mark = t0;
        auto stepped = sim::step::step(world, *pathing, std::move(*s), commands, &stages);
        const Clock::time_point t1 = Clock::now();
        benchmark::DoNotOptimize(stepped.events.data());
        s = std::move(stepped.state);
        ++t;
        const double tick_ms = ms_between(t0, t1);
        bench.SetIterationTime(tick_ms / 1000.0);
        ms.push_back(tick_ms);
    }
    if (ms.empty()) return;
    const double n = static_cast<double>(ms.size());
    double total = 0;
    for (double m : ms) total += m;
    std::sort(ms.begin(), ms.end());
    const auto at = [&](double q) { return ms[std::min(ms.size() - 1, static_cast<std::size_t>(q * (n - 1)))]; };
    bench.counters["median_ms"] = at(0.5);
    bench.counters["p99_ms"] = at(0.99);
    bench.counters["max_ms"] = ms.back();
    bench.counters["ticks_per_s"] = total > 0 ? 1000.0 * n / total : 0.0;
    bench.counters["units"] = units / n;
    for (std::size_t i = 0; i < sim::step::stage_count(); ++i)
        bench.counters["stage_" + std::string(sim::step::stage_name(i)) + "_ms"] = stages.totals()[i] / n;
}

void BM_TickMarches(benchmark::State& bench) { run(bench, marches(static_cast<std::size_t>(bench.range(0)))); }
void BM_TickBrawl(benchmark::State& bench) { run(bench, brawl(static_cast<std::size_t>(bench.range(0)))); }
void BM_TickSiege(benchmark::State& bench) { run(bench, siege(static_cast<std::size_t>(bench.range(0)))); }
void BM_TickFullMatch(benchmark::State& bench) { run(bench, full_match()); }

// Iterations are ticks, counted per size so that the whole run stays within
// a minute on one core: two episodes, or one of the brawl of 2000,
// so that the percentiles weigh the whole of each fight, its opening, its
// height and its end. The siege stops at 500: one seat may field 80 units,
// and 2000 at one gate measures only the queue. The full match plays one
// episode of two minutes of game time, with as many units as production
// makes.
void sized(benchmark::internal::Benchmark* b, std::int64_t units, std::int64_t ticks) {
    b->Arg(units)->Iterations(ticks)->UseManualTime()->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_TickMarches)->Apply([](auto* b) { sized(b, 100, 600); });
BENCHMARK(BM_TickMarches)->Apply([](auto* b) { sized(b, 500, 600); });
BENCHMARK(BM_TickMarches)->Apply([](auto* b) { sized(b, 2000, 300); });
BENCHMARK(BM_TickBrawl)->Apply([](auto* b) { sized(b, 100, 600); });
BENCHMARK(BM_TickBrawl)->Apply([](auto* b) { sized(b, 500, 600); });
BENCHMARK(BM_TickBrawl)->Apply([](auto* b) { sized(b, 2000, 300); });
BENCHMARK(BM_TickSiege)->Apply([](auto* b) { sized(b, 100, 600); });
BENCHMARK(BM_TickSiege)->Apply([](auto* b) { sized(b, 500, 600); });
BENCHMARK(BM_TickFullMatch)->Iterations(2400)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
