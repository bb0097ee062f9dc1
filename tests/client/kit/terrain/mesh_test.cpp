// The terrain surface (layout, facing, normals) and the ground-shake wave.
#include "client/kit/terrain/mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

namespace {

namespace terrain = client::kit::terrain;

TEST(KitTerrainMesh, GridBecomesUpwardTriangles) {
    const terrain::Heightfield h{{0, 0, 0, 0, 0, 0}, {40, 20}, 3, 2};
    const auto m = terrain::mesh(h);
    ASSERT_EQ(m.positions.size(), 6u);
    EXPECT_EQ(m.indices, (std::vector<std::uint32_t>{0, 1, 3, 1, 4, 3, 1, 2, 4, 2, 5, 4}));
    EXPECT_TRUE(m.valid());
    EXPECT_TRUE(m.uvs.empty() && m.colors.empty());
    // x mirrored: the last column at −40, the last row at +20.
    EXPECT_EQ(m.positions[2].x, -40.0f);
    EXPECT_EQ(m.positions[5].z, 20.0f);
    for (const auto& n : m.normals) {
        EXPECT_FLOAT_EQ(n.y, 1.0f);
        EXPECT_EQ(n.x, 0.0f);
        EXPECT_EQ(n.z, 0.0f);
    }
    // Every triangle faces up: counter-clockwise seen from above.
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
        const auto a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]], c = m.positions[m.indices[t + 2]];
        const engine::Vec3 u = b - a, v = c - a;
        EXPECT_GT(u.z * v.x - u.x * v.z, 0.0f) << t;  // y of u × v
    }
}

TEST(KitTerrainMesh, RampTiltsTowardPlusXAndThinGridsHaveNoTriangles) {
    // Rising with the column by 1 m per 10 m.
    const terrain::Heightfield ramp{{0, 1, 2, 0, 1, 2}, {20, 10}, 3, 2};
    const auto m = terrain::mesh(ramp);
    // Inside, the slope over two cells; at the border one cell's rise is
    // still divided by two spacings.
    for (std::size_t i = 0; i < m.normals.size(); ++i) {
        const float slope = i % 3 == 1 ? 0.1f : 0.05f;
        EXPECT_NEAR(m.normals[i].x, slope / std::sqrt(1.0f + slope * slope), 1e-6f) << i;
        EXPECT_EQ(m.normals[i].z, 0.0f);
    }
    EXPECT_TRUE(terrain::mesh({{1, 2, 3}, {10, 20}, 1, 3}).indices.empty());
    EXPECT_EQ(terrain::mesh({{1, 2, 3}, {10, 20}, 1, 3}).positions.size(), 3u);
    EXPECT_TRUE(terrain::mesh({{}, {10, 20}, 0, 3}).positions.empty());
}

TEST(KitTerrainWave, EnvelopeRadiusAndReach) {
    terrain::Tremor t{{0, 0, 20, 10}, terrain::shock_wave};
    // No shock without a radius, before the start or after the duration.
    terrain::Tremor none = t;
    none.centre[2] = 0;
    float most = 0;
    for (float s = 0; s < 2.5f; s += 0.05f)
        for (float r = 0; r < 30; r += 0.5f) {
            EXPECT_EQ(terrain::heave(none, 10 + s, r, 0), 0.0f);
            most = std::max(most, std::abs(terrain::heave(t, 10 + s, r, 1.0f)));
            if (r >= 20) {
                EXPECT_EQ(terrain::heave(t, 10 + s, r, 0), 0.0f) << r;
            }
        }
    EXPECT_GT(most, 0.2f);
    EXPECT_LE(most, 1.45f * 0.25f + 1e-6f);
    for (float r : {0.0f, 3.0f, 7.0f}) {
        EXPECT_EQ(terrain::heave(t, 10.0f, r, 0), 0.0f);
        EXPECT_NEAR(terrain::heave(t, 12.2f, r, 0), 0.0f, 1e-6f);
        EXPECT_EQ(terrain::heave(t, 9.0f, r, 0), 0.0f);
    }
    EXPECT_NEAR(terrain::heave(t, 10.0f + 1e-3f, 5, 0), 0.0f, 1e-5f);
    // At half the duration the envelope is 1: the full rolling sum.
    const float since = 1.1f, reach = 5.0f;
    const float rolling = std::sin(reach * 1.3f - since * 8.0f) + 0.45f * std::sin(reach * 1.3f * 2.3f - since * 8.0f * 1.6f);
    EXPECT_NEAR(terrain::heave(t, 10.0f + since, 0, reach), rolling * 0.25f, 1e-5f);
}

TEST(KitTerrainWave, MainCrestTravelsAtEightOverOnePointThreeMetresASecond) {
    // The phase of the profile's main spatial frequency, over a long
    // window well inside the radius, along z (x = 0).
    const terrain::Tremor t{{0, 0, 2000, 0}, terrain::shock_wave};
    auto phase = [&](float time) {
        std::complex<double> sum;
        for (double r = 0; r < 600; r += 0.05) sum += double(terrain::heave(t, time, 0, float(r))) * std::polar(1.0, -1.3 * r);
        return std::arg(sum);
    };
    const float dt = 0.05f;
    double shift = phase(1.0f + dt) - phase(1.0f);
    if (shift > 3.14159) shift -= 2 * 3.14159265;
    if (shift < -3.14159) shift += 2 * 3.14159265;
    // The wave sin(1.3 r − 8 t) moves its phase by −8 dt: speed 8 / 1.3.
    EXPECT_NEAR(-shift / 1.3 / dt, 8.0 / 1.3, 0.05);
}

}  // namespace
