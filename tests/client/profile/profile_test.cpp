// The profile file: its exact text, the strict reader, the default folder,
// and saves that never leave a broken or half-written file behind.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <random>
#include <sstream>

#include "client/profile/profile.h"
#include "logging/logging.h"

namespace {

namespace fs = std::filesystem;
using client::profile::HealthBars;
using client::profile::Profile;
using client::render::Quality;

// The exact text of a default profile: two-space indent, one array element per line, an empty map
// on one line, and whole floats with their ".0". The save tests also expect it wherever defaults
// replace a file that could not be read.
const char* const default_file =
    "{\n"
    "  \"player\": null,\n"
    "  \"volume\": 0.7,\n"
    "  \"resolution\": [\n"
    "    1600,\n"
    "    900\n"
    "  ],\n"
    "  \"quality\": \"Medium\",\n"
    "  \"fullscreen_match\": true,\n"
    "  \"music_volume\": 1.0,\n"
    "  \"effects_volume\": 1.0,\n"
    "  \"voices_volume\": 1.0,\n"
    "  \"ambience_volume\": 1.0,\n"
    "  \"keys\": {},\n"
    "  \"xp_numbers\": false,\n"
    "  \"health_bars\": \"always\",\n"
    "  \"emblem\": null,\n"
    "  \"bot_fill_s\": 30\n"
    "}";

// Reads the bytes unchanged. A file that is missing gives an empty string, not a failure.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces any earlier content. The stream closes on return, so the next load sees the whole text.
void put(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary);
    out << text;
}

// Gives each test a new folder of its own and removes it afterwards, so no test sees the files of
// another.
class ProfileFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/varnholt-profile-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override {
        std::error_code ec;
        // A test may have taken away the right to write in the folder, and without it the files
        // inside could not be deleted. The error codes keep a failed cleanup from throwing.
        fs::permissions(dir, fs::perms::owner_all, ec);
        fs::remove_all(dir, ec);
    }
    // Lists every entry of the folder, so a leftover temporary or an unexpected backup shows up in
    // a comparison. The names are sorted because the iterator promises no order.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    fs::path file() const { return dir / "profile.json"; }
    fs::path dir;
};

TEST(ProfileText, DefaultFileIsNineteenLinesByteForByte) {
    const std::string text = client::profile::to_json(Profile{});
    EXPECT_EQ(text, default_file);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 18);  // 19 lines, none after the brace
}

TEST(ProfileText, KeysAreWrittenSortedByBytesAndTextsEscaped) {
    Profile p;
    p.player = "id \"7\"\n";
    // By bytes, "A" (0x41) comes before "z" (0x7A), and the accented letter, which starts with
    // 0xC3, comes last. A sort that follows a language or ignores case would give another order.
    p.keys = {{"zoom", "Z"}, {"Attack", "A"}, {"\xC3\xA9t", "\\"}};
    // An unset value is written as null, not left out.
    p.bot_fill_s.reset();
    p.health_bars = HealthBars::Selected;
    const std::string text = client::profile::to_json(p);
    EXPECT_NE(text.find("\"player\": \"id \\\"7\\\"\\n\""), std::string::npos) << text;
    // The two bytes of the accented letter are written as they are, while the single backslash
    // becomes two.
    EXPECT_NE(text.find("  \"keys\": {\n    \"Attack\": \"A\",\n    \"zoom\": \"Z\",\n    \"\xC3\xA9t\": \"\\\\\"\n  },\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\"health_bars\": \"selected\""), std::string::npos);
    EXPECT_TRUE(text.ends_with("\"bot_fill_s\": null\n}"));
}

struct ReadCase {
    const char* name;
    std::string text;
    // The profile expected, from the defaults; null when unreadable.
    std::function<void(Profile&)> expect;
    const char* error = "";  // the start of the reader's error
};

// Builds the smallest readable profile, with just the two required fields, plus `extra`, which
// must be empty or start with a comma.
std::string with(const std::string& extra) {
    return "{\"volume\": 0.5, \"resolution\": [800, 600]" + extra + "}";
}

