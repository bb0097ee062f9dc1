// The primitive meshes: counts, bounds and facing; and the flat height field.
#include <gtest/gtest.h>

#include "client/battle/land/land.h"
#include "client/battle/shapes/shapes.h"

namespace {

namespace shapes = client::battle::shapes;

TEST(Shapes, CountsAndBounds) {
    struct Case {
        const char* name;
        render::Mesh mesh;
        render::Bounds bounds;
        std::size_t triangles;
    };
    // The sizes are not all of one kind. The box and the cylinder take full sizes, the plane takes
    // half its side, and the capsule's 0.5 is half its straight part, so its top is at 0.5 + 0.35
    // = 0.85. The annulus stands in the xy plane, with two triangles to each of its 64 segments.
    const Case cases[] = {
        {"capsule", shapes::capsule(0.35f, 0.5f, 24, 8), {{-0.35f, -0.85f, -0.35f}, {0.35f, 0.85f, 0.35f}}, 2 * 17 * 24},
        {"box", shapes::box(0.7f, 1.3f, 1.6f), {{-0.35f, -0.65f, -0.8f}, {0.35f, 0.65f, 0.8f}}, 12},
        {"plane", shapes::plane(110), {{-110, 0, -110}, {110, 0, 110}}, 2},
        {"annulus", shapes::annulus(2.86f, 3.0f, 64), {{-3, -3, 0}, {3, 3, 0}}, 128},
        {"cylinder", shapes::cylinder(1.5f, 8.0f, 24), {{-1.5f, -4, -1.5f}, {1.5f, 4, 1.5f}}, 4 * 24},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.mesh.valid());
        EXPECT_EQ(c.mesh.indices.size(), 3 * c.triangles);
        const auto b = c.mesh.bounds();
        ASSERT_TRUE(b);
        for (auto [got, want] : {std::pair{b->min, c.bounds.min}, std::pair{b->max, c.bounds.max}}) {
            EXPECT_NEAR(got.x, want.x, 1e-4);
            EXPECT_NEAR(got.y, want.y, 1e-4);
            EXPECT_NEAR(got.z, want.z, 1e-4);
        }
    }
}

// Every triangle winds counter-clockwise seen from where its normal points.
TEST(Shapes, TrianglesFaceTheirNormals) {
    for (const auto& m : {shapes::plane(1), shapes::annulus(1, 2, 16), shapes::capsule(0.5f, 0.5f, 12, 4),
                          shapes::cylinder(1, 2, 8)}) {
        // Three indices make a triangle. The edges' cross product points to the side from which
        // they run counter-clockwise, and its sign against the normals is all that matters, so
        // neither is normalised.
        for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
            const auto a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]], c = m.positions[m.indices[i + 2]];
            const auto n = engine::cross(b - a, c - a);
            // Where two corners coincide the cross product is almost zero and has no direction to
            // test.
            if (engine::dot(n, n) < 1e-12f) continue;  // the poles' slivers
            const auto normal = m.normals[m.indices[i]] + m.normals[m.indices[i + 1]] + m.normals[m.indices[i + 2]];
            EXPECT_GT(engine::dot(n, normal), 0.0f) << i;
        }
    }
}

TEST(Land, BilinearClampsToTheGridAndGroundNeverBelowTheLowest) {
    auto land = client::battle::land::Land::flat(-1, -1, 3, 0);
    land.height = {0, 1, 2, 0, 1, 2, 0, 1, 2};  // rising along x
    // Halfway between the first two columns, which stand at -1 and -0.5, so the result is halfway
    // between 0 and 1.
    EXPECT_NEAR(land.bilinear(land.height, -0.75f, 0), 0.5f, 1e-6);
    // Far outside, the nearest edge's height counts: 2 at the right and, below, 0 at the left.
    EXPECT_EQ(land.bilinear(land.height, 50, 50), 2.0f);
    EXPECT_EQ(land.bilinear(land.height, -50, 0), 0.0f);
    land.height.assign(9, -5.0f);
    // The field says -5, but ground stops at -0.7.
    EXPECT_EQ(land.ground(0, 0), -0.7f);
    client::battle::land::Land empty;
    // A land without any heights gives 0, not the lowest ground, and must not read from the empty
    // field.
    EXPECT_EQ(empty.ground(3, 3), 0.0f);
}

}  // namespace
