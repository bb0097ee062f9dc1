// Mesh edits and the many-faced primitives: counts, shape, facing, joins.
#include "render_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <utility>

namespace {

using engine::Vec3;
using render::Mesh;

// The square root of the vector's dot product with itself, so a zero vector gives exactly 0, which
// the degenerate check below relies on.
float length(Vec3 v) { return std::sqrt(engine::dot(v, v)); }

// Every triangle winds counter-clockwise seen from outside: its normal
// points away from the origin.
void expect_outward(const Mesh& m) {
    // The bound is written as i + 2 < size because the size is unsigned: size - 2 would wrap round
    // on an empty mesh. An empty mesh passes without a single check, so callers compare the index
    // count themselves.
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const Vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]], c = m.positions[m.indices[i + 2]];
        const Vec3 n = engine::cross(b - a, c - a);
        // The cross product's length is twice the triangle's area, so a repeated corner gives 0.
        // ASSERT leaves only this helper; the calling test goes on.
        ASSERT_GT(length(n), 0.0f) << "degenerate triangle " << i / 3;
        // The centroid stands in for the outward direction. That holds for a convex shape with the
        // origin inside it, so a shape must be checked before it is moved: a box at x 4 to 6 would
        // fail on its left face, where the normal is -x and the centroid's x is +4.
        EXPECT_GT(engine::dot(n, (a + b + c) * (1.0f / 3)), 0.0f) << "triangle " << i / 3;
    }
}

// Each undirected edge is used by exactly two triangles, once each way: a
// closed surface without cracks, its vertices shared.
void expect_closed(const Mesh& m) {
    // Keys are directed, from one vertex index to the next. Triangle 0, 1, 2 enters 0-1, 1-2 and
    // 2-0, and a neighbour over the first edge must enter 1-0.
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> edges;
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3)
        for (int k = 0; k < 3; ++k) ++edges[{m.indices[i + k], m.indices[i + (k + 1) % 3]}];
    for (const auto& [e, n] : edges) {
        // A count of 2 means two triangles run along the edge the same way, so one of them is
        // flipped or doubled. The reverse lookup below then finds edges that have a triangle on
        // one side only.
        EXPECT_EQ(n, 1) << e.first << "-" << e.second;
        EXPECT_EQ(edges.count({e.second, e.first}), 1u) << e.first << "-" << e.second;
    }
}

// With n = level + 1 pieces to an edge, the 20 faces become 20 n² triangles on 10 n² + 2 shared
// vertices. Level 2 has n = 3, hence 180 triangles and 92 vertices.
TEST(Icosphere, LevelsSplitEachEdgeIntoLevelPlusOnePieces) {
    struct Case {
        std::uint32_t level;
        std::size_t vertices, triangles;
    };
    for (const Case c : {Case{0, 12, 20}, Case{1, 42, 80}, Case{2, 92, 180}}) {
        SCOPED_TRACE(c.level);
        const Mesh m = Mesh::icosphere(0.32f, c.level);
        EXPECT_TRUE(m.valid());
        EXPECT_EQ(m.positions.size(), c.vertices);
        EXPECT_EQ(m.indices.size(), 3 * c.triangles);
        for (std::size_t v = 0; v < m.positions.size(); ++v) {
            EXPECT_NEAR(length(m.positions[v]), 0.32f, 1e-5f);
            // Position over radius has unit length, so a unit normal gives 1 only when it points
            // straight along the radius.
            EXPECT_NEAR(engine::dot(m.normals[v], m.positions[v] * (1 / 0.32f)), 1.0f, 1e-5f);
        }
        expect_outward(m);
        // Vertices are matched by index, not by place. A mesh that repeats vertices along a seam,
        // as the UV sphere and the cylinder do, would fail here.
        expect_closed(m);
    }
}

