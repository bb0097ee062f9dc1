/*
 * Writes small JSON reference tables to a temporary folder, reads them with baseline::read and
 * compares the built units or the exact error text. unit() and file_of() assemble the JSON,
 * read_text() stores and reads it, and stats_of() and error_of() unwrap the result, reporting a
 * test failure when the outcome is the opposite of the one wanted. Expected stats are written as
 * JSON too and parsed into the same tree type, so one comparison covers a whole subtree. The fault
 * tests also pin which of several faults in a table is reported first.
 */
#include "data/baseline.h"

#include <gtest/gtest.h>

#include "load/folder_helpers.h"
#include "tree_helpers.h"

namespace baseline = data::baseline;
namespace error = data::error;
using data::tree::Value;
using testing_support::TempFolder;

namespace {

Value tree(const std::string& json) { return testing_support::tree(json); }

}  // namespace

namespace {

// A unit record with every required key; `extra` is spliced in after them.
std::string unit(const std::string& name, const std::string& extra = "", const std::string& attacks = "{}") {
    // The arguments go into the JSON as they are, without escaping, so a name may carry escapes
    // for the reader to decode. The comma before extra is added only when extra has text, because
    // the reader refuses a trailing comma.
    return R"({"name":")" + name +
           R"(","type":"Infantry","pop":1,"hp":10,"hack_armor":1,"pierce_armor":2,"crush_armor":3,"speed":4,"los":5,"size":0.5,"attacks":)" +
           attacks + (extra.empty() ? "" : "," + extra) + "}";
}

// Takes one or more "key":record pairs joined by commas and puts them all in the single faction
// greeks. Tests that need two factions write the outer JSON themselves.
std::string file_of(const std::string& units) {
    return R"({"source":"S","factions":{"greeks":{"units":{)" + units + "}}}}";
}

// The folder is deleted when this returns, after the read has finished, so the returned table or
// error is all that is left of the file.
core::Result<baseline::Baseline, error::DataError> read_text(const std::string& json) {
    TempFolder folder;
    return baseline::read(folder.write("kesh_baseline.json", json));
}

// The built stats of the one reference unit named `name`.
Value stats_of(const std::string& json, const std::string& name = "A") {
    auto table = read_text(json);
    if (!table) {
        // ADD_FAILURE records the failure and carries on. The ASSERT macros cannot be used here,
        // since they return without a value and this function has to return one.
        ADD_FAILURE() << table.error().message() << "\n" << json;
        return {};
    }
    // The table is keyed by the unit's display name, not by its key in the JSON: the record under
    // "spearman" is found as "Hoplite".
    auto it = table->units.find(name);
    if (it == table->units.end()) {
        ADD_FAILURE() << "no unit " << name;
        return {};
    }
    return it->second.stats;
}

// The mirror of stats_of: here a successful read is the failure, and the JSON is printed to show
// which text was accepted.
std::string error_of(const std::string& json) {
    auto table = read_text(json);
    if (table) {
        ADD_FAILURE() << "read succeeded: " << json;
        return {};
    }
    return table.error().message();
}

}  // namespace

TEST(BaselineRead, BuildsStatsInTheDataModelsKeys) {
    std::string json = R"({"source":"Tables","factions":{"greeks":{"units":{"spearman":{"name":"Hoplite",)"
                       R"("type":"Infantry; Human Soldier*","food":50,"gold":20,"pop":1,"hp":120,"hack_armor":10,)"
                       R"("pierce_armor":5,"crush_armor":0,"speed":4,"los":16,"size":0.45,)"
                       R"("attacks":{"main":{"hack":7,"pierce":3,"crush":0}},)"
                       R"("bonus":{"main":[{"vs":"Cavalry","multiplier":3}]},"rof":{"main":1.5},"range":{"main":0.5}}}}}})";
    auto table = read_text(json);
    ASSERT_TRUE(table) << table.error().message();
    EXPECT_EQ(table->source, "Tables");
    ASSERT_EQ(table->units.size(), 1u);
    const auto& hoplite = table->units.at("Hoplite");
    EXPECT_EQ(hoplite.faction, "greeks");
    EXPECT_EQ(hoplite.class_name, "spearman");
    EXPECT_EQ(hoplite.stats,
              tree(R"({"classes":["infantry","human_soldier"],"hp":120.0,"armor":{"hack":10.0,"pierce":5.0,"crush":0.0},)"
                   R"("speed_mps":4.0,"los_m":16.0,"housing":1.0,"cost":{"food":50.0,"wood":0.0,"gold":20.0,"favor":0.0},)"
                   R"("radius_m":0.45,"attacks":{"melee":{"damage":{"hack":7.0,"pierce":3.0},"reload_s":1.5,)"
                   R"("bonuses":[{"vs":"cavalry","multiplier":3.0}],"range_m":0.5}}})"));
}

