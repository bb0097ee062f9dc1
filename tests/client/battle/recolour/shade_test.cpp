/*
 * Pins down the dye arithmetic as plain functions, with no app or renderer: how strongly a texel
 * takes the dye, what base and emissive colour result, how far a cloth vertex moves, and how a
 * colour is packed into bytes. The dye checks build on the mask, whose value sets the share of dye
 * mixed in. Boundary values are tested on both sides because the comparisons at the edges decide
 * which texels and vertices change.
 */
#include "client/battle/recolour/shade.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

namespace recolour = client::battle::recolour;
using recolour::Vec3;

// Sets only the colour; the expected values below rely on the default strength of 2.8 and glow of
// 1.5.
recolour::Settings blue() {
    recolour::Settings s;
    s.colour = {0.03f, 0.17f, 0.89f, 1.0f};
    return s;
}

TEST(RecolourMask, GreenKeyedTexelsTakeTheDye) {
    // Green's lead over the other channels counts, not green itself: grey has 0.5 green and scores
    // 0. A lead of 0.07 gives (0.07 - 0.02) / 0.10 = 0.5.
    struct Case {
        const char* what;
        Vec3 texel;
        float mask;
    } cases[] = {
        {"grey", {0.5f, 0.5f, 0.5f}, 0.0f},
        {"red", {0.9f, 0.1f, 0.1f}, 0.0f},
        {"blue", {0.1f, 0.2f, 0.9f}, 0.0f},
        {"a key of exactly 0.02", {0, 0.02f, 0}, 0.0f},
        {"a key halfway", {0, 0.07f, 0}, 0.5f},
        {"a key of exactly 0.12", {0, 0.12f, 0}, 1.0f},
        {"clear green", {0.2f, 0.9f, 0.1f}, 1.0f},
    };
    for (const Case& c : cases) EXPECT_NEAR(recolour::mask(c.texel), c.mask, 1e-6f) << c.what;
}

TEST(RecolourDye, KeptOrReplacedScaledByTheBrightestChannel) {
    const recolour::Settings s = blue();
    const Vec3 glow{0.1f, 0.2f, 0.3f};

    // Exact equality: with a mask of 0, base and emissive must come back unchanged.
    for (const Vec3 kept : {Vec3{0.5f, 0.5f, 0.5f}, Vec3{0.9f, 0.1f, 0.1f}}) {
        const recolour::Tinted d = recolour::dye(kept, glow, s);
        EXPECT_EQ(d.base, kept);
        EXPECT_EQ(d.emissive, glow);
    }

    // Full key: the dye times the brightest channel times 2.8, glowing 1.5.
    const recolour::Tinted d = recolour::dye({0.2f, 0.6f, 0.1f}, glow, s);
    // The brightest channel is 0.6, so the factor is 1.68. Blue comes to about 1.495, above 1, so
    // the result must not be clamped.
    EXPECT_FLOAT_EQ(d.base.x, 0.03f * 0.6f * 2.8f);
    EXPECT_FLOAT_EQ(d.base.y, 0.17f * 0.6f * 2.8f);
    EXPECT_FLOAT_EQ(d.base.z, 0.89f * 0.6f * 2.8f);
    EXPECT_FLOAT_EQ(d.emissive.z, 0.3f + 0.89f * 1.5f);

    // A key of exactly 0.12 already takes all of it.
    const recolour::Tinted edge = recolour::dye({0, 0.12f, 0}, {}, s);
    EXPECT_FLOAT_EQ(edge.base.z, 0.89f * 0.12f * 2.8f);
    EXPECT_FLOAT_EQ(edge.emissive.z, 0.89f * 1.5f);

    // Halfway: half of each.
    const recolour::Tinted half = recolour::dye({0, 0.07f, 0}, {}, s);
    // 0.035 of the old green plus 0.01666 of dye, about 0.0517.
    EXPECT_NEAR(half.base.y, 0.5f * 0.07f + 0.5f * 0.17f * 0.07f * 2.8f, 1e-6f);
    EXPECT_NEAR(half.emissive.x, 0.5f * 0.03f * 1.5f, 1e-6f);
}

