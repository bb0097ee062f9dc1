/*
 * Tests the rules for player names and player ids. clean_name returns the name with white space
 * cut from both ends, or nothing if the rest is empty, longer than 24 characters, not valid UTF-8
 * or holds a control or invisible character. is_player_id gives a plain yes or no and does no
 * trimming.
 */
#include "protocol/lobby/names.h"

#include <gtest/gtest.h>

namespace protocol::lobby {
namespace {

// Repeats the bytes of s, so a multi-byte character given as s is repeated whole.
std::string times(std::string_view s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

TEST(CleanName, Table) {
    struct Case {
        std::string in;
        std::optional<std::string> want;
    };
    // The limit applies after trimming and counts code points: 24 four-byte characters are 96
    // bytes and pass. White space that is trimmed at an end may still be refused inside, as the
    // tab in "A\tB" is, while inner spaces stay as typed. Some literals are split because A and B
    // are hex digits and would otherwise become part of the escape before them.
    const Case cases[] = {
        {"Ada", "Ada"},
        {"  Ada Lovelace  ", "Ada Lovelace"},
        {"Ada  Love", "Ada  Love"},
        {"\xC2\xA0" "Ada\xC2\xA0", "Ada"},                 // no-break space at both ends
        {"\xE3\x80\x80" "Ada\xE2\x80\xA8", "Ada"},         // ideographic space, line separator
        {"\n\r\x0B\x0C Ada \xC2\x85", "Ada"},
        {"A\xC2\xA0" "B", "A\xC2\xA0" "B"},               // a no-break space inside stays
        {times("a", 24), times("a", 24)},
        {times("a", 25), std::nullopt},
        {times("\xC3\xA9", 24), times("\xC3\xA9", 24)},    // 48 bytes, 24 characters
        {times("\xC3\xA9", 25), std::nullopt},
        {times("\xF0\x9F\x90\x89", 24), times("\xF0\x9F\x90\x89", 24)},
        {times("\xF0\x9F\x90\x89", 25), std::nullopt},
        {"  " + times("a", 24) + "  ", times("a", 24)},
        {"", std::nullopt},
        {"   \t ", std::nullopt},
        {"\xE2\x80\x80", std::nullopt},                    // en quad only
        {"A\xE2\x80\x8B" "B", std::nullopt},              // zero width space
        {"A\xC2\xAD" "B", std::nullopt},                  // soft hyphen
        {"\xEF\xBB\xBF" "Ada", std::nullopt},             // byte order mark
        {"A\xEF\xB8\x8F", std::nullopt},                  // variation selector 16
        {"A\tB", std::nullopt},
        {"A\x7F", std::nullopt},
        {"A\xC2\x9F", std::nullopt},
        {"A\xE2\x80\xAE" "B", std::nullopt},              // right-to-left override
        {"A\xE2\x81\xA0" "B", std::nullopt},              // word joiner
        {"A\xFF", std::nullopt},                          // not UTF-8
        {"A\xC0\x81", std::nullopt},                      // overlong
        {"A\xED\xA0\x80", std::nullopt},                  // surrogate
    };
    for (const auto& c : cases) EXPECT_EQ(clean_name(c.in), c.want) << c.in;
}

TEST(IsPlayerId, Table) {
    const std::string id = "0123456789abcdef0123456789abcdef";
    struct Case {
        std::string in;
        bool want;
    };
    // An id is exactly 32 characters from 0-9 and a-f, and capitals are refused. The row with 30
    // characters plus a two-byte letter is also 32 bytes long, so length alone cannot decide it.
    const Case cases[] = {
        {id, true},
        {"ffffffffffffffffffffffffffffffff", true},
        {"0123456789ABCDEF0123456789ABCDEF", false},
        {id.substr(0, 31), false},
        {id + "0", false},
        {id.substr(0, 31) + "g", false},
        {id.substr(0, 31) + " ", false},
        {id.substr(0, 30) + "\xC3\xA9", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(is_player_id(c.in), c.want) << c.in;
}

}  // namespace
}  // namespace protocol::lobby
