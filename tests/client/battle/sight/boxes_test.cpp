/*
 * Checks how a mesh is cut into at most eight boxes along one axis for line-of-sight tests, and
 * how the results are cached. up_axis picks the local axis to cut along from a part's world
 * transform, slabs makes the boxes from the triangles, and Shapes joins the two and shares each
 * result by mesh and axis. A mesh that gives no usable triangles falls back to the box of its
 * bounds, so callers get at least one box.
 */
#include "client/battle/sight/boxes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

namespace sight = client::battle::sight;
using sight::Bounds;
using sight::Geometry;
using sight::SightBox;
using sight::Vec3;

// The scale acts before the rotation, along the part's own axes, so the squashed case is thin
// along local y whatever the turn.
engine::GlobalTransform turned(Vec3 axis, float angle, Vec3 scale = {1, 1, 1}) {
    engine::Transform t;
    t.rotation = engine::Quat::from_axis_angle(axis, angle);
    t.scale = scale;
    return engine::GlobalTransform::from(t);
}

// Takes the images of the three local axes directly, which allows skewed and flattened transforms
// that a rotation with a scale cannot express.
engine::GlobalTransform columns(Vec3 x, Vec3 y, Vec3 z) { return {x, y, z, {}}; }

// This box is 10 wide and centred at y 1, unlike the boxes cut from the small meshes below, so a
// fallback cannot pass for a real cut.
const Bounds bounds{{0, 1, 0}, {5, 5, 5}};
const std::vector<SightBox> fallback{{bounds.centre, bounds.half}};

// World up is carried back into local space and the largest component by size wins, whatever its
// sign. In the tie of all three it comes back as (1, 1, 1), so x wins as the earliest; the forward
// matrix would give y there, since only that column has a y part. Flattened along y there is no
// inverse, and the answer is y.
TEST(SightUpAxis, FromTheInverseLinearPartWithTiesToTheEarlierAxis) {
    // One constant for both components makes the ties exact; columns worked out from a 45 degree
    // rotation could differ in the last bit and decide the tie by rounding.
    const float k = 0.70710677f;
    struct Case {
        const char* what;
        engine::GlobalTransform world;
        int axis;
    } cases[] = {
        {"identity", {}, 1},
        {"on its side about z", turned({0, 0, 1}, 1.5707964f), 0},
        {"on its side about x", turned({1, 0, 0}, 1.5707964f), 2},
        {"upside down", turned({1, 0, 0}, 3.1415927f), 1},
        {"squashed", turned({0, 1, 0}, 0.3f, {1, 0.01f, 1}), 1},
        {"tie of x and y", columns({k, k, 0}, {-k, k, 0}, {0, 0, 1}), 0},
        {"tie of y and z", columns({1, 0, 0}, {0, k, k}, {0, -k, k}), 1},
        {"tie of all three", columns({1, 0, 0}, {-1, 1, -1}, {0, 0, 1}), 0},
        {"flattened along y", columns({1, 0, 0}, {0, 0, 0}, {0, 0, 1}), 1},
    };
    for (const Case& c : cases) EXPECT_EQ(sight::up_axis(c.world), c.axis) << c.what;
}

// Without any extent along the cut axis there is no slab height to divide by, so the result is the
// mesh's own box with a half height of 0.
TEST(SightSlabs, AFlatMeshIsOneBox) {
    const std::vector<Vec3> quad{{-1, 2, -1}, {1, 2, -1}, {1, 2, 1}, {-1, 2, 1}};
    const std::vector<std::uint32_t> ids{0, 1, 2, 0, 2, 3};
    const Geometry mesh{quad, std::span<const std::uint32_t>(ids)};
    const sight::Boxes boxes = sight::slabs(&mesh, 1, bounds);
    ASSERT_EQ(boxes->size(), 1u);
    EXPECT_EQ((*boxes)[0], (SightBox{{0, 2, 0}, {1, 0, 1}}));
}

TEST(SightSlabs, ATallWallIsEightSlabs) {
    // Two triangles from y 0 to 8: every slab takes both, cut to its height.
    const std::vector<Vec3> wall{{-1, 0, 0}, {1, 0, 0}, {1, 8, 0}, {-1, 8, 0}};
    const std::vector<std::uint16_t> ids{0, 1, 2, 0, 2, 3};
    const Geometry mesh{wall, std::span<const std::uint16_t>(ids)};
    const sight::Boxes boxes = sight::slabs(&mesh, 1, bounds);
    ASSERT_EQ(boxes->size(), 8u);
    // The wall is 8 high, so slab i runs from i to i + 1. Only the cut axis is clipped: a
    // triangle's x range counts whole in each slab it touches, which keeps x at -1 to 1 even where
    // the triangle is narrow.
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_EQ((*boxes)[i], (SightBox{{0, static_cast<float>(i) + 0.5f, 0}, {1, 0.5f, 0}})) << i;
    }
}

