// The look tune's JSON forms and its file: what is read, what is refused
// as a whole, and the one error line of a file that cannot be read.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "client/render/tune.h"
#include "logging/logging.h"

namespace {

namespace fs = std::filesystem;
using client::render::LookTune;
using client::render::read_tune;

// The whole LookTune is compared, so a field that the text does not mention must stay empty and
// not become 0.
TEST(LookTune, ObjectAndArrayForms) {
    struct Case {
        const char* name;
        const char* text;
        LookTune want;
    };
    LookTune exposure;
    exposure.exposure = 0.5f;
    LookTune fog_haze;
    fog_haze.fog = std::array<float, 2>{1, 2};
    fog_haze.haze = std::array<float, 3>{0.2f, 0.3f, 0.4f};
    LookTune curves;
    // Present but empty, which differs from an absent field: merged into a look, it replaces the
    // shaped curves with identity ones.
    curves.curves = client::post::curves::CurvesSpec{};
    // In the array form the position picks the field: 0.2 is the exposure, null skips the second
    // field and 1.1 is the contrast. Fields past the end of the array stay empty.
    LookTune array;
    array.exposure = 0.2f;
    array.contrast = 1.1f;
    LookTune lift;
    lift.shadow_lift = 0.25f;
    lift.shadow_bias = std::array<float, 2>{0.01f, 0.5f};
    const Case cases[] = {
        {"empty", "{}", LookTune{}},
        {"one field", R"({"exposure": 0.5})", exposure},
        {"null overrides nothing", R"({"exposure": 0.5, "bloom": null})", exposure},
        {"unknown keys skipped, also twice", R"({"glow": 1, "glow": 2, "exposure": 0.5})", exposure},
        {"fog and haze", R"({"fog": [1, 2], "haze": [0.2, 0.3, 0.4]})", fog_haze},
        {"empty curves", R"({"curves": {}})", curves},
        {"array in field order", "[0.2, null, 1.1]", array},
        {"the last fields", R"({"shadow_lift": 0.25, "shadow_bias": [0.01, 0.5]})", lift},
    };
    for (const Case& c : cases) {
        auto got = read_tune(c.text);
        // Stops before the dereference below when the text was refused.
        ASSERT_TRUE(got) << c.name << ": " << got.error().message();
        EXPECT_EQ(*got, c.want) << c.name;
    }
}

// One bad field makes the result an error, with no partly filled tune. A repeated known key is
// refused too, although a repeated unknown key is skipped.
TEST(LookTune, WrongLengthsAndRepeatsRefuseTheWholeText) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {R"({"fog": [1, 2, 3]})", "invalid length 3, expected an array of 2 numbers at line 1 column 9"},
        {R"({"shadow_bias": [0.01]})", "invalid length 1, expected an array of 2 numbers at line 1 column 17"},
        {R"({"haze": [0.2, 0.3]})", "invalid length 2, expected an array of 3 numbers at line 1 column 10"},
        {R"({"haze": 0.2})", "invalid type: floating point `0.2`, expected an array of 3 numbers at line 1 column 10"},
        {R"({"exposure": 1, "exposure": 2})", "duplicate field `exposure` at line 1 column 17"},
        {R"({"curves": {"red": [[0, 0, 1]]}})", "invalid length 3, expected a point of 4 numbers at line 1 column 21"},
        {R"({"sun_lux": "bright"})", "invalid type: string \"bright\", expected f32 at line 1 column 13"},
    };
    for (const Case& c : cases) {
        auto got = read_tune(c.text);
        ASSERT_FALSE(got) << c.text;
        // The column counts from 1 and points at the start of the value, or of the second key for
        // a repeat. In the first text the bracket after "fog" is character 9; in the curves text
        // the inner bracket is character 21.
        EXPECT_EQ(got.error().message(), c.error) << c.text;
    }
}

TEST(LookTune, RandomTextNeverBreaksTheReader) {
    // The fixed seed gives the same 3000 texts on each run, so a crash can be repeated.
    std::mt19937 rng(1102);
    // Mostly JSON punctuation, digits and letters of the field names, so that some texts get past
    // the first character.
    const std::string alphabet = "{}[],:\"0123456789.-e fogazhcurvesxpl";
    for (int n = 0; n < 3000; ++n) {
        std::string text;
        // Lengths run from 0 to 47, so the empty text is among those tried.
        const int len = static_cast<int>(rng() % 48);
        for (int i = 0; i < len; ++i) text += alphabet[rng() % alphabet.size()];
        (void)read_tune(text);
    }
}

class TuneFile : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the six X characters, so this has to be a writable
        // array and not a pointer to a literal.
        char tmpl[] = "/tmp/varnholt-tune-XXXXXX";
        dir = ::mkdtemp(tmpl);
    }
    void TearDown() override {
        // With an error code remove_all reports failure without throwing, so a failed cleanup does
        // not fail the test.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path write(const std::string& name, const std::string& text) {
        // The stream is a temporary that is destroyed at the end of the statement. This flushes
        // and closes the file, so it is complete before its path is returned.
        std::ofstream(dir / name) << text;
        return dir / name;
    }
    fs::path dir;
};

TEST_F(TuneFile, AGoodFileGivesItsTune) {
    // The capture has to exist before the file is read, or a logged line would be missed.
    logging::Capture log;
    auto tune = client::render::tune_from(write("look.json", R"({"sky_intensity": 500})"));
    ASSERT_TRUE(tune);
    EXPECT_EQ(tune->sky_intensity, 500.0f);
    EXPECT_TRUE(log.records().empty());
}

TEST_F(TuneFile, AFileThatCannotBeReadIsOneErrorLine) {
    // Three ways to fail: no such file, a file whose JSON is refused, and a path that is a
    // directory. Each message joins a common prefix, the path and the reason, which is the
    // system's text or the reader's own error.
    struct Case {
        fs::path path;
        std::string message;
    } cases[] = {
        {dir / "missing.json", "cannot read look tune " + (dir / "missing.json").string() + ": No such file or directory"},
        {write("bad.json", R"({"fog": [1, 2, 3]})"),
         "cannot read look tune " + (dir / "bad.json").string() +
             ": invalid length 3, expected an array of 2 numbers at line 1 column 9"},
        {dir, "cannot read look tune " + dir.string() + ": Is a directory"},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so that the count of one below covers only this call.
        logging::Capture log;
        EXPECT_FALSE(client::render::tune_from(c.path)) << c.path;
        const auto records = log.records();
        // Must stop on an empty list, since records[0] is read next.
        ASSERT_EQ(records.size(), 1u) << c.path;
        EXPECT_EQ(records[0].level, logging::Level::error);
        EXPECT_EQ(records[0].message, c.message);
    }
}

}  // namespace
