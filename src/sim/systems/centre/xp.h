// Experience from holding the map's centre. Each battle tick the tick's
// share of the centre's pool is split among the seats by their strength at
// the centre (with a catch-up for seats behind the leading level), and each
// seat's part is added to its experience, never past what its next level
// needs. The rate of that gain is kept for the seat's display.
//
//   state = systems::centre::xp::advance(world, std::move(state));
#pragma once

#include "sim/state.h"
#include "sim/world.h"

namespace sim::systems::centre::xp {

// One tick of centre experience, in the battle phase only (outside it the
// state is returned unchanged and the rates keep their last values). A
// seat out of the match claims with strength 0 and does not count for the
// leading level. Each player's `xp` grows by its payout up to the next
// level's `xp_required` (without limit at the top level; experience already
// past the threshold is kept), and `xp_rate` becomes the gain per second.
// Emits no events.
state::State advance(const world::World& world, state::State state);

}  // namespace sim::systems::centre::xp
