// Which game-data record describes a structure kind. Every rule that needs a
// structure's radius, hit points, armour or attack starts here.
//
//   const float reach = rules::structure_def(world.data(), s.kind).radius_m;
#pragma once

#include "data/model/game_data.h"
#include "data/model/world/structures.h"
#include "sim/state/kinds.h"

namespace sim::rules {

// The structure record of a kind: tower, gate, wonder, pillar or gate tower.
const data::model::world::Structure& structure_def(const data::model::GameData& data, state::StructureKind kind);

}  // namespace sim::rules