TEST(Icosphere, LevelZeroHasTheIcosahedronsCorners) {
    const Mesh sphere = Mesh::icosphere(2, 0), solid = Mesh::icosahedron(2);
    // Each corner of the solid looks for its nearest sphere vertex, so neither the order of the
    // vertices nor repeats in the solid matter.
    for (const Vec3& p : solid.positions) {
        float nearest = 1e9f;
        for (const Vec3& q : sphere.positions) nearest = std::fmin(nearest, length(p - q));
        EXPECT_LT(nearest, 1e-5f);
    }
}

TEST(UvSphere, RowsAndColumnsRoundTheYAxisFacingOut) {
    struct Case {
        std::uint32_t sectors, stacks;
    };
    for (const Case c : {Case{24, 16}, Case{96, 48}, Case{3, 2}}) {
        SCOPED_TRACE(c.sectors);
        const Mesh m = Mesh::uv_sphere(1.5f, c.sectors, c.stacks);
        EXPECT_TRUE(m.valid());
        // One column and one row more than there are quads, because the seam column is stored
        // twice. Three sectors by two stacks give 4 * 3 = 12 vertices and 18 indices.
        EXPECT_EQ(m.positions.size(), (c.sectors + 1) * (c.stacks + 1));
        // Two triangles a quad, one at each pole's row.
        EXPECT_EQ(m.indices.size(), 3u * c.sectors * (2 * c.stacks - 2));
        for (std::size_t v = 0; v < m.positions.size(); ++v) {
            EXPECT_NEAR(length(m.positions[v]), 1.5f, 1e-5f);
            EXPECT_NEAR(engine::dot(m.normals[v], m.positions[v] * (1 / 1.5f)), 1.0f, 1e-5f);
        }
        expect_outward(m);
        // The first vertex is at the top pole and the last at the bottom one. Both are compared
        // exactly, without a tolerance.
        EXPECT_EQ(m.positions.front().y, 1.5f);
        EXPECT_EQ(m.positions.back().y, -1.5f);
    }
    // Too few sectors or stacks are raised to the least sphere.
    EXPECT_EQ(Mesh::uv_sphere(1, 0, 0).positions.size(), 4u * 3u);
}

TEST(Cylinder, CappedWithItsSidesAroundY) {
    struct Case {
        std::uint32_t sides;
        float radius, half;
    };
    for (const Case c : {Case{8, 0.035f, 0.5f}, Case{6, 0.05f, 0.95f}, Case{3, 1, 1}}) {
        SCOPED_TRACE(c.sides);
        // The last argument is the number of quad rows up the side. The counts below hold for one
        // row.
        const Mesh m = Mesh::cylinder(c.radius, c.half, c.sides, 1);
        EXPECT_TRUE(m.valid());
        // Two per side quad and one per side on each cap.
        EXPECT_EQ(m.indices.size(), 3u * 4 * c.sides);
        const auto b = *m.bounds();
        EXPECT_FLOAT_EQ(b.min.y, -c.half);
        EXPECT_FLOAT_EQ(b.max.y, c.half);
        EXPECT_NEAR(b.max.z, c.radius, 1e-6f);  // angle 0 is +z
        // Each side's corners lie on the circle, and there are `sides` of them
        // per end.
        std::size_t on_top = 0;
        for (const Vec3& p : m.positions) {
            const float r = std::hypot(p.x, p.z);
            // The r == 0 case lets the centres of the caps through.
            EXPECT_TRUE(std::fabs(r - c.radius) < 1e-6f || r == 0);
            if (p.y == c.half && r > 0) ++on_top;
        }
        // With 8 sides that is 9 + 8 = 17: the cap's corners are counted apart from the side's,
        // although they lie in the same places.
        EXPECT_EQ(on_top, 2u * c.sides + 1);  // side ring with its seam column, cap ring
        expect_outward(m);
    }
    // Three rows of 8 quads make 48 side triangles, and two caps of 8 make 16 more, so 64 in all.
    EXPECT_EQ(Mesh::cylinder(1, 1, 8, 3).indices.size(), 3u * (2 * 8 * 3 + 2 * 8));
}

