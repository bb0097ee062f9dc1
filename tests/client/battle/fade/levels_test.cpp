// The small rules of sight fading: levels by quarter, the easing's timing,
// and the reach round a tree's footprint.
#include "client/battle/fade/levels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

namespace fade = client::battle::fade;

TEST(VeilLevel, AQuarterALevel) {
    struct Case {
        float amount;
        int level;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {{0, 0},    {1e-6f, 1}, {0.25f, 1}, {0.2501f, 2}, {0.5f, 2}, {0.51f, 3},
                          {0.75f, 3}, {0.7501f, 4}, {1, 4},    {7, 4},       {-3, 0},   {nan, 0}};
    for (const Case& c : cases) EXPECT_EQ(fade::veil_level(c.amount), c.level) << "amount " << c.amount;
}

// Frames of 1/64 s, so that every step is exact in binary.
int frames_to(float from, bool rising, float until_amount_beyond, int most = 100) {
    float a = from;
    for (int n = 1; n <= most; ++n) {
        a = fade::eased(a, rising, 1.0f / 64.0f);
        if (rising ? a > until_amount_beyond : a < until_amount_beyond) return n;
    }
    return -1;
}

TEST(Eased, RisesInAQuarterSecondAndFallsInThirtyFiveHundredths) {
    // The first rising frame already shows level 1.
    EXPECT_EQ(fade::veil_level(fade::eased(0, true, 1.0f / 64.0f)), 1);
    // Level 4 once the amount passes 0.75: the frame after 0.1875 s (12 frames).
    EXPECT_EQ(frames_to(0, true, 0.75f), 13);
    EXPECT_EQ(fade::veil_level(fade::eased(0, true, 0.1875f)), 3);
    EXPECT_FLOAT_EQ(fade::eased(0, true, 0.25f), 1.0f);
    EXPECT_FLOAT_EQ(fade::eased(0.9f, true, 1.0f), 1.0f);
    // From full back to solid takes 0.35 s.
    EXPECT_GT(fade::eased(1, false, 0.34f), 0.0f);
    EXPECT_FLOAT_EQ(fade::eased(1, false, 0.35f), 0.0f);
    EXPECT_FLOAT_EQ(fade::eased(0.1f, false, 1.0f), 0.0f);
}

TEST(NearWalker, DistanceToTheFootprint) {
    const fade::Footprint tree{-1, 1, -1, 1};
    struct Case {
        fade::Ground walker;
        bool near;
    };
    const Case cases[] = {
        {{0, 0}, true},        // inside counts as no distance
        {{5.5f, 0}, true},     // 4.5 m from the east edge
        {{5.6f, 0}, false},    // 4.6 m
        {{0, -5.5f}, true},    // 4.5 m south
        {{4.1f, 4.1f}, true},  // off the corner: 3.1 * sqrt 2 = 4.38 m
        {{4.2f, 4.2f}, false}, // 3.2 * sqrt 2 = 4.53 m
    };
    for (const Case& c : cases)
        EXPECT_EQ(fade::near_walker(tree, {c.walker}), c.near) << c.walker.x << ", " << c.walker.z;
    EXPECT_FALSE(fade::near_walker(tree, {}));
    EXPECT_TRUE(fade::near_walker(tree, {{20, 20}, {-4, 0}}));
}

}  // namespace
