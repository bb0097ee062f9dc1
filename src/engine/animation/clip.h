// Animation clips: keyed curves of a node's translation, rotation or scale,
// sampled at a time with step, linear or cubic-spline interpolation. A
// curve names its node by an index the player resolves (for glTF models,
// the node's index in its file).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace engine::animation {

enum class Property : std::uint8_t { translation, rotation, scale };
enum class Interpolation : std::uint8_t { step, linear, cubic_spline };

struct Curve {
    std::uint32_t target = 0;
    Property property = Property::translation;
    Interpolation interpolation = Interpolation::linear;
    std::vector<float> times;  // ascending
    // Per key 3 floats (translation, scale) or 4 (rotation x, y, z, w); a
    // cubic spline stores in-tangent, value and out-tangent per key.
    std::vector<float> values;

    std::size_t width() const { return property == Property::rotation ? 4 : 3; }
    // Whether the value count fits the key count and the times ascend.
    bool valid() const;
};

struct Clip {
    std::vector<Curve> curves;
    float duration = 0;  // the last key time over all curves

    // Sets duration from the curves.
    void measure();
};

// The value of a curve at time t (clamped to its first and last keys). A
// rotation comes back normalised; unused components are 0.
std::array<float, 4> sample(const Curve& curve, float t);

}  // namespace engine::animation
