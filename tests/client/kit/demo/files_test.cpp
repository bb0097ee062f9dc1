/*
 * Checks the readers that turn the demo's JSON files into records: placed models, camera paths,
 * the look and the models' boxes. parse_as takes text and gives either the record or an error with
 * a message, while read takes a path, logs the reason for a failure and gives nothing. Unknown
 * fields are let through, but a missing required field, a wrong type, an array of the wrong length
 * or a repeated key fails the whole text.
 */
#include "client/kit/demo/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "client/kit/catalog/layout.h"
#include "logging/logging.h"

namespace {

using namespace client::kit::demo;
namespace catalog = client::kit::catalog;

TEST(DemoFiles, SceneFile) {
    // The model is optional, and null means the same as leaving it out. The fields "extra" and
    // "name" are not known to the reader and are passed over.
    auto s = parse_as<SceneFile>(R"({"placements": [
        {"model": "Tent1", "kind": "Tent", "t": [1, 2, 3], "r": [0, 0, 0, 1], "s": [1, 1, 1], "extra": 5},
        {"model": null, "kind": "Campfire", "t": [0, 0, 0], "r": [0, 1, 0, 0], "s": [2, 2, 2]},
        {"kind": "Fire_and_Light", "t": [0, 0, 0], "r": [0, 0, 0, 1], "s": [1, 1, 1]}], "name": "Demo1"})");
    ASSERT_TRUE(s) << s.error().message();
    ASSERT_EQ(s->placements.size(), 3u);
    EXPECT_EQ(s->placements[0].model, "Tent1");
    EXPECT_EQ(s->placements[0].t, (std::array<float, 3>{1, 2, 3}));
    EXPECT_FALSE(s->placements[1].model);
    EXPECT_FALSE(s->placements[2].model);
    EXPECT_EQ(s->placements[2].kind, "Fire_and_Light");

    // Each text breaks one rule. Repeated keys are errors at both levels, so a later value never
    // quietly replaces an earlier one.
    const char* bad[] = {
        R"({})",
        R"({"placements": [{"kind": "Tent", "t": [1, 2, 3], "r": [0, 0, 0, 1]}]})",
        R"({"placements": [{"kind": "Tent", "t": [1, 2], "r": [0, 0, 0, 1], "s": [1, 1, 1]}]})",
        R"({"placements": [{"kind": 4, "t": [1, 2, 3], "r": [0, 0, 0, 1], "s": [1, 1, 1]}]})",
        R"({"placements": [{"kind": "a", "kind": "b", "t": [1, 2, 3], "r": [0, 0, 0, 1], "s": [1, 1, 1]}]})",
        R"({"placements": [], "placements": []})",
        R"({"placements": {}})",
    };
    for (const char* text : bad) EXPECT_FALSE(parse_as<SceneFile>(text)) << text;
}

TEST(DemoFiles, CameraPaths) {
    // A path without any keys is valid and keeps its entry, so two paths are counted.
    auto p = parse_as<Paths>(R"({"Orbit": [{"time": 0, "t": [0, 5, 10], "r": [0, 0, 0, 1], "fov": 50}], "B": []})");
    ASSERT_TRUE(p) << p.error().message();
    ASSERT_EQ(p->size(), 2u);
    EXPECT_EQ(p->at("Orbit")[0].t, (std::array<float, 3>{0, 5, 10}));
    // Numbers are not read out of strings, so a time of "0" is refused, and a rotation needs all
    // four parts.
    const char* bad[] = {
        R"({"A": [], "A": []})",
        R"({"A": [{"time": 0, "t": [0, 5, 10]}]})",
        R"({"A": [{"time": "0", "t": [0, 5, 10], "r": [0, 0, 0, 1]}]})",
        R"({"A": [{"time": 0, "t": [0, 5, 10], "r": [0, 0, 1]}]})",
        R"([])",
    };
    for (const char* text : bad) EXPECT_FALSE(parse_as<Paths>(text)) << text;
}

