// The ring's, glyphs' and crystals' shader maths in C++, which the shaders
// follow line by line: the lamp's warm-up, the opacity bounds, the glyph
// flicker on the lamp's noise, the crystal pulse and the colour ramp.
#include "client/battle/xpring/shade.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

namespace shade = client::battle::xpring::shade;

TEST(RingShade, TheLampWarmsUpFromItsDeepestDipToItsSteadyOne) {
    // The lows start above any value the lamp is expected to give, so the first sample replaces
    // them.
    float fresh_low = 2, warm_low = 2, future_low = 2;
    for (int i = 0; i < 200000; ++i) {
        const float clock = 0.01f * static_cast<float>(i);
        // Lit in the future: fully warm, the same as a lamp lit long ago.
        const float future = shade::lamp(clock, clock + 5);
        EXPECT_FLOAT_EQ(future, shade::lamp(clock, clock - 100)) << clock;
        future_low = std::min(future_low, future);
        fresh_low = std::min(fresh_low, shade::lamp(clock, clock));
        // Six seconds after lighting the lamp counts as warm: its dips then stop at 0.88, while
        // just after lighting they go down to 0.43.
        warm_low = std::min(warm_low, shade::lamp(clock, clock - 6));
    }
    EXPECT_GE(fresh_low, 0.43f - 1e-5f);
    // Bounded from above as well, to show that the 2000 s of samples really come close to the
    // floor.
    EXPECT_LT(fresh_low, 0.47f);
    EXPECT_GE(warm_low, 0.88f - 1e-5f);
    EXPECT_LT(warm_low, 0.9f);
    EXPECT_GE(future_low, 0.88f - 1e-5f);
}

TEST(RingShade, NoOpacityDrawsNothingAndAlphaNeverPassesOne) {
    for (float kind : {0.0f, 1.0f})
        for (int i = 0; i < 4000; ++i) {
            // A grid of 97 columns by 42 rows that takes in both ends, 0 and 1, of each axis.
            const shade::V2 uv{static_cast<float>(i % 97) / 96.0f, static_cast<float>(i / 97) / 41.0f};
            const float clock = 0.37f * static_cast<float>(i);
            // The colour holds the time of lighting last; the settings start with the opacity and
            // the kind, 0 for the band and 1 for a curtain.
            EXPECT_EQ(shade::ring(uv, {0, 0, 0, 0}, {0, kind, 1, 4}, clock)[3], 0.0f);
            // An opacity of 50 is far past full, so the result stays within 1 only if it is
            // clamped.
            const auto loud = shade::ring(uv, {0, 0, 0, clock - 10}, {50, kind, 1, 4}, clock);
            EXPECT_GE(loud[3], 0.0f);
            EXPECT_LE(loud[3], 1.0f);
        }
}

TEST(RingShade, TheBandAndCurtainShowMistSomewhere) {
    // Full opacity, a warm lamp: both kinds draw something along the ring.
    for (float kind : {0.0f, 1.0f}) {
        float most = 0;
        for (int i = 0; i < 2000; ++i) {
            // 200 places along the ring on ten rows, from 0.3 to 0.66 across. One visible spot is
            // enough, as the mist has gaps.
            const shade::V2 uv{static_cast<float>(i % 200) / 200.0f, 0.3f + 0.04f * static_cast<float>(i / 200)};
            most = std::max(most, shade::ring(uv, {0, 0, 0, -100}, {1, kind, 1, 4}, 10)[3]);
        }
        EXPECT_GT(most, 0.1f) << kind;
    }
}

TEST(RingShade, CrestsNeverFallBelowTheirFloorSoTheTwoRaggedEdgesAgree) {
    for (int i = 0; i < 20000; ++i) {
        const float angle = 0.013f * static_cast<float>(i), time = 0.7f * static_cast<float>(i % 311);
        for (int l = 0; l < 3; ++l) EXPECT_GE(shade::crest(angle, time, l), 0.16f - 1e-6f);
        const float top = std::max({shade::crest(angle, time, 0), shade::crest(angle, time, 1), shade::crest(angle, time, 2)});
        // An exact match is fair here: the highest of three values is one of them, with no
        // arithmetic to round it.
        EXPECT_EQ(shade::ragged(angle, time), top);
    }
}

