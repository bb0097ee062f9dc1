// The springs that feed each base's pool. Not built yet: nothing spawns.
#pragma once

#include <span>

#include "client/battle/land/land.h"
#include "client/battle/scenery/stores.h"
#include "client/battle/spring/lines.h"
#include "engine/engine.h"
#include "engine/transform.h"

namespace client::battle::spring {

void spawn(engine::Commands& commands, const scenery::Stores& stores, const land::Land& land,
           std::span<const Line> lines);

}  // namespace client::battle::spring
