/*
 * Reduces a triangle mesh to a short list of boxes stacked along one of its own axes, and
 * remembers the lists. `Shapes::of` picks the axis with `up_axis` and looks for a stored list
 * under mesh and axis. On a miss `slabs` reads the triangles through `corners`, which checks the
 * indices, and spreads each triangle over the slabs it crosses. Where no slab box can be made, the
 * single box of the bounds takes their place, so callers get a list with at least one box.
 */
#include "client/battle/sight/boxes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "core/num.h"

namespace client::battle::sight {

namespace {

// The smallest slab thickness, which keeps a mesh that is flat along the axis from dividing by
// zero in `bin_of`.
constexpr float epsilon = std::numeric_limits<float>::epsilon();
constexpr float huge = std::numeric_limits<float>::max();
// The factor 0.125 in `slabs` is one over this number, so the two must change together.
constexpr int bins = 8;

float at(Vec3 v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

float& slot(Vec3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// NaN coordinates are skipped rather than spread: the minimum and maximum
// ignore them, so one bad vertex cannot turn a whole box into NaN.
Vec3 least(Vec3 a, Vec3 b) {
    return {core::num::fmin(a.x, b.x), core::num::fmin(a.y, b.y), core::num::fmin(a.z, b.z)};
}
Vec3 most(Vec3 a, Vec3 b) {
    return {core::num::fmax(a.x, b.x), core::num::fmax(a.y, b.y), core::num::fmax(a.z, b.z)};
}

// The triangles' vertex numbers, or none when an index points past the
// last vertex.
std::optional<std::vector<std::uint32_t>> corners(const Geometry& mesh) {
    const std::size_t count = mesh.positions.size();
    std::vector<std::uint32_t> out;
    auto take = [&](auto indices) -> bool {
        out.reserve(indices.size());
        for (auto i : indices) {
            // `slabs` reads positions by these numbers without another check, so one bad index
            // rejects the whole mesh.
            if (i >= count) return false;
            out.push_back(static_cast<std::uint32_t>(i));
        }
        return true;
    };
    if (const auto* small = std::get_if<std::span<const std::uint16_t>>(&mesh.indices)) {
        if (!take(*small)) return std::nullopt;
    } else if (const auto* wide = std::get_if<std::span<const std::uint32_t>>(&mesh.indices)) {
        if (!take(*wide)) return std::nullopt;
    } else {
        // A mesh too large for 32-bit vertex numbers is cut by its first
        // four billion vertices only.
        const std::size_t n = std::min<std::size_t>(count, std::numeric_limits<std::uint32_t>::max());
        out.reserve(n);
        for (std::size_t i = 0; i < n; ++i) out.push_back(static_cast<std::uint32_t>(i));
    }
    // Drops an unfinished triangle at the end: 8 numbers become 6. `slabs` steps by three and
    // relies on this.
    out.resize(out.size() / 3 * 3);
    return out;
}

std::size_t bin_of(float coordinate, float low, float step) {
    const std::int32_t i = core::num::floor_i32((coordinate - low) / step);
    // The highest coordinate lands exactly on the upper edge: over a range of 0 to 8 with step 1,
    // 8 gives bin 8, which the clamp brings back to 7.
    return static_cast<std::size_t>(std::clamp(i, 0, bins - 1));
}

}  // namespace

int up_axis(const engine::GlobalTransform& world) {
    const Vec3 a = world.x_axis, b = world.y_axis, c = world.z_axis;
    // The inverse's rows are the cofactor rows over the determinant; its
    // image of the world's up is their y components.
    const Vec3 r0 = engine::cross(b, c), r1 = engine::cross(c, a), r2 = engine::cross(a, b);
    const float det = engine::dot(a, r0);
    Vec3 up{r0.y, r1.y, r2.y};
    // A singular part has no inverse; the cofactors still point the same
    // way, which is all the comparison needs.
    if (det != 0.0f && std::isfinite(det)) up = {up.x / det, up.y / det, up.z / det};
    // Only the size counts, not the sign, so an axis pointing down is as good as one pointing up.
    // A part turned 90 degrees about x gives (0, 0, -1) and therefore axis 2.
    const float ax = std::fabs(up.x), ay = std::fabs(up.y), az = std::fabs(up.z);
    if (ax >= ay && ax >= az) return 0;
    if (ay >= az) return 1;
    return 2;
}

Boxes one_box(const Bounds& bounds) {
    return std::make_shared<const std::vector<SightBox>>(std::vector<SightBox>{{bounds.centre, bounds.half}});
}

Boxes slabs(const Geometry* mesh, int axis, const Bounds& bounds) {
    if (mesh == nullptr || axis < 0 || axis > 2) return one_box(bounds);
    const auto triangles = corners(*mesh);
    if (!triangles || triangles->empty()) return one_box(bounds);
    const auto& ids = *triangles;
    const auto& p = mesh->positions;

    float low = std::numeric_limits<float>::quiet_NaN();
    // Starting from NaN lets the first real coordinate replace it, since the minimum and maximum
    // ignore NaN.
    float high = low;
    for (std::uint32_t i : ids) {
        low = core::num::fmin(low, at(p[i], axis));
        high = core::num::fmax(high, at(p[i], axis));
    }
    const float step = core::num::fmax((high - low) * 0.125f, epsilon);

    struct Bin {
        // An inverted box marks an empty slab: any real point replaces both limits, and a slab
        // left untouched keeps min above max.
        Vec3 min{huge, huge, huge};
        Vec3 max{-huge, -huge, -huge};
    };
    std::array<Bin, bins> slab;
    for (std::size_t t = 0; t < ids.size(); t += 3) {
        const Vec3 tmin = least(least(p[ids[t]], p[ids[t + 1]]), p[ids[t + 2]]);
        const Vec3 tmax = most(most(p[ids[t]], p[ids[t + 1]]), p[ids[t + 2]]);
        const std::size_t first = bin_of(at(tmin, axis), low, step);
        const std::size_t last = bin_of(at(tmax, axis), low, step);
        for (std::size_t i = first; i <= last; ++i) {
            Vec3 lo = tmin, hi = tmax;
            // The triangle's box is cut to the slab along the axis only; the other two directions
            // keep their full extent, so a slanted triangle is covered generously. With low = 0
            // and step = 1, a triangle from 1.5 to 3.2 fills slabs 1, 2 and 3 with 1.5 to 2, 2 to
            // 3 and 3 to 3.2.
            slot(lo, axis) = core::num::fmax(at(tmin, axis), low + static_cast<float>(i) * step);
            slot(hi, axis) = core::num::fmin(at(tmax, axis), low + static_cast<float>(i + 1) * step);
            slab[i].min = least(slab[i].min, lo);
            slab[i].max = most(slab[i].max, hi);
        }
    }

    std::vector<SightBox> out;
    for (const Bin& b : slab) {
        // Skips slabs no triangle reached, so a mesh with a gap gives fewer than eight boxes. A
        // flat box with equal limits is kept.
        if (b.min.x > b.max.x) continue;
        out.push_back({(b.min + b.max) * 0.5f, (b.max - b.min) * 0.5f});
    }
    if (out.empty()) return one_box(bounds);
    return std::make_shared<const std::vector<SightBox>>(std::move(out));
}

std::size_t Shapes::KeyHash::operator()(const Key& k) const {
    // The axis is 0 to 2, so multiplying by 4 leaves room for it: mesh 5 with axis 1 gives 21.
    return std::hash<std::uint64_t>{}(k.mesh * 4 + static_cast<std::uint64_t>(k.axis));
}

Boxes Shapes::of(std::optional<std::uint64_t> mesh, const Geometry* geometry, const Bounds& bounds,
                 const engine::GlobalTransform& world) {
    if (!mesh) return one_box(bounds);
    // Geometry and bounds are not part of the key, so the first call for a mesh and axis decides
    // the list that later calls receive until `clear`.
    const Key key{*mesh, up_axis(world)};
    if (const auto it = cache_.find(key); it != cache_.end()) return it->second;
    Boxes boxes = slabs(geometry, key.axis, bounds);
    // The cache and the caller share one list, so a list still in use outlives `clear`.
    cache_.emplace(key, boxes);
    return boxes;
}

}  // namespace client::battle::sight
