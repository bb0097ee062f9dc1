// What the off-screen watcher raises when the local seat is hit where the
// camera does not look; the sound turns it into a horn or a bell.
#pragma once

#include <cstdint>

namespace client::hud::alarms {

enum class Alarm : std::uint8_t {
    Army,      // own units were hit
    Building,  // an own structure was hit
};

}  // namespace client::hud::alarms
