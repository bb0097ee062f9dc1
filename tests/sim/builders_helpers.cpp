#include "builders.h"

namespace sim_test {

sim::state::Unit unit(std::uint32_t id, std::string kind, sim::ids::Owner owner, sim::Vec2 at, float hp) {
    sim::state::Unit u;
    u.id = sim::ids::UnitId{id};
    u.kind = std::move(kind);
    u.owner = owner;
    u.position = at;
    u.hp = hp;
    return u;
}

sim::map::grid::Grid open_grid(std::uint32_t side, float cell_m) {
    using sim::map::grid::Kind;
    using sim::map::grid::Terrain;
    const std::size_t cells = std::size_t{side} * side;
    return *sim::map::grid::Grid::from_cells(std::vector<Terrain>(cells, Terrain{Kind::Open, 0}), side, cell_m);
}

sim::map::MapGeometry open_map(std::uint32_t side) {
    sim::map::MapGeometry map;
    if (side > 0) map.grid = open_grid(side);
    return map;
}

sim::state::State field(const std::vector<sim::state::Unit>& units,
                        const std::vector<sim::state::Structure>& structures, std::uint64_t tick) {
    sim::state::State s;
    s.tick = tick;
    for (const sim::state::Unit& u : units) s.units.insert_or_assign(u.id, u);
    for (const sim::state::Structure& st : structures) s.structures.insert_or_assign(st.id, st);
    return s;
}

}  // namespace sim_test
