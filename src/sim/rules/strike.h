// One hit waiting to be applied. The rules that hurt something (blows,
// splash, spikes, falls, burns, powers, disasters) make strikes, and the
// tick hands all of a tick's strikes to the damage rules, so every hit
// reaches the state by one road.
//
//   std::vector<rules::Strike> strikes = fight::advance(world, state).strikes;
//   ledger = damage::hit(std::move(ledger), strikes.front(), state.tick);
#pragma once

#include <optional>

#include "sim/ids.h"
#include "sim/state/field.h"
#include "sim/state/kinds.h"

namespace sim::rules {

struct Strike {
    std::optional<state::SlowHit> slow;
    state::Target target;
    float amount = 0;
    ids::Owner source;

    bool operator==(const Strike&) const = default;
};

}  // namespace sim::rules
