// The veil wall's mesh, its material and the shader maths it follows.
#include "client/veil/veil.h"

#include <gtest/gtest.h>

#include <cmath>

#include "client/kit/terrain/shade.h"
#include "client/veil/shade.h"

namespace {

using engine::Vec3;
namespace shade = client::veil::shade;

TEST(VeilWall, NinetySevenColumnsOfAFootAndATopFacingOut) {
    // The radius is 5 and the height 2.4. Column i puts its foot at vertex 2i and its top at 2i +
    // 1, so 97 columns give 194 vertices. The 96 gaps between them take two triangles each: 96 * 2
    // * 3 = 576 indices.
    const render::Mesh m = client::veil::wall(5, 2.4f);
    ASSERT_EQ(m.positions.size(), 194u);
    ASSERT_EQ(m.indices.size(), 576u);
    EXPECT_EQ(m.positions[0], (Vec3{5, 0, 0}));
    EXPECT_EQ(m.positions[1], (Vec3{5, 2.4f, 0}));
    // The last column closes the seam.
    EXPECT_NEAR(m.positions[192].x, 5, 1e-5f);
    EXPECT_NEAR(m.positions[192].z, 0, 1e-4f);
    // The last column repeats the first one's place but carries u = 1. Sharing the first column's
    // vertices would run u backwards across the last gap.
    EXPECT_EQ(m.uvs[192][0], 1.0f);
    EXPECT_EQ(m.uvs[193][1], 1.0f);
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const Vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]], c = m.positions[m.indices[i + 2]];
        // The normal follows from the winding. Its horizontal part must point the same way as the
        // triangle's middle seen from the axis, so the product is positive for a face that looks
        // outwards.
        const Vec3 n = engine::cross(b - a, c - a);
        const Vec3 mid = (a + b + c) * (1.0f / 3);
        EXPECT_GT(n.x * mid.x + n.z * mid.z, 0.0f) << i / 3;
    }
}

TEST(VeilWall, AFreshVeilShowsNothingUntilRaised) {
    const auto colour = render::Color::srgb(0.95f, 0.6f, 0.2f, 1);
    const client::veil::VeilMaterial m = client::veil::material(colour, 1.4f, 1.0f, 0.85f);
    const auto& s = m.extension.settings;
    EXPECT_EQ(s.strength, 0.0f);
    EXPECT_EQ(s.speed, 1.4f);
    EXPECT_EQ(s.sparkle, 1.0f);
    EXPECT_EQ(s.base, 0.85f);
    EXPECT_NEAR(s.colour.r, render::srgb_to_linear(0.95f), 1e-5f);
    // Added onto the scene, unlit, seen from inside and out.
    EXPECT_TRUE(m.base.unlit);
    EXPECT_TRUE(m.base.double_sided);
    EXPECT_EQ(m.base.culling, render::Culling::none);
    EXPECT_EQ(m.base.alpha_mode, render::AlphaMode::premultiplied_additive);
    EXPECT_EQ(m.base.base_color, render::Color::white());
    for (int i = 0; i < 2000; ++i) {
        // The 2000 steps sweep 64 values of u and 32 rows of v, from 0 to 1, while time runs on,
        // so strength 0 must hide the veil at each of these places and times.
        const shade::V2 uv{static_cast<float>(i % 64) / 64.0f, static_cast<float>(i / 64) / 31.0f};
        EXPECT_EQ(shade::alpha(s, uv, 0.1f * static_cast<float>(i)), 0.0f);
    }
}

TEST(VeilShade, NothingAtTheFootOrAboveTheTopAndAlphaWithinOne) {
    auto s = client::veil::material(render::Color::white(), 1.4f, 1.0f, 0.85f).extension.settings;
    // A new material has strength 0, which would make the range checks below pass without testing
    // anything.
    s.strength = 1;
    float most = 0;
    for (int i = 0; i < 5000; ++i) {
        const float u = static_cast<float>(i % 100) / 100.0f, t = 0.21f * static_cast<float>(i);
        EXPECT_EQ(shade::alpha(s, {u, 0}, t), 0.0f);
        EXPECT_EQ(shade::alpha(s, {u, 1.0f}, t), 0.0f);
        EXPECT_EQ(shade::alpha(s, {u, 1.3f}, t), 0.0f);
        const float a = shade::alpha(s, {u, static_cast<float>(i % 50) / 50.0f}, t);
        EXPECT_GE(a, 0.0f);
        EXPECT_LE(a, 1.0f);
        most = std::max(most, a);
    }
    // This guards against an alpha that stays near 0 and so meets the bounds above trivially.
    EXPECT_GT(most, 0.5f);
}

TEST(VeilShade, AtSpeedZeroTheBandsAndSparksStandStill) {
    auto s = client::veil::material(render::Color::white(), 0, 1.0f, 0.85f).extension.settings;
    s.strength = 0.8f;
    for (int i = 0; i < 3000; ++i) {
        const shade::V2 uv{static_cast<float>(i % 60) / 60.0f, static_cast<float>(i / 60) / 50.0f};
        // The comparison is exact: at speed 0 the time must drop out of the result completely.
        EXPECT_EQ(shade::alpha(s, uv, 0), shade::alpha(s, uv, 123.4f)) << uv.x << " " << uv.y;
    }
    // And with speed they move.
    s.speed = 1.4f;
    int moved = 0;
    for (int i = 0; i < 300; ++i) {
        const shade::V2 uv{static_cast<float>(i) / 300.0f, 0.35f};
        // Each differing point adds 1. Not all 300 have to differ, since a point may happen to
        // give the same alpha at both times.
        moved += shade::alpha(s, uv, 0) != shade::alpha(s, uv, 2.5f);
    }
    EXPECT_GT(moved, 200);
}

TEST(VeilShade, ACellWhoseSeedIsLowNeverSparks) {
    int lit_cells = 0, dark_cells = 0;
    for (int cx = 0; cx < 64; ++cx)
        for (int cy = 0; cy < 3; ++cy) {
            // At time 0 the grid is (64 u, 3 v): cell (cx, cy) covers u in
            // [cx / 64, (cx + 1) / 64), v in [cy / 3, (cy + 1) / 3).
            const float seed = client::kit::terrain::shade::hash({float(cx), float(cy)});
            float most = 0;
            for (int k = 0; k < 100; ++k) {
                // The samples are the centres of a 10 by 10 grid inside the cell, away from
                // borders where rounding could pick a neighbour. For cell (2, 1) and k = 37, u =
                // 2.75 / 64 and v = 1.35 / 3 = 0.45.
                const float u = (cx + (k % 10 + 0.5f) / 10) / 64.0f, v = (cy + (k / 10 + 0.5f) / 10) / 3.0f;
                most = std::max(most, shade::sparks({u, v}, 0));
            }
            if (seed < 0.72f) {
                EXPECT_EQ(most, 0.0f) << cx << " " << cy;
                ++dark_cells;
            } else {
                // A high seed only allows a spark, so a cell without one is not a failure here;
                // the totals below require at least one lit cell.
                lit_cells += most > 0;
            }
        }
    EXPECT_GT(dark_cells, 100);
    EXPECT_GT(lit_cells, 0);
}

}  // namespace
