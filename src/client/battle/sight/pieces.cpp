/*
 * Answers whether a straight line passes through the boxes of placed parts. Piece::make inverts a
 * part's transform once, and Pieces::block then carries both end points into that part's space,
 * where its boxes are axis-aligned and a single slab test serves. The free functions at the end
 * run the same test on points that are already in the box's space.
 */
#include "client/battle/sight/pieces.h"

#include <cmath>
#include <limits>

#include "core/num.h"

namespace client::battle::sight {

namespace {

constexpr float epsilon = std::numeric_limits<float>::epsilon();

float at(Vec3 v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// The slab test of the segment from + t (to - from), t in 0..1, against the
// box round `centre`. Minimum and maximum ignore a NaN operand, so a
// parallel component that divides to NaN leaves the interval as it was.
bool segment_hits(Vec3 centre, Vec3 half, Vec3 from, Vec3 to) {
    float enter = 0.0f;
    float leave = 1.0f;
    for (int axis = 0; axis < 3; ++axis) {
        const float o = at(from, axis) - at(centre, axis);
        const float d = at(to, axis) - at(from, axis);
        const float h = at(half, axis);
        // A component this small counts as parallel, which avoids the division, and the start
        // point alone decides. Equality passes, so a line lying in a face still hits. A
        // zero-length segment comes here on all three axes and becomes a point-in-box test.
        if (std::fabs(d) < epsilon) {
            if (h < std::fabs(o)) return false;
            continue;
        }
        const float t0 = (-h - o) / d;
        const float t1 = (h - o) / d;
        // With o = -3, d = 6 and h = 1 the slab spans t = 1/3 to 2/3. The interval starts as 0..1,
        // so a box beyond either end point is not hit.
        enter = core::num::fmax(enter, core::num::fmin(t0, t1));
        leave = core::num::fmin(leave, core::num::fmax(t0, t1));
        if (enter > leave) return false;
    }
    return true;
}

}  // namespace

Vec3 Affine::apply(Vec3 p) const {
    return {engine::dot(row[0], p) + translation.x, engine::dot(row[1], p) + translation.y,
            engine::dot(row[2], p) + translation.z};
}

std::optional<Affine> invert(const engine::GlobalTransform& world) {
    const Vec3 a = world.x_axis, b = world.y_axis, c = world.z_axis;
    // Divided by the determinant, these cross products of the columns are the rows of the inverse.
    const Vec3 r0 = engine::cross(b, c), r1 = engine::cross(c, a), r2 = engine::cross(a, b);
    const float det = engine::dot(a, r0);
    // Written as a negated comparison so that a NaN determinant is refused too. A uniform scale of
    // 0.004 gives 6.4e-8 and is also refused.
    if (!(std::fabs(det) > epsilon)) return std::nullopt;
    Affine out;
    out.row[0] = {r0.x / det, r0.y / det, r0.z / det};
    out.row[1] = {r1.x / det, r1.y / det, r1.z / det};
    out.row[2] = {r2.x / det, r2.y / det, r2.z / det};
    const Vec3 t = world.translation;
    out.translation = {-engine::dot(out.row[0], t), -engine::dot(out.row[1], t), -engine::dot(out.row[2], t)};
    return out;
}

std::optional<Piece> Piece::make(Boxes boxes, const engine::GlobalTransform& world) {
    auto inverse = invert(world);
    // Null boxes are refused as well, because block dereferences them without a test.
    if (!inverse || !boxes) return std::nullopt;
    return Piece{std::move(boxes), *inverse};
}

bool Pieces::block(Vec3 from, Vec3 to) const {
    for (const Piece& piece : list) {
        const Vec3 a = piece.inverse.apply(from);
        const Vec3 b = piece.inverse.apply(to);
        for (const SightBox& box : *piece.boxes) {
            if (segment_hits(box.centre, box.half, a, b)) return true;
        }
    }
    return false;
}

bool crosses_box(Vec3 min, Vec3 max, Vec3 from, Vec3 to) {
    return segment_hits((min + max) * 0.5f, (max - min) * 0.5f, from, to);
}

bool crosses(const SightBox& box, Vec3 from, Vec3 to) { return segment_hits(box.centre, box.half, from, to); }

}  // namespace client::battle::sight
