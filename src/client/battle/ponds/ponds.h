// The dressing of the battlefield's water: reed clumps with cattails on the
// banks, notched lily pads (some flowering) floating on the surface and
// small fish circling below it, at the places of spots.h, in meshes of
// meshes.h, moving as motion.h says. Built once per match by the scenery
// build; everything goes when the match is left.
#pragma once

#include <cstddef>

#include "client/battle/land/land.h"
#include "client/battle/ponds/meshes.h"
#include "client/battle/ponds/motion.h"
#include "client/battle/ponds/spots.h"
#include "client/battle/scenery/stores.h"
#include "client/config/game.h"
#include "client/view/rotation.h"
#include "engine/engine.h"

namespace client::battle::ponds {

// Spawns a piece for every record of `spots` and then of `pool_spots`, all
// sharing one new material; returns the number of records (every kind).
// Without a mesh or material store nothing is spawned, but the records are
// still counted.
std::size_t spawn(engine::Commands& commands, const scenery::Stores& stores, const config::Game& game,
                  const view::ViewRotation& view, const land::Land& land);

// The parameters a record's piece moves by.
Swim swim_of(const PondSpot& fish);
Drift drift_of(const PondSpot& pad);

}  // namespace client::battle::ponds
