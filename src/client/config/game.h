// The loaded game: made once at start-up by client::load_game and read, never
// changed, by every client part that needs the data, the map or the kind
// numbers.
#pragma once

#include <cstdint>

#include "protocol/kinds.h"
#include "sim/world.h"

namespace client::config {

struct Game {
    // The unit-kind numbers that frames carry, from the same data the server
    // derives its own from.
    protocol::kinds::Kinds kinds;
    // The game data and the built map, shared by every local match and
    // client part.
    sim::world::SharedWorld world;
    // Compared with the server's after joining.
    std::uint64_t fingerprint = 0;
};

}  // namespace client::config
