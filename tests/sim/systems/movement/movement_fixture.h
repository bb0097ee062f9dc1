// Shared set-up of the movement, march and wander tests: the default game
// data with two plain test kinds added, small pictured grids, and the
// default map with its starting structures.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "data/load.h"
#include "sim/map/map.h"
#include "sim/state.h"
#include "sim/world.h"

namespace movement_fixture {

using sim::Vec2;
using sim::ids::Owner;
using sim::ids::UnitId;
using sim::map::grid::Grid;
using sim::map::grid::Kind;
using sim::map::grid::Terrain;
using sim::state::Order;
using sim::state::State;
using sim::state::Structure;
using sim::state::StructureKind;
using sim::state::Unit;
using sim::world::World;

// 4 m/s walkers outside every faction: no flavour, no woods trait.
inline constexpr const char* walker_kind = "test_walker";  // radius 0.5, class 0
inline constexpr const char* wide_kind = "test_wide";      // radius 1.3, class 2

// Loaded once, at first use, and then shared by reference among all worlds of the test program. A
// load error is thrown with its message, so the test that asked first fails with the cause.
inline const data::model::GameData& test_data() {
    static const data::model::GameData data = [] {
        auto loaded = data::load::load(std::filesystem::path(VARNHOLT_SOURCE_DIR) / "data", {});
        if (!loaded) throw std::runtime_error(loaded.error().message());
        data::model::GameData d = loaded->data;
        // Copies whichever kind comes first in the data, so the data must hold at least one.
        // Faction, speed, radius and name are fixed below; every other value follows that kind,
        // and tests should not rely on it.
        data::model::unit::UnitDef def = d.units.begin()->second;
        def.faction = "";
        def.stats.speed_mps = 4.0f;
        def.stats.radius_m = 0.5f;
        def.name = walker_kind;
        d.units[walker_kind] = def;
        // The same definition is reused, so the wide kind differs from the walker in radius and
        // name alone.
        def.stats.radius_m = 1.3f;
        def.name = wide_kind;
        d.units[wide_kind] = def;
        return d;
    }();
    return data;
}

// Row 0 first. '.' open, '#' blocked, '0'..'3' that seat's gate, ',' woods,
// '~' water, 'a' / 'b' seat 0's bastion slot 0 / 1.
inline Grid picture(const std::vector<std::string>& rows) {
    const auto side = static_cast<std::uint32_t>(rows.size());
    std::vector<Terrain> cells;
    for (const std::string& row : rows) {
        // The row count sets the side, so eight rows need eight characters each. A mistyped
        // picture stops the test instead of shifting every later cell.
        if (row.size() != side) throw std::logic_error("a pictured grid is square");
        for (const char ch : row) {
            // Any character without a rule below stays open ground, a digit past '3' included.
            Terrain t{Kind::Open, 0};
            if (ch == '#') t = {Kind::Blocked, 0};
            if (ch >= '0' && ch <= '3') t = {Kind::Gate, static_cast<std::uint16_t>(ch - '0')};
            if (ch == ',') t = {Kind::Woods, 0};
            if (ch == '~') t = {Kind::Water, 0};
            if (ch == 'a') t = {Kind::Bastion, 0x000};
            // The slot number sits above the low byte: 0x100 is slot 1 of seat 0, 0x000 slot 0.
            if (ch == 'b') t = {Kind::Bastion, 0x100};
            cells.push_back(t);
        }
    }
    // With cells of 1 m, the character at rows[y][x] covers x to x + 1 and y to y + 1, and its
    // centre is (x + 0.5, y + 0.5).
    return *Grid::from_cells(std::move(cells), side, 1.0f);
}

// An open square of `side` cells with a border of wall.
inline Grid open_field(std::uint32_t side) {
    std::vector<std::string> rows(side, std::string(side, '.'));
    for (std::uint32_t i = 0; i < side; ++i) {
        rows[0][i] = rows[side - 1][i] = rows[i][0] = rows[i][side - 1] = '#';
    }
    return picture(rows);
}

// Without bases the world has no gate tower positions or courtyards; tests that need them pass
// bases in or use default_world.
inline World world_on(Grid grid, std::vector<sim::map::Base> bases = {}) {
    sim::map::MapGeometry map;
    map.grid = std::move(grid);
    map.bases = std::move(bases);
    return World(test_data(), std::move(map));
}

// Built on first use and shared as const, so no test can change the map under another.
inline const World& default_world() {
    static const World world = [] {
        auto built = sim::map::build(test_data());
        if (!built) throw std::runtime_error(built.error().message());
        return World(test_data(), *std::move(built));
    }();
    return world;
}

inline Order move_to(Vec2 p) { return Order{Order::Move{p}}; }
inline Order idle() { return Order{Order::Idle{}}; }

// The kind is stored as given and not looked up, which lets tests make units of a kind the data
// lacks. The hp is 100 for every kind.
inline Unit unit(std::uint32_t id, Vec2 at, Order order = idle(), Owner owner = Owner::of_seat(0),
                 const char* kind = walker_kind) {
    Unit u;
    u.id = UnitId{id};
    u.kind = kind;
    u.owner = owner;
    u.position = at;
    u.hp = 100;
    u.order = std::move(order);
    return u;
}

// Adds the unit or replaces the one with the same id. The move takes place in the assignment
// itself, after the key was read, so u.id is still intact.
inline void put(State& s, Unit u) { s.units[u.id] = std::move(u); }

inline Structure structure(std::uint32_t id, StructureKind kind, std::uint8_t seat, Vec2 at) {
    Structure s;
    s.id = sim::state::StructureId{id};
    s.kind = kind;
    s.seat = seat;
    s.position = at;
    s.hp = 1000;
    return s;
}

// The structures a match starts with, ids from 1000 on.
inline void place_bases(State& s, const sim::map::MapGeometry& map) {
    std::uint32_t id = 1000;
    // Takes the next id on each call, so ids follow the order of the loop below: the first base's
    // gate is 1000, its wonder 1001, its towers start at 1002. Reordering the calls would renumber
    // the structures.
    const auto add = [&](StructureKind kind, std::uint8_t seat, Vec2 at) {
        Structure st = structure(id++, kind, seat, at);
        s.structures[st.id] = st;
    };
    for (const auto& b : map.bases) {
        add(StructureKind::Gate, b.seat, b.gate);
        add(StructureKind::Wonder, b.seat, b.wonder);
        for (const Vec2 t : b.towers) add(StructureKind::Tower, b.seat, t);
        for (const Vec2 p : b.spawn_pads) add(StructureKind::Pillar, b.seat, p);
        for (const Vec2 g : b.gate_towers) add(StructureKind::GateTower, b.seat, g);
    }
}

}  // namespace movement_fixture
