// The stake hash: fixed values (every client must draw the same), its range
// and the inputs it saturates.
#include <gtest/gtest.h>

#include <cmath>

#include "client/battle/stakes/stakes.h"

namespace {

namespace stakes = client::battle::stakes;

TEST(StakeRoll, FixedValuesInTheUnitRange) {
    struct Case {
        float a;
        std::int64_t i;
        float c;
        float want;
    };
    for (const Case k : {Case{0, 0, 0, 0.3896f}, {1.5f, 3, 0.25f, 0.6476f}, {-7.25f, 12, 4, 0.8058f}}) {
        SCOPED_TRACE(k.i);
        EXPECT_FLOAT_EQ(stakes::roll(k.a, k.i, k.c), k.want);
    }
    for (int i = 0; i < 500; ++i) {
        const float v = stakes::roll(static_cast<float>(i) * 0.37f, i, static_cast<float>(i % 7));
        EXPECT_GE(v, 0.0f);
        EXPECT_LT(v, 1.0f);
    }
    // Values past the 32-bit range and NaN saturate instead of overflowing.
    EXPECT_EQ(stakes::roll(NAN, 0, 0), stakes::roll(0, 0, 0));
    EXPECT_EQ(stakes::roll(1e30f, 0, 0), stakes::roll(1e29f, 0, 0));
}

}  // namespace
