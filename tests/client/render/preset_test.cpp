// The look record: the slot rule, the table's rows, and the tune merged
// into "Painted" (and the island look standing in for it) only.
#include <gtest/gtest.h>

#include <cmath>

#include "client/render/preset.h"
#include "engine/engine.h"

namespace {

using namespace client::render;

// The island flag comes second here, since most cases vary it and leave the quality at medium; the
// braces put the values back into field order.
RenderLook look(std::uint64_t preset, bool island = false, Quality q = Quality::medium) { return {preset, q, island}; }

// Uses EXPECT because ASSERT returns without a value and cannot stand in a function that returns
// one. The error is only read when the check fails, and the caller then goes on with an empty
// tune.
LookTune tune_of(const char* text) {
    auto t = read_tune(text);
    EXPECT_TRUE(t) << text << ": " << t.error().message();
    return t ? *t : LookTune{};
}

// A preset above 6 falls back to slot 6, so 9 gives "Neutral white". The island view moves presets
// from 1 upwards to slot 7, but preset 0 keeps its own slot even with the island on.
TEST(LookPresets, SlotsAndRows) {
    struct Case {
        RenderLook look;
        std::size_t slot;
        const char* name;
    } cases[] = {
        {look(9), 6, "Neutral white"},
        {look(0, true), 0, "Before (no post)"},
        {look(3, true), 7, "Olympus"},
        {look(1), 1, "Painted"},
        {look(1, true), 7, "Olympus"},
        {look(6, true), 7, "Olympus"},
        {look(2), 2, "Arena"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(slot(c.look), c.slot) << c.name;
        EXPECT_EQ(current(c.look, Tuning{}).name, c.name) << c.slot;
    }
    // A look that nobody has set must already be a usable one.
    const RenderLook def;
    EXPECT_EQ(current(def, Tuning{}).name, "Painted");
    EXPECT_EQ(def.quality, Quality::medium);
    EXPECT_FALSE(def.island);
}

TEST(LookPresets, TheTableKeepsColoursLinear) {
    const LookPreset& painted = preset_row(1);
    EXPECT_EQ(painted.sun_colour, Color::srgb(1, 0.89f, 0.62f, 1));
    // Undoes the sRGB curve by hand: (0.62 + 0.055) / 1.055 = 0.6398, and to the power 2.4 that is
    // about 0.342. Storing 0.62 unconverted would fail here.
    EXPECT_NEAR(painted.sun_colour.b, std::pow((0.62f + 0.055f) / 1.055f, 2.4f), 1e-5f);
    EXPECT_EQ(preset_row(0).sun_colour, Color::linear(1, 1, 1));
    EXPECT_EQ(preset_row(0).tonemapping, Tonemapping::tony_mcmapface);
    EXPECT_FALSE(preset_row(0).post);
    // The sky is optional and is dereferenced below, so a missing one has to stop the test.
    ASSERT_TRUE(painted.sky);
    EXPECT_EQ(painted.sky->sky_intensity, 1100.0f);
    EXPECT_EQ(painted.sky->diffuse[1], Color::srgb(0.25f, 0.75f, 1.0f));
    ASSERT_TRUE(island_look().sky);
    EXPECT_EQ(island_look().sky->sky_intensity, 1800.0f);
    // Row 1 is left out because it alone of the seven has a sky and shaped curves.
    for (std::size_t i : {0u, 2u, 3u, 4u, 5u, 6u}) {
        EXPECT_FALSE(preset_row(i).sky) << i;
        EXPECT_TRUE(preset_row(i).curves.is_identity()) << i;
    }
    EXPECT_FALSE(painted.curves.is_identity());
    // A set of curves is identity only if each of its curves is, so one untouched channel does not
    // make the whole set identity.
    EXPECT_TRUE(painted.curves.red.is_identity());
    EXPECT_EQ(gradient(Color::black(), Color::white(), Color::linear(0.5f, 0.5f, 0.5f))[2], Color::linear(0.5f, 0.5f, 0.5f));
}

// Each case merges one tune and looks at the record that current returns. Presets other than 1
// must come back equal to their row, whatever the tune says.
TEST(LookTuning, MergesIntoPaintedOnly) {
    const LookPreset painted = preset_row(1);
    struct Case {
        const char* name;
        const char* tune;
        RenderLook look;
        // A plain function pointer, so the lambdas in the table cannot capture anything. The base
        // is the untuned row 1 in each case; those about another look fetch their own row.
        void (*expect)(const LookPreset& got, const LookPreset& base);
    } cases[] = {
        {"{} changes nothing", "{}", look(1), [](const LookPreset& g, const LookPreset& b) { EXPECT_EQ(g, b); }},
        {"empty curves replace the shaped ones", R"({"curves": {}})", look(1),
         [](const LookPreset& g, const LookPreset& b) {
             EXPECT_TRUE(g.curves.is_identity());
             // Putting the old curves back into a copy and comparing the whole record shows that
             // no other field was changed by the merge.
             LookPreset rest = g;
             rest.curves = b.curves;
             EXPECT_EQ(rest, b);
         }},
        {"five red points keep four, the rest identity",
         R"({"curves": {"red": [[0,0,1,1],[0.2,0.3,1,1],[0.5,0.6,1,1],[0.8,0.9,1,1],[1,1,1,1]]}})", look(1),
         [](const LookPreset& g, const LookPreset&) {
             // The tune lists five points but a curve holds at most four, so the extra one is
             // dropped without refusing the tune.
             EXPECT_EQ(g.curves.red.count, 4u);
             EXPECT_TRUE(g.curves.master.is_identity());
             EXPECT_TRUE(g.curves.green.is_identity());
             EXPECT_TRUE(g.curves.blue.is_identity());
         }},
        {"haze under preset 1", R"({"haze": [0.2, 0.3, 0.4]})", look(1),
         [](const LookPreset& g, const LookPreset&) { EXPECT_EQ(g.fog_colour, Color::srgb(0.2f, 0.3f, 0.4f, 1)); }},
        {"haze under preset 2", R"({"haze": [0.2, 0.3, 0.4]})", look(2),
         [](const LookPreset& g, const LookPreset&) { EXPECT_EQ(g, preset_row(2)); }},
        {"sky intensity with a sky", R"({"sky_intensity": 500})", look(1),
         [](const LookPreset& g, const LookPreset&) { EXPECT_EQ(g.sky->sky_intensity, 500.0f); }},
        {"sky intensity without a sky", R"({"sky_intensity": 500, "exposure": 2})", look(1),
         [](const LookPreset&, const LookPreset&) {
             // "Painted" has a sky; a look without one stays without.
             EXPECT_FALSE(tuned(preset_row(3), 1, tune_of(R"({"sky_intensity": 500})")).sky);
         }},
        {"a preset above 6 is not 1", R"({"exposure": 3})", look(9),
         [](const LookPreset& g, const LookPreset&) { EXPECT_EQ(g, preset_row(6)); }},
        {"the island with preset 1 is tuned", R"({"exposure": 3, "sky_intensity": 700})", look(1, true),
         [](const LookPreset& g, const LookPreset&) {
             // The merge changes the values but not the name, so a tuned island look is still
             // found as "Olympus".
             EXPECT_EQ(g.name, "Olympus");
             EXPECT_EQ(g.exposure, 3.0f);
             EXPECT_EQ(g.sky->sky_intensity, 700.0f);
         }},
        {"the island with preset 3 is not", R"({"exposure": 3})", look(3, true),
         [](const LookPreset& g, const LookPreset&) { EXPECT_EQ(g, island_look()); }},
        {"fields by name", R"({"fog": [1, 2], "sun_elevation": 10, "green_shift": 5, "shadow_lift": 0.1})", look(1),
         [](const LookPreset& g, const LookPreset&) {
             EXPECT_EQ(g.fog, (std::array<float, 2>{1, 2}));
             EXPECT_EQ(g.sun_elevation, 10.0f);
             EXPECT_EQ(g.green_shift, 5.0f);
             EXPECT_EQ(g.shadow_lift, 0.1f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new Tuning per case keeps one case's overrides from reaching the next.
        Tuning t;
        set_tune(t, tune_of(c.tune));
        c.expect(current(c.look, t), painted);
    }
}

TEST(LookTuning, ShadowBiasIsNoLookFieldAndSetTuneClears) {
    Tuning t;
    set_tune(t, tune_of(R"({"shadow_bias": [0.01, 0.5]})"));
    for (std::uint64_t p = 0; p < 7; ++p) {
        EXPECT_EQ(current(look(p), t), p == 1 ? preset_row(1) : preset_row(p)) << p;
        // The bias stays in the Tuning, where the sun's dressing reads it, and does not show up in
        // any look record.
        ASSERT_TRUE(t.tune && t.tune->shadow_bias) << p;
    }
    // An empty optional takes the tune away altogether, which is different from setting a tune
    // without fields.
    set_tune(t, std::nullopt);
    EXPECT_FALSE(t.tune);
}

}  // namespace
