/*
 * Checks how a studio request is read from JSON text, and how the names of its files and pictures
 * are derived. A request may be an object with named fields or an array with the values in
 * declaration order, and one test holds the two forms against each other field by field. Tables of
 * accepted and refused texts fix the limits and the wording of the errors. The last test feeds in
 * damaged text from a seeded generator and asks that a failed read carries a message.
 */
#include "client/studio/request.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using client::studio::read_request;
using client::studio::Request;

TEST(StudioRequest, TheEmptyObjectIsValidWithTheDefaults) {
    auto r = read_request("{}");
    ASSERT_TRUE(r) << r.error().message();
    EXPECT_EQ(*r, Request{});
    // The wait is optional in the record, and settle() supplies 0.8 when it is absent, so the
    // default is still a plain "not given" in the comparison above.
    EXPECT_DOUBLE_EQ(r->settle(), 0.8);
    EXPECT_TRUE(r->name.empty());
    EXPECT_TRUE(r->buy.empty());
}

// Texts that read, each with what it must give.
TEST(StudioRequest, AcceptedFormsReadAsTheTableSays) {
    struct Case {
        const char* text;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        bool (*holds)(const Request&);
    };
    // The array form may stop early: ["a"] sets the name and leaves the rest at the defaults. The
    // pedestal takes the full 64-bit range, up to 18446744073709551615, and a crown's progress of
    // 1.5 is kept as given, not cut to 1.
    const Case cases[] = {
        {R"(["a"])", [](const Request& r) { return r.name == "a" && !r.place; }},
        {R"({"settle_s": null})", [](const Request& r) { return !r.settle_s && r.settle() == 0.8; }},
        {R"({"settle_s": 2})", [](const Request& r) { return r.settle() == 2.0; }},
        {R"({"zoom": 3, "name": "z"})", [](const Request& r) { return r.name == "z"; }},
        // Unknown keys are skipped even when given twice.
        {R"({"zoom": 3, "zoom": 4})", [](const Request& r) { return r == Request{}; }},
        {R"({"focus": [12.5, -40]})", [](const Request& r) { return r.focus == client::studio::Pair{12.5f, -40.0f}; }},
        {R"({"island": 0, "run_s": 2, "distance": 30})",
         [](const Request& r) { return r.island == 0u && r.run_s == 2.0f && r.distance == 30.0f; }},
        {R"({"crown": ["gold", 1.5]})", [](const Request& r) { return r.crown && r.crown->name == "gold" && r.crown->progress == 1.5f; }},
        {R"({"bloom": ["firebrand", [1, 2], 3]})",
         [](const Request& r) { return r.bloom && r.bloom->power == "firebrand" && r.bloom->seat == 3; }},
        {R"({"walk": [1, 18446744073709551615]})",
         [](const Request& r) { return r.walk && r.walk->level == 1 && r.walk->pedestal == UINT64_MAX; }},
        {R"({"buy": ["armory.blades", "walls"]})", [](const Request& r) { return r.buy.size() == 2; }},
        {R"({"loading_preview": [0, 255, 7]})", [](const Request& r) { return r.loading_preview->size() == 3; }},
        // The look goes through the look-tuning reader.
        {R"({"look": {"exposure": 1.5, "haze": [0.1, 0.2, 0.3]}})",
         [](const Request& r) { return r.look && r.look->exposure == 1.5f && r.look->haze; }},
        {R"({"look": null, "hud": null})", [](const Request& r) { return !r.look && !r.hud; }},
        // A byte-order mark before the text is an editor's, not the request's.
        {"\xEF\xBB\xBF{\"quit\": true}", [](const Request& r) { return r.quit; }},
    };
    for (const Case& c : cases) {
        auto r = read_request(c.text);
        // Stops the test on a refused text, since the next line dereferences the result.
        ASSERT_TRUE(r) << c.text << ": " << r.error().message();
        EXPECT_TRUE(c.holds(*r)) << c.text;
    }
}

