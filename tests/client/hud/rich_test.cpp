// Rich text: what a text splits into, how it groups (an icon stays with
// the word after it) and its plain form.
#include "client/hud/rich/rich.h"

#include <gtest/gtest.h>

namespace {

namespace rich = client::hud::rich;
using rich::Group;
using rich::Icon;
using rich::Piece;
using rich::Word;

// A null icon gives a group with no icon, while an empty string gives an icon with an empty name.
// The "{}" row needs that difference.
Group g(const char* icon, const char* word) {
    return Group{icon ? std::optional<std::string>(icon) : std::nullopt, word};
}

TEST(RichText, PiecesGroupsAndPlainForm) {
    // An icon waits for the word after it, and a second icon ends the wait: "{gold}{time} now"
    // gives gold with no word, then time with "now". A brace that never closes turns the rest of
    // the text into one word, spaces included.
    const struct {
        const char* text;
        std::vector<Piece> pieces;
        std::vector<Group> groups;
        // Not simply the words joined by spaces: "x{gold}y" gives "xy", as no space stood there,
        // and "costs 5 {gold" stops before the open brace, though the pieces keep "{gold" as a
        // word.
        const char* plain;
    } cases[] = {
        {"", {}, {}, ""},
        {"{gold}", {Icon{"gold"}}, {g("gold", "")}, ""},
        {"{gold}12 and {time}",
         {Icon{"gold"}, Word{"12"}, Word{"and"}, Icon{"time"}},
         {g("gold", "12"), g(nullptr, "and"), g("time", "")},
         "12 and"},
        {"{gold}{time} now", {Icon{"gold"}, Icon{"time"}, Word{"now"}}, {g("gold", ""), g("time", "now")}, "now"},
        {"costs 5 {gold", {Word{"costs"}, Word{"5"}, Word{"{gold"}}, {g(nullptr, "costs"), g(nullptr, "5"), g(nullptr, "{gold")}, "costs 5"},
        {"tail {un closed  here", {Word{"tail"}, Word{"{un closed  here"}}, {g(nullptr, "tail"), g(nullptr, "{un closed  here")}, "tail"},
        {"a}b", {Word{"a}b"}}, {g(nullptr, "a}b")}, "a}b"},
        {"x{gold}y", {Word{"x"}, Icon{"gold"}, Word{"y"}}, {g(nullptr, "x"), g("gold", "y")}, "xy"},
        {"{}", {Icon{""}}, {g("", "")}, ""},
        {"{a{b}", {Icon{"a{b"}}, {g("a{b", "")}, ""},
        {"{two words}go", {Icon{"two words"}, Word{"go"}}, {g("two words", "go")}, "go"},
        {"one  two\n\tthree\u00a0four\u3000five",
         {Word{"one"}, Word{"two"}, Word{"three"}, Word{"four"}, Word{"five"}},
         {g(nullptr, "one"), g(nullptr, "two"), g(nullptr, "three"), g(nullptr, "four"), g(nullptr, "five")},
         "one two three four five"},
        {"Deals {attack} 12  damage", {Word{"Deals"}, Icon{"attack"}, Word{"12"}, Word{"damage"}},
         {g(nullptr, "Deals"), g("attack", "12"), g(nullptr, "damage")}, "Deals 12 damage"},
        {"{hero}name {attack} rises", {Icon{"hero"}, Word{"name"}, Icon{"attack"}, Word{"rises"}},
         {g("hero", "name"), g("attack", "rises")}, "name rises"},
        {"caf\xc3\xa9 \xff{gold}", {Word{"caf\xc3\xa9"}, Word{"\xff"}, Icon{"gold"}}, {g(nullptr, "caf\xc3\xa9"), g(nullptr, "\xff"), g("gold", "")}, "caf\xc3\xa9 \xff"},
    };
    for (const auto& c : cases) {
        const auto ps = rich::pieces(c.text);
        EXPECT_EQ(ps, c.pieces) << c.text;
        EXPECT_EQ(rich::groups(ps), c.groups) << c.text;
        EXPECT_EQ(rich::plain(c.text), c.plain) << c.text;
    }
}

TEST(RichText, RandomBytesNeverBreakTheSplitter) {
    // A fixed seed, so a failing string turns up again on the next run.
    std::uint32_t seed = 12345;
    for (int n = 0; n < 2000; ++n) {
        std::string s;
        // Lengths run from 0 to 39; the first is 12345 % 40 = 25.
        const int len = static_cast<int>(seed % 40);
        for (int i = 0; i < len; ++i) {
            seed = seed * 1664525u + 1013904223u;
            // The high bytes form whole characters (c3 a9, e3 80 80) when they fall in order and
            // broken UTF-8 otherwise; ff is never valid.
            const char alphabet[] = {'{', '}', ' ', 'a', '\n', '\xc3', '\xa9', '\xe3', '\x80', '\x80', '\xff'};
            s += alphabet[(seed >> 16) % sizeof(alphabet)];
        }
        // One more step outside the inner loop. After a length of 0 the seed would otherwise stay
        // put and every later string would be empty too.
        seed = seed * 1664525u + 1013904223u;
        const auto ps = rich::pieces(s);
        const auto gs = rich::groups(ps);
        for (const auto& grp : gs) EXPECT_TRUE(grp.icon || !grp.word.empty()) << s;
        const std::string flat = rich::plain(s);
        // A closed brace pair becomes an icon and an unclosed one is cut off, so no '{' is left. A
        // lone '}' may stay, as in "a}b".
        EXPECT_EQ(flat.find('{'), std::string::npos) << s;
    }
}

TEST(RichText, InkIsHalfwayToWhiteOverEightTenths) {
    // Per sRGB channel, the tint is (c + 1) / 2 and the shade 0.8 c: 0.6 gives 0.8 and 0.48.
    const auto paint = rich::ink(ui::Color::srgb(0.6f, 0.2f, 1.0f));
    const auto tint = paint.tint.to_srgb();
    const auto shade = paint.shade.to_srgb();
    EXPECT_NEAR(tint[0], 0.8f, 1e-4);
    EXPECT_NEAR(tint[1], 0.6f, 1e-4);
    EXPECT_NEAR(tint[2], 1.0f, 1e-4);
    EXPECT_NEAR(shade[0], 0.48f, 1e-4);
    EXPECT_NEAR(shade[1], 0.16f, 1e-4);
    EXPECT_NEAR(shade[2], 0.8f, 1e-4);
    EXPECT_EQ(paint.tint.a, 1.0f);
    EXPECT_FALSE(paint.back);
    EXPECT_EQ(paint.glow, 0.0f);
}

}  // namespace
