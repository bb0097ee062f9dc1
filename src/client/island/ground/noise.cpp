/*
 * Hashes a key and a sector number into a value and blends neighbouring sectors around a circle,
 * with turn_fraction supplying the position from an angle.
 */
#include "client/island/ground/noise.h"

#include <cmath>

#include "core/num.h"

namespace client::island::ground {

float sector_value(std::uint32_t s, std::uint32_t k) {
    std::uint32_t h = (s ^ (k * 73856093u)) * 2654435761u;
    h = ((h << 9) | (h >> 23)) * 2246822519u;
    return static_cast<float>(h % 10000u) / 10000.0f;
}

float sector_noise(std::uint32_t s, std::uint32_t n, float u) {
    if (n == 0) return 0;
    const float t = u * static_cast<float>(n);
    const std::int32_t i = core::num::sat_cast<std::int32_t>(std::floor(t));
    const float f = t - static_cast<float>(i);
    // The last sector blends back into the first: with n 7, sector 7 becomes 0. A negative
    // remainder is lifted, so −1 becomes 6.
    const auto wrap = [n](std::int64_t v) {
        const std::int64_t m = v % static_cast<std::int64_t>(n);
        return static_cast<std::uint32_t>(m < 0 ? m + n : m);
    };
    const float lo = sector_value(s, wrap(i));
    const float hi = sector_value(s, wrap(static_cast<std::int64_t>(i) + 1));
    return lo + (hi - lo) * (f * f * (3.0f - 2.0f * f));
}

float turn_fraction(float angle) {
    float r = std::fmod(angle, two_pi);
    if (r < 0) r += two_pi;
    return r / two_pi;
}

}  // namespace client::island::ground