// Texts that are refused, each with a piece of its message.
TEST(StudioRequest, RefusedFormsSayWhy) {
    // Several numbers sit just past a limit: 4294967296 is one more than 32 bits hold, 256 one
    // more than 8 bits hold, and 1e39 is beyond the largest float. A known field given twice is
    // refused, unlike the unknown one in the table above, and null is refused for mend although
    // look and hud accept it.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"name": "a", "name": "b"})", "duplicate field `name`"},
        {R"({"focus": [1, 2, 3]})", "invalid length 3, expected a pair of numbers"},
        {R"({"focus": [1]})", "invalid length 1"},
        {R"({"world": [1, 2]})", "invalid length 2, expected a triple of numbers"},
        {R"({"island": -1})", "invalid"},
        {R"({"island": 1.5})", "invalid"},
        {R"({"island": 4294967296})", "invalid"},
        {R"({"conquer": 256})", "invalid"},
        {R"({"choose": -3})", "invalid"},
        {R"({"walk": [1, -2]})", "invalid"},
        {R"({"distance": 1e39})", "invalid value"},
        {R"({"mend": null})", "invalid type: null"},
        {R"({"name": 3})", "invalid type"},
        {R"({"buy": "walls"})", "invalid type"},
        {R"({"crown": ["gold"]})", "invalid length 1"},
        {R"({"look": {"exposure": "bright"}})", "invalid type"},
        {R"({"look": {"fog": [1, 2, 3]}})", "invalid length 3"},
        {"3", "invalid type"},
        {"{", "line 1"},
    };
    for (const auto& [text, says] : cases) {
        auto r = read_request(text);
        ASSERT_FALSE(r) << text;
        EXPECT_NE(r.error().message().find(says), std::string::npos) << text << ": " << r.error().message();
        // The position is part of the message for all the refused texts, including those that are
        // valid JSON with a wrong type or length.
        EXPECT_NE(r.error().message().find(" at line "), std::string::npos) << r.error().message();
    }
    // The array form holds at most the 52 fields.
    std::string long_array = "[";
    for (std::size_t i = 0; i < client::studio::request_fields; ++i) long_array += "null,";
    long_array += "false]";
    EXPECT_FALSE(read_request(long_array));
}

// Every field set in the object form reads the same as the array form with
// the values in declaration order, and differs from the default: the key
// table and the reader agree field for field.
TEST(StudioRequest, EveryFieldReadsTheSameInObjectAndArrayForm) {
    // One value per field, in declaration order, so a new field needs its value at the same index
    // here. Too many values won't compile, but a missing one leaves a null pointer at the end.
    // Each value must differ from its field's default; the entries that say false therefore belong
    // to fields whose default isn't false.
    const char* values[client::studio::request_fields] = {
        R"("n")", R"("gate")", "[1, 2]", "[1, 2, 3]", "30", "40", "50", R"({"exposure": 2})", "false", "false",
        "2", "0.5", "3", R"("centre")", R"("army")", R"("armory")", R"("tower")", "true", R"(["gold", 0.5])",
        R"("tesla")", R"("firebrand")", R"("firebrand")", "true", "2", "true", R"(["firebrand", [3, 4]])", "true",
        "true", "4", "true", R"(["firebrand", [5, 6], 2])", R"("always")", "true", R"(["walls"])", "[1, 2, 0.5]",
        "false", "true", R"("army")", "[7, 8]", "[9, 10]", "true", "true", "true", "true", "2", "[11, 12]", "2",
        "[13, 14]", "3", "[2, 5]", "[1, 2]", "true"};
    const auto& keys = client::studio::request_keys();
    std::string object = "{", array = "[";
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // The separator goes before each entry but the first, so the object grows as {"name": "n",
        // and so on, with the closing brace added when it is read.
        object += (i ? ", \"" : "\"") + std::string(keys[i]) + "\": " + values[i];
        array += (i ? ", " : "") + std::string(values[i]);

        // This field alone changes the record.
        const std::string one = "{\"" + std::string(keys[i]) + "\": " + values[i] + "}";
        auto single = read_request(one);
        ASSERT_TRUE(single) << one << ": " << single.error().message();
        // Catches a key that is listed but not read: it would be skipped like an unknown one and
        // leave the record at its defaults.
        EXPECT_NE(*single, Request{}) << one;
    }
    auto a = read_request(object + "}");
    auto b = read_request(array + "]");
    ASSERT_TRUE(a) << a.error().message();
    ASSERT_TRUE(b) << b.error().message();
    EXPECT_EQ(*a, *b);
    // The two forms could agree and both be wrong, so a few fields are compared with the values
    // given, from the first to the last. The walk was given as [2, 5], hence pedestal 5.
    EXPECT_EQ(a->name, "n");
    EXPECT_TRUE(a->quit);
    EXPECT_EQ(a->walk->pedestal, 5u);
}

