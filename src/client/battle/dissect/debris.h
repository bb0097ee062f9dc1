#pragma once

// A freely falling piece (a broken structure's shard, a rock thrown up by a
// shock): what the tumbling of pieces reads and writes each frame. Until
// that motion exists the pieces stay where they were thrown.

#include <array>
#include <cstdint>

namespace client::battle::dissect {

struct Debris {
    std::uint32_t state = 0;       // 0 flying, 1 resting
    float rest_time = 0;           // engine seconds, set when it comes to rest
    std::array<float, 3> velocity{};  // m/s
    std::array<float, 3> spin{};      // rad/s about x, y, z
    float lift = 0;                // metres above the ground sample
    bool sinks = false;            // after resting it sinks away and is removed
    bool landed = false;
    friend bool operator==(const Debris&, const Debris&) = default;
};

}  // namespace client::battle::dissect
