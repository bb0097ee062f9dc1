// The strikers waiting for a weapon-swing ribbon: the hit sparks append the
// unit that struck in melee, the weapon trails take them off the list.
#pragma once

#include "sim/ids.h"

#include <vector>

namespace client::battle::trails {

struct Strikes {
    std::vector<sim::ids::UnitId> waiting;
    friend bool operator==(const Strikes&, const Strikes&) = default;
};

}  // namespace client::battle::trails