TEST(ProfileText, Reader) {
    auto base = [](Profile& p) {
        p.volume = 0.5f;
        p.resolution = {800, 600};
    };
    // A missing field is only known at the closing brace, hence column 26 in the second case; a
    // repeated key is reported where its second copy starts, column 43. Variant names are matched
    // by case, and they differ: "High" for the quality, but "selected" for the bars.
    const std::vector<ReadCase> cases{
        {"only volume and resolution", with(""), base},
        {"no volume", "{\"resolution\": [800, 600]}", nullptr, "missing field `volume` at line 1 column 26"},
        {"no resolution", "{\"volume\": 1}", nullptr, "missing field `resolution`"},
        {"a key twice", with(", \"volume\": 0.1"), nullptr, "duplicate field `volume` at line 1 column 43"},
        {"selected", with(", \"health_bars\": \"selected\""),
         [&](Profile& p) {
             base(p);
             p.health_bars = HealthBars::Selected;
         }},
        {"Selected", with(", \"health_bars\": \"Selected\""), nullptr,
         "unknown variant `Selected`, expected `always` or `selected`"},
        {"quality High", with(", \"quality\": \"High\""),
         [&](Profile& p) {
             base(p);
             p.quality = Quality::high;
         }},
        {"quality high", with(", \"quality\": \"high\""), nullptr, "unknown variant `high`"},
        {"quality Ultra", with(", \"quality\": \"Ultra\""), nullptr,
         "unknown variant `Ultra`, expected one of `Low`, `Medium`, `High`"},
        {"bot_fill_s null", with(", \"bot_fill_s\": null"),
         [&](Profile& p) {
             base(p);
             p.bot_fill_s.reset();
         }},
        {"bot_fill_s -1", with(", \"bot_fill_s\": -1"), nullptr, "invalid value: integer `-1`, expected u32"},
        {"bot_fill_s 1.5", with(", \"bot_fill_s\": 1.5"), nullptr, "invalid type: floating point `1.5`, expected u32"},
        {"bot_fill_s 2^32", with(", \"bot_fill_s\": 4294967296"), nullptr,
         "invalid value: integer `4294967296`, expected u32"},
        {"bot_fill_s 2^32-1", with(", \"bot_fill_s\": 4294967295"),
         [&](Profile& p) {
             base(p);
             p.bot_fill_s = 4294967295u;
         }},
        {"resolution of three", "{\"volume\": 1, \"resolution\": [1, 2, 3]}", nullptr,
         "invalid length 3, expected an array of length 2"},
        {"resolution of one", "{\"volume\": 1, \"resolution\": [1]}", nullptr,
         "invalid length 1, expected an array of length 2"},
        {"resolution fractional", "{\"volume\": 1, \"resolution\": [1.0, 2]}", nullptr, "invalid type: floating point"},
        {"volume as text", "{\"volume\": \"loud\", \"resolution\": [1, 2]}", nullptr,
         "invalid type: string \"loud\", expected f32"},
        {"volume past a float", "{\"volume\": 1e39, \"resolution\": [1, 2]}", nullptr, "invalid value"},
        {"unknown keys skipped", with(", \"future\": {\"deep\": [1, {\"x\": null}]}, \"emblem\": \"wolf\""),
         [&](Profile& p) {
             base(p);
             p.emblem = "wolf";
         }},
        {"player and keys", with(", \"player\": \"p-1\", \"keys\": {\"b\": \"B\", \"a\": \"A\"}, \"xp_numbers\": true"),
         [&](Profile& p) {
             base(p);
             p.player = "p-1";
             p.keys = {{"a", "A"}, {"b", "B"}};
             p.xp_numbers = true;
         }},
        {"not an object", "[0.5, [800, 600]]", nullptr, "invalid type: array, expected struct Profile"},
        {"something after it", with("") + " x", nullptr, "trailing characters"},
        {"white space around it", "\n  " + with("") + "\n\n", base},
        {"empty", "", nullptr, "unexpected end of text"},
    };
    for (const ReadCase& c : cases) {
        auto got = client::profile::from_json(c.text);
        if (!c.expect) {
            ASSERT_FALSE(got) << c.name;
            // A search backwards from position 0 can only match at the start, so the message must
            // begin with the expected text.
            EXPECT_EQ(got.error().rfind(c.error, 0), 0u) << c.name << ": " << got.error();
            // The place is checked apart from that, since a case may leave it out of its expected
            // text.
            EXPECT_NE(got.error().find(" at line "), std::string::npos) << c.name << ": " << got.error();
            continue;
        }
        ASSERT_TRUE(got) << c.name << ": " << got.error();
        // Starts from the defaults, so a field the text does not name must come out with its
        // default value.
        Profile want;
        c.expect(want);
        EXPECT_EQ(*got, want) << c.name;
    }
}