TEST(BaselineRead, AttackModesRangesAndDamage) {
    struct Case {
        const char* what;
        std::string extra, attacks, expected;
        // Rows look at the built attacks unless they name another key, as the row about costs
        // does.
        const char* key = "attacks";
    } cases[] = {
        {"a unit without costs has all four at zero", "", "{}", R"({"food":0.0,"wood":0.0,"gold":0.0,"favor":0.0})",
         "cost"},
        {"only a special attack needs no rate of fire", "", R"({"special":{"crush":9}})", "{}"},
        {"main within 2 m is melee", R"("rof":{"main":1},"range":{"main":2})", R"({"main":{"hack":1}})",
         R"({"melee":{"damage":{"hack":1.0},"reload_s":1.0,"bonuses":[],"range_m":2.0}})"},
        {"main past 2 m is ranged", R"("rof":{"main":1},"range":{"main":2.5})", R"({"main":{"pierce":1}})",
         R"({"ranged":{"damage":{"pierce":1.0},"reload_s":1.0,"bonuses":[],"range_m":2.5}})"},
        {"main without a range is melee without range_m", R"("rof":{"main":1})", R"({"main":{"hack":1}})",
         R"({"melee":{"damage":{"hack":1.0},"reload_s":1.0,"bonuses":[]}})"},
        {"melee keeps its range", R"("rof":{"melee":1},"range":{"melee":9})", R"({"melee":{"hack":1}})",
         R"({"melee":{"damage":{"hack":1.0},"reload_s":1.0,"bonuses":[],"range_m":9.0}})"},
        {"a far main and a melee give one of each", R"("rof":{"main":2,"melee":1},"range":{"main":8})",
         R"({"main":{"pierce":4},"melee":{"hack":1}})",
         R"({"melee":{"damage":{"hack":1.0},"reload_s":1.0,"bonuses":[]},)"
         R"("ranged":{"damage":{"pierce":4.0},"reload_s":2.0,"bonuses":[],"range_m":8.0}})"},
        {"zero amounts are left out, negative ones stay", R"("rof":{"melee":1,"ranged":1})",
         R"({"melee":{"hack":0,"pierce":5,"crush":-1},"ranged":{"hack":0,"divine":0}})",
         R"({"melee":{"damage":{"pierce":5.0,"crush":-1.0},"reload_s":1.0,"bonuses":[]},)"
         R"("ranged":{"damage":{},"reload_s":1.0,"bonuses":[]}})"},
        {"bonuses of keys without an attack are never read", R"("rof":{"melee":1},"bonus":{"ranged":[["x",1]]})",
         R"({"melee":{}})", R"({"melee":{"damage":{},"reload_s":1.0,"bonuses":[]}})"},
        {"map keys given twice keep the last value", R"("rof":{"melee":1,"melee":3})",
         R"({"melee":{"hack":1},"melee":{"crush":2}})", R"({"melee":{"damage":{"crush":2.0},"reload_s":3.0,"bonuses":[]}})"},
    };
    for (const auto& c : cases) {
        Value stats = stats_of(file_of(R"("u":)" + unit("A", c.extra, c.attacks)));
        const Value* got = stats.find(c.key);
        // A missing key has to end the test here, because the next line dereferences the pointer
        // that find returned.
        ASSERT_TRUE(got) << c.what;
        EXPECT_EQ(*got, tree(c.expected)) << c.what;
    }
}

