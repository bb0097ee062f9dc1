// The music index and the score built from it: which files refuse the whole
// index, which entries are skipped with a warning, the paths that stay
// inside the art folder, and the placeholder pack's fourteen tracks.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <thread>

#include "audio/sound.h"
#include "audio_helpers.h"
#include "client/audio/music/index.h"
#include "client/audio/music/music.h"
#include "engine/engine.h"
#include "logging/logging.h"

namespace {

namespace fs = std::filesystem;
using client::audio::music::Index;

// The values go in as raw JSON text, so a caller picks their type as well: "10" gives a number,
// "\"10\"" a string, and "1" for looped an integer where a bool belongs. The file name is quoted
// but not escaped, so it must hold no quote or backslash.
std::string track(std::string_view file, std::string_view length, std::string_view bar, std::string_view looped = "true") {
    return "{\"file\": \"" + std::string(file) + "\", \"length_s\": " + std::string(length) + ", \"bar_s\": " +
           std::string(bar) + ", \"looped\": " + std::string(looped) + "}";
}

TEST(MusicIndex, EveryEntryNeedsItsFourKeysWithTheirTypes) {
    struct Case {
        std::string text;
        // nullopt means the text must parse. Otherwise parsing must fail with a message that
        // contains this part, so the rest of the wording is free to change.
        std::optional<std::string> error;  // a part of the message
    };
    const std::vector<Case> cases{
        {"{\"tracks\": {\"a\": " + track("a.mp3", "10", "2") + "}}", std::nullopt},
        {"{\"tracks\": {}}", std::nullopt},
        // Unknown keys are ignored, at both levels.
        {"{\"v\": 2, \"tracks\": {\"a\": {\"file\": \"a.mp3\", \"length_s\": 1, \"bar_s\": 0, \"looped\": false, "
         "\"bpm\": 90}}}",
         std::nullopt},
        {"{\"tracks\": [" + track("a.mp3", "10", "2") + "]}", "invalid type: array, expected a map at line 1"},
        {"{\"tracks\": {\"a\": {\"file\": \"a.mp3\", \"length_s\": 10, \"looped\": true}}}", "missing field `bar_s`"},
        {"{\"tracks\": {\"a\": " + track("a.mp3", "\"10\"", "2") + "}}", "invalid type: string \"10\""},
        {"{\"tracks\": {\"a\": " + track("a.mp3", "10", "2", "1") + "}}", "invalid type: integer `1`"},
        {"{\"tracks\": {\"a\": {\"file\": 3, \"length_s\": 10, \"bar_s\": 2, \"looped\": true}}}", "invalid type"},
        {"{}", "missing field `tracks`"},
        {"[]", "invalid type: array"},
        {"{\"tracks\": {}, \"tracks\": {}}", "duplicate field `tracks`"},
        {"{\"tracks\": {\"a\": " + track("a.mp3", "10", "2") + "}", "at line 1"},
        {"", "at line 1"},
    };
    for (const auto& c : cases) {
        const auto read = Index::parse(c.text);
        if (!c.error) {
            EXPECT_TRUE(read) << c.text << ": " << (read ? "" : read.error());
            continue;
        }
        // The assertion stops the test here because error() may be read only when the parse
        // failed.
        ASSERT_FALSE(read) << c.text;
        EXPECT_NE(read.error().find(*c.error), std::string::npos) << c.text << " gave " << read.error();
    }
    // 61.5 is exact in a float, so the whole entry can be compared by value without a tolerance.
    const auto read = Index::parse("{\"tracks\": {\"a\": " + track("m/a.mp3", "61.5", "-0", "false") + "}}");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->tracks.at("a"), (client::audio::music::Entry{"m/a.mp3", 61.5f, -0.0f, false}));
}

