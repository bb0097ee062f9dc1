// Small builders shared by the sim tests: a unit with the fields most cases
// set, open ground to stand it on, a world over a test's own data made once
// per program, and a state holding a handful of units and structures.
//
//   const World& world() { return sim_test::world_of<fight_data>(100); }
//   State s = sim_test::field({sim_test::unit(1, "spear", seat0, {10, 10})});
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "data/model/game_data.h"
#include "sim/ids.h"
#include "sim/map/grid.h"
#include "sim/map/map.h"
#include "sim/spatial.h"
#include "sim/state.h"
#include "sim/systems/fight/fight.h"
#include "sim/systems/melee/bodies.h"
#include "sim/systems/melee/crowds.h"
#include "sim/vec2.h"
#include "sim/world.h"

namespace sim_test {

// A unit of `kind` owned by `owner` at `at` with `hp` hit points; every
// other field keeps its default.
sim::state::Unit unit(std::uint32_t id, std::string kind, sim::ids::Owner owner, sim::Vec2 at = {}, float hp = 100);

// A square grid of `side` by `side` open cells of `cell_m` metres.
sim::map::grid::Grid open_grid(std::uint32_t side, float cell_m = 1.0f);

// A map that is only open ground of `side` one-metre cells: no bases, no
// camps, the centre at the origin. A side of 0 gives the empty map.
sim::map::MapGeometry open_map(std::uint32_t side);

// A structure of `seat` at `at`: 100 hit points when standing, none when
// fallen.
sim::state::Structure structure(std::uint32_t id, sim::state::StructureKind kind, std::uint8_t seat, sim::Vec2 at,
                                bool standing = true);

// The fight tests' field over `grid` (100 m across): the centre at (50, 50)
// with a zone of 60 m, and one camp clearing of 5 m at (80, 20).
sim::map::MapGeometry camp_field(sim::map::grid::Grid grid);

// Rules a fight with throws needs: 10 ticks a second, a toss of gravity 10
// up to 5 m taking half the blow, and a dragon era with the kind `dragon`.
void toss_rules(data::model::GameData& data);

// The structures a match starts with, from the world's bases: for each base
// its gate, wonder, towers, pillars and gate towers, numbered from 1.
sim::state::State starting_structures(const sim::world::World& world);

// A state at `tick` holding these units and structures under their ids.
sim::state::State field(const std::vector<sim::state::Unit>& units,
                        const std::vector<sim::state::Structure>& structures = {}, std::uint64_t tick = 0);

// The world of `Make()`'s data on `open_map(side)`, built once per program
// and side.
template <data::model::GameData (*Make)()>
const sim::world::World& world_of(std::uint32_t side = 0) {
    static std::map<std::uint32_t, sim::world::World> made;
    auto it = made.find(side);
    if (it == made.end()) it = made.emplace(side, sim::world::World(Make(), open_map(side))).first;
    return it->second;
}

// The fight's context over a state in a world, which must both outlive it.
struct Fighting {
    Fighting(const sim::world::World& world, const sim::state::State& s);
    Fighting(const Fighting&) = delete;
    Fighting& operator=(const Fighting&) = delete;

    sim::spatial::SpatialIndex index;
    sim::systems::melee::Bodies bodies;
    sim::systems::melee::Crowds crowds;
    sim::systems::fight::Context ctx;
};

}  // namespace sim_test