TEST(SightSlabs, ATriangleAtTheVeryTopLandsInTheLastSlab) {
    const std::vector<Vec3> p{{0, 0, 0}, {1, 0, 0}, {0, 0.5f, 1},   // bottom slab
                              {0, 8, 0}, {2, 8, 0}, {0, 8, 2}};      // flat at the top
    // No index list is given, so the vertices are taken in threes. With slabs 1 high, a height of
    // 8 would fall in slab 8, one past the last, and has to be moved back to slab 7. The six slabs
    // between hold no triangle and give no box.
    const Geometry mesh{p, {}};
    const sight::Boxes boxes = sight::slabs(&mesh, 1, bounds);
    ASSERT_EQ(boxes->size(), 2u);
    EXPECT_EQ((*boxes)[0], (SightBox{{0.5f, 0.25f, 0.5f}, {0.5f, 0.25f, 0.5f}}));
    EXPECT_EQ((*boxes)[1], (SightBox{{1, 8, 1}, {1, 0, 1}}));
}

TEST(SightSlabs, AlongTheGivenAxis) {
    // A wall lying along x, cut along x and along y.
    const std::vector<Vec3> wall{{0, -1, 0}, {8, -1, 0}, {8, 1, 0}, {0, 1, 0}};
    const std::vector<std::uint32_t> ids{0, 1, 2, 0, 2, 3};
    const Geometry mesh{wall, std::span<const std::uint32_t>(ids)};
    const sight::Boxes along_x = sight::slabs(&mesh, 0, bounds);
    ASSERT_EQ(along_x->size(), 8u);
    // The last of eight slabs over x 0 to 8 is 7 to 8, so its centre is 7.5.
    EXPECT_EQ((*along_x)[7], (SightBox{{7.5f, 0, 0}, {0.5f, 1, 0}}));
    const sight::Boxes along_y = sight::slabs(&mesh, 1, bounds);
    ASSERT_EQ(along_y->size(), 8u);
    // Over y -1 to 1 a slab is 2 / 8 = 0.25 high; the first is -1 to -0.75, with its centre at
    // -0.875.
    EXPECT_EQ((*along_y)[0], (SightBox{{4, -0.875f, 0}, {4, 0.125f, 0}}));
}

// The vertex at 100 belongs to no whole triangle, so it must not widen any box.
TEST(SightSlabs, FourVerticesWithoutIndicesAreOneTriangle) {
    const std::vector<Vec3> p{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {100, 100, 100}};
    const Geometry mesh{p, {}};
    const sight::Boxes boxes = sight::slabs(&mesh, 1, bounds);
    float top = 0, right = 0;
    for (const SightBox& b : *boxes) {
        top = std::max(top, b.centre.y + b.half.y);
        right = std::max(right, b.centre.x + b.half.x);
    }
    EXPECT_EQ(top, 1.0f);
    EXPECT_EQ(right, 1.0f);
}