TEST(MusicIndex, TimingIsPlayableOnlyWhenFiniteWithALengthAboveZero) {
    struct Case {
        float length, bar;
        bool ok;
    };
    // NaN answers false to every ordered comparison, so a rule written only as "refuse when length
    // <= 0" would let it through. Infinity passes "above zero" as well, hence the separate rows
    // for both in each field.
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    // Zero and negative zero are fine for a bar but not for a length, and -0.5 is refused for both
    // the sign and the size it has: -0.0f is not less than zero, -0.5f is.
    for (const Case& c : std::vector<Case>{{10, 2, true}, {10, 0, true}, {10, -0.0f, true}, {0, 2, false},
                                           {-1, 2, false}, {inf, 2, false}, {nan, 2, false}, {10, -0.5f, false},
                                           {10, inf, false}, {10, nan, false}})
        EXPECT_EQ(client::audio::music::timing_ok({"a.mp3", c.length, c.bar, true}), c.ok) << c.length << " " << c.bar;
}

TEST(MusicIndex, AnyBytesReadOrFailWithAMessage) {
    // The fixed seed makes every run try the same texts, so a failure can be repeated.
    std::mt19937 rng(103);
    // 1e40 is beyond the float range of about 3.4e38 though it fits a double, so the starting text
    // already carries a number that does not survive narrowing.
    const std::string good = "{\"tracks\": {\"a\": " + track("a.mp3", "10", "2") + ", \"b\": " + track("b", "1e40", "0") + "}}";
    for (int i = 0; i < 3000; ++i) {
        std::string text = good;
        const int edits = 1 + static_cast<int>(rng() % 6);
        for (int k = 0; k < edits; ++k) {
            // The position may equal the size, which is one past the last byte. That is a valid
            // place to insert, but not to erase or overwrite, so those two cases check it and
            // leave the text alone there.
            const std::size_t at = rng() % (text.size() + 1);
            switch (rng() % 3) {
                case 0: text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), static_cast<char>(rng() % 256)); break;
                case 1: if (at < text.size()) text.erase(at, 1); break;
                default: if (at < text.size()) text[at] = static_cast<char>(rng() % 256); break;
            }
        }
        const auto read = Index::parse(text);
        // Both outcomes are accepted, since an edit inside a name can leave valid JSON. What must
        // hold is that parse returns rather than throws or crashes, and that a refusal explains
        // itself.
        if (!read) {
            EXPECT_FALSE(read.error().empty());
        }
    }
}

// Each test gets a fresh folder, server and log capture. The folder is declared before the server
// because the server is built from its path, and members are initialised in order of declaration.
struct Score : ::testing::Test {
    audio_test::Folder folder{"music_score"};
    engine::AssetServer server{folder.path, 1};
    logging::Capture logs;

    void SetUp() override { audio::register_loaders(server); }
    // The bytes are a short WAV tone whatever extension the name has, so the .mp3 and .ogg files
    // of these tests are WAV inside.
    void file(const std::string& relative) const { folder.write(relative, audio_test::wav(audio_test::tone(0.05))); }
    void index(const std::string& text) const { folder.write("audio/music/tracks.json", text); }
    client::audio::music::Score build() { return client::audio::music::score(folder.path, server); }
    // Only messages logged under client::audio are returned, in the order the capture gives them.
    std::vector<std::string> lines(logging::Level level) const {
        std::vector<std::string> out;
        for (const auto& r : logs.at(level, "client::audio")) out.push_back(r.message);
        return out;
    }
};

