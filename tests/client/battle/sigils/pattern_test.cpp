// The sigil's pure parts: the pattern a power's name and effects give, the
// tag word, the draped disc, and the fragment steps the shader follows.
#include "client/battle/sigils/pattern.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "client/battle/sigils/shade.h"
#include "client/battle/sigils/sigils.h"

namespace {

namespace sg = client::battle::sigils;
namespace pg = data::model::progression;
using client::battle::land::Land;

TEST(SigilPattern, NamesAndEffectsGiveTheirFigures) {
    struct Case {
        const char* name;
        std::vector<pg::Effect> effects;
        sg::Vec4f shape, detail;
    };
    const std::vector<Case> cases = {
        {"", {}, {2, 0, 0, 0}, {0, 16, 0.5f, 0.12f}},
        {"", {pg::AreaDamage{}}, {2, 0, 0, 0}, {8, 16, 0.35f, 0.12f}},
        {"abc", {}, {2, 0, 0, 0}, {0, 15, 0.57f, -0.12f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const sg::Pattern p = sg::pattern(c.effects, c.name);
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(p.shape[i], c.shape[i]) << "shape " << i;
            EXPECT_NEAR(p.detail[i], c.detail[i], 1e-6f) << "detail " << i;
        }
    }
}

TEST(SigilPattern, ALaterEffectOverridesAnEarlierOne) {
    const std::vector<pg::Effect> both = {pg::AreaDamage{}, pg::ArmorBuff{}};
    const sg::Pattern p = sg::pattern(both, "");
    EXPECT_FLOAT_EQ(p.detail[0], 6.0f);
    EXPECT_NEAR(p.detail[2], 0.88f, 1e-6f);
}

TEST(SigilTag, PacksEachFieldInTenBits) {
    EXPECT_EQ(sg::tag(1, 1, 1, sg::Mode::ready), 0xFFFFF3FFu);
    EXPECT_EQ(sg::tag(1, 0, 0.6f, sg::Mode::coloured), 0x99800BFFu);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(sg::tag(nan, nan, nan, sg::Mode::ready), 0u);
    EXPECT_EQ(sg::tag(-3, 7, 0, sg::Mode::charging), 0x3FFu << 12 | 1u << 10);
}

TEST(SigilDrape, HasItsFixedShapeAndFloatsOverTheGround) {
    const Land land = Land::flat(-10, -10, 41, 0.4f);
    const render::Mesh m = sg::drape(land, {2, 0, 3}, 2.0f);
    ASSERT_EQ(m.positions.size(), sg::drape_vertices);
    ASSERT_EQ(m.indices.size(), sg::drape_indices);
    EXPECT_TRUE(m.valid());
    for (const auto& p : m.positions) EXPECT_NEAR(p.y, 0.47f, 1e-5f);
    // The outermost ring lies at the radius and its uvs at the square's edge.
    EXPECT_NEAR(m.positions[1 + 64 * 13].x, 2.0f, 1e-5f);
    EXPECT_NEAR(m.uvs[1 + 64 * 13][0], 1.0f, 1e-5f);
    EXPECT_NEAR(m.uvs[0][0], 0.5f, 1e-6f);
    // Every triangle faces up, so both the fan and the bands wind alike.
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
        const auto& a = m.positions[m.indices[t]];
        const auto& b = m.positions[m.indices[t + 1]];
        const auto& c = m.positions[m.indices[t + 2]];
        const float ny = (b.z - a.z) * (c.x - a.x) - (b.x - a.x) * (c.z - a.z);
        ASSERT_GT(ny, 0.0f) << "triangle " << t / 3;
    }
    const Land pit = Land::flat(-10, -10, 41, -3.0f);
    for (const auto& p : sg::drape(pit, {0, 0, 0}, 1.0f).positions) EXPECT_NEAR(p.y, -0.63f, 1e-5f);
}

TEST(SigilShade, TheDiscEndsAtItsRimAndShrinksWithGrow) {
    sg::Look look;
    look.shape = {2, 0, 0, 0};
    look.detail = {0, 16, 0.5f, 0.12f};
    const std::uint32_t full = sg::tag(1, 1, 1, sg::Mode::coloured);
    EXPECT_TRUE(sg::shade(0.5f, 0.5f, full, 0, look).has_value());
    EXPECT_TRUE(sg::shade(0.99f, 0.5f, full, 0, look).has_value());
    EXPECT_FALSE(sg::shade(0.99f, 0.99f, full, 0, look).has_value());
    // Grow 0 still draws 5 % of the disc.
    const std::uint32_t none = sg::tag(1, 1, 0, sg::Mode::coloured);
    EXPECT_TRUE(sg::shade(0.5f + 0.024f, 0.5f, none, 0, look).has_value());
    EXPECT_FALSE(sg::shade(0.5f + 0.026f, 0.5f, none, 0, look).has_value());
    // The centre dot inks 0.8; fade 0 draws nothing.
    const auto centre = sg::shade(0.5f, 0.5f, full, 0, look);
    EXPECT_NEAR((*centre)[0], 1.8f, 1e-5f);
    EXPECT_NEAR((*centre)[3], 0.68f, 1e-5f);
    EXPECT_FLOAT_EQ((*sg::shade(0.5f, 0.5f, sg::tag(1, 0, 1, sg::Mode::coloured), 0, look))[3], 0.0f);
}

TEST(SigilShade, TheChargeSweepGrowsFromTheTopClockwise) {
    sg::Look look;
    const std::uint32_t charging = sg::tag(0.7f, 1, 1, sg::Mode::charging);
    // Sweep 0 is at -v; a quarter turn is at +u.
    const auto charged = sg::shade(0.75f, 0.5f, charging, 0, look);   // sweep 0.25
    const auto empty = sg::shade(0.25f, 0.5f, charging, 0, look);     // sweep 0.75
    ASSERT_TRUE(charged && empty);
    EXPECT_NEAR((*charged)[0] / (*empty)[0], 1.0f / 0.45f, 1e-4f);
    EXPECT_NEAR((*charged)[3] / (*empty)[3], 1.0f / 0.55f, 1e-4f);
    // The shader's remainder keeps the sign of x.
    EXPECT_FLOAT_EQ(sg::remainder_of(-1.0f, 3.0f), -1.0f);
    EXPECT_FLOAT_EQ(sg::remainder_of(7.0f, 3.0f), 1.0f);
}

}  // namespace
