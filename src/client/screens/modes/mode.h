// How the player chose to play: online against three others, or practice
// on this computer against three bots. Kept across matches.
#pragma once

#include <cstdint>

namespace client::screens::modes {

enum class Mode : std::uint8_t { FreeForAll, Practice };

}  // namespace client::screens::modes