TEST(DemoFiles, ReadLogsWhyAndGivesNothing) {
    const auto dir = std::filesystem::temp_directory_path() / "varnholt_demo_files_test";
    std::filesystem::create_directories(dir);
    {
        // The unnamed stream is closed at the end of its statement, so the file is complete before
        // it is read.
        std::ofstream(dir / "broken.json") << "{\"placements\": [}";
        std::ofstream(dir / "good.json") << "{\"exposure\": 2}";
    }
    logging::Capture log;
    EXPECT_FALSE(read<SceneFile>(dir / "missing.json"));
    EXPECT_FALSE(read<SceneFile>(dir / "broken.json"));
    // A look may name just the fields it sets, unlike a placement, which must give its kind, t, r
    // and s.
    auto look = read<DemoLook>(dir / "good.json");
    ASSERT_TRUE(look);
    EXPECT_FLOAT_EQ(look->exposure, 2);
    const auto errors = log.at(logging::Level::error);
    // One error for each failed read; the good file adds none.
    ASSERT_EQ(errors.size(), 2u);
    // rfind with position 0 tests for a prefix only, so the reason after the colon may be worded
    // in any way.
    EXPECT_EQ(errors[0].message.rfind("cannot read " + (dir / "missing.json").string() + ": ", 0), 0u) << errors[0].message;
    EXPECT_EQ(errors[1].message.rfind("cannot parse " + (dir / "broken.json").string() + ": ", 0), 0u) << errors[1].message;
    std::filesystem::remove_all(dir);
}

TEST(DemoFiles, ModelInfo) {
    // A box comes in two forms: an object with "size" and "low", or an array with the size first
    // and the low corner second. Either value may be absent, which is how Banner gets an empty
    // record.
    auto m = parse_as<catalog::Models>(
        R"({"Rock_01": {"size": [1, 2, 3]}, "Tree_01": [[1, 1, 1], [-0.5, 0, -0.5]], "Banner": {}, "Lantern1": {"size": null, "low": [0, 0, 0], "x": 1}})");
    ASSERT_TRUE(m) << m.error().message();
    EXPECT_EQ(m->at("Rock_01").size, (std::array<float, 3>{1, 2, 3}));
    EXPECT_FALSE(m->at("Rock_01").low);
    EXPECT_EQ(m->at("Tree_01").low, (std::array<float, 3>{-0.5f, 0, -0.5f}));
    EXPECT_FALSE(m->at("Banner").size);
    EXPECT_FALSE(m->at("Lantern1").size);
    // The short form takes no third element, and a size has exactly three numbers.
    const char* bad[] = {
        R"({"A": {}, "A": {}})",
        R"({"A": {"size": [1, 1, 1], "size": [1, 1, 1]}})",
        R"({"A": {"size": [1, 1]}})",
        R"({"A": {"size": [1, 1, 1, 1]}})",
        R"({"A": [[1, 1, 1], [0, 0, 0], 3]})",
        R"({"A": 5})",
        R"([])",
    };
    for (const char* text : bad) EXPECT_FALSE(parse_as<catalog::Models>(text)) << text;
}

// Bytes of every kind into every reader: a record or an error.
TEST(DemoFiles, RandomBytes) {
    // The fixed seed gives the same texts on every run, so a failure can be repeated.
    std::mt19937 rng(1085);
    // Whole tokens and field names let some texts get past the first character and deeper into the
    // readers than plain random bytes would.
    const std::string pieces[] = {"{", "}", "[", "]", ",", ":", "\"placements\"", "\"kind\"", "\"t\"", "\"r\"",
                                  "\"s\"", "\"time\"", "\"size\"", "\"low\"", "0", "1.5", "[1,2,3]", "[0,0,0,1]",
                                  "null", "\"x\"", "\xc3\x28", " "};
    for (int i = 0; i < 4000; ++i) {
        std::string text;
        const int n = static_cast<int>(rng() % 30);
        for (int k = 0; k < n; ++k) text += pieces[rng() % std::size(pieces)];
        // About one text in four gets a random byte written over it. The check for empty text
        // keeps the remainder by size() from dividing by zero, since n can be 0.
        if (rng() % 4 == 0 && !text.empty()) text[rng() % text.size()] = static_cast<char>(rng());
        (void)parse_as<SceneFile>(text);
        (void)parse_as<Paths>(text);
        (void)parse_as<DemoLook>(text);
        (void)parse_as<catalog::Models>(text);
    }
}

}  // namespace