TEST(StudioRequest, FileNamesFollowTheRequestsName) {
    using namespace client::studio;
    // The folder goes first, then the ending as often as it repeats, so a.req.json.req.json gives
    // "a". A name made of the ending alone leaves an empty string.
    EXPECT_EQ(name_from_file("/s/cam.req.json"), "cam");
    EXPECT_EQ(name_from_file("/s/a.req.json.req.json"), "a");
    EXPECT_EQ(name_from_file("/s/.req.json"), "");
    // The .req part stays and just .json is replaced, which keeps the answer beside its request
    // and outside what is_request accepts.
    EXPECT_EQ(done_path("/s/shot1.req.json"), "/s/shot1.req.done");
    EXPECT_EQ(error_path("/s/shot1.req.json"), "/s/shot1.req.error");
    EXPECT_EQ(done_path("/s/.req.json"), "/s/.req.done");

    // The ending must match exactly, in lower case and at the very end of the path.
    EXPECT_TRUE(is_request("/s/a.req.json"));
    EXPECT_TRUE(is_request("/s/.req.json"));
    EXPECT_FALSE(is_request("/s/a.REQ.json"));
    EXPECT_FALSE(is_request("/s/a.req.json.tmp"));
    EXPECT_FALSE(is_request("/s/a.req.done"));

    // The picture keeps the last part of the name, so "../x" and "/etc/y" can't point outside the
    // picture folder. Where no usable part remains, as with "..", "q/" or a name holding a zero
    // byte, it becomes shot.png. That last name is built with its length because a plain literal
    // would end at the zero.
    const std::pair<std::string, std::string> pictures[] = {
        {"cam", "cam.png"},  {"../x", "x.png"},   {"/etc/y", "y.png"},      {"a/b/c", "c.png"},
        {"", "shot.png"},    {".", "shot.png"},   {"..", "shot.png"},       {"d/..", "shot.png"},
        {"q/", "shot.png"},  {std::string("a\0b", 3), "shot.png"}, {"two words", "two words.png"},
    };
    for (const auto& [shot, file] : pictures) EXPECT_EQ(picture_name(shot), file) << shot;
}

// Bounded randomised input: mutated requests and raw bytes read or fail
// with a message, never crash.
TEST(StudioRequest, RandomAndMutatedTextsReadOrFailCleanly) {
    // The fixed seed gives the same texts on each run, so a failure can be repeated.
    std::mt19937 rng(106);
    const std::string seeds[] = {
        R"({"name": "a", "focus": [1, 2], "look": {"curves": {"master": [[0, 0, 1, 1], [1, 1, 1, 1]]}}})",
        R"(["a", "gate", null, [1, 2, 3], 4, 5, 6, null, true, false, 1.5, 0.2, 3])",
        R"({"bloom": ["x", [1, 2], 3], "walk": [1, 2], "buy": ["a.b"], "loading_preview": [1, 2]})",
    };
    // Mostly characters that mean something in JSON, so an edit often breaks the structure or a
    // number rather than a name. The last two bytes can't stand alone in UTF-8.
    const std::string alphabet = "{}[]\",:0123456789.-eE truefalsn\\u\x80\xff";
    for (int i = 0; i < 4000; ++i) {
        std::string text = seeds[i % 3];
        const int edits = 1 + static_cast<int>(rng() % 6);
        // Erasing can empty the text, and the remainder below would then divide by zero, so the
        // edits stop there.
        for (int k = 0; k < edits && !text.empty(); ++k) {
            const std::size_t at = rng() % text.size();
            switch (rng() % 3) {
            case 0: text[at] = alphabet[rng() % alphabet.size()]; break;
            // The count may run past the end; erase cuts it to what is left.
            case 1: text.erase(at, 1 + rng() % 3); break;
            default: text.insert(at, 1, alphabet[rng() % alphabet.size()]); break;
            }
        }
        auto r = read_request(text);
        // Either outcome is fine, since an edit can leave a valid request; what counts is that a
        // refusal explains itself.
        if (!r) {
            EXPECT_FALSE(r.error().message().empty());
        }
    }
    for (int i = 0; i < 2000; ++i) {
        // Lengths run from 0 to 63, so the empty text is tried as well.
        std::string bytes(rng() % 64, '\0');
        for (char& c : bytes) c = static_cast<char>(rng());
        auto r = read_request(bytes);
        if (!r) {
            EXPECT_FALSE(r.error().message().empty());
        }
    }
}

}  // namespace
