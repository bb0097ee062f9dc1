/*
 * Checks that shown_name limits a name by characters rather than bytes, and that for pseudo-random
 * bytes, valid UTF-8 or not, the result is a prefix of the input.
 */
#include "client/view/names.h"

#include <gtest/gtest.h>

namespace {

TEST(ShownName, CutsToThirtyTwoCharactersAndKeepsSequencesWhole) {
    struct Case { std::string in, out; };
    const std::string e = "\xC3\xA9";  // one character, two bytes
    std::string many_e;
    for (int i = 0; i < 40; ++i) many_e += e;
    // Forty two-byte characters make 80 bytes, and the first 32 of them take 64.
    const Case cases[] = {
        {"", ""},
        {"Astrid", "Astrid"},
        {std::string(32, 'a'), std::string(32, 'a')},
        {std::string(33, 'a'), std::string(32, 'a')},
        {many_e, many_e.substr(0, 64)},
        {"<b>x</b>", "<b>x</b>"},  // markup stays plain text
    };
    for (const auto& c : cases) EXPECT_EQ(client::view::shown_name(c.in), c.out) << c.in;
}

TEST(ShownName, ArbitraryBytesNeverGrowOrCrash) {
    std::uint32_t seed = 7;
    for (int n = 0; n < 500; ++n) {
        std::string s;
        const int len = static_cast<int>(seed % 120);
        for (int i = 0; i < len; ++i) {
            seed = seed * 1664525u + 1013904223u;
            s.push_back(static_cast<char>(seed >> 24));
        }
        const std::string out = client::view::shown_name(s);
        EXPECT_LE(out.size(), s.size());
        EXPECT_EQ(s.compare(0, out.size(), out), 0);
        // This extra step matters when the length is 0: the inner loop then leaves the seed alone,
        // and each later round would be empty too.
        seed = seed * 1664525u + 1013904223u;
    }
}

}  // namespace
