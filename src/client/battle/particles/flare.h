#pragma once

// A request for one glow burst of particles: the particle part fires its
// first burst kind at `at` (world position) in `tint` (a linear colour whose
// size is its intensity). Crystal crowns send one per shot.

#include <array>

namespace client::battle::particles {

struct Flare {
    std::array<float, 4> tint{};
    std::array<float, 3> at{};
    friend bool operator==(const Flare&, const Flare&) = default;
};

}  // namespace client::battle::particles
