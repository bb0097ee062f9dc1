/*
 * Checks how camera paths become a list of named pictures and the page that shows them. shots
 * thins each path's samples and names what is left from the path and its time, plan repeats those
 * shots for every look, and gallery_page writes one figure per name. Since the names end up as
 * picture file names, much of the testing is about spelling, order and unsafe characters.
 * sample_transform, which turns a recorded pose into a camera transform, is tested on its own.
 */
#include "client/kit/demo/plan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>

#include "logging/logging.h"

namespace {

using namespace client::kit::demo;

// The rotation is in x, y, z, w order, so the default is the identity.
Sample at(float time, std::array<float, 3> t = {0, 0, 0}, std::array<float, 4> r = {0, 0, 0, 1}) {
    return Sample{time, t, r};
}

std::vector<std::string> names_of(const std::vector<Shot>& shots) {
    std::vector<std::string> out;
    for (const Shot& s : shots) out.push_back(s.name);
    return out;
}

TEST(DemoPlan, SamplesAtLeastTwoSecondsApart) {
    struct Case {
        std::vector<float> times;
        std::vector<std::string> names;
    };
    // The next threshold is 2 s after the sample taken, not on a fixed grid. In the first case 0
    // is taken, 2 meets the threshold of 2, 3.9 misses 4 and 4.1 passes.
    const Case cases[] = {
        {{0, 1, 1.5f, 2, 3.9f, 4.1f}, {"P-00.0", "P-02.0", "P-04.1"}},
        // A negative first time is below the first threshold.
        {{-1, 0.5f, 3}, {"P-00.5", "P-03.0"}},
        // In file order: a later, smaller time is below the threshold.
        {{5, 1, 7, 6.9f, 9.5f}, {"P-05.0", "P-07.0", "P-09.5"}},
        // The threshold counts the single-precision epsilon.
        {{0, 1.9999999f}, {"P-00.0", "P-02.0"}},
        {{28, 120.5f}, {"P-28.0", "P-120.5"}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        std::vector<Sample> samples;
        for (float t : c.times) samples.push_back(at(t));
        EXPECT_EQ(names_of(shots(Paths{{"P", samples}}, {})), c.names) << c.times.size();
    }
}

TEST(DemoPlan, PathsInByteOrderAndFilteredByName) {
    // Byte order puts "10" before "2" and capitals before small letters, so Orbit and orbit are
    // separate paths.
    const Paths paths{{"2", {at(0)}}, {"10", {at(0)}}, {"Orbit", {at(0), at(5)}}, {"orbit", {at(1)}}};
    EXPECT_EQ(names_of(shots(paths, {})),
              (std::vector<std::string>{"10-00.0", "2-00.0", "Orbit-00.0", "Orbit-05.0", "orbit-01.0"}));
    // The filter compares complete shot names. Unknown entries are ignored, and Orbit-5.0 finds
    // nothing because times are padded to 05.0.
    EXPECT_EQ(names_of(shots(paths, {"Orbit-05.0", "nothing"})), (std::vector<std::string>{"Orbit-05.0"}));
    EXPECT_TRUE(shots(paths, {"Orbit-5.0"}).empty());
}

TEST(DemoPlan, UnplainPathNamesAreSkipped) {
    logging::Capture log;
    const Paths paths{{"../up", {at(0)}}, {"a/b", {at(0)}}, {".hidden", {at(0)}}, {"..", {at(0)}},
                      {std::string("nul\0x", 5), {at(0)}}, {"", {at(0)}}, {"c\\d", {at(0)}}, {"Good", {at(0)}}};
    EXPECT_EQ(names_of(shots(paths, {})), (std::vector<std::string>{"Good-00.0"}));
    // One warning for each of the seven bad names, and the check below keeps a raw NUL out of the
    // log.
    EXPECT_EQ(log.at(logging::Level::warn).size(), 7u);
    for (const std::string& line : log.lines()) EXPECT_EQ(line.find('\0'), std::string::npos);
    EXPECT_TRUE(plain_file_name("Camera5"));
    EXPECT_TRUE(plain_file_name("a..b"));
    EXPECT_FALSE(plain_file_name("."));
}

// With a single look the shot names stay as they are. With more, a two-digit look index goes in
// front so that pictures of the same shot do not overwrite each other.
TEST(DemoPlan, LooksCrossShotsWithIndexPrefixes) {
    const std::vector<Shot> s{{{}, "Camera5-28.0"}, {{}, "Orbit-00.0"}};
    auto one = plan(s, 1);
    ASSERT_EQ(one.size(), 2u);
    EXPECT_EQ(one[0].shot.name, "Camera5-28.0");
    auto two = plan({s[0]}, 2);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0].shot.name, "00-Camera5-28.0");
    EXPECT_EQ(two[0].look, 0u);
    EXPECT_EQ(two[1].shot.name, "01-Camera5-28.0");
    EXPECT_EQ(two[1].look, 1u);
    auto twelve = plan(s, 12);
    EXPECT_EQ(twelve.size(), 24u);
    // Entry 23 is look 11 times 2 shots plus shot 1.
    EXPECT_EQ(twelve[23].shot.name, "11-Orbit-00.0");
    EXPECT_EQ(twelve[2].shot.name, "01-Camera5-28.0");  // looks outermost
    EXPECT_TRUE(plan({}, 2).empty());
}

