/*
 * Both functions scan the kind's attack table, whatever the mode.
 */
#include "sim/rules/reach.h"

#include <algorithm>

#include "core/num.h"

namespace sim::rules {

bool all_melee(const data::model::unit::UnitDef& def) {
    // True for a kind with no attacks.
    return std::all_of(def.stats.attacks.begin(), def.stats.attacks.end(),
                       [](const auto& entry) { return entry.second.range_m <= 1.0f; });
}

float reach_of(const data::model::unit::UnitDef& def) {
    float longest = 0;
    for (const auto& [mode, attack] : def.stats.attacks) longest = core::num::fmax(longest, attack.range_m);
    // Stops 0.05 m short: a longest range of 1 m gives 0.95, no attacks give 0.
    return core::num::fmax(longest - 0.05f, 0.0f);
}

}  // namespace sim::rules
