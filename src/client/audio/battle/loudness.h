// How loud the battle's mix is around the listener; the music and the
// ambience follow its `din`, the debug panel and the sound check show it.
#pragma once

#include <array>
#include <cstdint>

#include "client/audio/catalog/catalog.h"

namespace client::audio::battle {

struct Loudness {
    std::uint64_t playing = 0;
    std::uint64_t combat = 0;
    std::uint64_t skipped = 0;
    std::array<std::uint64_t, catalog::group_count> groups{};
    float gain = 0;
    float din = 0;
    float flat = 0;
    float peak = 0;
    bool operator==(const Loudness&) const = default;
};

}  // namespace client::audio::battle