TEST(DemoPlan, SampleRotationLooksDownItsLocalZ) {
    // Identity: the camera looks along +z (its own -z turned round), +y up.
    engine::Transform t = sample_transform(at(0, {1, 2, 3}));
    EXPECT_EQ(t.translation, (engine::Vec3{1, 2, 3}));
    engine::Vec3 forward = t.rotation.rotate({0, 0, -1});
    EXPECT_NEAR(forward.z, 1, 1e-5f);
    EXPECT_NEAR(t.rotation.rotate({0, 1, 0}).y, 1, 1e-5f);
    // A quarter turn about +y, written unnormalised: forward is +x.
    const float h = std::sqrt(0.5f) * 3;
    t = sample_transform(at(0, {}, {0, h, 0, h}));
    forward = t.rotation.rotate({0, 0, -1});
    EXPECT_NEAR(forward.x, 1, 1e-5f);
    EXPECT_NEAR(forward.z, 0, 1e-5f);
    // Nothing to normalise: no rotation, not NaN.
    t = sample_transform(at(0, {}, {0, 0, 0, 0}));
    // Dividing by a length of zero would give NaN, which would spread to the whole camera
    // transform.
    EXPECT_FALSE(std::isnan(t.rotation.w));
}

TEST(DemoPlan, GalleryPageGolden) {
    // The second name holds characters that are special in HTML; they must be escaped in the src
    // attribute as well as in the caption. The whole page is compared, so any change to the markup
    // has to be repeated here.
    const std::string page = gallery_page({"Orbit-00.0", "a&b<\"c\">"});
    EXPECT_EQ(page,
              "<!doctype html><meta charset=\"utf-8\"><title>Demo1 rebuild</title><style>body{background:#111;color:#ddd;"
              "font-family:sans-serif}.g{display:grid;grid-template-columns:repeat(auto-fill,minmax(460px,1fr));gap:8px}"
              "img{width:100%}figure{margin:0}</style><div class=\"g\">"
              "<figure><img src=\"Orbit-00.0.png\" loading=\"lazy\"><figcaption>Orbit-00.0</figcaption></figure>\n"
              "<figure><img src=\"a&amp;b&lt;&quot;c&quot;&gt;.png\" loading=\"lazy\"><figcaption>"
              "a&amp;b&lt;&quot;c&quot;&gt;</figcaption></figure>\n"
              "</div>");
    const std::string empty = gallery_page({});
    EXPECT_NE(empty.find("<div class=\"g\"></div>"), std::string::npos);
}

TEST(DemoPlan, TimeText) {
    // One decimal, padded with zeros to four characters. Longer times simply grow, and a minus
    // sign counts towards the width, so -1.5 gets no zero.
    const std::pair<float, const char*> cases[] = {{0, "00.0"},   {5, "05.0"},     {28, "28.0"},
                                                   {120.5f, "120.5"}, {4.1f, "04.1"}, {-1.5f, "-1.5"}};
    for (const auto& [t, text] : cases) EXPECT_EQ(time_text(t), text);
}

}  // namespace
