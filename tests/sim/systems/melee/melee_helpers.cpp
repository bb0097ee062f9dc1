/*
 * Builds the game data, terrain and unit states the melee tests run on. The data and a terrain
 * layout make a world, and both worlds are built once and then shared by reference. Units are made
 * singly and gathered into a state, from which a Fight derives its spatial index and, out of that
 * and a world, the bodies.
 */
#include "sim/systems/melee/melee_helpers.h"

#include <array>
#include <optional>
#include <utility>

namespace melee_test {

namespace {

using data::model::GameData;
using data::model::unit::Attack;
using data::model::unit::AttackMode;
using data::model::unit::UnitDef;

// With no attack given the kind's attack table stays empty, which is how "blob" comes to have
// none.
UnitDef kind_with(float radius, std::optional<std::pair<AttackMode, float>> attack) {
    UnitDef d;
    d.stats.hp = 100;
    d.stats.radius_m = radius;
    d.stats.los_m = 10;
    if (attack) {
        Attack a;
        a.damage.hack = 10;
        a.reload_s = 1;
        a.range_m = attack->second;
        d.stats.attacks[attack->first] = a;
    }
    return d;
}

GameData melee_data() {
    GameData data;
    data.rules.simulation.tick_hz = 10;
    data.units["foot"] = kind_with(0.5f, std::pair{AttackMode::Melee, 1.0f});
    data.units["big"] = kind_with(0.9f, std::pair{AttackMode::Melee, 1.0f});
    data.units["small"] = kind_with(0.3f, std::pair{AttackMode::Melee, 0.8f});
    data.units["archer"] = kind_with(0.5f, std::pair{AttackMode::Ranged, 8.0f});
    data.units["blob"] = kind_with(0.5f, std::nullopt);
    return data;
}

sim::world::World make_world(int layout) {
    using sim::map::grid::Kind;
    std::vector<sim::map::grid::Terrain> cells(100 * 100, {Kind::Open, 0});
    const auto wall = [&](int x, int y) { cells[static_cast<std::size_t>(y * 100 + x)] = {Kind::Blocked, 0}; };
    // Cells 76 to 84 each way become wall, all but (80, 80). The block ends at 85 m, so even the
    // outer ring, reaching 80.5 + 3.25 = 83.75, stays inside it.
    for (int y = 76; y <= 84; ++y)
        for (int x = 76; x <= 84; ++x)
            if (x != 80 || y != 80) wall(x, y);
    if (layout == 1) {
        // The fixed seed gives the same walls on every run. Draws may repeat, so at most 40 cells
        // are filled.
        std::mt19937 rng(7);
        std::uniform_int_distribution<int> near(40, 60);
        for (int i = 0; i < 40; ++i) wall(near(rng), near(rng));
        // A short wall just west of the centre.
        for (int y = 47; y <= 52; ++y) wall(46, y);
    }
    sim::map::MapGeometry map;
    map.grid = *sim::map::grid::Grid::from_cells(std::move(cells), 100, 1.0f);
    return sim::world::World(melee_data(), std::move(map));
}

}  // namespace

const sim::world::World& world(int layout) {
    static const std::array<sim::world::World, 2> worlds{make_world(0), make_world(1)};
    // Any layout but 0 or 1 throws here, a negative one too, since the cast makes it huge.
    return worlds.at(static_cast<std::size_t>(layout));
}

sim::state::Unit unit_of(std::uint32_t id, std::string kind, sim::ids::Owner owner, sim::Vec2 at) {
    sim::state::Unit u;
    u.id = sim::ids::UnitId{id};
    u.kind = std::move(kind);
    u.owner = owner;
    u.position = at;
    u.hp = 100;
    return u;
}

sim::state::Unit attacker(std::uint32_t id, sim::Vec2 at, std::uint32_t target, std::string kind) {
    sim::state::Unit u = unit_of(id, std::move(kind), seat0, at);
    u.target = sim::state::Target::unit(sim::ids::UnitId{target});
    return u;
}

sim::state::State field(const std::vector<sim::state::Unit>& units) {
    sim::state::State s;
    s.players.resize(2);
    s.players[1].seat = 1;
    // Keyed by id: a later unit with the same id replaces the earlier one.
    for (const sim::state::Unit& u : units) s.units[u.id] = u;
    return s;
}

// The bodies are built from the index member, so it must stay declared before them.
Fight::Fight(const sim::state::State& s, const sim::world::World& w)
    : index(sim::spatial::SpatialIndex::build(s.units)), bodies(sim::systems::melee::Bodies::build(w, index)) {}

}  // namespace melee_test
