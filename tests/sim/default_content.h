// The default game content the game ships with, loaded once per test
// program, and its world (the built map included).
#pragma once

#include "data/model/game_data.h"
#include "sim/world.h"

namespace sim_test {

const data::model::GameData& default_data();
const sim::world::World& default_world();

}  // namespace sim_test
