/*
 * Checks whether a sight line is stopped by an object made of boxes. crosses_box decides for one
 * segment and one box, Piece pairs a part's shared boxes with the inverse of its world transform,
 * and Pieces asks its parts in turn. The segment is carried into each part's own space and tested
 * there, so the boxes can stay aligned to the axes however the part is turned. A transform without
 * an inverse therefore yields no piece.
 */
#include "client/battle/sight/pieces.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

namespace sight = client::battle::sight;
using sight::SightBox;
using sight::Vec3;

// The box is closed: touching a face, an edge or a corner counts. From (2, 0, 0) to (0, 0, 2) the
// line x + z = 2 just meets the edge at x 1, z 1, and with 2.01 it misses. Parallel and
// single-point segments do not move along some axes; there the answer depends on whether that
// coordinate lies within the box.
TEST(SightCrossesBox, SegmentCases) {
    const Vec3 lo{-1, -1, -1}, hi{1, 1, 1};
    struct Case {
        const char* what;
        Vec3 from, to;
        bool crosses;
    } cases[] = {
        {"straight through", {-3, 0, 0}, {3, 0, 0}, true},
        {"ends before the box", {-3, 0, 0}, {-1.5f, 0, 0}, false},
        {"starts after the box", {1.5f, 0, 0}, {3, 0, 0}, false},
        {"wholly inside", {-0.5f, 0, 0}, {0.5f, 0.2f, -0.3f}, true},
        {"ends on a face", {-3, 0, 0}, {-1, 0, 0}, true},
        {"through an edge", {2, 0, 0}, {0, 0, 2}, true},
        {"just past an edge", {2.01f, 0, 0}, {0, 0, 2.01f}, false},
        {"parallel on a face", {-3, 1, 0}, {3, 1, 0}, true},
        {"parallel just off a face", {-3, 1.001f, 0}, {3, 1.001f, 0}, false},
        {"diagonal miss", {-3, 2, 0}, {3, 4, 0}, false},
        {"a point inside", {0.2f, 0.3f, 0.4f}, {0.2f, 0.3f, 0.4f}, true},
        {"a point on a face", {1, 0, 0}, {1, 0, 0}, true},
        {"a point on a corner", {1, -1, 1}, {1, -1, 1}, true},
        {"a point outside", {1.01f, 0, 0}, {1.01f, 0, 0}, false},
        {"backwards through", {3, 0.5f, 0.5f}, {-3, -0.5f, -0.5f}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sight::crosses_box(lo, hi, c.from, c.to), c.crosses) << c.what;
        // The box moved away and the segment with it: the same answer.
        const Vec3 shift{2, 0, 5};
        EXPECT_EQ(sight::crosses_box(lo + shift, hi + shift, c.from + shift, c.to + shift), c.crosses) << c.what;
        // The form with a centre and half sizes has to agree with the one with two corners.
        EXPECT_EQ(sight::crosses(SightBox{{0, 0, 0}, {1, 1, 1}}, c.from, c.to), c.crosses) << c.what;
    }
}

