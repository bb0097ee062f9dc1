#include "sim/rules/xp.h"

#include <cmath>

#include "core/num.h"

namespace sim::rules::xp {

std::vector<float> payouts(std::span<const Claim> claims, float pool, float saturation, float exponent,
                           float catch_up) {
    std::vector<float> paid(claims.size(), 0.0f);
    if (claims.empty()) return paid;

    // A NaN strength counts as none, here and in the weights below.
    float total = 0.0f;
    for (const Claim& c : claims) total += core::num::fmax(0.0f, c.strength);
    if (saturation <= 0.0f || total <= 0.0f) return paid;

    std::vector<float> weights(claims.size(), 0.0f);
    float sum = 0.0f;
    for (std::size_t i = 0; i < claims.size(); ++i) {
        const Claim& c = claims[i];
        if (c.strength > 0.0f)
            weights[i] = (static_cast<float>(c.levels_behind) * catch_up + 1.0f) * std::pow(c.strength, exponent);
        sum += weights[i];
    }
    // Zero, negative, infinite and NaN sums all mean there is nothing
    // sensible to divide by.
    if (!(std::isfinite(sum) && sum > 0.0f)) return paid;

    const float share = core::num::fmin(total / saturation, 1.0f);
    const float pot = pool * share;
    for (std::size_t i = 0; i < claims.size(); ++i) paid[i] = (weights[i] * pot) / sum;
    return paid;
}

}  // namespace sim::rules::xp
