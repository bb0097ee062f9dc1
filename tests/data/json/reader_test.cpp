// The strict JSON reader's value readers: integers from their digits, floats
// within their range, variants by exact name.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <string>

#include "data/json/reader.h"

namespace {

using data::json::Reader;

// A row whose text is refused leaves value at 0 and gives only the beginning of the message,
// without the place, so a row needs no column numbers.
struct IntCase {
    const char* text;
    bool ok;
    std::uint64_t value;  // when ok; else the start of the error
    const char* error = "";
};

TEST(JsonReader, UnsignedIntegersAreReadFromTheirDigits) {
    const IntCase cases[] = {
        {"0", true, 0},
        {"-0", true, 0},
        {"9007199254740993", true, 9007199254740993ull},  // 2^53 + 1: no double holds it
        {"18446744073709551615", true, 18446744073709551615ull},
        {"18446744073709551616", false, 0, "invalid type: floating point `1.8446744073709552e+19`, expected u64"},
        {"-1", false, 0, "invalid value: integer `-1`, expected u64"},
        {"1.0", false, 0, "invalid type: floating point `1.0`, expected u64"},
        {"1e2", false, 0, "invalid type: floating point `100.0`, expected u64"},
        {"01", false, 0, "trailing characters"},
        {"\"1\"", false, 0, "invalid type: string \"1\", expected u64"},
        {"null", false, 0, "invalid type: null, expected u64"},
    };
    for (const IntCase& c : cases) {
        Reader r(c.text);
        std::uint64_t v = 0;
        // end() runs only after u64 succeeds and turns leftover text into a failure. For "01" the
        // number stops after the 0, and the 1 that remains gives "trailing characters".
        const bool ok = r.u64(v) && r.end();
        EXPECT_EQ(ok, c.ok) << c.text;
        // rfind with position 0 can match only at the very start, so a result of 0 means the
        // message begins with the row's text.
        if (ok) EXPECT_EQ(v, c.value) << c.text;
        else EXPECT_EQ(r.error().rfind(c.error, 0), 0u) << c.text << ": " << r.error();
    }
    // 4294967296 is 2^32, one more than a 32-bit unsigned integer holds. It would fit u64, so the
    // refusal comes from the narrower target.
    Reader wide("4294967296");
    std::uint32_t narrow = 0;
    EXPECT_FALSE(wide.u32(narrow));
    EXPECT_EQ(wide.error(), "invalid value: integer `4294967296`, expected u32 at line 1 column 1");
}

TEST(JsonReader, FloatsVariantsAndNulls) {
    float f = 0;
    EXPECT_TRUE(Reader("0.7").f32(f));
    EXPECT_EQ(f, 0.7f);
    EXPECT_TRUE(Reader("3").f32(f));
    EXPECT_EQ(f, 3.0f);
    EXPECT_TRUE(Reader("3.4028235e+38").f32(f));  // how the largest float is written
    EXPECT_EQ(f, std::numeric_limits<float>::max());
    EXPECT_TRUE(Reader("1e-45").f32(f));
    EXPECT_EQ(f, std::numeric_limits<float>::denorm_min());
    EXPECT_TRUE(Reader("1e-60").f32(f));  // too small to hold reads as zero
    EXPECT_EQ(f, 0.0f);
    // The two leading spaces show that the reported column is where the number starts, not where
    // the text starts.
    Reader big("  1e39");
    EXPECT_FALSE(big.f32(f));  // would read back as infinity
    EXPECT_EQ(big.error(), "invalid value: floating point `1e39`, expected f32 at line 1 column 3");
    // 1e400 is beyond even a double, so it gets the range error and not the one that names the
    // target type.
    Reader huge("1e400");
    double d = 0;
    EXPECT_FALSE(huge.f64(d));
    EXPECT_EQ(huge.error(), "number out of range at line 1 column 1");

    constexpr std::array<std::string_view, 3> names{"Low", "Medium", "High"};
    // 9 is no index into names, so the 2 expected below must have been stored by the call.
    std::size_t v = 9;
    EXPECT_TRUE(Reader("\"High\"").variant(v, names));
    EXPECT_EQ(v, 2u);
    Reader lower("\n \"high\"");
    EXPECT_FALSE(lower.variant(v, names));
    EXPECT_EQ(lower.error(), "unknown variant `high`, expected one of `Low`, `Medium`, `High` at line 2 column 2");

    Reader n(" null");
    EXPECT_TRUE(n.null());
    EXPECT_TRUE(n.end());
    // A value that is not null makes null() return false without putting the reader into its
    // failed state, so a caller can go on to try another kind of value.
    Reader t("true");
    EXPECT_FALSE(t.null());
    EXPECT_FALSE(t.failed());
}

TEST(JsonReader, StringsWriteAndReadBack) {
    const std::string samples[] = {"", "plain", "quote \" and \\ back", "\n\r\t\b\f", std::string("\x01\x1f", 2),
                                   "\xC3\xA9\xE2\x9C\x93 /"};
    for (const std::string& s : samples) {
        std::string json;
        data::json::append_string(json, s);
        Reader r(json);
        std::string back;
        ASSERT_TRUE(r.text(back) && r.end()) << json << ": " << r.error();
        EXPECT_EQ(back, s);
    }
    std::string json;
    data::json::append_string(json, std::string("\x01", 1));
    EXPECT_EQ(json, "\"\\u0001\"");
}

}  // namespace