TEST(Frustum, NarrowsUpwardWithOutwardFacesAndCaps) {
    struct Case {
        float top, bottom, height;
    };
    // The last case has equal radii and so is a plain cylinder. In no case is the top wider than
    // the bottom, which lets the bounds check below expect the bottom radius.
    for (const Case c : {Case{0.5f, 1.2f, 70}, Case{0.225f, 0.54f, 70}, Case{1, 1, 2}}) {
        SCOPED_TRACE(c.top);
        const Mesh m = Mesh::frustum(c.top, c.bottom, c.height, 12);
        EXPECT_TRUE(m.valid());
        EXPECT_EQ(m.indices.size(), 3u * 4 * 12);
        const auto b = *m.bounds();
        EXPECT_FLOAT_EQ(b.min.y, -c.height / 2);
        EXPECT_FLOAT_EQ(b.max.y, c.height / 2);
        EXPECT_NEAR(b.max.z, c.bottom, 1e-5f);
        for (const Vec3& p : m.positions) {
            const float r = std::hypot(p.x, p.z);
            // The sign of y is enough to choose the radius, as vertices are expected on the two
            // end rings and the cap centres only. A ring part of the way up would fail.
            const float want = p.y > 0 ? c.top : c.bottom;
            EXPECT_TRUE(std::fabs(r - want) < 1e-5f || r == 0);
        }
        expect_outward(m);
    }
}

TEST(MeshTransform, PlacesPositionsAndKeepsNormalsAtRightAngles) {
    Mesh m = Mesh::box({1, 1, 1});
    const engine::Transform t{{1, 2, 3}, engine::Quat::from_axis_angle({0, 0, 1}, std::numbers::pi_v<float> / 2),
                              {2, 0.5f, 1}};
    m.transform(t);
    const auto b = *m.bounds();
    // x spans +-2 before the turn, then lies along y; y's +-0.5 lies along -x.
    EXPECT_NEAR(b.min.x, 0.5f, 1e-5f);
    // After the turn comes the translation by (1, 2, 3): x covers 1 ± 0.5 and y covers 2 ± 2.
    EXPECT_NEAR(b.max.x, 1.5f, 1e-5f);
    EXPECT_NEAR(b.min.y, 0.0f, 1e-5f);
    EXPECT_NEAR(b.max.y, 4.0f, 1e-5f);
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const Vec3 a = m.positions[m.indices[i]], c = m.positions[m.indices[i + 1]], d = m.positions[m.indices[i + 2]];
        // The first corner's normal serves for the whole triangle, because a box face is flat.
        const Vec3 n = m.normals[m.indices[i]];
        EXPECT_NEAR(length(n), 1.0f, 1e-5f);
        EXPECT_NEAR(engine::dot(n, c - a), 0.0f, 1e-5f);
        EXPECT_NEAR(engine::dot(n, d - a), 0.0f, 1e-5f);
    }

    // A squashed sphere's normals still point out of its surface.
    Mesh s = Mesh::icosphere(1, 2);
    // The box cannot show normals wrongly scaled like positions, since its normals lie along the
    // scale's axes. The sphere can: at 45 degrees in the xy plane the right normal is about (0.45,
    // 0.89), the wrong one (0.89, 0.45), and their product is only 0.8.
    s.transform({{}, {}, {1, 0.5f, 1}});
    Mesh smooth = s;
    // These normals are worked out anew from the squashed triangles, so they do not depend on how
    // transform treats normals. The 0.97 allows about 14 degrees for the coarse facets.
    smooth.compute_smooth_normals();
    for (std::size_t v = 0; v < s.positions.size(); ++v) EXPECT_GT(engine::dot(s.normals[v], smooth.normals[v]), 0.97f);
}

TEST(MeshMerge, AppendsVerticesAndShiftsIndices) {
    Mesh a = Mesh::box({1, 1, 1}), b = Mesh::box({1, 1, 1});
    b.transform(engine::Transform::from_translation({5, 0, 0}));
    // merge returns an error when it refuses, so false means that it worked.
    ASSERT_FALSE(a.merge(b));
    EXPECT_TRUE(a.valid());
    EXPECT_EQ(a.positions.size(), 48u);
    EXPECT_EQ(a.indices.size(), 72u);
    EXPECT_FLOAT_EQ(a.bounds()->max.x, 6);
    // The second box's indices start at 36, and its vertex 0 has become 24, the first box's vertex
    // count.
    EXPECT_EQ(a.indices[36], 24u);
}