TEST(SightSlabs, FallsBackToTheBoundsBox) {
    const std::vector<Vec3> three{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const std::vector<Vec3> two{{0, 0, 0}, {1, 0, 0}};
    const std::vector<std::uint32_t> past_end{0, 1, 3};
    // The first triangle is good, yet the 7 in the second turns down the whole mesh; there is no
    // partial result.
    const std::vector<std::uint16_t> past_end_small{0, 1, 2, 0, 1, 7};
    const std::vector<std::uint32_t> short_list{0, 1};
    // An empty index list is not the same as none: with no list these three vertices would form a
    // triangle, but with an empty one there is no triangle and the bounds are used.
    const std::vector<std::uint32_t> none;
    struct Case {
        const char* what;
        std::optional<Geometry> mesh;
    } cases[] = {
        {"no mesh data", std::nullopt},
        {"no whole triangle", Geometry{two, {}}},
        {"no vertices", Geometry{{}, {}}},
        {"an index past the end", Geometry{three, std::span<const std::uint32_t>(past_end)}},
        {"a 16-bit index past the end", Geometry{three, std::span<const std::uint16_t>(past_end_small)}},
        {"two indices", Geometry{three, std::span<const std::uint32_t>(short_list)}},
        {"an empty index list", Geometry{three, std::span<const std::uint32_t>(none)}},
    };
    for (const Case& c : cases) {
        const sight::Boxes boxes = sight::slabs(c.mesh ? &*c.mesh : nullptr, 1, bounds);
        EXPECT_EQ(*boxes, fallback) << c.what;
    }
}

TEST(SightSlabs, LeftoverIndicesAreIgnored) {
    const std::vector<Vec3> p{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {9, 9, 9}};
    // Index 3 is within the vertex list but starts a triangle that is never finished, so the point
    // at 9 must not reach the top box.
    const std::vector<std::uint32_t> ids{0, 1, 2, 3};
    const Geometry mesh{p, std::span<const std::uint32_t>(ids)};
    const sight::Boxes boxes = sight::slabs(&mesh, 1, bounds);
    EXPECT_EQ(boxes->back().centre.y + boxes->back().half.y, 1.0f);
}

TEST(SightShapes, CachesEveryOutcomeByMeshAndUpAxis) {
    sight::Shapes shapes;
    const std::vector<Vec3> wall{{-1, 0, 0}, {1, 0, 0}, {1, 8, 0}, {-1, 8, 0}};
    const std::vector<std::uint32_t> ids{0, 1, 2, 0, 2, 3};
    const Geometry mesh{wall, std::span<const std::uint32_t>(ids)};
    const engine::GlobalTransform upright{};
    const engine::GlobalTransform on_side = turned({0, 0, 1}, 1.5707964f);

    const sight::Boxes first = shapes.of(7, &mesh, bounds, upright);
    EXPECT_EQ(first->size(), 8u);
    // Boxes are shared pointers, so this equality means the very same object. The null mesh and
    // empty bounds show that the inputs are not looked at once mesh 7 has been cut along y.
    EXPECT_EQ(shapes.of(7, nullptr, {}, upright), first);  // shared, not rebuilt

    // Lying on its side, local x points up: cut along x, under its own key.
    const sight::Boxes side = shapes.of(7, &mesh, bounds, on_side);
    EXPECT_NE(side, first);
    ASSERT_EQ(side->size(), 8u);
    // The local x range of -1 to 1 is cut into slabs of 0.25, the first centred at -0.875, while y
    // keeps its full 0 to 8.
    EXPECT_EQ((*side)[0], (SightBox{{-0.875f, 4, 0}, {0.125f, 4, 0}}));
    EXPECT_EQ(shapes.size(), 2u);

    // A mesh that could not be read keeps its fallback, even once it can.
    const sight::Boxes missing = shapes.of(8, nullptr, bounds, upright);
    EXPECT_EQ(*missing, fallback);
    EXPECT_EQ(shapes.of(8, &mesh, bounds, upright), missing);
    EXPECT_EQ(shapes.size(), 3u);

    // A part without a mesh takes its bounds' box and is not cached.
    const Bounds other{{1, 2, 3}, {0.5f, 0.5f, 0.5f}};
    // The mesh is passed in but not used: without an id there is no key to store a cut under.
    EXPECT_EQ(*shapes.of(std::nullopt, &mesh, other, upright), (std::vector<SightBox>{{other.centre, other.half}}));
    EXPECT_EQ(shapes.size(), 3u);

    shapes.clear();
    EXPECT_EQ(shapes.size(), 0u);
}

}  // namespace

namespace {

// Meshes come from art files: whatever their numbers, the cut gives one to
// eight boxes and never reads past the vertex list.
TEST(SightSlabs, AnyMeshGivesOneToEightBoxes) {
    // A fixed seed and unsigned arithmetic, which wraps by definition, give the same 300 meshes on
    // every run, so a failing round can be repeated.
    std::uint32_t state = 12345;
    auto next = [&] {
        state = state * 1664525u + 1013904223u;
        return state;
    };
    const float specials[] = {0.0f, -0.0f, 1e30f, -1e30f, std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::denorm_min()};
    for (int round = 0; round < 300; ++round) {
        std::vector<Vec3> p(next() % 40);
        for (Vec3& v : p) {
            auto coordinate = [&] {
                const std::uint32_t r = next();
                // One number in ten picks a special value. It is divisible by 10 and so even, and
                // r % 8 would reach just half of the table; the higher bits can reach all of it.
                // Other coordinates lie between -10 and 10 in steps of 0.01.
                return r % 10 == 0 ? specials[(r >> 8) % 8] : static_cast<float>(r % 2001) * 0.01f - 10.0f;
            };
            v = {coordinate(), coordinate(), coordinate()};
        }
        std::vector<std::uint32_t> ids(next() % 60);
        // Indices may run up to two past the end, to reach the fallback as well as real cuts.
        // Adding 2 also keeps the divisor above zero when there are no vertices.
        for (auto& i : ids) i = next() % (p.size() + 2);
        Geometry mesh{p, {}};
        // The other rounds leave the index list out, so their vertices are taken in threes.
        if (next() % 2 == 0) mesh.indices = std::span<const std::uint32_t>(ids);
        const int axis = static_cast<int>(next() % 3);
        const sight::Boxes boxes = sight::slabs(&mesh, axis, bounds);
        ASSERT_TRUE(boxes);
        EXPECT_GE(boxes->size(), 1u);
        EXPECT_LE(boxes->size(), 8u);
    }
}

}  // namespace
