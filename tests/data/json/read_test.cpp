// Typed reading of parsed JSON with the shared error texts: integers from
// their digits, floats within or past their range, records as objects or
// arrays, maps, variants, and strings written and read back.
#include "data/json/read.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <string>

#include "data/json/write.h"

namespace data::json {
namespace {

// Parses a text the test expects to be good. A failure is recorded and a default Value returned,
// so the caller can go on without reading an empty result.
Value parsed(std::string_view text) {
    auto v = parse(text);
    EXPECT_TRUE(v) << text << ": " << (v ? "" : v.error().message());
    return v ? *v : Value{};
}

// The spelling decides, not the numeric value: 1.0 and 1e2 are whole numbers but count as floating
// point, and -0 is refused for its sign although it equals zero. The two 20-digit rows are the
// largest u64 and the number just above it.
TEST(JsonRead, UnsignedIntegersAreReadFromTheirDigits) {
    struct Case {
        std::string_view text;
        std::optional<std::uint64_t> want;  // none: the error
        std::string_view error = {};
    };
    const Case cases[] = {
        {"0", 0},
        {"9007199254740993", 9007199254740993ull},  // 2^53 + 1: no double holds it
        {"18446744073709551615", 18446744073709551615ull},
        {"18446744073709551616", std::nullopt, "invalid value: integer `18446744073709551616`, expected u64"},
        {"-1", std::nullopt, "invalid value: integer `-1`, expected u64"},
        {"-0", std::nullopt, "invalid value: integer `-0`, expected u64"},
        {"1.0", std::nullopt, "invalid type: floating point `1.0`, expected u64"},
        {"1e2", std::nullopt, "invalid type: floating point `1e2`, expected u64"},
        {"\"1\"", std::nullopt, "invalid type: string \"1\", expected u64"},
        {"null", std::nullopt, "invalid type: null, expected u64"},
    };
    for (const Case& c : cases) {
        auto got = as_u64(parsed(c.text));
        if (c.want) {
            ASSERT_TRUE(got) << c.text << ": " << got.error().message();
            EXPECT_EQ(*got, *c.want) << c.text;
        } else {
            ASSERT_FALSE(got) << c.text;
            // Each text begins with its value, so the position is the same for all rows and can be
            // added here.
            EXPECT_EQ(got.error().message(), std::string(c.error) + " at line 1 column 1") << c.text;
        }
    }
    // The narrower readers have their own upper bounds: 4294967295 is the last u32 and 255 the
    // last u8, and one more is refused.
    EXPECT_EQ(as_u32(parsed("4294967296")).error().message(),
              "invalid value: integer `4294967296`, expected u32 at line 1 column 1");
    EXPECT_EQ(*as_u32(parsed("4294967295")), 4294967295u);
    EXPECT_EQ(*as_u8(parsed("255")), 255);
    EXPECT_FALSE(as_u8(parsed("256")));
}

// Two readers differ only past the range of a float: as_f32 gives an infinity with the right sign,
// as_finite_f32 an error. A number too small for a float is no fault in either and becomes zero.
TEST(JsonRead, FloatsWithinAndPastTheirRange) {
    struct Case {
        std::string_view text;
        float saturated;           // as_f32
        std::optional<float> finite;  // as_finite_f32; none: an error
    };
    constexpr float inf = std::numeric_limits<float>::infinity();
    // The last rows overflow in two ways: 1e39 fits a double but not a float, whose largest value
    // is about 3.4e38, while -1e400 is beyond a double as well.
    const Case cases[] = {
        {"30", 30.0f, 30.0f},
        {"0.1", 0.1f, 0.1f},
        {"0.7", 0.7f, 0.7f},
        {"-2.5e1", -25.0f, -25.0f},
        {"3.4028235e+38", std::numeric_limits<float>::max(), std::numeric_limits<float>::max()},
        {"1e-45", std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::denorm_min()},
        {"1e-400", 0.0f, 0.0f},
        {"0.0000", 0.0f, 0.0f},
        {"123456789012345678901234567890", 1.2345679e29f, 1.2345679e29f},
        {"1e39", inf, std::nullopt},
        {"-1e400", -inf, std::nullopt},
    };
    for (const Case& c : cases) {
        const Value v = parsed(c.text);
        auto f = as_f32(v);
        ASSERT_TRUE(f) << c.text;
        // The comparison is exact, so 0.1 must come out as the very float the compiler makes of
        // 0.1f.
        EXPECT_EQ(*f, c.saturated) << c.text;
        auto g = as_finite_f32(v);
        if (c.finite) {
            ASSERT_TRUE(g) << c.text;
            EXPECT_EQ(*g, *c.finite) << c.text;
        } else {
            ASSERT_FALSE(g) << c.text;
            // The message quotes the number as it was written, since the converted value would be
            // only an infinity.
            EXPECT_EQ(g.error().message(),
                      "invalid value: floating point `" + std::string(c.text) + "`, expected f32 at line 1 column 1");
        }
    }
    // A whole number is accepted where a double is wanted.
    EXPECT_EQ(*as_f64(parsed("-3")), -3.0);
    EXPECT_EQ(*as_f64(parsed("1e-400")), 0.0);
    // Too large for a double is an error, while the too small 1e-400 above reads as zero. The two
    // leading spaces place the number at column 3.
    EXPECT_EQ(as_f64(parsed("  1e400")).error().message(), "number out of range at line 1 column 3");
    EXPECT_EQ(as_f64(parsed("\"1\"")).error().message(), "invalid type: string \"1\", expected a number at line 1 column 1");
}

TEST(JsonRead, VariantsListTheNamesTheyExpect) {
    constexpr std::array<std::string_view, 3> three{"Low", "Medium", "High"};
    constexpr std::array<std::string_view, 2> two{"always", "selected"};
    constexpr std::array<std::string_view, 1> one{"only"};
    const Value v = parsed("\n \"high\"");
    // The function only words the error from the value and the names passed in. The four calls
    // cover its forms: a list after "one of" for three names, "or" between two, a single name, and
    // "nothing" for none.
    EXPECT_EQ(unknown_variant(v, three).message(),
              "unknown variant `high`, expected one of `Low`, `Medium`, `High` at line 2 column 2");
    EXPECT_EQ(unknown_variant(v, two).message(), "unknown variant `high`, expected `always` or `selected` at line 2 column 2");
    EXPECT_EQ(unknown_variant(v, one).message(), "unknown variant `high`, expected `only` at line 2 column 2");
    EXPECT_EQ(unknown_variant(v, {}).message(), "unknown variant `high`, expected nothing at line 2 column 2");
}

TEST(JsonRead, RecordsAsObjectsOrArrays) {
    // The flag marks a required key, so only a must be present. The order matters as well: an
    // array's elements are matched to the keys by position.
    static constexpr std::array<Key, 3> keys{{{"a", true}, {"b", false}, {"c", false}}};
    struct Case {
        std::string_view text;
        bool arrays;
        std::string_view want;  // the keys read, as "a=1 b=2"; or the error
    };
    // In objects, keys are handed over in the order of the text, and unknown ones are skipped even
    // when repeated. An array may end early once the required keys are filled. A missing field is
    // reported at the closing brace, column 7 of {"b":2}, and a duplicate at its second key. In
    // the last row the bad element at column 4 is reported rather than the excess length.
    const Case cases[] = {
        {R"({"b":2,"a":1})", false, "b=2 a=1"},
        {R"({"a":1,"x":{"deep":[1,2]},"x":3})", false, "a=1"},
        {R"([1,2])", true, "a=1 b=2"},
        {R"([1])", true, "a=1"},
        {R"({"b":2})", false, "missing field `a` at line 1 column 7"},
        {R"({"a":1,"b":2,"a":3})", false, "duplicate field `a` at line 1 column 14"},
        {R"({"a":"x"})", false, "invalid type: string \"x\", expected u32 at line 1 column 6"},
        {R"([1,2])", false, "invalid type: array, expected struct R at line 1 column 1"},
        {R"(7)", true, "invalid type: integer `7`, expected struct R at line 1 column 1"},
        {R"([])", true, "invalid length 0, expected struct R with 3 elements at line 1 column 2"},
        {R"([1,2,3,4])", true, "invalid length 4, expected fewer elements in array at line 1 column 9"},
        {R"([1,"x",3,4])", true, "invalid type: string \"x\", expected u32 at line 1 column 4"},
    };
    for (const Case& c : cases) {
        std::string read;
        // The callback receives the index into keys and the value. A fault it returns ends up as
        // the error of read_record; otherwise the key is noted, so the string records which fields
        // arrived and in what order.
        auto e = read_record(parsed(c.text), keys, "struct R", c.arrays, [&](std::size_t f, const Value& v) {
            std::uint32_t n = 0;
            auto fault = assign(n, as_u32(v));
            if (!fault) read += (read.empty() ? "" : " ") + std::string(keys[f].name) + "=" + std::to_string(n);
            return fault;
        });
        // One column serves both outcomes: the error's message if there is one, otherwise the list
        // of fields read.
        EXPECT_EQ(e ? e->message() : read, c.want) << c.text;
    }
}

TEST(JsonRead, MapsKeepTheLastOfTwoEqualKeys) {
    // The second b replaces the first, whereas a record refuses a known key given twice.
    auto m = as_map(parsed(R"({"b":"B","a":"A","b":"C"})"), as_string);
    ASSERT_TRUE(m);
    EXPECT_EQ(*m, (std::map<std::string, std::string>{{"a", "A"}, {"b", "C"}}));
    EXPECT_EQ(as_map(parsed("[]"), as_string).error().message(), "invalid type: array, expected a map at line 1 column 1");
    // A fault in an entry carries the position of the entry's value, here column 6, not that of
    // the map.
    EXPECT_EQ(as_map(parsed(R"({"a":1})"), as_string).error().message(),
              "invalid type: integer `1`, expected a string at line 1 column 6");
}

TEST(JsonWrite, StringsWriteAndReadBack) {
    // The sample of control characters has an explicit length because it ends in a zero byte,
    // which would otherwise be lost.
    const std::string samples[] = {"", "plain", "quote \" and \\ back", "\n\r\t\b\f", std::string("\x01\x1f\0", 3),
                                   "\xC3\xA9\xE2\x9C\x93 /"};
    for (const std::string& s : samples) {
        std::string text;
        // The output includes the surrounding quotes, so it is a complete JSON text that parse
        // accepts by itself.
        append_string(text, s);
        auto back = parse(text);
        ASSERT_TRUE(back) << text;
        EXPECT_EQ(*as_string(*back), s);
    }
    std::string text;
    append_string(text, std::string("\x01", 1));
    EXPECT_EQ(text, "\"\\u0001\"");
    // Bytes that are not UTF-8 are written as U+FFFD, so the text reads back.
    text.clear();
    // The literal is split because b is a hex digit and would otherwise be taken as part of the
    // \xFF escape. The text was cleared first since append_string adds to what is already there.
    append_string(text, "a\xFF" "b");
    // The single bad byte becomes the three UTF-8 bytes EF BF BD, and the letters on either side
    // are kept.
    EXPECT_EQ(text, "\"a\xEF\xBF\xBD" "b\"");
    EXPECT_TRUE(parse(text));
}

}  // namespace
}  // namespace data::json
