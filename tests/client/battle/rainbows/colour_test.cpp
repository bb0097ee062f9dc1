// The rainbow's band colours and the blend between two of them.
#include <gtest/gtest.h>

#include "client/battle/rainbows/colour.h"

namespace {

namespace rainbows = client::battle::rainbows;

TEST(RainbowColour, BlendsTwoBandsAndClampsIndices) {
    using Rgb = rainbows::Rgb;
    EXPECT_EQ(rainbows::colour(0, 5, 0), (Rgb{0.95f, 0.25f, 0.25f}));
    EXPECT_EQ(rainbows::colour(0, 5, 1), (Rgb{0.65f, 0.4f, 0.95f}));
    const Rgb mid = rainbows::colour(2, 3, 0.5f);
    EXPECT_FLOAT_EQ(mid[0], 0.675f);
    EXPECT_FLOAT_EQ(mid[1], 0.91f);
    EXPECT_FLOAT_EQ(mid[2], 0.4f);
    // Past the last band is the last band, never past the table.
    EXPECT_EQ(rainbows::colour(6, 99, 0.25f), rainbows::colour(5, 5, 0.25f));
    EXPECT_EQ(rainbows::colour(1, 1000000, 1), rainbows::colour(1, 5, 1));
}

}  // namespace