// The rows pin the order of the steps. A part made only of spaces gives no tag, while a part made
// only of stars still gives one, so blank parts are dropped before stars are stripped. Each inner
// space becomes its own underscore, which is why two spaces give siege__weapon. Tags that come out
// equal are kept once, at their first place.
TEST(BaselineClassTags, SplitTrimLowerCaseAndRename) {
    struct Case {
        const char *type, *classes;
    } cases[] = {
        {"Infantry; Human Soldier*;  ;infantry", R"(["infantry","human_soldier"])"},
        {"Buildings", R"(["building"])"},
        {"Scout Unit", R"(["scout"])"},
        {"Siege  Weapon", R"(["siege__weapon"])"},
        {"***", R"([""])"},
        {" Hero ** ; Major Hero", R"(["hero","major_hero"])"},
        {"", "[]"},
    };
    for (const auto& c : cases) {
        std::string json = file_of(R"("u":)" + unit("A"));
        // 8 is the length of "Infantry". The name "A" comes before the type and does not contain
        // that word, so the first match is the type's value. The replacement lands inside a JSON
        // string and must not need escaping.
        json.replace(json.find("Infantry"), 8, c.type);
        Value stats = stats_of(json);
        ASSERT_TRUE(stats.find("classes")) << c.type;
        EXPECT_EQ(*stats.find("classes"), tree(c.classes)) << c.type;
    }
    // Called directly, class_tag handles a single tag: it trims, strips the star, lowers the case
    // and applies the same renames as the list form, without splitting at semicolons.
    EXPECT_EQ(baseline::class_tag("  Cavalry* "), "cavalry");
    EXPECT_EQ(baseline::class_tag("buildings"), "building");
    EXPECT_EQ(baseline::class_tag("Scout Unit*"), "scout");
}

// The two bonuses use the two accepted spellings, an object with keys and an array in field order.
// Both have their vs text turned into a class tag, so "Heroes*" is compared as heroes, and the
// list keeps its order.
TEST(BaselineRead, BonusesGoThroughTheClassTags) {
    Value stats =
        stats_of(file_of(R"("u":)" + unit("A", R"("rof":{"melee":1},"bonus":{"melee":[{"vs":"Cavalry","multiplier":3},["Heroes*",0.5]]})",
                                          R"({"melee":{"hack":1}})")));
    EXPECT_EQ(*stats.find("attacks")->find("melee")->find("bonuses"),
              tree(R"([{"vs":"cavalry","multiplier":3.0},{"vs":"heroes","multiplier":0.5}])"));
}

// An array gives the fields by position: name, type, four costs, pop, hp, three armors, speed,
// los, size, attacks, bonus, rof, range. This one has 17 of the 18 values. The missing last one is
// the range, so the built attack has no range_m.
TEST(BaselineRead, RecordsInArrayFormMayLeaveOffTrailingOptionalValues) {
    std::string json = R"(["S",{"greeks":[{"archer":["Toxotes","Ranged Soldier",0,40,25,0,1,70,0,5,0,4.2,22,0.4,)"
                       R"({"ranged":{"pierce":6}},{"ranged":[["Infantry",2]]},{"ranged":2}]}]}])";
    Value stats = stats_of(json, "Toxotes");
    EXPECT_EQ(*stats.find("cost"), tree(R"({"food":0.0,"wood":40.0,"gold":25.0,"favor":0.0})"));
    EXPECT_EQ(*stats.find("attacks"),
              tree(R"({"ranged":{"damage":{"pierce":6.0},"reload_s":2.0,"bonuses":[{"vs":"infantry","multiplier":2.0}]}})"));
}

