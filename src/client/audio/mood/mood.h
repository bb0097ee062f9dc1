// The moods of the music, in their fixed order; the director chooses one.
#pragma once

#include <cstdint>

namespace client::audio::mood {

enum class Mood : std::uint8_t { Theme, Prelude, Calm, LateCalm, Boss, Fight, LateFight, Siege, Victory, Defeat };

}  // namespace client::audio::mood
