/*
 * Exercises the merge, path and source functions on small trees that doc builds from JSON text.
 * Merge results are compared as text through json_of, so a failure prints readable JSON, while the
 * inputs are compared as values to show that merging leaves them unchanged. Paths are keys joined
 * by dots, and the leaf paths are also the keys under which sources are recorded.
 */
#include "data/tree/tree.h"

#include <gtest/gtest.h>

#include "tree_helpers.h"

namespace tree = data::tree;
namespace source = data::source;

namespace {

tree::Value doc(const std::string& json) { return testing_support::tree(json); }

}  // namespace

namespace {

std::string json_of(const tree::Value& v) {
    switch (v.kind()) {
    case tree::Kind::Null: return "null";
    case tree::Kind::Bool: return v.as_bool() ? "true" : "false";
    // UInt and Int print alike, so a merge that changed only the signedness of a number would not
    // show in the text.
    case tree::Kind::UInt: return std::to_string(v.as_uint());
    case tree::Kind::Int: return std::to_string(v.as_int());
    case tree::Kind::Float: return std::to_string(v.as_float());
    case tree::Kind::Text: return '"' + v.as_text() + '"';
    case tree::Kind::Array: {
        std::string out = "[";
        // A size above 1 means something follows the opening bracket, so the first element gets no
        // comma.
        for (const auto& e : v.as_array()) out += (out.size() > 1 ? "," : "") + json_of(e);
        return out + "]";
    }
    case tree::Kind::Table: {
        std::string out = "{";
        // The inner parentheses make '"' + k a std::string first. Without them the quote character
        // would be added to the pointer from the ?: as a number.
        for (const auto& [k, e] : v.as_table()) out += (out.size() > 1 ? "," : "") + ('"' + k + "\":") + json_of(e);
        return out + "}";
    }
    }
    return "?";
}

}  // namespace

// Only two tables are merged key by key: b keeps c, takes 4 for d and gains e. Arrays, scalars and
// null replace the base value whole, so null does not mean "keep the base".
TEST(TreeMerge, OverlayWinsKeyByKeyAndReplacesEverythingElseWhole) {
    struct Case {
        const char *base, *overlay, *merged;
    } cases[] = {
        {R"({"a":1,"b":{"c":2,"d":3}})", R"({"b":{"d":4,"e":5},"f":6})", R"({"a":1,"b":{"c":2,"d":4,"e":5},"f":6})"},
        {R"({"a":1})", "{}", R"({"a":1})"},
        {"{}", R"({"a":1})", R"({"a":1})"},
        {"[1,2,3]", "[9]", "[9]"},
        {R"({"a":{"b":1}})", R"({"a":2})", R"({"a":2})"},
        {R"({"a":2})", R"({"a":{"b":1}})", R"({"a":{"b":1}})"},
        {R"({"a":{"b":[1,2]}})", R"({"a":{"b":[3]}})", R"({"a":{"b":[3]}})"},
        {R"({"a":1})", "null", "null"},
        {"5", R"({"a":1})", R"({"a":1})"},
    };
    for (const auto& c : cases) {
        tree::Value base = doc(c.base), overlay = doc(c.overlay);
        EXPECT_EQ(json_of(tree::merge(base, overlay)), json_of(doc(c.merged))) << c.base << " + " << c.overlay;
        // Here the base is a temporary, so merging must give the same result when the base may be
        // moved from. The overlay is reused, and the check below covers both calls.
        EXPECT_EQ(json_of(tree::merge(doc(c.base), overlay)), json_of(doc(c.merged))) << "moved base";
        EXPECT_EQ(base, doc(c.base)) << "the base is left alone";
        EXPECT_EQ(overlay, doc(c.overlay)) << "the overlay is left alone";
    }
}

