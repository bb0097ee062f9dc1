/*
 * Pins the text of issues and the edge cases of the float checks, since a changed word or digit
 * would show up in every finding built from them. A check hands back an optional Issue, empty when
 * the value passes; push drops the empty ones and append adds a whole list, so a caller can string
 * checks together and keep their order.
 */
#include "data/validate/issue.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

#include "validate_helpers.h"

namespace data::validate {
namespace {

constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

TEST(CheckIssue, TextFormIsPathColonBlankMessage) {
    const Issue gap{"levels", "level numbers must run 1, 2, 3 and so on without gaps"};
    EXPECT_EQ(to_string(gap), "levels: level numbers must run 1, 2, 3 and so on without gaps");
}

TEST(CheckIssue, RequireKeepsPathAndMessageOnlyWhenFailing) {
    EXPECT_EQ(require(true, "a.b", "never"), std::nullopt);
    const std::string path = "rules.match.players";
    EXPECT_EQ(require(false, path, "needs at least 2 players"),
              (Issue{"rules.match.players", "needs at least 2 players"}));
}

struct PredicateCase {
    float value;
    std::optional<std::string> positive;      // message, none when it passes
    std::optional<std::string> non_negative;  // message, none when it passes
};

TEST(CheckIssue, PositiveAndNonNegative) {
    const std::string above = "must be a finite number above 0, is ";
    const std::string not_neg = "must be a finite number, not negative, is ";
    const PredicateCase cases[] = {
        {1.0f, std::nullopt, std::nullopt},
        {2.5f, std::nullopt, std::nullopt},
        {1e-30f, std::nullopt, std::nullopt},
        {0.0f, above + "0", std::nullopt},
        {-0.0f, above + "-0", std::nullopt},
        {-1.0f, above + "-1", not_neg + "-1"},
        {-0.25f, above + "-0.25", not_neg + "-0.25"},
        {inf, above + "inf", not_neg + "inf"},
        {-inf, above + "-inf", not_neg + "-inf"},
        {nan, above + "NaN", not_neg + "NaN"},
        {1e20f, std::nullopt, std::nullopt},
    };
    for (const PredicateCase& c : cases) {
        // Names the value in a failure, as all rows share the path x.y.
        SCOPED_TRACE(c.value);
        // Turns the expected message into the optional Issue that both checks return. Zero is
        // where they part: 0.0 and -0.0 fail positive but pass non_negative, as -0.0 is not less
        // than 0. NaN and both infinities fail both.
        auto expect = [](const std::optional<std::string>& msg) -> std::optional<Issue> {
            if (!msg) return std::nullopt;
            return Issue{"x.y", *msg};
        };
        EXPECT_EQ(positive(c.value, "x.y"), expect(c.positive));
        EXPECT_EQ(non_negative(c.value, "x.y"), expect(c.non_negative));
    }
}

TEST(CheckIssue, NumbersInMessagesNeverUseExponents) {
    EXPECT_EQ(num(1e20f), "100000000000000000000");
    EXPECT_EQ(num(1e-5f), "0.00001");
    EXPECT_EQ(num(0.1f), "0.1");
    // range writes floats in another form than num: whole numbers keep a .0, and 1e-5 stays an
    // exponent where num gives 0.00001.
    EXPECT_EQ(range(0.0f, 5.5f), "[0.0, 5.5]");
    EXPECT_EQ(range({1e-5f, 1e16f}), "[1e-5, 1e16]");
    EXPECT_EQ(range({nan, -inf}), "[NaN, -inf]");
}

TEST(CheckIssue, PushKeepsOnlyPresentIssuesInOrder) {
    std::vector<Issue> out;
    // 1.0 passes, so nothing is stored and b becomes out[0].
    push(out, positive(1.0f, "a"));
    push(out, positive(0.0f, "b"));
    push(out, require(false, "c", "m"));
    append(out, {Issue{"d", "n"}});
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].path, "b");
    EXPECT_EQ(out[1], (Issue{"c", "m"}));
    EXPECT_EQ(out[2], (Issue{"d", "n"}));
}

}  // namespace
}  // namespace data::validate
