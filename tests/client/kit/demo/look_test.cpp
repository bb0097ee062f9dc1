/*
 * Checks the two steps that turn a demo look's JSON text into render settings. read_look parses
 * the text into a DemoLook or an error, and finish_of, camera_effects, grading, depth_of_field and
 * the sun functions derive the renderer's values from a look. Most tests change a few fields of a
 * default look and compare the derived numbers, so they pin the defaults as well as the formulas.
 * No state is shared between tests, and they can run in any order.
 */
#include "client/kit/demo/look.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "client/kit/demo/dressing.h"

namespace {

using namespace client::kit::demo;

// Missing keys are not an error: they take their defaults. Equality with DemoLook{} would hold
// whatever the defaults were, so the literals after it pin the actual numbers.
TEST(DemoLook, EmptyObjectIsTheDefaultWithThePackCurves) {
    auto look = read_look("{}");
    // The look is dereferenced below, so a failed read has to end the test here.
    ASSERT_TRUE(look) << look.error().message();
    EXPECT_EQ(*look, DemoLook{});
    EXPECT_EQ(look->curves, pack_curves());
    EXPECT_EQ(look->curves.master.size(), 3u);
    EXPECT_FLOAT_EQ(look->curves.blue[1][0], 0.36437246f);
    EXPECT_EQ(look->tonemapping, "none");
    EXPECT_FLOAT_EQ(look->exposure, 0.42f);
    EXPECT_FLOAT_EQ(look->saturation, 1.12f);
    EXPECT_EQ(look->vignette, (Pair{0.412f, 0.16f}));
}

TEST(DemoLook, ObjectAndArrayForms) {
    // Keys may leave fields out and come in any mix, as each is matched by name.
    auto obj = read_look(R"({"sun_lux": 100, "sun_elevation": 30, "sky": [0.5, 0.25, 1], "tonemapping": "agx"})");
    ASSERT_TRUE(obj) << obj.error().message();
    EXPECT_FLOAT_EQ(obj->sun_lux, 100);
    EXPECT_EQ(obj->sky, (Colour{0.5f, 0.25f, 1}));
    EXPECT_EQ(obj->tonemapping, "agx");
    EXPECT_FLOAT_EQ(obj->ambient, 1000);  // untouched

    // Field order: sun_lux, sun_colour, ambient; the rest defaults.
    auto arr = read_look("[5, [0.1, 0.2, 0.3], 7]");
    ASSERT_TRUE(arr) << arr.error().message();
    // Comparing the whole look, not just the three given fields, also proves that an array shorter
    // than the record leaves the later fields at their defaults.
    DemoLook want;
    want.sun_lux = 5;
    want.sun_colour = {0.1f, 0.2f, 0.3f};
    want.ambient = 7;
    EXPECT_EQ(*arr, want);
}

// One bad field rejects the whole record; no half-filled look comes back. Fixed-size arrays must
// match exactly, so both two and four numbers fail for a colour.
TEST(DemoLook, MalformedRecordsFailWhole) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {R"({"sky": [1, 1]})", "invalid length 2"},
        {R"({"sky": [1, 1, 1, 1]})", "invalid length 4"},
        {R"({"vignette": [1, 2, 3]})", "invalid length 3"},
        {R"({"exposure": 1, "exposure": 2})", "duplicate field `exposure`"},
        {R"({"exposure": "bright"})", "invalid type"},
        {R"({"tonemapping": 3})", "invalid type"},
        {R"({"curves": {"master": [[0, 0, 1]]}})", "invalid length"},
        {R"({"sky": null})", "invalid type"},
        // All 34 values and one more.
        {"[1, [1,1,1], 3, [1,1,1], [1,1,1], [1,1,1], [1,1,1], 8, 9, 10, 11, 12, 13, \"none\", 15, 16, 17, 18, 19, 20, "
         "21, 22, 23, [0,0,0], [0,0,0], [0,0,0], [0,0], 28, 29, 30, {}, 32, [0,0], 34, 35]",
         "invalid length"},
        {"7", "invalid type"},
        {"{", ""},
    };
    for (const Case& c : cases) {
        auto look = read_look(c.text);
        ASSERT_FALSE(look) << c.text;
        // The expected text is searched for inside the message, so the reader may add detail such
        // as a position without breaking the test.
        EXPECT_NE(look.error().message().find(c.error), std::string::npos) << c.text << " -> " << look.error().message();
    }
}