TEST(ProfileText, ReadWriteReadGivesTheSameProfile) {
    Profile p;
    p.player = "abc-\xE2\x9C\x93";
    p.volume = 0.1f;
    // The largest and the smallest value a side can hold.
    p.resolution = {4294967295u, 0};
    p.quality = Quality::low;
    p.fullscreen_match = false;
    // The floats from here on need an exponent, the extremes of the type or eight digits
    // (0.33333334); the written text must give back exactly the same value.
    p.music_volume = 1e-7f;
    p.effects_volume = std::numeric_limits<float>::max();
    p.voices_volume = std::numeric_limits<float>::denorm_min();
    p.ambience_volume = 0.33333334f;
    // A tab and quotes have to be escaped, and an empty key with an empty value is a valid entry.
    p.keys = {{"select\tall", "Ctrl+\"A\""}, {"", ""}};
    p.xp_numbers = true;
    p.health_bars = HealthBars::Selected;
    // Control characters may not stand raw in a JSON string, so these must be escaped and read
    // back.
    p.emblem = "\x01\x1f";
    // Zero is a value of its own and must not come back as null.
    p.bot_fill_s = 0;
    for (const Profile& start : {Profile{}, p}) {
        auto once = client::profile::from_json(client::profile::to_json(start));
        ASSERT_TRUE(once) << once.error();
        EXPECT_EQ(*once, start);
        // Comparing the texts as well shows that a second save would not alter the file.
        EXPECT_EQ(client::profile::to_json(*once), client::profile::to_json(start));
    }
}

// Any text is a profile or an error naming its place; a profile read writes
// back to a text that reads as the same profile.
TEST(ProfileText, RandomAndMutatedTextsReadOrFailCleanly) {
    std::mt19937 rng(8106);
    // Two readable profiles and one text of arrays nested 300 deep, which tries the reader's
    // handling of depth.
    const std::string seeds[] = {default_file, with(", \"keys\": {\"a\": \"b\"}, \"bot_fill_s\": null"),
                                 std::string(300, '[') + std::string(300, ']')};
    // Mostly characters that mean something in JSON. The last two are the halves of one UTF-8
    // letter, so picking one alone gives text that is not valid UTF-8.
    const std::string alphabet = "{}[]\",:0123456789.eE+-nultrfas \n\\/\xC3\xA9";
    int read = 0;
    for (int i = 0; i < 20000; ++i) {
        std::string text = seeds[i % 3];
        const int edits = 1 + static_cast<int>(rng() % 4);
        // The position is a remainder by the text's length, so the text must not be empty.
        for (int e = 0; e < edits && !text.empty(); ++e) {
            const std::size_t at = rng() % text.size();
            switch (rng() % 3) {
            case 0: text[at] = alphabet[rng() % alphabet.size()]; break;
            // Erasing stops at the end of the text, so a count that runs past it does no harm.
            case 1: text.erase(at, 1 + rng() % 8); break;
            default: text.insert(at, 1, alphabet[rng() % alphabet.size()]); break;
            }
        }
        // Every tenth text is thrown away for 0 to 63 random bytes, which need not look like JSON
        // at all.
        if (i % 10 == 0) {
            text.clear();
            for (std::size_t n = rng() % 64; n > 0; --n) text += static_cast<char>(rng() % 256);
        }
        auto got = client::profile::from_json(text);
        if (!got) {
            EXPECT_NE(got.error().find(" at line "), std::string::npos) << got.error();
            continue;
        }
        ++read;
        // Whatever was accepted must survive a write and a read, so the reader may not let in a
        // value that the writer cannot express.
        auto again = client::profile::from_json(client::profile::to_json(*got));
        ASSERT_TRUE(again) << again.error();
        EXPECT_EQ(*again, *got);
    }
    EXPECT_GT(read, 100);  // the mutations reach past the first fault
}

