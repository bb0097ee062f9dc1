// The look's picture settings turned into Filament's: the numbers that need
// no Filament object, and (in effects_gpu.cpp) the views' and lights' own.
#include "render/effects.h"

#include <algorithm>
#include <cmath>

namespace render {

float fog_density(float start, float end) {
    const float range = end - start;
    if (!(range > 0)) return 0;
    return std::log(20.0f) / range;
}

std::array<float, 4> cascade_bounds(const SunShadows& s) {
    std::array<float, 4> b{};
    const std::uint32_t n = std::clamp<std::uint32_t>(s.cascades, 1, 4);
    if (n == 1) {
        b[0] = s.far;
        return b;
    }
    const float first = std::clamp(s.first_split, s.near, s.far);
    const float base = std::pow(s.far / std::max(first, 1e-3f), 1.0f / static_cast<float>(n - 1));
    for (std::uint32_t i = 0; i < n; ++i) b[i] = first * std::pow(base, static_cast<float>(i));
    b[n - 1] = s.far;
    return b;
}

float filament_constant_bias(float depth_bias) { return depth_bias * (0.001f / 0.008f); }
float filament_normal_bias(float normal_bias) { return normal_bias * (1.0f / 0.6f); }

}  // namespace render
