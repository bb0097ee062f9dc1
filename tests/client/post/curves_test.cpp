// The tone curves: the spline's rules at its edges, the identity test's
// exactness, the baked lookup image, and the strict JSON form.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "client/post/curves.h"

namespace {

using namespace client::post::curves;

TEST(Curves, AnEmptySpecIsTheIdentityAndBakesTheExactRamp) {
    // The empty object is accepted and gives curves that count as the identity, so a look that
    // names no curve leaves the picture as it was.
    auto spec = read_spec("{}");
    ASSERT_TRUE(spec) << spec.error().message();
    const Curves c = spec->curves();
    EXPECT_TRUE(c.is_identity());
    const render::Image img = c.image();
    EXPECT_EQ(img.width, 256u);
    EXPECT_EQ(img.height, 1u);
    EXPECT_EQ(img.encoding, render::Encoding::linear);
    ASSERT_EQ(img.levels.size(), 1u);
    ASSERT_EQ(img.levels[0].size(), 256u * 4);
    // A texel is four bytes, so texel i starts at byte i * 4. Each colour byte must equal its
    // index exactly, since one step off would tint a picture that should pass unchanged.
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(img.levels[0][i * 4 + 0], i);
        EXPECT_EQ(img.levels[0][i * 4 + 1], i);
        EXPECT_EQ(img.levels[0][i * 4 + 2], i);
        EXPECT_EQ(img.levels[0][i * 4 + 3], 255);
    }
}

TEST(Curves, FivePointsKeepTheFirstFour) {
    // The fifth point is dropped without an error, so the curve ends at x = 0.8 and no longer
    // reaches 1.
    auto spec = read_spec(R"({"red": [[0,0,1,1],[0.2,0.3,1,1],[0.5,0.6,1,1],[0.8,0.9,1,1],[1,1,1,1]]})");
    ASSERT_TRUE(spec) << spec.error().message();
    const Curves c = spec->curves();
    EXPECT_EQ(c.red.count, 4u);
    EXPECT_EQ(c.red.points[3], (Point{0.8f, 0.9f, 1, 1}));
    EXPECT_TRUE(c.master.is_identity());
    EXPECT_TRUE(c.green.is_identity());
    EXPECT_FALSE(c.is_identity());
}

TEST(Curves, EvaluateFollowsTheSplineRules) {
    // A point is x, y and two slopes. With both slopes 0 a segment follows 3t² - 2t³: at t = 0.25
    // that is 0.15625, and 0.2 + 0.6 * 0.15625 = 0.29375.
    const Curve flat = Curve::from({{0, 0.2f, 0, 0}, {1, 0.8f, 0, 0}});
    // The segment from 0 to 0.5 already reaches the input 0.5, so the answer is its end, 0.1, and
    // the segment of zero width after it is not used.
    const Curve same_x = Curve::from({{0, 0, 1, 1}, {0.5f, 0.1f, 1, 1}, {0.5f, 0.9f, 1, 1}, {1, 1, 1, 1}});
    // The input 0.6 lies within the first segment, 0 to 0.8, so the later point at 0.4 has no say.
    // The expected value comes from a curve of just those first two points.
    const Curve decreasing = Curve::from({{0, 0, 1, 1}, {0.8f, 0.3f, 0, 0}, {0.4f, 0.9f, 0, 0}, {1, 1, 1, 1}});
    struct Case {
        const char* name;
        const Curve& curve;
        float x, want;
    } cases[] = {
        {"flat slopes at the middle", flat, 0.5f, 0.5f},
        {"flat slopes at a quarter", flat, 0.25f, 0.29375f},
        {"below the first point", flat, -1.0f, 0.2f},
        {"above the last point", flat, 2.0f, 0.8f},
        {"at a repeated x: the first of the pair", same_x, 0.5f, 0.1f},
        // The first k whose next x is at least the input: k = 0, onto 0.8.
        {"decreasing x: the first segment that reaches", decreasing, 0.6f, Curve::from({{0, 0, 1, 1}, {0.8f, 0.3f, 0, 0}}).evaluate(0.6f)},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.curve.evaluate(c.x), c.want, 1e-6f) << c.name;
    EXPECT_EQ(Curve{}.evaluate(0.37f), 0.37f) << "no points is the input itself";
    // Not clamped.
    EXPECT_GT(Curve::from({{0, 0, 3, 3}, {1, 1, 3, 3}}).evaluate(0.2f), 0.2f);
}