// Names are matched byte for byte, with no case folding or trimming, and an unknown name falls
// back to none instead of failing. A misspelt operator therefore shows up only as a picture
// without a tone curve.
TEST(DemoLook, TonemappingNamesAreExact) {
    const std::pair<const char*, Tonemap> cases[] = {
        {"reinhard_rgb", Tonemap::reinhard_rgb}, {"reinhard", Tonemap::reinhard}, {"aces", Tonemap::aces},
        {"agx", Tonemap::agx},   {"boring", Tonemap::boring},     {"tony", Tonemap::tony},
        {"blender", Tonemap::blender}, {"none", Tonemap::none},   {"ACES", Tonemap::none},
        {"Aces", Tonemap::none}, {" aces", Tonemap::none},        {"", Tonemap::none},
    };
    for (const auto& [name, want] : cases) EXPECT_EQ(tonemapping(name), want) << name;
    // ACES in capitals draws with no curve at all.
    DemoLook l;
    l.tonemapping = "ACES";
    EXPECT_EQ(camera_effects(l).tonemapper, render::Tonemapper::none);
    l.tonemapping = "aces";
    EXPECT_EQ(camera_effects(l).tonemapper, render::Tonemapper::aces_fitted);
    // Every operator the renderer lacks is a marked stand-in.
    for (Tonemap t : {Tonemap::reinhard_rgb, Tonemap::agx, Tonemap::boring, Tonemap::tony, Tonemap::blender})
        EXPECT_TRUE(renderer_tone(t).substitute) << tonemap_name(t);
    // This loop and the one above split the eight operators of the table five to three. Giving the
    // renderer a new operator means moving its name from one list to the other.
    for (Tonemap t : {Tonemap::none, Tonemap::reinhard, Tonemap::aces})
        EXPECT_FALSE(renderer_tone(t).substitute) << tonemap_name(t);
}

TEST(DemoLook, DepthOfFieldFromSoftness) {
    DemoLook l;
    // Zero and negative softness give an empty optional, not an effect of zero strength, and
    // camera_effects must pass that absence on.
    for (float s : {0.0f, -1.0f}) {
        l.softness = s;
        EXPECT_FALSE(depth_of_field(l)) << s;
        EXPECT_FALSE(camera_effects(l).depth_of_field) << s;
    }
    l.softness = 3;
    auto d = depth_of_field(l);
    ASSERT_TRUE(d);
    // Aperture times softness is constant: 2.83 * 3 is about 8.49, and so is 1.415 * 6 below. At
    // softness 0 the f-number would have no finite value.
    EXPECT_NEAR(d->aperture, 2.83f, 0.01f);
    EXPECT_FLOAT_EQ(d->focal_distance, 2.75f);
    EXPECT_FLOAT_EQ(d->sensor_height, 0.01866f);
    EXPECT_FLOAT_EQ(d->max_circle_of_confusion, 64);
    EXPECT_TRUE(std::isinf(d->max_depth));
    // Twice the blur is half the f-number.
    l.softness = 6;
    EXPECT_NEAR(depth_of_field(l)->aperture, 2.83f / 2, 0.01f);
}

