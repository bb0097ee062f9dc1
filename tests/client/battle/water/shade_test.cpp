// The water shader's maths through its CPU mirror: the contact fade that
// hides the plane on dry land, the shore and deepness rules, the reach of
// the foam and lip, and the hash's treatment of -0.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "client/battle/water/material.h"
#include "client/battle/water/shade.h"
#include "client/battle/water/water.h"

namespace {

namespace shade = client::battle::water::shade;
using shade::V2;

const shade::Look look = client::battle::water::WaterSettings{}.look();

// Points and times the rules must hold at, whatever the noise says there.
std::vector<V2> worlds() {
    std::vector<V2> out;
    for (int i = -6; i <= 6; ++i)
        for (int j = -6; j <= 6; ++j) out.push_back({7.31f * static_cast<float>(i) + 0.17f, 5.93f * static_cast<float>(j) - 0.41f});
    return out;
}
const float times[] = {0.0f, 1.5f, 37.25f, 999.0f};

TEST(WaterShade, DryGroundAtTheShoreIsInvisibleAfterTheContactFade) {
    const V2 texel{1.0f / 2048, 1.0f / 2048};
    shade::Look l = look;
    l.area = {1.0f / 360, 1.0f / 360, 0.5f, 0.5f};
    for (const V2 w : worlds())
        for (const float t : times) {
            const auto s = shade::surface(l, w, t, 0, 0);
            // The lip may paint the waterline itself; the fade takes it away.
            const float melt = shade::contact(l, texel, 0, {0, 0, 0, 0});
            EXPECT_EQ(melt, 0.0f);
            EXPECT_EQ(shade::final_alpha(l, s, melt), 0.0f);
        }
}

TEST(WaterShade, AFlatFloorTakesTheFloorOfTheRise) {
    shade::Look l = look;
    l.area = {1.0f / 360, 1.0f / 360, 0.5f, 0.5f};
    const V2 texel{1.0f / 2048, 1.0f / 2048};
    struct Case {
        float depth;
        float melt;
    };
    // reach = depth / 0.02: the fade runs from 0.06 to 0.36 m of reach.
    for (const Case k : {Case{0.0012f, 0.0f}, {0.0042f, 0.5f}, {0.0072f, 1.0f}, {0.5f, 1.0f}}) {
        const float melt = shade::contact(l, texel, k.depth, {k.depth, k.depth, k.depth, k.depth});
        EXPECT_TRUE(std::isfinite(melt));
        EXPECT_NEAR(melt, k.melt, 1e-3) << k.depth;
    }
    // A slope: 0.1 m per texel of 360/2048 m is 0.569 m per metre, so 0.1 m
    // of depth is 0.176 m from the line.
    const float d = 0.1f;
    const float slope = shade::contact(l, texel, d, {d + 0.1f, d - 0.1f, d, d});
    EXPECT_NEAR(slope, shade::smoothstep(0.06f, 0.36f, d / (0.1f * 2048 / 360)), 1e-5);
}

TEST(WaterShade, ShoresFromSixMetresReadAsSixAndDeepWaterAsWritten) {
    const auto six = client::battle::water::depth_texel(0, 6)[1];
    EXPECT_EQ(six, 255);
    EXPECT_EQ(client::battle::water::depth_texel(0, 40)[1], 255);
    const float read = static_cast<float>(six) / 255.0f * look.shore_scale;
    EXPECT_FLOAT_EQ(read, 6.0f);
    // Past the fade (2.2 m) and its noise margin (0.25 m) the water is as
    // deep as the depth alone says.
    for (const float shore : {2.4501f, 3.0f, read})
        for (const float depth : {0.0f, 0.05f, 0.6f, 1.2f})
            for (const V2 w : worlds()) {
                const auto s = shade::surface(look, w, 12.5f, depth, shore);
                EXPECT_FLOAT_EQ(s.deepness, std::fmin(1.0f, 0.75f + 0.45f * shade::smoothstep(0.2f, 1.0f, depth)));
            }
}

TEST(WaterShade, NoFoamOrLipBeyondItsWidestReach) {
    for (const float shore : {0.9301f, 1.2f, 4.0f})
        for (const V2 w : worlds())
            for (const float t : times) {
                const auto s = shade::surface(look, w, t, 0.5f, shore);
                EXPECT_EQ(s.foam, 0.0f);
                EXPECT_EQ(s.lip, 0.0f);
            }
    // Nearer the shore both show somewhere.
    float foam = 0, lip = 0;
    for (const V2 w : worlds())
        for (const float t : times) {
            const auto s = shade::surface(look, w, t, 0.3f, 0.45f);
            foam = std::fmax(foam, s.foam);
            lip = std::fmax(lip, s.lip);
        }
    EXPECT_GT(foam, 0.1f);
    EXPECT_GT(lip, 0.1f);
}

TEST(WaterShade, MinusZeroHashesAsPlusZero) {
    EXPECT_EQ(shade::float_bits(-0.0f), 0u);
    EXPECT_EQ(shade::float_bits(0.0f), 0u);
    EXPECT_EQ(shade::float_bits(1.0f), 0x3f800000u);
    EXPECT_EQ(shade::hash({-0.0f, 3.0f}), shade::hash({0.0f, 3.0f}));
    EXPECT_EQ(shade::hash({-0.0f, -0.0f}), shade::hash({0.0f, 0.0f}));
    EXPECT_EQ(shade::noise({-0.0f, 0.25f}), shade::noise({0.0f, 0.25f}));
    EXPECT_NE(shade::hash({1, 0}), shade::hash({0, 1}));
    // The scramble's bits, as an independent reckoning gives them.
    EXPECT_EQ(shade::scramble_bits(0), 0u);
    EXPECT_EQ(shade::scramble_bits(1), 1753845952u);
    EXPECT_EQ(shade::scramble_bits(0x3f800000u), 3797474163u);
    for (const V2 w : worlds()) {
        const float n = shade::noise(w);
        EXPECT_GE(n, 0.0f);
        EXPECT_LE(n, 1.0f);
    }
}

}  // namespace