TEST(Curves, IdentityIsExact) {
    struct Case {
        const char* text;
        bool identity;
    } cases[] = {
        {R"({"red": [[0,0,1,1],[1,1,1,1]]})", true},
        {R"([[], [[0,0,1,1],[1,1,1,1]], [], []])", true},
        {R"({"red": [[0,0,1,1],[1,1,1,1.0001]]})", false},
        {R"({"red": [[0,0,1,1],[0.5,0.5,1,1],[1,1,1,1]]})", false},
    };
    // A slope off by 0.0001 is enough to lose the identity. So is a midpoint on the diagonal,
    // although that curve still returns its input: the test goes by the stored points, not by the
    // shape.
    for (const Case& c : cases) {
        auto spec = read_spec(c.text);
        ASSERT_TRUE(spec) << c.text << ": " << spec.error().message();
        EXPECT_EQ(spec->curves().is_identity(), c.identity) << c.text;
    }
    // A NaN compares unequal to everything, itself included, so it must count as a difference even
    // in a slot the curve does not use.
    Curves nan;
    nan.blue.points[2][0] = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(nan.is_identity()) << "a NaN in an unused slot";
    Curves nan_used;
    nan_used.green.points[1][3] = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(nan_used.is_identity());
}

TEST(Curves, TheImageAppliesTheChannelsToTheMasterAndClamps) {
    // The master turns each input into 0.5 and the channel curves take that 0.5 as their input.
    // Red answers 2, clamped to 1 and stored as 255; green, left at its default, and blue, spelled
    // out as the identity, both store 128.
    Curves c;
    c.master = Curve::from({{0, 0.5f, 0, 0}, {1, 0.5f, 0, 0}});  // everything to 0.5
    c.red = Curve::from({{0, 2, 0, 0}, {1, 2, 0, 0}});           // beyond 1: clamped
    c.blue = Curve::from({{0, 0, 1, 1}, {1, 1, 1, 1}});
    const auto img = c.image();
    // The master is constant, so the first, an inner and the last texel must all agree.
    for (int i : {0, 100, 255}) {
        EXPECT_EQ(img.levels[0][i * 4 + 0], 255);
        EXPECT_EQ(img.levels[0][i * 4 + 1], 128) << "0.5 * 255 = 127.5 rounds away from zero";
        EXPECT_EQ(img.levels[0][i * 4 + 2], 128);
    }
}

TEST(Curves, TheJsonFormIsStrict) {
    struct Case {
        const char* text;
        const char* error;  // empty: accepted
    } cases[] = {
        {R"({"master": [[0, 0.02, 0.95, 0.95]], "shadows": 3})", ""},
        {R"({"red": [], "red": []})", "duplicate field `red` at line 1 column 13"},
        {R"({"red": [[0, 0, 1]]})", "invalid length 3, expected a point of 4 numbers at line 1 column 10"},
        {R"({"red": [[0, 0, 1, 1, 1]]})", "invalid length 5, expected a point of 4 numbers at line 1 column 10"},
        {R"({"red": [[0, 0, "1", 1]]})", "invalid type: string \"1\", expected f32 at line 1 column 17"},
        {R"([[], [], [], [], []])", "invalid length 5, expected fewer elements in array at line 1 column 20"},
        {R"("curves")", "invalid type: string \"curves\", expected struct CurvesSpec at line 1 column 1"},
    };
    // The whole message is compared, place included. A point of the wrong length is reported at
    // its opening bracket, column 10, but a top-level list that is too long at its closing one,
    // column 20.
    for (const Case& c : cases) {
        auto spec = read_spec(c.text);
        if (std::string(c.error).empty()) {
            EXPECT_TRUE(spec) << c.text << ": " << spec.error().message();
        } else {
            ASSERT_FALSE(spec) << c.text;
            EXPECT_EQ(spec.error().message(), c.error) << c.text;
        }
    }
}

TEST(Curves, RandomTextNeverBreaksTheReader) {
    // The fixed seed repeats the same 3000 texts on each run, so a failure can be reproduced.
    std::mt19937 rng(69);
    const std::string alphabet = "{}[],:\"0123456789.-e masterdbluyg";
    for (int n = 0; n < 3000; ++n) {
        std::string text;
        const int len = static_cast<int>(rng() % 40);
        for (int i = 0; i < len; ++i) text += alphabet[rng() % alphabet.size()];
        auto spec = read_spec(text);
        // A text that happens to be accepted is baked as well, so odd numbers also pass through
        // the evaluation and the conversion to bytes.
        if (spec) (void)spec->curves().image();
    }
}

}  // namespace
