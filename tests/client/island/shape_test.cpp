// The floating bodies' meshes and the ground noise they share.
#include "client/island/shape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "client/island/ground/noise.h"

namespace {

namespace shape = client::island::shape;
namespace ground = client::island::ground;

// Compares raw bytes rather than float values, so 0.0 and -0.0 count as different; a tolerance
// would hide a mesh that is merely close. Counts are compared before any buffer is read. The
// normals and uvs take their lengths from a, which relies on one normal and one uv per position in
// both meshes.
bool same_bits(const render::Mesh& a, const render::Mesh& b) {
    auto bytes = [](const auto& v) { return v.size() * sizeof(v[0]); };
    return a.positions.size() == b.positions.size() && a.indices == b.indices &&
           std::memcmp(a.positions.data(), b.positions.data(), bytes(a.positions)) == 0 &&
           std::memcmp(a.normals.data(), b.normals.data(), bytes(a.normals)) == 0 &&
           std::memcmp(a.uvs.data(), b.uvs.data(), bytes(a.uvs)) == 0;
}

TEST(SectorNoise, ValuesStayInRangeAndTheNoiseWrapsRound) {
    // Seeds 0 and 0xFFFFFFFF are the ends of the 32-bit range, where the hash arithmetic is
    // likeliest to wrap. The upper bound is exclusive: a value of exactly 1 fails.
    for (std::uint32_t s : {0u, 1u, 97u, 0xFFFFFFFFu})
        for (std::uint32_t k = 0; k < 64; ++k) {
            const float v = ground::sector_value(s, k);
            EXPECT_GE(v, 0.0f);
            EXPECT_LT(v, 1.0f);
        }
    // At a sector's start the noise is that sector's value; u = 0 and the
    // end of the last sector meet.
    EXPECT_EQ(ground::sector_noise(5, 7, 0), ground::sector_value(5, 0));
    // With 7 sectors, u = 3/7 is where sector 3 begins, so no blend with a neighbour may be left
    // there.
    EXPECT_EQ(ground::sector_noise(5, 7, 3.0f / 7), ground::sector_value(5, 3));
    EXPECT_NEAR(ground::sector_noise(5, 7, 0.99999f), ground::sector_value(5, 0), 1e-3f);
}

TEST(IslandShapes, CountsAndRepeatsBitForBit) {
    const auto t = shape::top(8, 97);
    // One centre vertex and 48 rim vertices; the fan closes on itself, giving 48 triangles.
    EXPECT_EQ(t.positions.size(), 49u);
    EXPECT_EQ(t.indices.size(), 48u * 3);
    EXPECT_EQ(t.normals.size(), 49u);
    const auto u = shape::underside(8, 6, 102);
    // 12 rings of 49 vertices make 588. The 11 bands between them hold 48 quads each, and 11 · 48
    // · 2 = 1056 triangles.
    EXPECT_EQ(u.positions.size(), 588u);
    EXPECT_EQ(u.indices.size(), 1056u * 3);
    EXPECT_TRUE(same_bits(t, shape::top(8, 97)));
    EXPECT_TRUE(same_bits(u, shape::underside(8, 6, 102)));
    // Guards the two checks above: a builder that ignored its seed would pass them too.
    EXPECT_FALSE(same_bits(t, shape::top(8, 98)));
    // The fan faces up.
    for (std::size_t v = 1; v < t.normals.size(); ++v) EXPECT_GT(t.normals[v].y, 0.99f);
}

TEST(IslandShapes, TheRimFollowsTheOutline) {
    const float r = 6.6f;
    const std::uint32_t seed = 194;
    const auto t = shape::top(r, seed);
    for (std::uint32_t b = 0; b < 48; ++b) {
        // Vertex 0 is the centre, so rim vertex b sits at index b + 1.
        const auto p = t.positions[b + 1];
        const float d = std::sqrt(p.x * p.x + p.z * p.z);
        // The outline may stray 6% from the radius, here 6.204 to 6.996 m.
        EXPECT_GE(d, 0.94f * r - 1e-4f);
        EXPECT_LE(d, 1.06f * r + 1e-4f);
        const float theta = static_cast<float>(b) * ground::two_pi / 48.0f;
        EXPECT_NEAR(d, shape::outline(r, seed, theta), 1e-4f) << b;
        EXPECT_EQ(p.y, 0.0f);
    }
}

TEST(IslandShapes, TheUndersideSeamSpikeAndZeroRadius) {
    const auto u = shape::underside(8, 2.0f, 9);
    for (std::size_t g = 0; g < 12; ++g) {
        // The first and last vertex of ring g. They share a place but stay separate vertices,
        // because their u differs by a whole trip round the ring.
        const auto a = u.positions[49 * g], b = u.positions[49 * g + 48];
        EXPECT_NEAR(a.x, b.x, 1e-4f);
        EXPECT_NEAR(a.y, b.y, 1e-6f);
        EXPECT_NEAR(a.z, b.z, 1e-4f);
        EXPECT_EQ(u.uvs[49 * g][0], 0.0f);
        // u is the rim's length in units of 2.5 m: 8 · 2π ≈ 50.3 m gives about 20.1.
        EXPECT_NEAR(u.uvs[49 * g + 48][0], 8 * ground::two_pi / 2.5f, 1e-4f);
    }
    // Depths up to 2.35 give the shortest spike: the tip 2.35 m down (a wobble of 0.144 either way).
    for (float depth : {0.0f, 2.0f, 2.35f}) {
        const auto m = shape::underside(8, depth, 9);
        EXPECT_NEAR(-m.positions[49 * 11].y, 2.35f, 0.145f) << depth;
        // Bit equality shows that shallow depths are raised to 2.35 before any vertex is computed,
        // not blended towards it.
        EXPECT_TRUE(same_bits(m, shape::underside(8, 2.35f, 9)));
    }
    // A deeper body changes only the spike's rings.
    const auto deep = shape::underside(8, 6, 9);
    // Rings 0 to 5 must not depend on depth at all, hence the exact compare between depths 6 and
    // 2.
    for (std::size_t v = 0; v < 6 * 49; ++v) EXPECT_EQ(deep.positions[v], u.positions[v]);
    EXPECT_NE(deep.positions[49 * 11].y, u.positions[49 * 11].y);
    // Radius 0: every vertex on the centre line, nothing undefined.
    for (const auto& m : {shape::top(0, 3), shape::underside(0, 4, 3)})
        for (const auto& p : m.positions) {
            EXPECT_EQ(p.x, 0.0f);
            EXPECT_EQ(p.z, 0.0f);
            EXPECT_TRUE(std::isfinite(p.y));
        }
}

TEST(IslandShapes, DrapeIsPeriodicAndInRange) {
    for (std::uint32_t seed : {1u, 701u}) {
        for (float a : {0.0f, 1.0f, 2.5f, 5.9f}) {
            const float d = shape::drape(a, seed);
            EXPECT_GE(d, 0.0f);
            EXPECT_LE(d, 1.0f);
            EXPECT_NEAR(d, shape::drape(a + ground::two_pi, seed), 1e-4f) << a;
        }
        // -π/2 and 3π/2 are the same direction, so a negative angle has to wrap like any other.
        EXPECT_NEAR(shape::drape(-1.5707964f, seed), shape::drape(4.712389f, seed), 1e-4f);
    }
}

}  // namespace