TEST(BaselineRead, UnitKeysAndNames) {
    // The same unit key in two factions is fine; within one faction the later unit wins.
    auto table = read_text(R"({"source":"S","factions":{"a":{"units":{"u":)" + unit("One") + R"(,"u":)" + unit("Two") +
                           R"(}},"b":{"units":{"u":)" + unit("Three") + "}}}}");
    ASSERT_TRUE(table) << table.error().message();
    // Three records were written, but "One" and "Two" share the key u in faction a, so only Two
    // and Three remain.
    EXPECT_EQ(table->units.size(), 2u);
    EXPECT_TRUE(table->units.contains("Two"));
    EXPECT_EQ(table->units.at("Three").faction, "b");
    EXPECT_EQ(table->units.at("Three").class_name, "u");
    // A number written as an integer is a number; keys a record does not list are skipped.
    EXPECT_EQ(*stats_of(file_of(R"("u":)" + unit("A", R"("comment":{"deep":[[[[]]]]})"))).find("hp"), Value(10.0));
}

// Several rows hold two faults to fix which is reported. Keys are visited in sorted order, where
// capitals come first: "Bad" precedes "melee", but "zap" follows it. In the row with melee, main
// and zap, the main attack has no range and also maps to melee, yet zap is reported, so the clash
// of modes is checked only after every attack has been looked at.
TEST(BaselineRead, ContentFaults) {
    struct Case {
        std::string json, message;
    } cases[] = {
        {file_of(R"("u":)" + unit("A", "", R"({"melee":{"hack":1}})")), "A: no rate of fire for melee"},
        {file_of(R"("u":)" + unit("A", R"("rof":{"Melee":1})", R"({"Melee":{"hack":1}})")), "A: unknown attack mode Melee"},
        {file_of(R"("u":)" + unit("A", R"("rof":{"main":1,"melee":1},"range":{"main":1})",
                                  R"({"main":{"hack":1},"melee":{"hack":1}})")),
         "A: two attacks map to the same mode"},
        // Within a unit: attacks in key order, the mode of one before its rate of fire.
        {file_of(R"("u":)" + unit("A", "", R"({"Bad":{},"melee":{}})")), "A: unknown attack mode Bad"},
        {file_of(R"("u":)" + unit("A", "", R"({"zap":{},"melee":{}})")), "A: no rate of fire for melee"},
        {file_of(R"("u":)" + unit("A", R"("rof":{"melee":1,"main":1,"zap":1})",
                                  R"({"melee":{},"main":{},"zap":{}})")),
         "A: unknown attack mode zap"},
        // Units in faction and unit key order; shared names only after every unit is built.
        {file_of(R"("v":)" + unit("B", "", R"({"x":{}})") + R"(,"u":)" + unit("A", "", R"({"y":{}})")),
         "A: unknown attack mode y"},
        {R"({"source":"S","factions":{"a":{"units":{"u":)" + unit("Same") + R"(}},"b":{"units":{"u":)" + unit("Same") +
             R"(,"w":)" + unit("C", "", R"({"q":{}})") + "}}}}",
         "C: unknown attack mode q"},
        {R"({"source":"S","factions":{"a":{"units":{"u":)" + unit("Same") + R"(}},"b":{"units":{"v":)" + unit("Same") +
             "}}}}",
         "two baseline units share a name"},
    };
    // The rows leave out the prefix that every content fault carries. The JSON is printed on a
    // mismatch because the rows have no names of their own.
    for (const auto& c : cases) EXPECT_EQ(error_of(c.json), "Kesh baseline: " + c.message) << c.json;
}

