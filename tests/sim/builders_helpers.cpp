/*
 * Builds the maps, rules, units, structures and states that tests start from. open_map and
 * camp_field put a grid into a map, and open_grid makes one of plain open cells. unit and
 * structure return loose values with ids chosen by the caller, which field files into a state;
 * starting_structures instead walks the bases of a world and numbers what it places itself.
 * Fighting derives its lookups from one world and state, each from the one before.
 */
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
    // The first factor is widened before the multiplication, so a large side does not wrap at 32
    // bits: 70000 would need 4.9 billion cells.
    const std::size_t cells = std::size_t{side} * side;
    return *sim::map::grid::Grid::from_cells(std::vector<Terrain>(cells, Terrain{Kind::Open, 0}), side, cell_m);
}

sim::map::MapGeometry open_map(std::uint32_t side) {
    sim::map::MapGeometry map;
    if (side > 0) map.grid = open_grid(side);
    return map;
}

sim::state::Structure structure(std::uint32_t id, sim::state::StructureKind kind, std::uint8_t seat, sim::Vec2 at,
                                bool standing) {
    sim::state::Structure s;
    s.id = sim::ids::StructureId{id};
    s.kind = kind;
    s.seat = seat;
    s.position = at;
    s.hp = standing ? 100 : 0;
    s.standing = standing;
    return s;
}

sim::map::MapGeometry camp_field(sim::map::grid::Grid grid) {
    sim::map::MapGeometry map;
    map.grid = std::move(grid);
    map.centre = {50, 50};
    map.centre_zone_radius_m = 60;
    sim::map::CampSite site;
    site.centre = {80, 20};
    site.radius_m = 5;
    map.camps = {site};
    return map;
}

void toss_rules(data::model::GameData& data) {
    data.rules.simulation.tick_hz = 10;
    data.rules.toss.gravity_mps2 = 10;
    data.rules.toss.max_height_m = 5;
    data.rules.toss.throw_share = 0.5f;
    data::model::rules::DragonEra era;
    era.unit = "dragon";
    data.rules.boss.eras = {era};
}

sim::state::State starting_structures(const sim::world::World& world) {
    using sim::state::StructureKind;
    sim::state::State state;
    std::uint32_t id = 1;
    const auto place = [&](StructureKind kind, std::uint8_t seat, sim::Vec2 at) {
        sim::state::Structure s;
        s.id = sim::ids::StructureId{id++};
        s.kind = kind;
        s.seat = seat;
        s.position = at;
        state.structures[s.id] = s;
    };
    for (const sim::map::Base& b : world.map().bases) {
        place(StructureKind::Gate, b.seat, b.gate);
        place(StructureKind::Wonder, b.seat, b.wonder);
        for (sim::Vec2 t : b.towers) place(StructureKind::Tower, b.seat, t);
        for (sim::Vec2 p : b.spawn_pads) place(StructureKind::Pillar, b.seat, p);
        for (sim::Vec2 g : b.gate_towers) place(StructureKind::GateTower, b.seat, g);
    }
    // One past the last id given out, so later structures or units cannot collide. A single base
    // with two towers, one pad and two gate towers takes ids 1 to 7 and leaves 8.
    state.next_id = id;
    return state;
}

sim::state::State field(const std::vector<sim::state::Unit>& units,
                        const std::vector<sim::state::Structure>& structures, std::uint64_t tick) {
    sim::state::State s;
    s.tick = tick;
    // On a duplicate id the later entry replaces the earlier one; next_id keeps its default.
    for (const sim::state::Unit& u : units) s.units.insert_or_assign(u.id, u);
    for (const sim::state::Structure& st : structures) s.structures.insert_or_assign(st.id, st);
    return s;
}

// Members are initialised in the order the class declares them, whatever the order here. bodies
// reads index and crowds reads bodies, so the declarations must keep this sequence.
Fighting::Fighting(const sim::world::World& world, const sim::state::State& s)
    : index(sim::spatial::SpatialIndex::build(s.units)),
      bodies(sim::systems::melee::Bodies::build(world, index)),
      crowds(world, s, bodies),
      ctx{world, s, index, crowds} {}

}  // namespace sim_test
