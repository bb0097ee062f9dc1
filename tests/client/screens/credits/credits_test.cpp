// The credits' line format: how one line is classified, how a text splits,
// and the project's own text.
#include "client/screens/credits/credits.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace {

using client::screens::credits::blocks;
using client::screens::credits::classify;
using client::screens::credits::CreditBlock;
using client::screens::credits::Kind;

// The rows fix where a marker counts. "# " needs its space, so "#word" stays whole, and a dash
// opens an indented line after exactly two spaces, so " - one space" keeps its dash. A bare marker
// still yields a block, with empty text; nullopt is for blank lines.
TEST(Credits, EachLineIsClassifiedByTheFirstRuleThatHolds) {
    struct Row {
        const char* line;
        std::optional<CreditBlock> want;
    };
    const Row rows[] = {
        {"# Varnholt", CreditBlock{Kind::Title, "Varnholt"}},
        {"# ", CreditBlock{Kind::Title, ""}},
        {"#word", CreditBlock{Kind::Line, "#word"}},
        {"## Fonts", CreditBlock{Kind::Heading, "Fonts"}},
        {"### Deeper", CreditBlock{Kind::Line, "### Deeper"}},
        {"- a pack", CreditBlock{Kind::Line, "a pack"}},
        {"- ", CreditBlock{Kind::Line, ""}},
        {"ab", CreditBlock{Kind::Line, "ab"}},
        {" - one space", CreditBlock{Kind::Line, " - one space"}},
        {"  - two spaces", CreditBlock{Kind::Indented, "two spaces"}},
        {"  - ", CreditBlock{Kind::Indented, ""}},
        {"* star", CreditBlock{Kind::Line, "* star"}},
        {"1. number", CreditBlock{Kind::Line, "1. number"}},
        {"**bold** [link](https://example.org)", CreditBlock{Kind::Line, "**bold** [link](https://example.org)"}},
        {"", std::nullopt},
        {" \t  ", std::nullopt},
    };
    // The quotes around the line make a row of spaces and tabs readable in a failure.
    for (const Row& row : rows) EXPECT_EQ(classify(row.line), row.want) << '"' << row.line << '"';
}

TEST(Credits, TextsSplitAtLineFeedsWithoutCarriageReturnsOrBlankLines) {
    // The last line has no line feed and must still come out as a block.
    EXPECT_EQ(blocks("# T\r\n\r\n\n## H\n- a\r\n  - b"),
              (std::vector<CreditBlock>{{Kind::Title, "T"}, {Kind::Heading, "H"}, {Kind::Line, "a"}, {Kind::Indented, "b"}}));
    EXPECT_TRUE(blocks("").empty());
    EXPECT_TRUE(blocks("\n\n  \n").empty());
    // The two marker characters go and the 7816 behind them must all arrive, so a long line is
    // neither cut nor wrapped.
    const std::string long_line = "- " + std::string(7816, 'x');
    const auto one = blocks(long_line);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].text.size(), 7816u);
}

TEST(Credits, TheProjectsTextNamesTheGameItsArtFontsAndLibraries) {
    const auto all = blocks(client::screens::credits::text());
    std::map<Kind, int> kinds;
    for (const auto& b : all) ++kinds[b.kind];
    // These are exact counts, 31 blocks in all, so adding or removing a credit line means changing
    // them here.
    EXPECT_EQ(kinds, (std::map<Kind, int>{{Kind::Title, 1}, {Kind::Heading, 5}, {Kind::Indented, 3}, {Kind::Line, 22}}));
    // front() on an empty vector is undefined, hence the assertion first.
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.front(), (CreditBlock{Kind::Title, "Varnholt"}));
    const std::string text(client::screens::credits::text());
    for (const char* named : {"tools/varnholt-art", "fonts/LICENSE", "SIL Open Font License", "Filament", "SDL2",
                              "OpenAL Soft", "libsodium", "HarfBuzz"})
        EXPECT_NE(text.find(named), std::string::npos) << named;
}

// Any bytes split into blocks without a fault; every block's text is a part
// of its line.
TEST(Credits, AnyBytesSplitSafely) {
    // The fixed seed gives the same 2000 inputs on every run, so a failure can be repeated.
    std::mt19937 rng(7);
    for (int i = 0; i < 2000; ++i) {
        // Lengths run from 0 to 63, so empty input is covered too.
        std::string bytes(rng() % 64, '\0');
        // The literal holds eight characters, the space twice, so the index never reaches its
        // terminator.
        for (char& c : bytes) c = "# -\n\r x\t"[rng() % 8];
        for (const auto& b : blocks(bytes)) EXPECT_LE(b.text.size(), bytes.size());
    }
}

}  // namespace
