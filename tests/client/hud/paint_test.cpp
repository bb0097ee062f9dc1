// The painted icon look takes one colour's hue; yellows turn orange.
#include "client/hud/icon/paint.h"

#include <gtest/gtest.h>

namespace {

using client::hud::icon::hsv;
using client::hud::icon::hue_of;
using client::hud::icon::Paint;

TEST(IconPaint, PaintedTakesTheHueAndTurnsYellowsOrange) {
    // Pure yellow has hue 60 and comes out as 36, as does hue 40. Hue 75 lies outside the shifted
    // range and is kept, and so are red and blue. Grey has no hue of its own and counts as 0.
    const struct {
        ui::Color colour;
        float hue;
    } cases[] = {{ui::Color::srgb(1, 1, 0), 36},    {ui::Color::srgb(1, 0, 0), 0},
                 {ui::Color::srgb(0, 0, 1), 240},   {hsv(40, 1, 1), 36},
                 {hsv(75, 1, 1), 75},               {ui::Color::srgb(0.5f, 0.5f, 0.5f), 0}};
    for (const auto& c : cases) {
        const Paint p = Paint::painted(c.colour);
        EXPECT_NEAR(hue_of(p.tint), c.hue, 0.5f) << c.hue;
        // The back colour is optional, so it is asserted before the lines below dereference it.
        ASSERT_TRUE(p.back);
        EXPECT_NEAR(hue_of(*p.back), c.hue, 0.5f) << c.hue;
        EXPECT_EQ(p.back->a, 1.0f);
        EXPECT_FLOAT_EQ(p.glow, 0.55f);
        const auto tint = p.tint.to_srgb();
        // HSV(h, 0.16, 1): the largest channel is full.
        EXPECT_NEAR(std::max({tint[0], tint[1], tint[2]}), 1.0f, 1e-4);
    }
}

}  // namespace
