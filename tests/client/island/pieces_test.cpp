// The dais and the bridge: their counts, faces and the arch.
#include "client/island/pieces/pieces.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

namespace pieces = client::island::pieces;

// Four points on one line span no area, so their cross product is zero and dividing by its length
// would give not-a-number. The builder stores a zero normal instead. The second quad, with corners
// running from z toward x, faces up.
TEST(IslandPieces, ADegenerateQuadGetsTheZeroNormal) {
    pieces::Builder b;
    b.quad({0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {}, {}, {}, {});
    b.quad({0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}, {}, {}, {}, {});
    for (int i = 0; i < 4; ++i) EXPECT_EQ(b.normals[i], (pieces::P3{0, 0, 0}));
    for (int i = 4; i < 8; ++i) EXPECT_EQ(b.normals[i], (pieces::P3{0, 1, 0}));
    // A quad becomes two triangles that share the diagonal from its first to its third corner, and
    // the second quad's indices start at 4. The degenerate quad keeps its corners and indices.
    EXPECT_EQ(b.indices, (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
    const auto m = std::move(b).finish();
    EXPECT_EQ(m.positions.size(), 8u);
    EXPECT_EQ(m.uvs.size(), 8u);
}

TEST(IslandPieces, TheDaisIsStepsOfFlatBandsWithTheCrownUp) {
    const auto m = pieces::dais();
    // 6 bands of 48 sectors make 288 quads. With 4 corners each that is 1152 positions, and with 2
    // triangles each 576 triangles.
    ASSERT_EQ(m.positions.size(), 1152u);
    ASSERT_EQ(m.indices.size(), 576u * 3);
    ASSERT_EQ(m.normals.size(), m.positions.size());
    constexpr int sectors = 48;
    for (int j = 0; j < sectors; ++j) {
        // Band 0, the foot's wall: outward through the sector's middle.
        const float mid = (static_cast<float>(j) + 0.5f) * 6.2831855f / sectors;
        // Quads are stored band by band, so sector j of band b starts at vertex (b * 48 + j) * 4.
        // The crown of sector 0 starts at 960.
        const auto& wall = m.normals[std::size_t(j) * 4];
        EXPECT_NEAR(wall.x, std::cos(mid), 1e-4f);
        EXPECT_NEAR(wall.y, 0.0f, 1e-5f);
        EXPECT_NEAR(wall.z, std::sin(mid), 1e-4f);
        // Band 5, the crown (its corners B and C meet at the axis): up.
        const auto& crown = m.normals[(5 * sectors + std::size_t(j)) * 4];
        EXPECT_NEAR(crown.x, 0.0f, 1e-5f);
        // With B and C in one point, the edges from A to B and from A to C give no normal. An
        // upward result shows that the builder does not depend on that pair.
        EXPECT_NEAR(crown.y, 1.0f, 1e-5f);
        EXPECT_NEAR(crown.z, 0.0f, 1e-5f);
        // Bevels lean out and up.
        const auto& bevel = m.normals[(1 * sectors + std::size_t(j)) * 4];
        EXPECT_GT(bevel.y, 0.1f);
        // The dot product with the sector's outward direction is positive when the bevel leans
        // away from the axis.
        EXPECT_GT(bevel.x * std::cos(mid) + bevel.z * std::sin(mid), 0.1f);
    }
    float lo = 1, hi = -1;
    for (const auto& p : m.positions) lo = std::min(lo, p.y), hi = std::max(hi, p.y);
    EXPECT_FLOAT_EQ(lo, -0.15f);
    EXPECT_FLOAT_EQ(hi, 0.55f);
}

TEST(IslandPieces, ABridgeArchesAlongItsLength) {
    const auto m = pieces::bridge(18);
    // 18 segments of 8 quads make 144 quads and 576 corners, so a segment's corners start 32 after
    // those of the one before.
    ASSERT_EQ(m.positions.size(), 576u);
    ASSERT_EQ(m.indices.size(), 288u * 3);
    // The deck heights start at values that fail the checks below, so a deck without corners at
    // the middle or the ends is noticed.
    float zmin = 1e9f, zmax = -1e9f, deck_mid = -1, deck_end = 1;
    for (std::size_t q = 0; q < 144; ++q) {
        const auto& a = m.positions[q * 4];
        const auto& n = m.normals[q * 4];
        zmin = std::min(zmin, a.z), zmax = std::max(zmax, m.positions[q * 4 + 2].z);
        // The remainder picks the face within a segment. Faces 3 and 5 are not checked here.
        const std::size_t kind = q % 8;
        if (kind == 0) EXPECT_LT(n.y, -0.99f) << "underside";
        if (kind == 1) EXPECT_GT(n.x, 0.99f) << "right outer side";
        if (kind == 7) EXPECT_LT(n.x, -0.99f) << "left outer side";
        if (kind == 2 || kind == 6) EXPECT_GT(n.y, 0.99f) << "rail top";
        if (kind == 4) {
            EXPECT_GT(n.y, 0.99f) << "deck";
            // The deck leans toward the nearer end.
            const float middle = (a.z + m.positions[q * 4 + 2].z) / 2;
            // Segments are 1 m long with middles at 0.5, 1.5 and so on to either side, so this
            // leaves out the two at the top of the arch, where the slope is smallest.
            if (std::fabs(middle) > 1) EXPECT_GT(n.z * middle, 0.0f) << middle;
            for (int k = 0; k < 4; ++k) {
                const auto& p = m.positions[q * 4 + k];
                if (std::fabs(p.z) < 1e-4f) deck_mid = p.y;
                if (std::fabs(std::fabs(p.z) - 9) < 1e-4f) deck_end = p.y;
            }
        }
    }
    EXPECT_FLOAT_EQ(zmin, -9.0f);
    EXPECT_FLOAT_EQ(zmax, 9.0f);
    EXPECT_NEAR(deck_mid, 0.22f, 1e-6f);
    EXPECT_NEAR(deck_end, 0.0f, 1e-6f);
    // Segment ends every metre.
    for (std::size_t i = 0; i < 18; ++i) EXPECT_NEAR(m.positions[i * 32].z, -9.0f + static_cast<float>(i), 1e-5f);
}

}  // namespace
