#pragma once

// The shading languages' own helpers, for the C++ twins of the battle's
// material maths: written once here so that each port reads like its shader.

#include <algorithm>

namespace client::battle {

inline float smoothstep(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

inline float mix(float a, float b, float t) { return a * (1.0f - t) + b * t; }

}  // namespace client::battle
