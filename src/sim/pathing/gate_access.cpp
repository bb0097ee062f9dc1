#include "sim/pathing/gate_access.h"

#include <algorithm>
#include <cmath>

#include "core/num.h"

namespace sim::pathing {

GateAccess GateAccess::with_woods(std::optional<float> share) const {
    GateAccess out = *this;
    out.woods_cost = 0;
    // A missing, non-finite or non-positive share keeps the walker out of
    // the woods altogether; any positive share lets it in, however slowly.
    if (share && std::isfinite(*share) && *share > 0.0f) {
        const float per_mille = core::num::round_half_away(1000.0f / *share);
        const std::uint32_t cost = core::num::sat_cast<std::uint32_t>(per_mille);
        out.woods_cost = static_cast<std::uint16_t>(std::clamp<std::uint32_t>(cost, 1, 65535));
    }
    return out;
}

}  // namespace sim::pathing