TEST_F(Score, ARefusedIndexLeavesTheFallbacks) {
    file("audio/music_menu.ogg");
    file("audio/music_battle.ogg");
    file("audio/music/a.mp3");
    // The first text has the wrong shape as a whole. In the second only "a" lacks its bar_s while
    // "b" is complete, yet "b" must not be kept either: one malformed entry refuses the index.
    for (const std::string& text : {"{\"tracks\": [" + track("music/a.mp3", "10", "2") + "]}",
                                    std::string("{\"tracks\": {\"a\": {\"file\": \"music/a.mp3\", \"length_s\": 10, "
                                                "\"looped\": true}, \"b\": ") +
                                        track("music/a.mp3", "10", "2") + "}}"}) {
        // Without this the second round would also count the error of the first and find two.
        logs.clear();
        index(text);
        const auto s = build();
        EXPECT_EQ(s.size(), 2u);
        ASSERT_TRUE(s.contains("legacy_menu") && s.contains("legacy_battle"));
        // A fallback has no index entry to take a length from and carries 0, which is how the pack
        // test below tells fallbacks from indexed tracks.
        EXPECT_EQ(s.at("legacy_menu").length_s, 0.0f);
        EXPECT_TRUE(s.at("legacy_battle").looped);
        const auto errors = lines(logging::Level::error);
        ASSERT_EQ(errors.size(), 1u);
        // rfind with position 0 can match only at the start, so this tests the prefix and leaves
        // the parser's own message open.
        EXPECT_EQ(errors[0].rfind("cannot read the music index audio/music/tracks.json: ", 0), 0u) << errors[0];
    }
}

TEST_F(Score, BadTimingAndFilesOutsideTheFolderAreSkippedOneByOne) {
    file("audio/music/a.mp3");
    // This file really exists where "../outside.mp3" leads from the audio folder, so "parent" and
    // "absolute" are refused for their place and not for a missing file.
    file("outside.mp3");
    fs::create_directories(folder.path / "audio" / "music");
    // A link inside the folder that leads out of it.
    audio_test::Folder away{"music_away"};
    away.write("x.mp3", audio_test::wav(audio_test::tone(0.05)));
    std::error_code ec;
    fs::create_symlink(away.path, folder.path / "audio" / "music" / "up", ec);
    const std::string outside = (folder.path / "outside.mp3").string();
    // File paths are relative to the audio folder. "detour" ends at the same file as "good" and is
    // still skipped, and "huge" turns infinite as a float because 1e39 exceeds its range. "folder"
    // names a directory, which does not count as a file.
    index("{\"tracks\": {"
          "\"good\": " + track("music/a.mp3", "10", "2") + ", "
          "\"unbarred\": " + track("music/a.mp3", "10", "0") + ", "
          "\"negzero\": " + track("music/a.mp3", "10", "-0") + ", "
          "\"zero\": " + track("music/a.mp3", "0", "2") + ", "
          "\"negative\": " + track("music/a.mp3", "-3", "2") + ", "
          "\"huge\": " + track("music/a.mp3", "1e39", "2") + ", "
          "\"negbar\": " + track("music/a.mp3", "10", "-1") + ", "
          "\"missing\": " + track("music/none.mp3", "10", "2") + ", "
          "\"folder\": " + track("music", "10", "2") + ", "
          "\"parent\": " + track("../outside.mp3", "10", "2") + ", "
          "\"detour\": " + track("music/../music/a.mp3", "10", "2") + ", "
          "\"absolute\": " + track(outside, "10", "2") + ", "
          "\"link\": " + track("music/up/x.mp3", "10", "2") +
          "}}");
    const auto s = build();
    std::vector<std::string> kept;
    for (const auto& [name, t] : s) kept.push_back(name);
    // The names are compared in iteration order, so this list has to stay alphabetical.
    EXPECT_EQ(kept, (std::vector<std::string>{"good", "negzero", "unbarred"}));
    EXPECT_EQ(s.at("good").bar_s, 2.0f);
    EXPECT_EQ(s.at("unbarred").bar_s, 0.0f);
    // The server's path starts at the art folder, so the index's "music/a.mp3" gains the "audio/"
    // in front.
    EXPECT_EQ(server.path(s.at("good").handle.id()), "audio/music/a.mp3");
    std::vector<std::string> warned = lines(logging::Level::warn);
    // The order of the warnings is not under test. Sorting them means the names in the expected
    // list below must be kept alphabetical too.
    std::sort(warned.begin(), warned.end());
    std::vector<std::string> expected;
    for (const char* n : {"absolute", "detour", "folder", "huge", "link", "missing", "negative", "negbar", "parent", "zero"})
        expected.push_back("skipping music track " + std::string(n) + ": missing file or bad timing");
    if (ec) expected.erase(std::find(expected.begin(), expected.end(), "skipping music track link: missing file or bad timing"));
    EXPECT_EQ(warned, expected);
}

