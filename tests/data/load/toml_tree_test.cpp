// Characters the TOML grammar does not allow where they stand are refused
// with their place before the TOML reader sees the text.
#include "data/load/toml_tree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/load.h"
#include "load/folder_helpers.h"

using namespace data;
using namespace std::string_literals;

// Lines and columns both count from 1, so in `a = 1 \xC3\xA9` six characters come before the stray
// one and it is reported at column 7. Lines are also counted inside a multi-line string, as the
// U+001B row shows.
TEST(TomlTree, RefusesStrayCharactersWithTheirPlace) {
    const std::string past_ascii = "characters past ASCII are allowed only in strings and comments";
    struct Case {
        // The NUL row needs the `s` suffix: a plain literal would be cut at the zero byte when
        // turned into a std::string. The UTF-8 row expects a message without a place.
        std::string text;
        std::string error;
    } cases[] = {
        {"\xC3\xA9 = 1\n", past_ascii + " at line 1 column 1"},
        {"a = 1 \xC3\xA9\n", past_ascii + " at line 1 column 7"},
        {"\xD2\x92", past_ascii + " at line 1 column 1"},
        {"[t]\nkl\xC3\xBC\xC3\x9F = 1\n", past_ascii + " at line 2 column 3"},
        {"a = [1, 2]\n\xE2\x80\x83" "b = 2\n", past_ascii + " at line 2 column 1"},
        {"[\0"s, "control character U+0000 is not allowed at line 1 column 2"},
        {"a = \"x\x01y\"\n", "control character U+0001 is not allowed at line 1 column 7"},
        {"a = '''\n\x1B'''\n", "control character U+001B is not allowed at line 2 column 1"},
        {"a = 1 # x\x7F\n", "control character U+007F is not allowed at line 1 column 10"},
        {"a = 1\x0C\n", "control character U+000C is not allowed at line 1 column 6"},
        {"a = \"\xC0\xAF\"\n", "not valid UTF-8 text"},
    };
    for (const auto& c : cases) {
        auto doc = load::toml_tree::parse(c.text);
        ASSERT_FALSE(doc) << c.text;
        EXPECT_EQ(doc.error(), c.error) << c.text;
    }
}

// An escape as the last byte of the text, in an unterminated string of
// either kind, once read past the end.
TEST(TomlTree, AnEscapeAtTheVeryEndIsAnError) {
    // In each text the final `\\` is one backslash with nothing after it to escape. Only the
    // failure is checked, not its wording.
    for (const char* text : {"a = \"\"\"x\\", "a = \"x\\", "\"\"\"\"arnholt def#0e= wa'_p = 1.0b\\"}) {
        auto doc = load::toml_tree::parse(text);
        EXPECT_FALSE(doc) << text;
    }
}

TEST(TomlTree, AccentedTextInStringsKeysAndCommentsStillLoads) {
    const std::string text =
        "# Caf\xC3\xA9 de la for\xC3\xAAt\t(tab)\r\n"
        "\"cl\xC3\xA9\" = \"\xC3\xA9t\xC3\xA9\"  # \xE2\x9C\x93\r\n"
        "lit = '\xC3\xA0 la'\n"
        "multi = \"\"\"\n\xC3\xA9\tt\xC3\xA9\r\n\"\"\"\n"
        "[\"t\xC3\xA2\\u00E9che\"]\n"
        "k = \"\\\"\xC3\xA9\\\"\"\n";
    auto doc = load::toml_tree::parse(text);
    ASSERT_TRUE(doc) << doc.error();
    EXPECT_EQ(doc->find("cl\xC3\xA9")->as_text(), "\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(doc->find("lit")->as_text(), "\xC3\xA0 la");
    // The newline right after the opening quotes is dropped and the later CRLF becomes a single
    // LF, while the tab stays.
    EXPECT_EQ(doc->find("multi")->as_text(), "\xC3\xA9\tt\xC3\xA9\n");
    EXPECT_EQ(doc->find("t\xC3\xA2\xC3\xA9" "che")->find("k")->as_text(), "\"\xC3\xA9\"");
}

TEST(TomlTree, AStrayCharacterInAFileIsATomlError) {
    testing_support::TempFolder folder;
    auto file = folder.write("o.toml", "[rules]\na = 1 \xC3\xA9\n");
    auto doc = load::parse_toml(file);
    ASSERT_FALSE(doc);
    // Reading from a file yields the parser's own message and place, paired with the file's path.
    EXPECT_EQ(doc.error(), error::DataError(error::Toml{
                               file, "characters past ASCII are allowed only in strings and comments at line 2 "
                                     "column 7"}));
}
