#include "client/battle/shards/shards.h"

namespace client::battle::shards {

// The shards themselves are not built yet: nothing prepares a ShardLook,
// so no orb reaches this, and an orb without shards keeps its sphere.
void dress(engine::Commands&, engine::Entity, const ShardLook&, const Spec&) {}

}  // namespace client::battle::shards
