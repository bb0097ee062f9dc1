// Fighting: the record every damaging rule produces.
#pragma once

#include <optional>

#include "sim/ids.h"
#include "sim/state/field.h"
#include "sim/state/kinds.h"

namespace sim::systems::fight {

// One hit waiting to be applied: the rules that hurt something make strikes,
// and the tick hands all of a tick's strikes to the damage rules, so every
// hit reaches the state by one road.
struct Strike {
    std::optional<state::SlowHit> slow;
    state::Target target;
    float amount = 0;
    ids::Owner source;

    bool operator==(const Strike&) const = default;
};

}  // namespace sim::systems::fight