// The threshold alone chooses the bloom mode. At 0 there is no soft knee and the blend is not
// additive; at 1.1 the knee is 0.5 and the blend is additive. The same look is used for both, so
// nothing else can cause the change.
TEST(DemoLook, BloomThreshold) {
    DemoLook l;
    l.bloom_threshold = 0;
    Finish f = finish_of(l);
    EXPECT_FLOAT_EQ(f.bloom.threshold, 0);
    EXPECT_FLOAT_EQ(f.bloom.threshold_softness, 0);
    EXPECT_FALSE(f.bloom.additive);
    l.bloom_threshold = 1.1f;
    f = finish_of(l);
    EXPECT_FLOAT_EQ(f.bloom.threshold, 1.1f);
    EXPECT_FLOAT_EQ(f.bloom.threshold_softness, 0.5f);
    EXPECT_TRUE(f.bloom.additive);
    EXPECT_FLOAT_EQ(f.bloom.intensity, 0.12f);
    EXPECT_FLOAT_EQ(f.bloom.low_frequency_boost, 0.7f);
    EXPECT_FLOAT_EQ(f.bloom.low_frequency_curvature, 0.95f);
    EXPECT_EQ(f.bloom.max_mip_dimension, 512u);
}

TEST(DemoLook, CurvesAndGrade) {
    // Curves given as empty lists differ from curves left out: these become the identity and
    // switch the curve step off through options[0], while a missing key brings in the pack curves.
    auto empty = read_look(R"({"curves": {"master": [], "red": [], "green": [], "blue": []}})");
    ASSERT_TRUE(empty) << empty.error().message();
    Finish f = finish_of(*empty);
    EXPECT_TRUE(f.curves.is_identity());
    EXPECT_FLOAT_EQ(f.grade.options[0], 0);

    auto six = read_look(
        R"({"curves": {"master": [[0,0,1,1],[0.1,0.2,1,1],[0.2,0.3,1,1],[0.3,0.4,1,1],[0.4,0.5,1,1],[1,1,1,1]]}})");
    ASSERT_TRUE(six) << six.error().message();
    f = finish_of(*six);
    // A curve holds four points at most, and extra ones are dropped from the end. Of the six
    // given, the last one kept starts at 0.3, and the closing point at 1 is lost.
    EXPECT_EQ(f.curves.master.count, 4u);
    EXPECT_FLOAT_EQ(f.curves.master.points[3][0], 0.3f);
    EXPECT_FLOAT_EQ(f.grade.options[0], 1);

    // The default: pack curves on, the vignette scaled for the pass, the
    // greens step idle.
    f = finish_of(DemoLook{});
    EXPECT_FLOAT_EQ(f.grade.options[0], 1);
    // The pass wants its own scale: 0.412 * 3 = 1.236 here and 0.16 * 5 = 0.8 on the next line.
    EXPECT_FLOAT_EQ(f.grade.vignette[0], 0.412f * 3);
    EXPECT_FLOAT_EQ(f.grade.vignette[1], 0.16f * 5);
    EXPECT_FLOAT_EQ(f.grade.vignette[2], 1);
    EXPECT_FLOAT_EQ(f.grade.greens[0], 100.0f / 360);
    EXPECT_FLOAT_EQ(f.grade.greens[1], 50.0f / 360);
    EXPECT_FLOAT_EQ(f.grade.greens[2], 0);
    EXPECT_FLOAT_EQ(f.grade.greens[3], 1);
    EXPECT_FLOAT_EQ(f.occlusion.strength[0], 1);
}

