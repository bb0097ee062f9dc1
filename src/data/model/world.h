// The world module: the map with its base layout and islands, the buildings
// and tower crowns, the upgrade shops, and the matchmaking and bot tuning.
// None of these records has queries of its own; the map builder, the rule
// systems, the bots and the client work from them.
#pragma once

#include "data/model/shot_kind.h"
#include "data/model/world/map.h"
#include "data/model/world/matchmaking.h"
#include "data/model/world/structures.h"
#include "data/model/world/upgrades.h"