TEST(BaselineRead, FormatFaultsNameTheirPlace) {
    std::string ok_unit = unit("A");
    // The columns show which place each kind of fault points at. A missing field or a short array
    // is reported at the closing bracket: {"factions":{}} is 15 characters long and fails at
    // column 15. A duplicate field is reported where the second key starts, and a value of the
    // wrong type where the value starts. For 01 the number ends after the 0, so the fault is the
    // 1, one column further on.
    struct Case {
        std::string json, message;
    } cases[] = {
        {R"({"factions":{}})", "missing field `source` at line 1 column 15"},
        {R"({"source":"S","factions":{"g":{"units":{"u":{"hp":1,"type":"x","size":1}}}}})",
         "missing field `name` at line 1 column 72"},
        {R"({"source":"S","factions":{"g":{"units":{"u":{"name":"A","type":"x","attacks":{}}}}}})",
         "missing field `pop` at line 1 column 80"},
        {R"({"source":"S","source":"T","factions":{}})", "duplicate field `source` at line 1 column 15"},
        {R"(["S"])", "invalid length 1, expected struct RawFile with 2 elements at line 1 column 5"},
        {R"(["S",{"g":[]}])", "invalid length 0, expected struct RawFaction with 1 element at line 1 column 12"},
        {R"(["S",{"g":[{"u":["A"]}]}])", "invalid length 1, expected struct RawUnit with 18 elements at line 1 column 21"},
        {R"(["S",{"g":[{"u":["A","x",1,2,3,4]}]}])",
         "invalid length 6, expected struct RawUnit with 18 elements at line 1 column 33"},
        {R"(["S",{"g":[{"u":["A","x",0,0,0,0,1,1,1,1,1,1,1,1,{},{},{},{},"extra"]}]}])",
         "invalid length 19, expected fewer elements in array at line 1 column 69"},
        {file_of(R"("u":)" + unit("A", R"("rof":{"melee":1},"bonus":{"melee":[["Cavalry"]]})", R"({"melee":{}})")),
         "invalid length 1, expected struct RawBonus with 2 elements"},
        {R"("S")", R"(invalid type: string "S", expected struct RawFile at line 1 column 1)"},
        {R"({"source":"S","factions":{"g":true}})", "invalid type: boolean `true`, expected struct RawFaction at line 1 column 31"},
        {R"({"source":"S","factions":{"g":{"units":{"u":5}}}})", "invalid type: integer `5`, expected struct RawUnit at line 1 column 45"},
        {file_of(R"("u":)" + unit("A", R"("rof":{"melee":1},"bonus":{"melee":[null]})", R"({"melee":{}})")),
         "invalid type: null, expected struct RawBonus"},
        {file_of(R"("u":)" + unit("A", R"("rof":{"melee":"1"})", R"({"melee":{}})")),
         R"(invalid type: string "1", expected a number)"},
        {file_of(R"("u":)" + unit("A", R"("rof":null)")), "invalid type: null, expected a map"},
        {R"({"source":1.5,"factions":{}})", "invalid type: floating point `1.5`, expected a string at line 1 column 11"},
        {R"({"source":"S","factions":{"g":{"units":{"u":{"name":"A","type":["x"]}}}}})",
         "invalid type: array, expected a string at line 1 column 64"},
        {R"({"source":"S","factions":{"g":{"units":{"u":{"hp":-3}}}}})", "missing field `name` at line 1 column 53"},
        // Syntax.
        {"", "unexpected end of text at line 1 column 1"},
        {"{\"source\":\"S\",\n\"factions\":{}} x", "trailing characters at line 2 column 16"},
        {R"({"source":"S","factions":{},})", "trailing comma at line 1 column 29"},
        {R"({"source":"S" "factions":{}})", "expected `,` or `}` at line 1 column 15"},
        {R"({"source" "S"})", "expected `:` at line 1 column 11"},
        {R"({source:"S"})", "expected a key in quotes at line 1 column 2"},
        {R"({"source":"S","factions":{"g":{"units":{"u":{"hp":01}}}}})", "expected `,` or `}` at line 1 column 52"},
        {R"({"source":"S","factions":{"g":{"units":{"u":{"hp":1e999}}}}})", "number out of range at line 1 column 51"},
        {R"({"source":"S","factions":{"g":{"units":{"u":{"hp":-}}}}})", "expected a digit at line 1 column 52"},
        {R"({"source":"a\qb","factions":{}})", "invalid escape at line 1 column 13"},
        {R"({"source":"\ud800","factions":{}})", "lone surrogate in an escape at line 1 column 12"},
        {"{\"source\":\"a\tb\",\"factions\":{}}", "control character in a string at line 1 column 13"},
        {R"({"source":"S","factions":{},"x":[1,[2,{"y":tru}]]})", "expected a value at line 1 column 47"},
        {R"({"source":"S","factions":{},"x":[[[[[[[[)", "unexpected end of text at line 1 column 41"},
    };
    for (const auto& c : cases) {
        // For the rows compared without a place, everything from " at line " on is cut off. If
        // that text were absent, find would return npos and the whole message would be compared.
        std::string message = error_of(c.json);
        // Cases built from unit() name only the message; the place is pinned by the others.
        if (c.json.find(R"("type":"Infantry")") != std::string::npos)
            EXPECT_EQ(message.substr(0, message.find(" at line ")), "Kesh baseline: " + c.message) << c.json;
        else
            EXPECT_EQ(message, "Kesh baseline: " + c.message) << c.json;
    }
}

