// The look's picture settings in the renderer's own units.
#include "render/effects.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(Effects, FogReachesNinetyFivePercentAtItsEnd) {
    // With density d the fog covers 1 - exp(-d * distance), and 95% at the end needs d = ln(20) /
    // (end - start): here about 3.0 / 194 = 0.0154.
    const float d = render::fog_density(6, 200);
    EXPECT_NEAR(1 - std::exp(-d * (200 - 6)), 0.95f, 1e-5f);
    // An end at or before the start gives exactly zero, so neither a division by zero nor a
    // negative density comes out.
    EXPECT_EQ(render::fog_density(90, 90), 0.0f);
    EXPECT_EQ(render::fog_density(90, 10), 0.0f);
}

TEST(Effects, CascadeBoundsPerQuality) {
    struct Case {
        std::uint32_t cascades;
        float far;
        std::array<float, 4> bounds;
    };
    // Bounds grow by a constant ratio from 28 to far: for 3 cascades sqrt(130 / 28) = 2.155, and
    // 28 * 2.155 = 60.33.
    const Case cases[] = {
        {1, 90, {90, 0, 0, 0}},
        {2, 90, {28, 90, 0, 0}},
        {3, 130, {28, 60.33f, 130, 0}},
        {4, 170, {28, 51.08f, 93.19f, 170}},
    };
    for (const Case& c : cases) {
        render::SunShadows s;
        s.cascades = c.cascades;
        s.far = c.far;
        const auto b = render::cascade_bounds(s);
        for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(b[i], c.bounds[i], 0.05f) << c.cascades << " cascade " << i;
    }
}

TEST(Effects, TheLooksBiasesAreFilamentsDefaults) {
    EXPECT_NEAR(render::filament_constant_bias(0.008f), 0.001f, 1e-7f);
    EXPECT_NEAR(render::filament_normal_bias(0.6f), 1.0f, 1e-6f);
    EXPECT_NEAR(render::filament_normal_bias(0.3f), 0.5f, 1e-6f);
}

}  // namespace
