// The world records' readers and writers, compiled once for every user.
#include "data/model/world/map.h"
#include "data/model/world/matchmaking.h"
#include "data/model/world/structures.h"
#include "data/model/world/upgrades.h"

namespace data::model {

VARNHOLT_CODEC_DEFINE(world::MapParams)
VARNHOLT_CODEC_DEFINE(world::Structures)
VARNHOLT_CODEC_DEFINE(world::Upgrades)
VARNHOLT_CODEC_DEFINE(world::Matchmaking)
VARNHOLT_CODEC_DEFINE(world::Bots)

}  // namespace data::model
