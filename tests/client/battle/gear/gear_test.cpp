// The gear material: the finish table, the maths its shader follows (the
// metal mask, the restyled colour, metallic and roughness, the rim and the
// pulse), and the material made from a dressed model's own.
#include <gtest/gtest.h>

#include <cmath>

#include "client/battle/gear/gear.h"
#include "client/battle/gear/shade.h"

namespace {

namespace gear = client::battle::gear;

TEST(GearShade, MetalMaskFindsGreyModeratelyLitAreasOnly) {
    const struct {
        const char* what;
        gear::Rgb colour;
        float ceiling;
        float mask;
    } cases[] = {
        {"mid grey", {0.5f, 0.5f, 0.5f}, 0.9f, 1.0f},
        {"saturation 0.3", {0.5f, 0.35f, 0.35f}, 0.9f, 0.0f},
        {"saturation 0.12 and below", {0.5f, 0.44f, 0.44f}, 0.9f, 1.0f},
        {"lightness 0.1", {0.1f, 0.1f, 0.1f}, 0.9f, 0.0f},
        {"black", {0, 0, 0}, 0.9f, 0.0f},
        {"lightness 0.3", {0.3f, 0.3f, 0.3f}, 0.9f, 1.0f},
        {"white, above the ceiling plus 0.09", {1, 1, 1}, 0.9f, 0.0f},
        {"just above the ceiling plus 0.09", {0.991f, 0.991f, 0.991f}, 0.9f, 0.0f},
        {"half way up the fade", {0.945f, 0.945f, 0.945f}, 0.9f, 0.5f},
        {"finish 7's ceiling takes white", {1, 1, 1}, 1.2f, 1.0f},
    };
    for (const auto& c : cases) EXPECT_NEAR(gear::metal_mask(c.colour, c.ceiling), c.mask, 1e-3f) << c.what;
}

TEST(GearShade, FinishTable) {
    EXPECT_EQ(gear::settings(0), (gear::Settings{{1, 1, 1, 1}, {0, 0, 0, 0}, 0.0f, 0.85f, 0.0f, 0.6f, 0.9f}));
    EXPECT_EQ(gear::settings(2).tint, (std::array<float, 4>{1.4f, 0.88f, 0.45f, 1.0f}));
    EXPECT_FLOAT_EQ(gear::settings(2).sheen, 0.05f);
    EXPECT_EQ(gear::settings(5).glow, (std::array<float, 4>{0.35f, 0.8f, 1.0f, 0.9f}));
    EXPECT_EQ(gear::settings(6).tint, (std::array<float, 4>{1.35f, 1.12f, 0.7f, 1.0f}));
    EXPECT_FLOAT_EQ(gear::settings(7).ceiling, 1.2f);
    EXPECT_EQ(gear::settings(200), gear::settings(7));
    for (std::uint8_t f = 0; f < 8; ++f) EXPECT_FLOAT_EQ(gear::settings(f).pulse_hz, 0.6f) << int(f);
}

TEST(GearShade, RestylesOnlyMetal) {
    const gear::Surface grey{{0.5f, 0.5f, 0.5f}, 0.4f, 0.1f, 0.7f, {0, 0, 0}};
    const gear::Surface red{{0.8f, 0.1f, 0.1f}, 1.0f, 0.1f, 0.7f, {0, 0, 0}};

    // Finish 0 keeps the colour but sets the metal's metallic and roughness.
    auto out = gear::shade(gear::settings(0), grey, 1.0f, 0.0f);
    EXPECT_EQ(out.colour, grey.colour);
    EXPECT_FLOAT_EQ(out.metallic, 0.0f);
    EXPECT_FLOAT_EQ(out.roughness, 0.85f);
    EXPECT_FLOAT_EQ(out.alpha, 0.4f);
    // A saturated colour is left alone by every finish.
    for (std::uint8_t f = 0; f < 8; ++f) {
        out = gear::shade(gear::settings(f), red, 0.0f, 0.3f);
        EXPECT_EQ(out.colour, red.colour) << int(f);
        EXPECT_FLOAT_EQ(out.metallic, 0.1f) << int(f);
        // The rim still glows faintly on the finishes that glow.
        const auto& g = gear::settings(f).glow;
        const float pulse = 0.7f + 0.3f * std::sin(0.3f * 6.2831853f * 0.6f);
        EXPECT_NEAR(out.emissive[0], g[0] * g[3] * 0.45f * pulse, 1e-6f) << int(f);
    }
    // Finish 6: warmer, brighter metal that glows gold, pulsing.
    out = gear::shade(gear::settings(6), grey, 1.0f, 0.0f);
    EXPECT_NEAR(out.colour[0], 0.5f * 1.35f * 1.25f, 1e-6f);
    EXPECT_NEAR(out.colour[2], 0.5f * 0.7f * 1.25f, 1e-6f);
    EXPECT_GT(out.colour[0], out.colour[2]);
    EXPECT_FLOAT_EQ(out.metallic, 0.3f);
    EXPECT_NEAR(out.emissive[0], 1.0f * 1.0f * 0.7f * 0.7f, 1e-6f);  // no rim facing the eye; pulse 0.7 at 0 s
    const float peak = gear::shade(gear::settings(6), grey, 1.0f, 1.0f / (4 * 0.6f)).emissive[0];
    EXPECT_NEAR(peak, 0.7f * 1.0f, 1e-5f);  // a quarter period later: pulse 1
}

TEST(GearMaterial, TheBaseMovesInUnchanged) {
    render::StandardMaterial base;
    base.alpha_mode = render::AlphaMode::blend;
    base.base_color = render::Color::linear(0.2f, 0.3f, 0.4f, 0.35f);
    base.perceptual_roughness = 0.66f;
    const gear::GearMaterial m = gear::material(base, 4);
    EXPECT_EQ(m.base.alpha_mode, render::AlphaMode::blend);
    EXPECT_FLOAT_EQ(m.base.base_color.a, 0.35f);
    EXPECT_FLOAT_EQ(m.base.perceptual_roughness, 0.66f);
    EXPECT_EQ(m.extension.settings, gear::settings(4));
    // The variant follows the base: a transparent base is drawn blended.
    render::StandardMaterial opaque;
    EXPECT_NE(m.source().package.data(), gear::material(opaque, 4).source().package.data());
    EXPECT_EQ(m.source().package.data(), gear::material(base, 0).source().package.data());
}

}  // namespace