TEST(TreeLeaves, NamesEveryNonTableNodeInKeyOrder) {
    EXPECT_EQ(tree::leaves(doc(R"({"a":{"b":1,"c":[1,2]},"d":{}})"), "s"),
              (std::vector<std::string>{"s.a.b", "s.a.c"}));
    // A lone scalar is a leaf at the prefix itself, here one empty path, whereas the empty table
    // in the next line gives no paths at all.
    EXPECT_EQ(tree::leaves(doc("3"), ""), (std::vector<std::string>{""}));
    EXPECT_EQ(tree::leaves(doc("{}"), "x"), (std::vector<std::string>{}));
    // Keys with dots are joined unchanged.
    EXPECT_EQ(tree::leaves(doc(R"({"a.b":null,"B":true})"), ""), (std::vector<std::string>{"B", "a.b"}));
}

TEST(TreeJoin, AddsADotOnlyAfterAPrefix) {
    EXPECT_EQ(tree::join("", "k"), "k");
    EXPECT_EQ(tree::join("p", "k"), "p.k");
    EXPECT_EQ(tree::join("p", ""), "p.");
}

// Two paths are related when they are equal or one continues the other after a dot. "units.spear"
// starts "units.spearman" as text, but the next character is not a dot. The empty path is related
// only to itself, not to every path.
TEST(TreeRelated, ComparesWholeKeysInBothDirections) {
    struct Case {
        const char *a, *b;
        bool related;
    } cases[] = {
        {"units.x.stats", "units.x.stats.hp", true},
        {"units.x.stats", "units.x.stats", true},
        {"units.x.stat", "units.x.stats.hp", false},
        {"units.spear", "units.spearman", false},
        {"units.spear", "units.spear_", false},
        {"a", "b", false},
        {"", "", true},
        {"", "a", false},
        {"a.b", "a.c", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tree::related(c.a, c.b), c.related) << c.a << " / " << c.b;
        EXPECT_EQ(tree::related(c.b, c.a), c.related) << c.b << " / " << c.a;
    }
}

// A text under kesh_reference marks every leaf of its table, nested armor and the mark itself
// included. The number 5 is no mark, so all leaves stay design values.
TEST(TreeAuthoredSources, AReferenceMarkedTableCountsAsReferenceValues) {
    auto marked = tree::authored_sources(doc(R"({"kesh_reference":"T","hp":10,"armor":{"hack":1}})"),
                                         "structures.tower", "game/structures.toml");
    EXPECT_EQ(marked, (source::Entries{{"structures.tower.armor.hack", source::Source::baseline("T")},
                                       {"structures.tower.hp", source::Source::baseline("T")},
                                       {"structures.tower.kesh_reference", source::Source::baseline("T")}}));

    auto unmarked = tree::authored_sources(doc(R"({"kesh_reference":5,"hp":10,"armor":{"hack":1}})"),
                                           "structures.tower", "game/structures.toml");
    auto design = source::Source::design("game/structures.toml");
    EXPECT_EQ(unmarked, (source::Entries{{"structures.tower.armor.hack", design},
                                         {"structures.tower.hp", design},
                                         {"structures.tower.kesh_reference", design}}));
}

// The outer mark wins: the leaf below the nested "inner" mark is still credited to "sentry".
// radius_m lies outside the marked table and stays design.
TEST(TreeAuthoredSources, AMarkDeepInsideMarksOnlyItsOwnTable) {
    auto entries = tree::authored_sources(
        doc(R"({"tower":{"radius_m":2,"stats":{"kesh_reference":"sentry","hp":5,"kesh":{"kesh_reference":"inner"}}}})"),
        "structures", "game/structures.toml");
    EXPECT_EQ(entries, (source::Entries{{"structures.tower.radius_m", source::Source::design("game/structures.toml")},
                                        {"structures.tower.stats.hp", source::Source::baseline("sentry")},
                                        {"structures.tower.stats.kesh.kesh_reference", source::Source::baseline("sentry")},
                                        {"structures.tower.stats.kesh_reference", source::Source::baseline("sentry")}}));
}
