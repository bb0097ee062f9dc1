// The strict JSON reader's grammar: where each fault is reported, how deep
// it nests, and agreement with a general JSON library on random texts.
#include "data/json/value.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <random>

#include "core/alloc_probe.h"
#include "data/json/json_texts.h"
#include "data/json/read.h"

namespace data::json {
namespace {

TEST(JsonParse, SyntaxErrorsSayWhere) {
    struct Case {
        std::string_view text;
        std::string_view error;
    };
    const Case cases[] = {
        {"{\"a\":tru}", "expected a value at line 1 column 9"},
        {"{\"a\" 1}", "expected `:` at line 1 column 6"},
        {"{\"a\":1 \"b\":2}", "expected `,` or `}` at line 1 column 8"},
        {"[1 2]", "expected `,` or `]` at line 1 column 4"},
        {"{a:1}", "expected a key in quotes at line 1 column 2"},
        {"{\"a\":01}", "expected `,` or `}` at line 1 column 7"},
        {"{\"a\":1.}", "expected a digit at line 1 column 8"},
        {"{\"a\":-}", "expected a digit at line 1 column 7"},
        {"{\"a\":1e}", "expected a digit at line 1 column 8"},
        {"{\"a\":\"\\x\"}", "invalid escape at line 1 column 7"},
        {"{\"a\":\"\\ud800\"}", "lone surrogate in an escape at line 1 column 7"},
        {"{\"a\":\"\\udc00\"}", "lone surrogate in an escape at line 1 column 7"},
        {"{\"a\":\"\t\"}", "control character in a string at line 1 column 7"},
        {"{\"a\":\"\xC3\x28\"}", "invalid utf-8 in a string at line 1 column 7"},
        {"{\"a\":\"\xED\xA0\x80\"}", "invalid utf-8 in a string at line 1 column 7"},
        {"{\n\n  \"a\":\n  x}", "expected a value at line 4 column 3"},
        {"{} {}", "trailing characters at line 1 column 4"},
        {"[", "unexpected end of text at line 1 column 2"},
        {"", "unexpected end of text at line 1 column 1"},
        {"[1,]", "trailing comma at line 1 column 4"},
        {"{\"a\":1,\n }", "trailing comma at line 2 column 2"},
        {"[,]", "expected a value at line 1 column 2"},
        {"\xEF\xBB\xBF{}", "expected a value at line 1 column 1"},
    };
    for (const auto& c : cases) {
        auto v = parse(c.text);
        ASSERT_FALSE(v) << c.text;
        EXPECT_EQ(v.error().message(), c.error) << c.text;
    }
    auto v = parse(R"({"a":"\u00e9\ud83d\udc09\/"})");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->items[0].text, "\xC3\xA9\xF0\x9F\x90\x89/");
    // A file's byte-order mark is taken off before, never by the reader.
    EXPECT_TRUE(parse(without_bom("\xEF\xBB\xBF{}")));
    EXPECT_EQ(without_bom("\xEF\xBB"), "\xEF\xBB");
}

TEST(JsonParse, NestingIsBounded) {
    for (int depth : {63, 64, 65, 100000}) {
        const std::string text = std::string(depth, '[') + std::string(depth, ']');
        auto v = parse(text);
        EXPECT_EQ(bool(v), depth <= max_depth) << depth;
        if (!v) {
            EXPECT_EQ(v.error().message(), "nesting deeper than 64 levels at line 1 column 65");
        }
    }
}

// Our reader against the library's on the same texts: both accept or both
// refuse, and what both accept is the same value (the library keeps the last
// of two equal keys, so the comparison does too).
nlohmann::json as_library(const Value& v) {
    switch (v.kind) {
    case Value::Kind::null: return nullptr;
    case Value::Kind::boolean: return v.boolean;
    case Value::Kind::number: return nlohmann::json::parse(v.text);
    case Value::Kind::string: return v.text;
    case Value::Kind::array: {
        nlohmann::json a = nlohmann::json::array();
        for (const auto& i : v.items) a.push_back(as_library(i));
        return a;
    }
    case Value::Kind::object: {
        nlohmann::json o = nlohmann::json::object();
        for (std::size_t i = 0; i < v.keys.size(); ++i) o[v.keys[i]] = as_library(v.items[i]);
        return o;
    }
    }
    return nullptr;
}


TEST(JsonParse, AgreesWithTheLibraryOnRandomAndMutatedTexts) {
    std::mt19937_64 rng(7);
    for (int i = 0; i < 40000; ++i) {
        const std::string text = test_support::json::random_or_mutated(rng, 2);
        auto ours = parse(text, 1000);
        nlohmann::json theirs;
        bool library_ok = true, overflow = false;
        try {
            theirs = nlohmann::json::parse(text);
        } catch (const nlohmann::json::out_of_range&) {
            library_ok = false, overflow = true;  // a number beyond a double, which we keep as text
        } catch (const nlohmann::json::parse_error&) {
            library_ok = false;
        }
        if (overflow) continue;
        ASSERT_EQ(bool(ours), library_ok) << text << (ours ? "" : ": " + ours.error().message());
        if (ours) {
            EXPECT_EQ(as_library(*ours), theirs) << text;
        }
    }
}

// A value costs a fixed record per element of the text, never a count taken
// from it, and no text nests deep enough to exhaust the stack.
TEST(JsonParse, MemoryIsBoundedByTheText) {
    std::mt19937_64 rng(11);
    std::vector<std::string> texts;
    for (int i = 0; i < 20000; ++i) texts.push_back(test_support::json::random_or_mutated(rng, 3));
    texts.push_back(std::string(200000, '['));
    texts.push_back(std::string(200000, '{'));
    std::string objects;
    for (int i = 0; i < 70000; ++i) objects += "{\"a\":";
    texts.push_back(objects);
    texts.push_back("{\"type\":\"welcome\",\"heroes\":[" + std::string(100000, '[') + "]}");
    std::string wide = "[";
    for (int i = 0; i < 50000; ++i) wide += "0,";
    wide += "0]";
    texts.push_back(wide);
    for (const std::string& text : texts) {
        test_support::AllocProbe probe;
        auto v = parse(text);
        if (!v) {
            EXPECT_NE(v.error().message().find(" at line "), std::string::npos) << text.substr(0, 80);
        }
        EXPECT_LE(probe.largest(), 256 * text.size() + 4096) << text.substr(0, 80);
    }
}

}  // namespace
}  // namespace data::json