TEST_F(Score, NoIndexWarnsWithTheToolThatWritesIt) {
    file("audio/music_battle.ogg");
    const auto s = build();
    // Only the battle fallback was written, so the menu one is simply absent, and the single
    // warning below shows that its absence is not reported.
    EXPECT_EQ(s.size(), 1u);
    const auto warned = lines(logging::Level::warn);
    ASSERT_EQ(warned.size(), 1u);
    EXPECT_EQ(warned[0].rfind("no music index at audio/music/tracks.json (", 0), 0u) << warned[0];
    EXPECT_NE(warned[0].find("); run tools/varnholt-art"), std::string::npos) << warned[0];
    // A missing index is a warning, while one that is there but cannot be read is an error.
    EXPECT_TRUE(lines(logging::Level::error).empty());
}

TEST_F(Score, TracksLoadStreamed) {
    file("audio/music/a.mp3");
    index("{\"tracks\": {\"a\": " + track("music/a.mp3", "10", "2") + "}}");
    // The app brings its own asset server, and the score is built on that one instead of the
    // fixture's: a handle resolves only in the app whose server issued it.
    engine::App app;
    app.add_plugin(engine::AssetPlugin{folder.path, 1});
    engine::init_asset<audio::Sound>(app);
    audio::register_loaders(app.world().resource_mut<engine::AssetServer>().get());
    const auto s = client::audio::music::score(folder.path, app.world().resource_mut<engine::AssetServer>().get());
    ASSERT_TRUE(s.contains("a"));
    const audio::Sound* sound = nullptr;
    // Loading finishes in the background and needs updates to show up in Assets. The loop sleeps
    // at most 400 times 5 ms, about 2 s, before the test gives up.
    for (int i = 0; i < 400 && !sound; ++i) {
        app.update();
        sound = app.world().resource<engine::Assets<audio::Sound>>().get(s.at("a").handle);
        if (!sound) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(sound);
    EXPECT_TRUE(sound->streamed());
    // A streamed sound holds no decoded samples, so a long track does not sit in memory as PCM.
    EXPECT_TRUE(sound->pcm.empty());
}

TEST(MusicPack, ThePlaceholderIndexGivesEveryTrackOfThePlaylists) {
    const fs::path pack = VARNHOLT_ART_PACK;
    if (!fs::exists(pack / "audio" / "music" / "tracks.json")) GTEST_SKIP() << "the build wrote no art pack";
    engine::AssetServer server{pack, 1};
    audio::register_loaders(server);
    logging::Capture logs;
    const auto s = client::audio::music::score(pack, server);
    // Each warning becomes a failure of its own, so one run names every skipped track.
    for (const auto& r : logs.at(logging::Level::warn, "client::audio")) ADD_FAILURE() << r.message;
    EXPECT_TRUE(logs.at(logging::Level::error).empty());
    std::size_t tracks = 0;
    // The length filter leaves out the fallbacks, whose length is 0. A new timed track in the pack
    // changes the count of 14 and belongs in the name list below as well.
    for (const auto& [name, t] : s)
        if (t.length_s > 0) {
            ++tracks;
            EXPECT_GT(t.bar_s, 0.0f) << name;
            EXPECT_TRUE(t.looped) << name;
        }
    EXPECT_EQ(tracks, 14u);
    EXPECT_TRUE(s.contains("legacy_menu") && s.contains("legacy_battle"));
    for (const char* name : {"theme", "prelude", "adventure", "flow", "groves", "darkness", "obscurium", "clash", "storm",
                             "departure", "hurry", "triumph", "throne", "lament"})
        EXPECT_TRUE(s.contains(name)) << name;
}

}  // namespace