// The largest displacement of a vertex over a minute of shader time.
float largest_move(Vec3 p, Vec3 anchor = {3, 0, 7}) {
    // The larger of the x and y offsets, not the vector's length, sampled every 0.1 s from 0 to
    // 59.9 s.
    float most = 0;
    for (int i = 0; i < 600; ++i) {
        const Vec3 d = recolour::sway(p, anchor, static_cast<float>(i) * 0.1f, true);
        EXPECT_EQ(d.z, 0.0f);
        most = std::max({most, std::fabs(d.x), std::fabs(d.y)});
    }
    return most;
}

TEST(RecolourCloth, StillOutsideTheClothRegion) {
    // The pole is square: (0.09, -0.09) is still although it lies 0.127 from the axis, while x =
    // 0.0901 in the next test moves. The cloth includes z -1.0 and excludes -3.9.
    struct Case {
        const char* what;
        Vec3 p;
    } cases[] = {
        {"above z -1.0", {0.5f, 0.2f, -0.99f}},
        {"at the hem's top", {0.5f, 0.2f, 0.0f}},
        {"on the pole", {0.09f, -0.09f, -2.5f}},
        {"in the pole's middle", {0, 0, -2.0f}},
        {"at the fixed edge", {0.5f, 0.2f, -3.9f}},
        {"below the fixed edge", {0.5f, 0.2f, -5.0f}},
    };
    for (const Case& c : cases) EXPECT_EQ(largest_move(c.p), 0.0f) << c.what;
}

TEST(RecolourCloth, SwaysWithinItsAmplitudes) {
    struct Case {
        const char* what;
        Vec3 p;
    } cases[] = {
        {"the cloth's middle", {0.5f, 0.2f, -2.5f}},
        {"exactly at z -1.0", {0.5f, 0.2f, -1.0f}},
        {"just off the pole", {0.0901f, 0.0f, -2.0f}},
        {"beside the pole", {0.0f, 0.3f, -1.5f}},
    };
    for (const Case& c : cases) {
        const float most = largest_move(c.p);
        // The lower bound matters as well: a function returning zero would pass the upper one,
        // 0.144.
        EXPECT_GT(most, 0.01f) << c.what;
        EXPECT_LE(most, 0.9f * 0.16f + 1e-6f) << c.what;
    }
    // The swing along x grows with the hang, at most 0.05 at the free edge.
    float swing = 0;
    for (int i = 0; i < 600; ++i) {
        swing = std::max(swing, std::fabs(recolour::sway({0.5f, 0.2f, -1.0f}, {}, static_cast<float>(i) * 0.1f, true).x));
    }
    EXPECT_LE(swing, 0.05f);
    EXPECT_GT(swing, 0.04f);
    // Neighbouring banners move out of step; without the cloth flag nothing moves.
    const Vec3 p{0.5f, 0.2f, -2.0f};
    // Same vertex and same time, so the difference can come only from the anchor.
    EXPECT_NE(recolour::sway(p, {0, 0, 0}, 1.0f, true), recolour::sway(p, {5, 0, 2}, 1.0f, true));
    EXPECT_EQ(recolour::sway(p, {0, 0, 0}, 1.0f, false), Vec3{});
}

TEST(RecolourKey, PackedToEightBitSrgb) {
    using Bytes = std::array<std::uint8_t, 4>;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // 127.5 rounds up to 128. Below, 0.503 gives 128.27 and still packs to 128, while 0.504 gives
    // 128.52 and packs to 129.
    EXPECT_EQ(recolour::packed({0.5f, 0.5f, 0.5f, 1.0f}), (Bytes{128, 128, 128, 255}));
    EXPECT_EQ(recolour::packed({0.5f, 0.5f, 0.5f, 1.0f}), recolour::packed({0.5008f, 0.503f, 0.5f, 0.999f}));
    EXPECT_NE(recolour::packed({0.5f, 0.5f, 0.5f, 1.0f}), recolour::packed({0.504f, 0.5f, 0.5f, 1.0f}));
    // Out-of-range values are clamped and NaN becomes 0 before the conversion, since casting such
    // a float to a byte is undefined in C++.
    EXPECT_EQ(recolour::packed({1.2f, -0.1f, nan, 0.0f}), (Bytes{255, 0, 0, 0}));
}

}  // namespace
