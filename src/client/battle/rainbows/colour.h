// The colours of a rainbow's bands: six fixed colours, blended between two
// of them.
#pragma once

#include <array>
#include <cstddef>

namespace client::battle::rainbows {

using Rgb = std::array<float, 3>;

// The six band colours, outermost first.
const std::array<Rgb, 6>& bands();

// (1 − t) × band a + t × band b, per channel. Indices past the last band
// are taken as the last band.
Rgb colour(std::size_t a, std::size_t b, float t);

}  // namespace client::battle::rainbows
