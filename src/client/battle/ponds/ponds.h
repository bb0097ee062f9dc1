// The dressing of the ponds: reeds, lilies and stones. None yet.
#pragma once

#include <cstddef>

#include "client/battle/land/land.h"
#include "client/battle/scenery/stores.h"
#include "client/config/game.h"
#include "engine/engine.h"

namespace client::battle::ponds {

// Spawns the pond dressings; returns their number.
std::size_t spawn(engine::Commands& commands, const scenery::Stores& stores, const config::Game& game,
                  const land::Land& land);

}  // namespace client::battle::ponds