TEST(RingShade, TheRampRunsThroughItsStops) {
    struct Case {
        float t;
        std::array<float, 3> srgb;
    };
    for (const Case& c : {Case{0, {6, 34, 46}}, Case{0.42f, {16, 118, 132}}, Case{0.66f, {34, 190, 180}},
                          Case{0.84f, {92, 222, 168}}, Case{1, {186, 246, 230}}}) {
        const auto got = shade::liquid_ramp(c.t);
        // The stops are sRGB bytes, and the ramp returns them divided by 255 without turning them
        // into linear light.
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], c.srgb[k] / 255.0f, 1e-4f) << c.t;
    }
    // Halfway between the first two stops.
    EXPECT_NEAR(shade::liquid_ramp(0.21f)[1], 76.0f / 255.0f, 1e-4f);
}

TEST(GlyphShade, TheFlickerFollowsTheLampsSlowNoise) {
    int dipped = 0;
    for (int i = 0; i < 100000; ++i) {
        const float clock = 0.013f * static_cast<float>(i);
        const float flicker = shade::flicker(clock);
        // Lit 100 s ago, so the warm-up has no part in the comparison.
        const float lamp = shade::lamp(clock, clock - 100);
        // Both dip on the same slow noise; the lamp's grain only softens it.
        if (flicker < 0.9999f) EXPECT_LT(lamp, 1.0f) << clock;
        if (lamp < 0.9999f) EXPECT_LT(flicker, 1.0f) << clock;
        EXPECT_LE(flicker, lamp + 1e-6f);
        EXPECT_GE(flicker, 0.88f - 1e-6f);
        dipped += flicker < 1.0f;
    }
    // Some samples must dip and some must not, or the conditional checks above could pass without
    // being tried.
    EXPECT_GT(dipped, 0);
    EXPECT_LT(dipped, 100000);
}

TEST(GlyphShade, BlackAtStrengthZeroTealWithTheTextureAndPremultipliedWhenAsked) {
    const std::array<float, 4> tint{0.03f, 0.69f, 0.6f, 0};
    const auto off = shade::glyph({0.8f, 0.6f, 0.4f, 1}, tint, 3, false);
    EXPECT_EQ(off[0] + off[1] + off[2], 0.0f);
    EXPECT_EQ(off[3], 1.0f);
    auto on_tint = tint;
    on_tint[3] = 2.5f;
    const float clock = 3;
    const auto on = shade::glyph({0.8f, 0.6f, 0.4f, 1}, on_tint, clock, false);
    // The tint is scaled by 0.8, the texture's red and its highest channel, and not by its green
    // of 0.6.
    EXPECT_NEAR(on[1], 0.69f * 0.8f * 2.5f * shade::flicker(clock), 1e-5f);
    EXPECT_GT(on[1], on[0]);
    const auto dark = shade::glyph({0.2f, 0.1f, 0.1f, 1}, on_tint, clock, false);
    // The highest channel falls from 0.8 to 0.2, and the glow with it, to a quarter.
    EXPECT_NEAR(dark[1] / on[1], 0.25f, 1e-5f);
    const auto half = shade::glyph({0.8f, 0.6f, 0.4f, 0.5f}, on_tint, clock, true);
    // The last argument asks for premultiplied colour, so an alpha of 0.5 halves the glow and is
    // itself kept.
    EXPECT_NEAR(half[1], on[1] * 0.5f, 1e-5f);
    EXPECT_EQ(half[3], 0.5f);
}

TEST(CrystalShade, ThePulseStaysBetweenHalfAndWhole) {
    float low = 2, high = -1;
    for (int i = 0; i < 10000; ++i) {
        const float p = shade::pulse(0.01f * static_cast<float>(i));
        low = std::min(low, p);
        high = std::max(high, p);
    }
    EXPECT_GE(low, 0.5f);
    EXPECT_LT(low, 0.51f);
    EXPECT_LE(high, 1.0f);
    EXPECT_GT(high, 0.99f);
    const auto g = shade::crystal_glow({0.1f, 0.7f, 0.6f, 1.22f}, 0);
    // At time 0 the pulse stands midway between its ends, at 0.75, so green is 0.7 * 1.22 * 0.75 =
    // 0.6405.
    EXPECT_NEAR(g[1], 0.7f * 1.22f * 0.75f, 1e-5f);
}

}  // namespace
