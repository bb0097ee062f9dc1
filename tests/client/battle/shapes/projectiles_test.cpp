// The missiles: parts and their counts, bounds, vane placement and colour,
// the bolt's and the arrow's heads, and the stone's squash and lumps.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "client/battle/shapes/projectiles.h"
#include "client/battle/shapes/shapes.h"
#include "logging/logging.h"

namespace {

namespace shapes = client::battle::shapes;
using engine::Vec3;
using render::Color;
using render::Mesh;

constexpr float pi = std::numbers::pi_v<float>;

// Meshes hold a vertex colour as a plain array of four floats; this puts a Color into that form so
// that the two can be compared exactly.
std::array<float, 4> rgba(const Color& c) { return {c.r, c.g, c.b, c.a}; }

// The counts are asked of the same primitives the missiles are built from, so no vertex number is
// written into the tests. The sizes passed do not matter, but the 6 segments must match the ones
// the missiles use.
std::size_t prism_vertices() { return Mesh::cylinder(1, 1, 6, 1).positions.size(); }
std::size_t cone_vertices() { return Mesh::cone(1, 1, 6).positions.size(); }
std::size_t box_vertices() { return Mesh::box({1, 1, 1}).positions.size(); }

// Copies one part's run of positions into a mesh of its own and measures that. The run must lie
// inside m and must not be empty, since the bounds are dereferenced without a check.
render::Bounds bounds_of(const Mesh& m, std::size_t from, std::size_t count) {
    Mesh part;
    part.positions.assign(m.positions.begin() + from, m.positions.begin() + from + count);
    return *part.bounds();
}

void expect_bounds(const render::Bounds& got, Vec3 min, Vec3 max) {
    EXPECT_NEAR(got.min.x, min.x, 1e-4f);
    EXPECT_NEAR(got.min.y, min.y, 1e-4f);
    EXPECT_NEAR(got.min.z, min.z, 1e-4f);
    EXPECT_NEAR(got.max.x, max.x, 1e-4f);
    EXPECT_NEAR(got.max.y, max.y, 1e-4f);
    EXPECT_NEAR(got.max.z, max.z, 1e-4f);
}

TEST(Painted, EveryVertexGetsTheColourInLinearRgba) {
    const Mesh m = shapes::painted(Mesh::cone(1, 1, 6), Color::black());
    ASSERT_EQ(m.colors.size(), m.positions.size());
    // Black shows the alpha too: it must be 1, not 0 like the other three.
    for (const auto& c : m.colors) EXPECT_EQ(c, (std::array<float, 4>{0, 0, 0, 1}));
    const Color tan = Color::srgb(0.95f, 0.55f, 0.15f);
    // The box reaches 1 each way from its centre. Scaled by 2 along x and then moved by (1, 2, 3),
    // it spans 1 ± 2 in x, 2 ± 1 in y and 3 ± 1 in z.
    const Mesh t = shapes::painted(Mesh::box({1, 1, 1}), tan, {{1, 2, 3}, {}, {2, 1, 1}});
    EXPECT_EQ(t.colors.front(), rgba(tan));
    EXPECT_NEAR(t.colors.front()[0], render::srgb_to_linear(0.95f), 1e-6f);
    expect_bounds(*t.bounds(), {-1, 1, 2}, {3, 3, 4});
    EXPECT_TRUE(t.valid());
}

TEST(Joined, SkipsAPartThatCannotMergeAndStandsInABoxForNothing) {
    // No parts at all still gives a mesh with bounds, a box reaching 0.05 each way, so the caller
    // has something to draw.
    const Mesh empty = shapes::joined({});
    expect_bounds(*empty.bounds(), {-0.05f, -0.05f, -0.05f}, {0.05f, 0.05f, 0.05f});

    // The capture has to exist before the call to joined below, or the warning would not be
    // recorded.
    logging::Capture log;
    const Mesh a = shapes::painted(Mesh::box({1, 1, 1}), Color::white());
    const Mesh bare = Mesh::box({5, 5, 5});  // no colours
    const Mesh c = shapes::painted(Mesh::box({1, 1, 1}), Color::white(), {{3, 0, 0}, {}, {1, 1, 1}});
    // The bad part sits in the middle, so the test also shows that the parts after it are still
    // merged.
    const Mesh j = shapes::joined({a, bare, c});
    EXPECT_EQ(j.positions.size(), 2 * box_vertices());
    // From the first box's -1 to the third's 3 + 1 = 4. Had the bare box been merged, the bounds
    // would reach -5 and 5.
    expect_bounds(*j.bounds(), {-1, -1, -1}, {4, 1, 1});
    const auto warnings = log.at(logging::Level::warn);
    ASSERT_EQ(warnings.size(), 1u);
    // rfind with position 0 can match only at the start, so a result of 0 means that the message
    // begins with this text.
    EXPECT_EQ(warnings[0].message.rfind("projectile part not merged: ", 0), 0u) << warnings[0].message;
    EXPECT_NE(warnings[0].message.find("vertex colours"), std::string::npos) << warnings[0].message;
}

TEST(Projectiles, PartsCountsAndBounds) {
    const Color metal = Color::srgb(0.6f, 0.6f, 0.65f);
    // A corner on the z axis reaches the full 0.025, but the nearest corners to the x axis reach
    // only 0.025 × sin 60°, about 0.0217. The handle is therefore narrower in x than in z.
    const float rx = 0.025f * std::sin(pi / 3);  // a prism's corner at 60° from +z
    // The arrow's vanes at ±120°: their outer corner, turned.
    const float ax = 0.07f * std::sin(2 * pi / 3) + 0.003f * 0.5f;
    struct Case {
        const char* name;
        Mesh mesh;
        std::size_t vertices;
        Vec3 min, max;
    };
    // The arrow's x reach, about 0.0621, is set by the two turned vanes and its z reach of 0.07 by
    // the vane at +z. Its lower z is not the vanes' doing: they get only to 0.07 × 0.5 + 0.003 ×
    // sin 60°, about 0.038, while the row asks for about 0.043.
    const Case cases[] = {
        {"axe", shapes::axe(metal), prism_vertices() + 2 * box_vertices(), {-rx, -0.28f, -0.025f},
         {rx, 0.31f, 0.245f}},
        {"bolt", shapes::bolt(metal), prism_vertices() + cone_vertices() + 4 * box_vertices(),
         {-0.17f, -0.95f, -0.17f}, {0.17f, 1.29f, 0.17f}},
        {"arrow", shapes::arrow(metal), prism_vertices() + cone_vertices() + 3 * box_vertices(),
         {-ax, -0.43f, -0.05f * std::sin(pi / 3)}, {ax, 0.58f, 0.07f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.mesh.valid());
        // joined leaves out a part it cannot merge and only logs it, so the exact count is what
        // proves that every part is in the mesh.
        EXPECT_EQ(c.mesh.positions.size(), c.vertices);
        EXPECT_EQ(c.mesh.colors.size(), c.vertices);
        const auto b = *c.mesh.bounds();
        EXPECT_NEAR(b.min.y, c.min.y, 1e-4f);
        EXPECT_NEAR(b.max.y, c.max.y, 1e-4f);
        EXPECT_NEAR(b.min.z, c.min.z, 1e-4f);
        EXPECT_NEAR(b.max.z, c.max.z, 1e-4f);
        EXPECT_NEAR(b.max.x, c.max.x, 1e-4f);
        EXPECT_NEAR(b.min.x, c.min.x, 1e-4f);
    }
}

// What one missile's fletching should look like. vane_y and vane_r place the centre of each vane,
// as its height and its distance from the axis. vane_colour holds for the vanes after the first,
// which is red on both missiles.
struct Fletching {
    const char* name;
    Mesh mesh;
    std::uint32_t vanes;
    float vane_y, vane_r, half_thickness;
    Color vane_colour, shaft_colour;
    // The lowest y of the head and the highest y of the shaft. They may overlap: the arrow's shaft
    // ends at 0.43 and its head begins at 0.42, while the bolt's meet at 0.95.
    float head_from, shaft_to;
};

TEST(Projectiles, VanesStandRadiallyAndTheFirstIsRedAtPlusZ) {
    const Color metal = Color::srgb(0.3f, 0.3f, 0.35f);
    const Color wood = Color::srgb(0.42f, 0.29f, 0.17f);
    const Fletching cases[] = {
        {"bolt", shapes::bolt(metal), 4, -0.72f, 0.1f, 0.006f, wood, wood, 0.95f, 0.95f},
        {"arrow", shapes::arrow(metal), 3, -0.33f, 0.04f, 0.003f, Color::srgb(0.92f, 0.90f, 0.84f),
         Color::srgb(0.60f, 0.43f, 0.26f), 0.42f, 0.43f},
    };
    const Color red = Color::srgb(0.72f, 0.18f, 0.14f);
    for (const Fletching& f : cases) {
        SCOPED_TRACE(f.name);
        // All the offsets below rest on the order in which the parts are joined: shaft, head, then
        // the vanes one after another. Changing that order in the shapes breaks this test even if
        // the missile looks the same.
        const std::size_t shaft = prism_vertices(), head = cone_vertices(), vane = box_vertices();
        // The shaft, then the head: the head starts where the table says.
        EXPECT_NEAR(bounds_of(f.mesh, 0, shaft).max.y, f.shaft_to, 1e-5f);
        EXPECT_NEAR(bounds_of(f.mesh, shaft, head).min.y, f.head_from, 1e-5f);
        EXPECT_EQ(f.mesh.colors[0], rgba(f.shaft_colour));
        EXPECT_EQ(f.mesh.colors[shaft], rgba(metal));
        for (std::uint32_t i = 0; i < f.vanes; ++i) {
            SCOPED_TRACE(i);
            const std::size_t from = shaft + head + i * vane;
            // A box's vertices lie evenly about its middle, so their mean is the vane's centre
            // however it is turned.
            Vec3 centre{};
            for (std::size_t v = from; v < from + vane; ++v) centre = centre + f.mesh.positions[v];
            centre = centre * (1.0f / static_cast<float>(vane));
            // Equal shares of a full turn: the arrow's vane 1 belongs at 1/3 of it, 120°, and the
            // bolt's at 90°.
            const float want = static_cast<float>(i) / static_cast<float>(f.vanes) * 2 * pi;
            // With x first and z second the angle is measured from +z towards +x, so the vane at
            // +z reads 0.
            float angle = std::atan2(centre.x, centre.z);
            // atan2 gives negative angles past half a turn: the bolt's vane 3 reads -90° and
            // becomes 270°. The small margin keeps vane 0 near 0 when rounding makes it slightly
            // negative, where adding a full turn would make it 360°.
            if (angle < -1e-4f) angle += 2 * pi;
            EXPECT_NEAR(angle, want, 1e-4f);
            EXPECT_NEAR(std::hypot(centre.x, centre.z), f.vane_r, 1e-5f);
            EXPECT_NEAR(centre.y, f.vane_y, 1e-5f);
            // A thin plate: across the radial direction it is only its thickness.
            const Vec3 across{std::cos(want), 0, -std::sin(want)};
            // Offsets are taken from the centre and projected on the tangent. A vane standing at
            // the right place but turned on its own axis would pass the checks above and fail
            // here, because its width would show.
            for (std::size_t v = from; v < from + vane; ++v)
                EXPECT_LE(std::fabs(engine::dot(f.mesh.positions[v] - centre, across)), f.half_thickness + 1e-5f);
            EXPECT_EQ(f.mesh.colors[from], rgba(i == 0 ? red : f.vane_colour));
        }
    }
}

TEST(Projectiles, TheAxeBladeAndEdgeTakeTheMetal) {
    const Color metal = Color::srgb(0.8f, 0.1f, 0.5f);
    const Mesh m = shapes::axe(metal);
    // The handle is joined first, then the blade, then the edge, so everything from this index on
    // is metal.
    const std::size_t handle = prism_vertices();
    EXPECT_EQ(m.colors[0], rgba(Color::srgb(0.60f, 0.43f, 0.26f)));
    for (std::size_t v = handle; v < m.positions.size(); ++v) EXPECT_EQ(m.colors[v], rgba(metal));
    // Blade and edge overlap in z, from 0.195 to 0.21, so there is no gap between them. The edge
    // is also taller than the blade by 0.03 at each end.
    expect_bounds(bounds_of(m, handle, box_vertices()), {-0.0125f, 0.08f, 0.01f}, {0.0125f, 0.28f, 0.21f});
    expect_bounds(bounds_of(m, handle + box_vertices(), box_vertices()), {-0.01f, 0.05f, 0.195f},
                  {0.01f, 0.31f, 0.245f});
}

TEST(Projectiles, TheStoneIsSquashedAndLumpyTheSameEveryTime) {
    const Mesh s = shapes::stone();
    ASSERT_TRUE(s.valid());
    // A closed surface of 180 triangles with shared corners has 180 / 2 + 2 = 92 vertices, so the
    // two counts together show that no vertex is stored twice.
    EXPECT_EQ(s.positions.size(), 92u);
    EXPECT_EQ(s.indices.size(), 3u * 180);
    // The same sphere and squash without the lumps. Vertices are compared by index below, so the
    // radius, the subdivision and the scale here must stay equal to those of the stone.
    const Mesh before =
        shapes::painted(Mesh::icosphere(0.32f, 2), Color::white(), {{}, {}, {1, 0.82f, 0.92f}});
    // Before the lumps: 0.82 of its width high.
    const auto b = *before.bounds();
    // The tolerance is wide because so coarse a sphere need not have a vertex exactly on each
    // axis.
    EXPECT_NEAR((b.max.y - b.min.y) / (b.max.x - b.min.x), 0.82f, 0.02f);
    // Each lump moves a vertex along its own direction by at most 18 %.
    float lo = 2, hi = 0;
    for (std::size_t v = 0; v < s.positions.size(); ++v) {
        const Vec3 p = s.positions[v], q = before.positions[v];
        // The ratio of the two lengths, which is the factor this vertex was moved by.
        const float k = std::sqrt(engine::dot(p, p) / engine::dot(q, q));
        // The dot product is |p| × |q| × the cosine of the angle between them, and the right side
        // is |p| × |q|. They agree only when p and q point the same way.
        EXPECT_NEAR(engine::dot(p, q), k * engine::dot(q, q), 1e-5f);
        // lo starts above the allowed range and hi below it, so the first vertex replaces both.
        lo = std::fmin(lo, k);
        hi = std::fmax(hi, k);
        // The normals must still point outwards and have length 1 after the squash and the lumps,
        // both of which change the surface's slope.
        EXPECT_GT(engine::dot(s.normals[v], p), 0.0f);
        EXPECT_NEAR(std::sqrt(engine::dot(s.normals[v], s.normals[v])), 1.0f, 1e-5f);
    }
    EXPECT_GE(lo, 0.82f);
    EXPECT_LE(hi, 1.18f);
    EXPECT_LT(lo, 0.97f);  // really lumpy, not a scaled sphere
    EXPECT_GT(hi, 1.03f);
    EXPECT_EQ(s.colors.front(), rgba(Color::srgb(0.55f, 0.52f, 0.47f)));
    const Mesh again = shapes::stone();
    // Exact equality, with no tolerance: two calls must give the same lumps to the last bit.
    EXPECT_EQ(again.positions, s.positions);
}

}  // namespace
