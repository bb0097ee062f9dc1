/*
 * Packs each occluder into three vectors and tests on the CPU whether a point lies behind one.
 * pack chooses between a turned box and an upright cylinder and marks the choice in the first
 * vector; span_of reads that mark, and hidden walks the triples and compares the spans. shade
 * gives the colour of a visible silhouette point.
 */
#include "client/battle/xray/span.h"

#include <algorithm>
#include <cmath>

#include "core/num.h"

namespace client::battle::xray {

namespace {

using core::num::fmax;
using core::num::fmin;

float ground_dot(float ax, float az, float bx, float bz) { return ax * bx + az * bz; }

// The entry and exit parameters of the ray in the band lo..hi of one axis;
// a ray parallel to the band gives infinities (or NaN, ignored by the
// minimum and maximum, on its very edge).
Span slab(float lo, float hi, float origin, float direction) {
    const float a = (lo - origin) / direction;
    const float b = (hi - origin) / direction;
    return {fmin(a, b), fmax(a, b)};
}

}  // namespace

std::array<Vec4, 3> pack(const Occluder& o) {
    const float sx = o.half.x, sy = o.half.y, sz = o.half.z;
    // The floor keeps the ratio finite for an occluder with no width.
    const float low = fmax(fmin(sx, sz), 0.001f);
    const float ratio = fmax(sx, sz) / low;
    std::array<Vec4, 3> out;
    // Long footprints stay boxes, shrunk by a tenth on the ground: halves 2 and 4 give ratio 2 and
    // a box of 1.8 by 3.6. Halves 2 and 3 give 1.5, so a cylinder of radius 1.8.
    if (ratio > 1.6f) {
        out[0] = {o.centre.x, o.centre.y, o.centre.z, 0.0f};
        out[1] = {0.9f * sx, sy, 0.9f * sz, 0.0f};
    } else {
        out[0] = {o.centre.x, o.centre.y, o.centre.z, 1.0f};
        out[1] = {sx, sy, sz, 0.9f * low};
    }
    out[2] = o.axes;
    return out;
}

void pack(std::span<const Occluder> occluders, std::span<Vec4> out) {
    std::fill(out.begin(), out.end(), Vec4{});
    // Only whole triples are written; occluders beyond the room in `out` are dropped.
    const std::size_t n = std::min(occluders.size(), out.size() / 3);
    for (std::size_t i = 0; i < n; ++i) {
        const auto v = pack(occluders[i]);
        std::copy(v.begin(), v.end(), out.begin() + static_cast<std::ptrdiff_t>(3 * i));
    }
}

// Entry and exit are in multiples of `ray`, which need not have unit length. A miss may also come
// back as a span whose enter exceeds its leave, so callers must compare the two.
std::optional<Span> span_of(Vec4 centre, Vec4 size, Vec4 axes, Vec3 eye, Vec3 ray) {
    if (centre.w > 0.5f) {
        const float ox = eye.x - centre.x;
        const float oz = eye.z - centre.z;
        const float a = ground_dot(ray.x, ray.z, ray.x, ray.z);
        const float b = ground_dot(ox, oz, ray.x, ray.z);
        const float c = ground_dot(ox, oz, ox, oz) - size.w * size.w;
        const float reach = b * b - a * c;
        // An almost vertical ray would divide by nearly zero below, and a negative reach means the
        // ray passes beside the circle; both count as a miss.
        if (a < 0.000001f || reach < 0.0f) return std::nullopt;
        const float root = std::sqrt(reach);
        const Span band = slab(centre.y - size.y, centre.y + size.y, eye.y, ray.y);
        return Span{fmax((-b - root) / a, band.enter), fmin((-b + root) / a, band.leave)};
    }
    // Into the occluder's own axes: x and z turned on the ground, y kept.
    const float dx = eye.x - centre.x, dy = eye.y - centre.y, dz = eye.z - centre.z;
    const Vec3 o{ground_dot(dx, dz, axes.x, axes.y), dy, ground_dot(dx, dz, axes.z, axes.w)};
    const Vec3 r{ground_dot(ray.x, ray.z, axes.x, axes.y), ray.y, ground_dot(ray.x, ray.z, axes.z, axes.w)};
    const Span sx = slab(-size.x, size.x, o.x, r.x);
    const Span sy = slab(-size.y, size.y, o.y, r.y);
    const Span sz = slab(-size.z, size.z, o.z, r.z);
    return Span{fmax(fmax(sx.enter, sy.enter), sz.enter), fmin(fmin(sx.leave, sy.leave), sz.leave)};
}

bool hidden(std::span<const Vec4> boxes, std::uint32_t count, Vec3 eye, Vec3 fragment, float behind_m) {
    const Vec3 ray = fragment - eye;
    const float length = std::sqrt(engine::dot(ray, ray));
    // The ray runs from the eye at 0 to the fragment at 1. For a fragment 10 m away and a margin
    // of 0.5 m, stop is 0.95, so an occluder must be entered before 9.5 m; this keeps one that the
    // fragment barely touches from hiding it.
    const float stop = 1.0f - behind_m / fmax(length, 0.001f);
    const std::size_t n = std::min<std::size_t>({count, max_boxes, boxes.size() / 3});
    for (std::size_t i = 0; i < n; ++i) {
        const auto s = span_of(boxes[3 * i], boxes[3 * i + 1], boxes[3 * i + 2], eye, ray);
        // The first test drops misses and occluders wholly behind the eye; an eye inside one still
        // counts.
        if (s && s->leave >= fmax(s->enter, 0.0f) && s->enter < stop) return true;
    }
    return false;
}

Shade shade(Vec4 colour, float rim, Vec3 normal, Vec3 eye, Vec3 fragment, std::uint32_t tag) {
    auto unit = [](Vec3 v) {
        const float l = std::sqrt(engine::dot(v, v));
        return l > 0.0f ? v * (1.0f / l) : v;
    };
    // Edge is 0 where the surface faces the eye and 1 where it is seen side-on. With rim 0.8, an
    // edge of 0.5 gives a glow of 1.2 and 0.825 of the alpha.
    const float edge = 1.0f - std::fabs(engine::dot(unit(normal), unit(eye - fragment)));
    const float strength = static_cast<float>(tag & 0x3ffu) / 1000.0f;
    const float glow = 1.0f + rim * edge * edge;
    return Shade{{colour.x * glow, colour.y * glow, colour.z * glow},
                 colour.w * (0.65f + 0.35f * edge) * strength};
}

}  // namespace client::battle::xray
