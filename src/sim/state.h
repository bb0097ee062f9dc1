// The match state records: the container, units, structures, the field's
// other records and the per-seat player state.
#pragma once

#include "sim/state/field.h"
#include "sim/state/kinds.h"
#include "sim/state/match_state.h"
#include "sim/state/player.h"
#include "sim/state/unit.h"
