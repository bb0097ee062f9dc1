#pragma once

#include <optional>

#include "sim/ids.h"
#include "sim/state/field.h"
#include "sim/state/kinds.h"

namespace sim::systems::fight {

struct Strike {
    std::optional<state::SlowHit> slow;
    state::Target target;
    float amount = 0;
    ids::Owner source;

    bool operator==(const Strike&) const = default;
};

}  // namespace sim::systems::fight