TEST(BaselineRead, TextsAreDecodedAndPlacesCountCharacters) {
    auto table = read_text("\xEF\xBB\xBF" + file_of(R"("u":)" + unit(R"(\u00e9\ud83d\ude00 \"q\")")));
    ASSERT_TRUE(table) << table.error().message();
    EXPECT_TRUE(table->units.contains("\xC3\xA9\xF0\x9F\x98\x80 \"q\""));
    // Each of the two accented letters takes two bytes but counts as one column. The x is the 16th
    // character, while counting bytes would place it at 18.
    EXPECT_EQ(error_of("{\"source\":\"\xC3\xA9\xC3\xA9\",x}"), "Kesh baseline: expected a key in quotes at line 1 column 16");
}

TEST(BaselineRead, FileFaults) {
    TempFolder folder;
    // The end of this message is the system's own error text, here in the wording used on Linux.
    EXPECT_EQ(baseline::read(folder / "missing.json").error().message(),
              "cannot read " + (folder / "missing.json").string() + ": No such file or directory");
    // The byte 0xFF cannot occur anywhere in UTF-8, so the file is refused as text before its JSON
    // matters.
    auto bad = folder.write("bad.json", "{\"source\":\"\xFF\"}");
    // Comparing the error values and not their messages also checks the kind of error and the path
    // it carries.
    EXPECT_EQ(baseline::read(bad).error(), error::DataError(error::Read{bad, "not valid UTF-8 text"}));
    EXPECT_EQ(baseline::read(folder.path()).error().message(), "cannot read " + folder.path().string() + ": Is a directory");
}

TEST(BaselineRead, DeepValuesAreRefusedBeforeTheyExhaustTheStack) {
    // With the record around them, 63 levels are the most a value may nest.
    std::string deep(63, '[');
    // The enclosing object is level 1, so 63 arrays inside it reach exactly 64, the deepest that
    // is accepted. The value belongs to a key the table does not know, which shows that skipped
    // values are held to the same limit.
    deep += std::string(63, ']');
    auto table = read_text(R"({"source":"S","skip":)" + deep + R"(,"factions":{}})");
    ASSERT_TRUE(table) << table.error().message();
    EXPECT_TRUE(table->units.empty());
    // The first bracket is at column 22 and is level 2, so the 64th, at column 85, is level 65 and
    // is refused. Reading stops there, long before 200000 nested calls could use up the stack.
    EXPECT_EQ(error_of(R"({"source":"S","skip":)" + std::string(200000, '[')),
              "Kesh baseline: nesting deeper than 64 levels at line 1 column 85");
    // With braces the depth limit is never reached: the second brace, at column 23, stands where a
    // key has to be.
    EXPECT_EQ(error_of(R"({"source":"S","skip":)" + std::string(200000, '{')),
              "Kesh baseline: expected a key in quotes at line 1 column 23");
}