TEST(MeshMerge, RefusesMeshesWhoseAttributesDiffer) {
    Mesh painted = Mesh::box({1, 1, 1});
    // One colour per vertex keeps the mesh well formed, so the refusal comes from the difference
    // between the two meshes and not from a bad count.
    painted.colors.assign(painted.positions.size(), {1, 0, 0, 1});
    Mesh bare = Mesh::box({1, 1, 1});
    Mesh no_uv = bare;
    no_uv.uvs.clear();
    Mesh second_uv = bare;
    second_uv.uvs2.assign(second_uv.positions.size(), {0.1f, 0.2f});
    struct Case {
        const char* what;
        Mesh into;
        const Mesh& part;
        const char* names;
    };
    const Case cases[] = {
        {"colours here", painted, bare, "vertex colours"},
        {"colours there", bare, painted, "vertex colours"},
        {"uvs", bare, no_uv, "texture coordinates"},
        {"second uvs", bare, second_uv, "second texture coordinates"},
    };
    // Each case is copied because merge is called on its target.
    for (Case c : cases) {
        SCOPED_TRACE(c.what);
        const Mesh before = c.into;
        const auto error = c.into.merge(c.part);
        // An ASSERT, since the next line reads through the error.
        ASSERT_TRUE(error);
        EXPECT_NE(error->message.find(c.names), std::string::npos) << error->message;
        EXPECT_EQ(c.into.positions, before.positions);
        EXPECT_EQ(c.into.indices, before.indices);
        EXPECT_EQ(c.into.colors, before.colors);
    }
}

TEST(MeshSecondUv, CountsAgainstThePositionsAndMerges) {
    Mesh a = Mesh::box({1, 1, 1});
    a.uvs2.assign(a.positions.size(), {0.25f, 0.5f});
    EXPECT_TRUE(a.valid());
    Mesh b = a;
    ASSERT_FALSE(a.merge(b));
    EXPECT_EQ(a.uvs2.size(), a.positions.size());
    // One pair short of the positions is enough to make the mesh invalid.
    a.uvs2.pop_back();
    EXPECT_FALSE(a.valid());
}

// A painted mesh and a double-sided material reach the renderer.
TEST(MeshColours, PaintedMeshesAndDoubleSidedMaterialsAreDrawn) {
    auto app = render_test::noop_app();
    Mesh m = Mesh::cylinder(0.5f, 1, 8);
    m.colors.assign(m.positions.size(), {0.2f, 0.4f, 0.6f, 1});
    Mesh mismatched = Mesh::box({1, 1, 1});
    mismatched.colors.assign(3, {1, 1, 1, 1});  // too few: not a mesh the renderer takes
    EXPECT_FALSE(mismatched.valid());
    render::StandardMaterial cloth;
    cloth.double_sided = true;
    const auto mesh = render_test::add_asset(*app, std::move(m));
    const auto material = render_test::add_asset(*app, cloth);
    app->world().spawn(engine::Transform{}, render::Mesh3d{mesh}, render::MeshMaterial<render::StandardMaterial>{material});
    app->update();
    EXPECT_EQ(render::renderable_count(app->world()), 1u);
    // Package addresses are compared, not contents: a different address means that another
    // compiled variant was chosen.
    EXPECT_NE(cloth.source().package.data(), render::StandardMaterial{}.source().package.data());
    render::StandardMaterial none;
    none.culling = render::Culling::none;
    EXPECT_NE(cloth.source().package.data(), none.source().package.data());
    // The cloth sets only double_sided, yet its shadow material must draw both faces.
    EXPECT_EQ(render::ShadowOnlyMaterial::of(cloth).culling, render::Culling::none);
}

}  // namespace
