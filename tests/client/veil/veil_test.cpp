// The veil wall's mesh and its stand-in glow.
#include "client/veil/veil.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::Vec3;

TEST(VeilWall, NinetySevenColumnsOfAFootAndATopFacingOut) {
    const render::Mesh m = client::veil::wall(5, 2.4f);
    ASSERT_EQ(m.positions.size(), 194u);
    ASSERT_EQ(m.indices.size(), 576u);
    EXPECT_EQ(m.positions[0], (Vec3{5, 0, 0}));
    EXPECT_EQ(m.positions[1], (Vec3{5, 2.4f, 0}));
    // The last column closes the seam.
    EXPECT_NEAR(m.positions[192].x, 5, 1e-5f);
    EXPECT_NEAR(m.positions[192].z, 0, 1e-4f);
    EXPECT_EQ(m.uvs[192][0], 1.0f);
    EXPECT_EQ(m.uvs[193][1], 1.0f);
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const Vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]], c = m.positions[m.indices[i + 2]];
        const Vec3 n = engine::cross(b - a, c - a);
        const Vec3 mid = (a + b + c) * (1.0f / 3);
        EXPECT_GT(n.x * mid.x + n.z * mid.z, 0.0f) << i / 3;
    }
}

TEST(VeilWall, AFreshVeilShowsNothingUntilRaised) {
    auto v = client::veil::settings(render::Color::srgb(0.95f, 0.6f, 0.2f, 1), 1.4f, 1.0f, 0.85f);
    EXPECT_EQ(v.strength, 0.0f);
    EXPECT_EQ(v.speed, 1.4f);
    const render::StandardMaterial off = client::veil::material(v);
    EXPECT_EQ(off.base_color.a, 0.0f);
    EXPECT_TRUE(off.unlit);
    EXPECT_TRUE(off.double_sided);
    EXPECT_EQ(off.alpha_mode, render::AlphaMode::premultiplied_additive);
    v.strength = 1;
    const render::StandardMaterial on = client::veil::material(v);
    EXPECT_GT(on.base_color.a, 0.0f);
    EXPECT_NEAR(on.base_color.r, render::srgb_to_linear(0.95f), 1e-5f);
    v.strength = 7;
    EXPECT_EQ(client::veil::material(v).base_color.a, on.base_color.a);
}

}  // namespace