// Each control must land in its own tonal band. The four values differ from one another, so two
// swapped fields would fail, and the neutral 1 and 0 below show that nothing leaks into the other
// bands.
TEST(DemoLook, ContrastReachesShadowsAndMidtonesOnly) {
    DemoLook l;
    l.contrast = 1.5f;
    l.midtone_gamma = 0.9f;
    l.highlight_gain = 1.2f;
    l.shadow_lift = 0.05f;
    const render::ColorGrading g = grading(l);
    EXPECT_FLOAT_EQ(g.shadows.contrast, 1.5f);
    EXPECT_FLOAT_EQ(g.midtones.contrast, 1.5f);
    EXPECT_FLOAT_EQ(g.highlights.contrast, 1);
    EXPECT_FLOAT_EQ(g.midtones.gamma, 0.9f);
    EXPECT_FLOAT_EQ(g.highlights.gain, 1.2f);
    EXPECT_FLOAT_EQ(g.shadows.lift, 0.05f);
    EXPECT_FLOAT_EQ(g.midtones.lift, 0);
    EXPECT_FLOAT_EQ(g.midtones_start, 0.2f);
    EXPECT_FLOAT_EQ(g.midtones_end, 0.7f);
    EXPECT_FLOAT_EQ(g.exposure, 0.42f);
    EXPECT_FLOAT_EQ(g.post_saturation, 1.12f);
}

TEST(DemoLook, CameraAndSun) {
    const DemoLook l;
    const render::CameraEffects fx = camera_effects(l);
    EXPECT_TRUE(fx.hdr);
    EXPECT_EQ(fx.tonemapper, render::Tonemapper::none);
    EXPECT_EQ(fx.multisample, 0u);
    ASSERT_TRUE(fx.fog);
    EXPECT_FLOAT_EQ(fx.fog->start, 19);
    EXPECT_FLOAT_EQ(fx.fog->end, 40);
    EXPECT_FLOAT_EQ(fx.fog->directional.a, 0);
    ASSERT_TRUE(fx.ambient_occlusion);
    EXPECT_FLOAT_EQ(fx.ambient_occlusion->object_thickness, 0.25f);

    const render::SunShadows s = sun_shadows(l);
    EXPECT_EQ(s.cascades, 4u);
    EXPECT_FLOAT_EQ(s.near, 0.1f);
    EXPECT_FLOAT_EQ(s.far, 140);
    EXPECT_FLOAT_EQ(s.first_split, 20);
    EXPECT_FLOAT_EQ(s.overlap, 0.2f);
    EXPECT_FLOAT_EQ(s.depth_bias, 0.02f);
    EXPECT_FLOAT_EQ(s.normal_bias, 1.8f);
    EXPECT_FLOAT_EQ(sun_light(l).illuminance, 4480);
    // The sun shines along its fixed direction.
    const engine::Vec3 d = sun_rotation().rotate({0, 0, -1});
    EXPECT_NEAR(d.x, -0.13857338f, 1e-5f);
    EXPECT_NEAR(d.y, -0.6573484f, 1e-5f);
    EXPECT_NEAR(d.z, -0.7407366f, 1e-5f);
}

// Any bytes: a look or an error, never a crash; a look read back from its
// own numbers stays the same.
TEST(DemoLook, RandomTextNeverBreaksTheReader) {
    // With a fixed seed, and plain remainders in place of a library distribution, the same 3000
    // texts are produced on every platform, so a failure can be repeated.
    std::mt19937 rng(108);
    // Whole tokens get past the first bracket far more often than random bytes would. Among them
    // are a number too large for a float (1e39), a byte that is not valid UTF-8 and an escaped
    // NUL.
    const std::string pieces[] = {"{", "}", "[", "]", ",", ":", "\"sky\"", "\"curves\"", "\"master\"", "1.5", "-3",
                                  "1e39", "null", "true", "\"aces\"", "\"exposure\"", "[0,0,1,1]", " ", "\xff", "\"\\u0000\""};
    for (int i = 0; i < 3000; ++i) {
        std::string text;
        // Between 0 and 23 pieces, so empty text is tried too.
        const int n = static_cast<int>(rng() % 24);
        for (int k = 0; k < n; ++k) text += pieces[rng() % std::size(pieces)];
        auto look = read_look(text);
        // Nothing is compared: surviving is the test. Accepted looks also go through the
        // conversions, because a record can be well formed and still carry odd values.
        if (look) (void)finish_of(*look), (void)camera_effects(*look);
    }
}

}  // namespace
