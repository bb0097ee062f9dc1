#pragma once

// The marks of sight fading, data only: the parts that place tall objects
// put them on their entities, the fading systems measure the objects, pick
// their veil levels and flag the units they hide. With no fading system
// running, the marks are never acted on.

#include <array>
#include <cstdint>

namespace client::battle::fade {

// On the root of an object that may fade; everything below it fades with it.
struct Fades {
    friend bool operator==(const Fades&, const Fades&) = default;
};

// A trim prop: left out (with everything below it) when its fading ancestor
// is measured.
struct Trim {
    friend bool operator==(const Trim&, const Trim&) = default;
};

// The object never fades, though it is still measured and still hides units.
struct Steady {
    friend bool operator==(const Steady&, const Steady&) = default;
};

// The measured extent of a fading root. Removing it has the root measured
// again.
struct Bulk {
    // (c, s, -s, c): maps a ground offset (dx, dz) to the object's own axes
    // (u, v) = (c dx + s dz, c dz - s dx).
    std::array<float, 4> axes{1, 0, 0, 1};
    std::array<float, 3> centre{};  // the oriented box's world centre
    std::array<float, 3> half{};    // its half extents along u, world y and v
    std::array<float, 3> min{};     // the world axis-aligned box round every measured part
    std::array<float, 3> max{};
    friend bool operator==(const Bulk&, const Bulk&) = default;
};

// The veil level of a fading root, 0 (solid) to 4 (most see-through).
struct Veiled {
    std::uint8_t level = 0;
    friend bool operator==(const Veiled&, const Veiled&) = default;
};

// The eased fade amount behind Veiled, 0 to 1.
struct VeilProgress {
    float amount = 0;
    friend bool operator==(const VeilProgress&, const VeilProgress&) = default;
};

// On a unit body: hidden behind some measured object this frame.
struct Xrayed {
    bool hidden = false;
    friend bool operator==(const Xrayed&, const Xrayed&) = default;
};

// On a unit body: the eased x-ray amount.
struct XrayFade {
    float amount = 0;
    friend bool operator==(const XrayFade&, const XrayFade&) = default;
};

// A shadow-only copy of a veiled part; never measured.
struct ShadowProxy {
    friend bool operator==(const ShadowProxy&, const ShadowProxy&) = default;
};

}  // namespace client::battle::fade
