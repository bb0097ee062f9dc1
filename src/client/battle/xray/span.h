#pragma once

// The see-through test of the x-ray material, written once here so that the
// fragment shader can follow it line by line. A fragment of a unit's copy is
// drawn only when the ray from the eye to it passes through one of the
// nearby occluders at least `behind_m` before reaching it; the occluders
// come packed three vectors each, as the material's parameters hold them.
//
//     std::array<xray::Vec4, xray::max_vectors> boxes{};
//     xray::pack(occluders, boxes);
//     if (xray::hidden(boxes, count, eye, fragment, 0.5f)) colour = xray::shade(...);

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "engine/transform.h"

namespace client::battle::xray {

using engine::Vec3;

struct Vec4 {
    float x = 0, y = 0, z = 0, w = 0;
    bool operator==(const Vec4&) const = default;
};

inline constexpr std::uint32_t max_boxes = 192;
inline constexpr std::uint32_t max_vectors = max_boxes * 3;

// What the x-ray needs of a fading object's bulk: the turn from world
// ground offsets to its own ground axes (two rows: x, z of the first axis,
// then of the second), its centre and its half extents along the first
// ground axis, world y and the second ground axis.
struct Occluder {
    Vec4 axes{1, 0, 0, 1};
    Vec3 centre;
    Vec3 half;
    bool operator==(const Occluder&) const = default;
};

// An occluder as the shader reads it. A long footprint (the longer ground
// half over the shorter, at least 0.001 m, above 1.6) is an oriented box
// shrunk to 0.9 across the ground: (centre, 0), (0.9 sx, sy, 0.9 sz, 0).
// A compact one is an upright cylinder of radius 0.9 x the shorter half:
// (centre, 1), (sx, sy, sz, radius). The third vector is `axes`.
std::array<Vec4, 3> pack(const Occluder& o);

// Zeroes `out` and packs the occluders at 3i, 3i + 1, 3i + 2, as many as fit.
void pack(std::span<const Occluder> occluders, std::span<Vec4> out);

// The stretch of the ray eye + t ray inside one packed occluder; either
// bound may be infinite. None for a cylinder whose circle the ray misses
// on the ground, or for a (nearly) vertical ray, whose ground part is too
// short to place.
struct Span {
    float enter = 0;
    float leave = 0;
};
std::optional<Span> span_of(Vec4 centre, Vec4 size, Vec4 axes, Vec3 eye, Vec3 ray);

// Whether the fragment is hidden from the eye: one of the first
// min(count, 192) packed occluders has a span with leave >= max(enter, 0)
// and enter < 1 - behind_m / max(|ray|, 0.001), that is it begins at least
// behind_m in front of the fragment.
bool hidden(std::span<const Vec4> boxes, std::uint32_t count, Vec3 eye, Vec3 fragment, float behind_m);

// The colour of a hidden fragment: a rim glow toward the silhouette and a
// strength from the copy's tag (its low ten bits over 1000).
struct Shade {
    Vec3 rgb;
    float alpha = 0;
};
Shade shade(Vec4 colour, float rim, Vec3 normal, Vec3 eye, Vec3 fragment, std::uint32_t tag);

}  // namespace client::battle::xray
