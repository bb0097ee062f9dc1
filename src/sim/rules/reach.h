// How a unit kind's attacks reach: whether it fights only in melee, and how
// far past the ring round its target it strikes from. The world's kind facts
// and the melee searches both read them, so there is one definition.
#pragma once

#include "data/model/unit.h"

namespace sim::rules {

// Every attack of the kind reaches at most 1 m.
bool all_melee(const data::model::unit::UnitDef& def);
// How far past the ring a melee kind strikes from.
float reach_of(const data::model::unit::UnitDef& def);

}  // namespace sim::rules