// The size of the determinant decides. 0.001 * 0.001 * 0.1 = 1e-7 is under the float epsilon of
// about 1.19e-7 and gives no piece, while 0.01 cubed = 1e-6 does. Mirroring gives -1, which is
// fine because the sign is ignored. Two equal axes give 0 although no axis is zero, and NaN must
// be turned down too.
TEST(SightPiece, NoPieceForATransformThatCannotBeInverted) {
    const sight::Boxes boxes = sight::one_box({{0, 0, 0}, {1, 1, 1}});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        engine::GlobalTransform world;
        bool piece;
    } cases[] = {
        {"identity", {}, true},
        {"scaled to zero along x", {{0, 0, 0}, {0, 1, 0}, {0, 0, 1}, {}}, false},
        {"scaled to zero along y", {{1, 0, 0}, {0, 0, 0}, {0, 0, 1}, {}}, false},
        {"scaled to zero along z", {{1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {}}, false},
        {"two axes alike", {{1, 0, 0}, {1, 0, 0}, {0, 0, 1}, {}}, false},
        {"a determinant below the float epsilon", {{0.001f, 0, 0}, {0, 0.001f, 0}, {0, 0, 0.1f}, {}}, false},
        {"not a number", {{nan, 0, 0}, {0, 1, 0}, {0, 0, 1}, {}}, false},
        {"mirrored", {{-1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {}}, true},
        {"small but solid", {{0.01f, 0, 0}, {0, 0.01f, 0}, {0, 0, 0.01f}, {}}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(sight::Piece::make(boxes, c.world).has_value(), c.piece) << c.what;
}

TEST(SightPiece, InverseMapsWorldPointsBackIntoThePart) {
    engine::Transform t;
    t.translation = {10, 2, -4};
    t.rotation = engine::Quat::from_axis_angle({0, 1, 0}, 0.7f);
    // Uneven scales together with a turn and a shift mean that the inverse must undo all three, in
    // the reverse order.
    t.scale = {2, 3, 0.5f};
    const engine::GlobalTransform world = engine::GlobalTransform::from(t);
    const auto piece = sight::Piece::make(sight::one_box({{0, 0, 0}, {1, 1, 1}}), world);
    ASSERT_TRUE(piece);
    for (const Vec3 p : {Vec3{0, 0, 0}, Vec3{1, -2, 3}, Vec3{-0.5f, 0.25f, 4}}) {
        const Vec3 back = piece->inverse.apply(world.transform_point(p));
        EXPECT_NEAR(back.x, p.x, 1e-5f);
        EXPECT_NEAR(back.y, p.y, 1e-5f);
        EXPECT_NEAR(back.z, p.z, 1e-5f);
    }
}

TEST(SightPieces, BlockTestsEveryBoxOfEveryPieceInItsOwnSpace) {
    // A two-slab tower at x 10 scaled by 2: world boxes x 8..12, y 0..2 and
    // y 4..6, with a gap between them.
    const sight::Boxes tower = std::make_shared<const std::vector<SightBox>>(
        std::vector<SightBox>{{{0, 0.5f, 0}, {1, 0.5f, 1}}, {{0, 2.5f, 0}, {1, 0.5f, 1}}});
    // The shift and the scale place the tower's local slabs, y 0 to 1 and 2 to 3, where the
    // segments below expect them in the world.
    engine::Transform t;
    t.translation = {10, 0, 0};
    t.scale = {2, 2, 2};
    sight::Pieces object;
    EXPECT_FALSE(object.block({0, 1, 0}, {20, 1, 0}));  // no pieces

    // The result is used unchecked because a scale of 2 on each axis has a determinant of 8, so a
    // piece is certain.
    object.list.push_back(*sight::Piece::make(tower, engine::GlobalTransform::from(t)));
    struct Case {
        const char* what;
        Vec3 from, to;
        bool blocked;
    } cases[] = {
        {"through the low slab", {0, 1, 0}, {20, 1, 0}, true},
        {"through the gap", {0, 3, 0}, {20, 3, 0}, false},
        {"through the high slab", {0, 5, 0}, {20, 5, 0}, true},
        {"beside the tower", {0, 1, 2.5f}, {20, 1, 2.5f}, false},
        {"ending short of it", {0, 1, 0}, {7.9f, 1, 0}, false},
        {"down through both", {10, 10, 0}, {10, -1, 0}, true},
    };
    // The near misses are small: z 2.5 passes 0.5 beside a half width of 2, and x 7.9 stops 0.1
    // short of the face at 8.
    for (const Case& c : cases) EXPECT_EQ(object.block(c.from, c.to), c.blocked) << c.what;

    // A second object part further on answers too.
    engine::Transform far;
    far.translation = {30, 3, 0};
    object.list.push_back(*sight::Piece::make(sight::one_box({{0, 0, 0}, {1, 1, 1}}), engine::GlobalTransform::from(far)));
    // At y 3 the line slips through the tower's gap, so the hit must come from the second piece,
    // whose box starts at x 29. The line below ends at 28.9, just before it.
    EXPECT_TRUE(object.block({0, 3, 0}, {40, 3, 0}));
    EXPECT_FALSE(object.block({0, 3, 0}, {28.9f, 3, 0}));
}

}  // namespace
