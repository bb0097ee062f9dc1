#pragma once

#include <cstdint>

namespace client::audio::xp {

// Whether the experience bar is full; undecided until the first frame
// that knows.
enum class Full : std::uint8_t { Undecided, No, Yes };

// The smoothed loudness of the experience shimmer.
struct Sparkle {
    float level = 0;
    Full full = Full::Undecided;
};

}  // namespace client::audio::xp
