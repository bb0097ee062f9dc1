// The grade step's per-pixel maths at its edge cases.
#include <gtest/gtest.h>

#include <cmath>

#include "client/post/curves.h"
#include "client/post/grade.h"

namespace {

using namespace client::post::grade;

CurveTexels identity_texels() { return texels_of(client::post::curves::Curves{}.image()); }

// Settings that change nothing; each test then turns on the one effect it looks at. Hues are
// fractions of a full turn, so 100 degrees is 100 / 360. The target hue stays set, while the last
// two values, 0 and 1, leave the greens as they are.
Grade neutral() {
    Grade g;
    g.vignette = {0, 1, 1, 0};
    g.options = {0, 0, 0, 0};
    g.greens = {100.0f / 360, 50.0f / 360, 0, 1};
    return g;
}

TEST(GradeStep, NeutralReturnsTheSourceAndVignetteDarkensCorners) {
    const CurveTexels t = identity_texels();
    const Rgba hdr{2.5f, 0.3f, 0.01f, 0.5f};
    // The comparison is exact: with the curves off, 2.5 is not clamped, and the alpha of 0.5 comes
    // through too.
    EXPECT_EQ(grade_pixel(neutral(), t, hdr, {0.1f, 0.9f}, {640, 360}), hdr);
    Grade v = neutral();
    v.vignette = {0.35f * 3, 0.2f * 5, 1, 0};
    const Rgba grey{0.5f, 0.5f, 0.5f, 1};
    const Rgba centre = grade_pixel(v, t, grey, {0.5f, 0.5f}, {640, 360});
    const Rgba corner = grade_pixel(v, t, grey, {0.02f, 0.02f}, {640, 360});
    EXPECT_FLOAT_EQ(centre[0], 0.5f);
    EXPECT_LT(corner[0], 0.45f);
    EXPECT_EQ(corner[3], 1.0f);
}

TEST(GradeStep, IdentityCurvesClampAndKeepTheRest) {
    const CurveTexels t = identity_texels();
    Grade g = neutral();
    // The first option switches the curves on. Their table ends at 1, which is why 1.7 comes back
    // as 1.
    g.options[0] = 1;
    const Rgba out = grade_pixel(g, t, {1.7f, 0.25f, 0.0f, 1}, {0.5f, 0.5f}, {64, 64});
    EXPECT_NEAR(out[0], 1.0f, 1e-3f);  // values above 1 are lost
    EXPECT_NEAR(out[1], 0.25f, 0.01f);
    EXPECT_NEAR(out[2], 0.0f, 1e-3f);
}

TEST(GradeStep, GreensTouchOnlyDarkerColoursNearTheirHue) {
    const CurveTexels t = identity_texels();
    Grade g = neutral();
    g.greens = {100.0f / 360, 50.0f / 360, 20.0f / 360, 1.3f};
    // The hue is taken from the encoded colour, not from the linear values the pixel holds.
    auto hue = [](Rgba c) {
        Rgb e{encode(c[0]), encode(c[1]), encode(c[2])};
        return to_hsv(e)[0];
    };
    // A dark green moves round the wheel.
    const Rgba dark_green{0.05f, 0.2f, 0.03f, 1};
    // The shift asked for is 20 / 360, about 0.056 of a turn; the check wants more than 0.02 of
    // it.
    EXPECT_GT(std::abs(hue(grade_pixel(g, t, dark_green, {0.5f, 0.5f}, {8, 8})) - hue(dark_green)), 0.02f);
    // Bright (value above 0.85) and grey pixels stay as they are.
    const Rgba bright_green{0.3f, 0.9f, 0.2f, 1};
    const Rgba bright = grade_pixel(g, t, bright_green, {0.5f, 0.5f}, {8, 8});
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(bright[i], bright_green[i], 1e-4f);
    const Rgba grey{0.2f, 0.2f, 0.2f, 1};
    const Rgba out = grade_pixel(g, t, grey, {0.5f, 0.5f}, {8, 8});
    // Grey has no hue to turn, so its channels must stay equal to each other; a tint would part
    // them.
    EXPECT_NEAR(out[0], out[1], 1e-5f);
    EXPECT_NEAR(out[1], out[2], 1e-5f);
    EXPECT_EQ(to_hsv({0.4f, 0.4f, 0.4f})[0], 0.0f);
    EXPECT_EQ(to_hsv({0.4f, 0.4f, 0.4f})[1], 0.0f);
    // A red far from the target hue is left alone.
    const Rgba red{0.2f, 0.02f, 0.02f, 1};
    const Rgba r = grade_pixel(g, t, red, {0.5f, 0.5f}, {8, 8});
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(r[i], red[i], 1e-4f);
}

TEST(GradeStep, HsvRoundTripsAndCurveSamplesTexelCentres) {
    // Black is among the colours because its largest channel is 0, which a saturation cannot be
    // divided by.
    for (const Rgb c : {Rgb{0.1f, 0.5f, 0.9f}, Rgb{0.9f, 0.2f, 0.2f}, Rgb{0.3f, 0.7f, 0.1f}, Rgb{0, 0, 0}}) {
        const Rgb back = from_hsv(to_hsv(c));
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(back[i], c[i], 1e-5f);
    }
    const CurveTexels t = identity_texels();
    EXPECT_NEAR(curve(t, 0, 0), 0.0f, 1e-6f);
    EXPECT_NEAR(curve(t, 1, 1), 1.0f, 1e-6f);
    // The input 0.5 falls between texels 127 and 128, which hold about 0.498 and 0.502, so 0.003
    // covers either one.
    EXPECT_NEAR(curve(t, 0.5f, 2), 0.5f, 0.003f);
    for (float v : {0.0f, 0.002f, 0.04f, 0.5f, 1.0f}) EXPECT_NEAR(decode(encode(v)), v, 1e-5f);
}

}  // namespace