TEST(ProfileDir, FromTheEnvironment) {
    using Vars = std::map<std::string, std::string>;
    // APPDATA goes first, then XDG_CONFIG_HOME if it is an absolute path, then .config under HOME.
    // An empty APPDATA or HOME counts as unset, and when nothing fits there is no folder rather
    // than a guess at the current one.
    const std::vector<std::pair<Vars, std::optional<fs::path>>> cases{
        {{}, std::nullopt},
        {{{"APPDATA", "/a"}, {"XDG_CONFIG_HOME", "/x"}, {"HOME", "/h"}}, fs::path("/a/Varnholt")},
        {{{"XDG_CONFIG_HOME", "/x"}, {"HOME", "/h"}}, fs::path("/x/Varnholt")},
        {{{"XDG_CONFIG_HOME", "relative"}, {"HOME", "/h"}}, fs::path("/h/.config/Varnholt")},
        {{{"XDG_CONFIG_HOME", "relative"}}, std::nullopt},
        {{{"HOME", "/h"}}, fs::path("/h/.config/Varnholt")},
        {{{"APPDATA", ""}, {"HOME", "/h"}}, fs::path("/h/.config/Varnholt")},
        {{{"HOME", ""}}, std::nullopt},
    };
    for (const auto& [vars, want] : cases) {
        // The lookup is handed in as a function, so the test leaves the real environment alone. It
        // returns an empty variable as an empty string, which means that passing over it is up to
        // default_dir.
        auto env = [&vars](std::string_view name) -> std::optional<std::string> {
            auto it = vars.find(std::string(name));
            if (it == vars.end()) return std::nullopt;
            return it->second;
        };
        EXPECT_EQ(client::profile::default_dir(env), want) << vars.size();
    }
}

TEST_F(ProfileFiles, NoFolderReadsNothingAndSavesNothing) {
    logging::Capture log;
    // Having no folder is a normal state: load gives the defaults, save does nothing, and neither
    // logs a line.
    EXPECT_EQ(client::profile::load(std::nullopt), Profile{});
    client::profile::save(std::nullopt, Profile{});
    EXPECT_TRUE(log.records().empty());
}

TEST_F(ProfileFiles, MissingOrUnreadableFilesGiveTheDefaultsSilently) {
    logging::Capture log;
    EXPECT_EQ(client::profile::load(dir), Profile{});      // no file
    // The name exists but cannot be read as a file.
    fs::create_directory(file());                          // a folder in its place
    EXPECT_EQ(client::profile::load(dir), Profile{});
    // The folder has to go before a file can take its name.
    fs::remove(file());
    // The byte 0xFF never occurs in UTF-8. Such a file is passed over silently, whereas readable
    // text that does not parse gives a warning.
    put(file(), "{\"volume\": \"\xFF\"}");                  // not UTF-8
    EXPECT_EQ(client::profile::load(dir), Profile{});
    EXPECT_TRUE(log.records().empty());
}

TEST_F(ProfileFiles, AnUnparsableFileWarnsWithItsPlace) {
    put(file(), "{\n  \"resolution\": [800, 600]\n}");
    logging::Capture log;
    EXPECT_EQ(client::profile::load(dir), Profile{});
    auto warnings = log.at(logging::Level::warn, "client::profile");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].message, "ignoring an unreadable profile: missing field `volume` at line 3 column 1");
    EXPECT_EQ(warnings[0].field("path"), file().string());
}

TEST_F(ProfileFiles, SaveThenLoadAndUnknownKeysAreGoneAfterTheNextSave) {
    // "z" stands before "a" here, so finding "a" first after the save shows that the keys were
    // sorted. The unknown "shiny" is skipped on reading and so has nothing to be written from.
    put(file(), with(", \"keys\": {\"z\": \"1\", \"a\": \"2\"}, \"shiny\": true"));
    Profile p = client::profile::load(dir);
    EXPECT_EQ(p.keys.size(), 2u);
    // Two levels that do not exist yet; the save has to make both.
    const fs::path nested = dir / "deeper" / "still";
    client::profile::save(nested, p);
    client::profile::save(dir, p);
    EXPECT_EQ(slurp(file()), client::profile::to_json(p));
    EXPECT_EQ(slurp(file()).find("shiny"), std::string::npos);
    EXPECT_LT(slurp(file()).find("\"a\": \"2\""), slurp(file()).find("\"z\": \"1\""));
    EXPECT_EQ(client::profile::load(nested), p);
    EXPECT_EQ(names(), (std::vector<std::string>{"deeper", "profile.json"}));  // no backup of a good file
}

TEST_F(ProfileFiles, AnUnparsableFileIsKeptOnceBeforeItIsReplaced) {
    // The doubled comma spoils a file that otherwise has both required fields and a player id
    // worth keeping.
    const std::string typo = "{\"player\": \"id-42\", \"volume\": 0.5,, \"resolution\": [1, 2]}";
    put(file(), typo);
    Profile p = client::profile::load(dir);
    client::profile::save(dir, p);
    EXPECT_EQ(slurp(dir / "profile.json.bad"), typo);
    // The load gave the defaults, so the save writes those; the player id now survives only in the
    // ".bad" copy.
    EXPECT_EQ(slurp(file()), default_file);
    p.volume = 0.2f;
    client::profile::save(dir, p);  // the file is good now: the copy stays as it was
    EXPECT_EQ(slurp(dir / "profile.json.bad"), typo);
    EXPECT_EQ(names(), (std::vector<std::string>{"profile.json", "profile.json.bad"}));
}

