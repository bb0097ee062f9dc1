/*
 * Picks the samples in a fixed time window around a strike, keeping their order, and computes two
 * vertex colours for each sample of a ribbon.
 */
#include "client/battle/trails/window.h"

#include <algorithm>

namespace client::battle::trails {

std::vector<blades::Sample> strike_samples(const std::deque<blades::Sample>& samples, float strike_time) {
    std::vector<blades::Sample> out;
    const float from = strike_time - window_before_s, to = strike_time + window_after_s;
    for (const blades::Sample& s : samples)
        if (s.at >= from && s.at <= to) out.push_back(s);
    return out;
}

std::vector<std::array<float, 4>> ribbon_colours(std::size_t n, float strength) {
    std::vector<std::array<float, 4>> out;
    out.reserve(2 * n);
    // At least 1, so an empty ribbon does not involve a zero divisor.
    const float count = static_cast<float>(std::max<std::size_t>(n, 1));
    for (std::size_t j = 0; j < n; ++j) {
        const float share = static_cast<float>(j + 1) / count;
        // With four samples at strength 1 the tips get alpha 0.05, 0.2, 0.45 and 0.8.
        const float d = 0.8f * strength * share * share;
        out.push_back({1, 1, 1, 0.12f * d});
        out.push_back({1, 1, 1, d});
    }
    return out;
}

}  // namespace client::battle::trails
