/*
 * Holds the six rainbow band colours and blends linearly between any two of them.
 */
#include "client/battle/rainbows/colour.h"

#include <algorithm>

namespace client::battle::rainbows {

const std::array<Rgb, 6>& bands() {
    static constexpr std::array<Rgb, 6> table{{{0.95f, 0.25f, 0.25f},
                                               {1.0f, 0.6f, 0.2f},
                                               {1.0f, 0.92f, 0.35f},
                                               {0.35f, 0.9f, 0.45f},
                                               {0.35f, 0.6f, 1.0f},
                                               {0.65f, 0.4f, 0.95f}}};
    return table;
}

Rgb colour(std::size_t a, std::size_t b, float t) {
    const auto& c = bands();
    // An index past the end takes the last band, so 9 reads as 5.
    const Rgb& x = c[std::min<std::size_t>(a, c.size() - 1)];
    const Rgb& y = c[std::min<std::size_t>(b, c.size() - 1)];
    Rgb out{};
    // `t` is not clamped: 0 gives x and 1 gives y. Bands 0 and 1 at 0.5 give (0.975, 0.425,
    // 0.225).
    for (std::size_t i = 0; i < 3; ++i) out[i] = (1 - t) * x[i] + t * y[i];
    return out;
}

}  // namespace client::battle::rainbows