TEST_F(ProfileFiles, AnOversizeOrNonTextFileIsKeptWholeBeforeItIsReplaced) {
    // The first body is not UTF-8. The second is 19 bytes of JSON and 1,048,576 spaces, just over
    // a mebibyte, and the copy must hold all of it, not only as much as a reader would take in.
    const std::string cases[] = {
        "{\"player\": \"id-42\", \"name\": \"\xFF\xFE\"}",
        "{\"player\": \"id-42\"}" + std::string(std::size_t(1) << 20, ' '),
    };
    for (const std::string& body : cases) {
        // Clears the copy of the round before, so that the one checked below was made in this
        // round. In the first round there is none, and removing a missing file is not an error.
        fs::remove(dir / "profile.json.bad");
        put(file(), body);
        // The load gives no sign that the file was bad, yet the save still has to keep it before
        // writing over it.
        client::profile::save(dir, client::profile::load(dir));
        EXPECT_EQ(slurp(dir / "profile.json.bad"), body) << body.size() << " bytes";
        EXPECT_EQ(slurp(file()), default_file);
        EXPECT_EQ(names(), (std::vector<std::string>{"profile.json", "profile.json.bad"}));
    }
}

// Runs `save` as an ordinary user, since the superuser may write anywhere:
// in a child process when the tests run as root.
void save_as_user(const fs::path& dir, const Profile& p) {
    // An ordinary user is already bound by the permission bits, so the save can run right here.
    if (::geteuid() != 0) {
        client::profile::save(dir, p);
        return;
    }
    // Giving up root cannot be undone, so it happens in a child process and the other tests keep
    // their rights. The group goes first, because after setuid the process may no longer change
    // it. Exit code 3 means the switch failed, so that the test does not pass without having tried
    // the save.
    EXPECT_EXIT(
        {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) std::_Exit(3);
            logging::Capture quiet;
            client::profile::save(dir, p);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(ProfileFiles, AFailedSaveLeavesTheEarlierFileAndNoTemporary) {
    const std::string earlier = with(", \"player\": \"keep-me\"");
    put(file(), earlier);
    Profile changed = client::profile::load(dir);
    // Makes the new profile differ from the file, so an overwrite would show.
    changed.volume = 0.9f;

    // A folder nobody may write in.
    fs::permissions(file(), fs::perms::all);
    // No entry can be added to the folder, though the file itself is open to everyone. Writing
    // straight into the file would therefore work and change it; the test holds the save to going
    // through a new file.
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                             fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    save_as_user(dir, changed);
    EXPECT_EQ(slurp(file()), earlier);
    EXPECT_EQ(names(), std::vector<std::string>{"profile.json"});

    // A folder where the new file can be made but not renamed over the old
    // one: sticky, and the old file is someone else's.
    if (::geteuid() != 0) GTEST_SKIP() << "needs a second user to own the earlier file";
    // In a sticky folder anyone may create a file, but only the owner of the file or of the
    // folder, or root, may replace it. The save thus gets as far as the rename, fails there, and
    // has to delete its temporary.
    fs::permissions(dir, fs::perms::all | fs::perms::sticky_bit);
    save_as_user(dir, changed);
    EXPECT_EQ(slurp(file()), earlier);
    EXPECT_EQ(names(), std::vector<std::string>{"profile.json"});
}

TEST_F(ProfileFiles, AFolderThatCannotBeMadeIsAWarning) {
    // A plain file stands where a parent folder is needed, so creating "sub" fails even for root.
    put(dir / "plain", "x");
    logging::Capture log;
    client::profile::save(dir / "plain" / "sub", Profile{});
    auto warnings = log.at(logging::Level::warn, "client::profile");
    ASSERT_EQ(warnings.size(), 1u);
    // Only the start is compared, as the reason after it depends on the failure.
    EXPECT_EQ(warnings[0].message.rfind("could not save the profile: ", 0), 0u);
    // The warning names the folder that was asked for, not the parent that stood in the way.
    EXPECT_EQ(warnings[0].field("dir"), (dir / "plain" / "sub").string());
}

}  // namespace
