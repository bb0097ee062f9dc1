#include "scenarios.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <random>

#include "data/load.h"
#include "sim/map/geometry.h"
#include "sim/map/island.h"
#include "sim/map/map.h"

namespace bench_scenarios {

using sim::Vec2;
using sim::command::Command;
using sim::ids::Owner;
using sim::map::grid::Kind;
using sim::state::StructureKind;
using sim::world::World;

const std::vector<std::string>& heroes() {
    static const std::vector<std::string> h = {"aldric", "brenna", "ilyra", "morvath"};
    return h;
}

// ---------------------------------------------------------------------------
// The match in its first battle tick, made once and copied by every scenario.

const Prepared& battle_match() {
    static const Prepared prepared = [] {
        Prepared p;
        auto loaded = data::load::load(std::filesystem::path(VARNHOLT_SOURCE_DIR) / "data", {});
        if (!loaded) {
            p.error = "the default data did not load: " + loaded.error().message();
            return p;
        }
        auto created = Match::create(loaded->data, {heroes(), 20260501});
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
Placed place_brawl(Match& match, std::size_t count) {
    Placer placer{std::move(match), {}};
    const World& world = placer.match.world();
    const Vec2 centre = world.map().centre;
    Placed out;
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
        if (ground.size() < per_seat) {
            out.error = "too little open ground at the centre";
            break;
        }
        Command::AttackMove go;
        go.to = centre;
        for (std::size_t i = 0; i < per_seat; ++i)
            if (auto id = placer.place(seat, kind_for(seat, i), ground[i])) go.units.push_back(*id);
        out.first.push_back(Commanded{seat, Command{std::move(go)}});
    }
    if (out.error.empty()) out.error = placer.error;
    match = std::move(placer.match);
    return out;
}

Scenario brawl(std::size_t count) {
    Match m = *battle_match().match;
    Placed placed = place_brawl(m, count);
    Scenario s;
    s.error = placed.error;
    s.start = std::move(m);
    s.orders = [first = std::move(placed.first)](std::uint64_t t, const State&) {
        return t == 0 ? first : std::vector<Commanded>{};
    };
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
            const std::string* kind = sim::map::island::unit_at(world, 1, i);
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

}  // namespace bench_scenarios
