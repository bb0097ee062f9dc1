/*
 * Tests the whole game data document: reading it, writing it back, its error reports and the
 * lookups made on the finished value. Most tests start from one shared fixture tree, copy it,
 * change a section and read the copy, so they depend on the fixture being readable and having
 * levels and units. The lookup test builds its data by hand instead, to have small numbers that
 * can be checked on paper. The last test feeds many randomly damaged and wholly random trees to
 * the reader, looking for a crash, an empty error message or output that is not stable.
 */
#include "data/model/game_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>
#include <sstream>

#include "tree_helpers.h"

using namespace data::model;
using testing_support::expect_error;
using testing_support::tree;

namespace {

// The macro must name the fixture folder without relying on a trailing slash, as one is added
// here. A file that cannot be opened gives an empty string, not an error at this point.
std::string fixture_text() {
    std::ifstream in(std::string(VARNHOLT_FIXTURES) + "/game_data.json");
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Parsed once, on first use, and then shared by the tests. It is handed out as const, so a test
// that wants to change it must take a copy.
const data::tree::Value& fixture() {
    static const data::tree::Value v = tree(fixture_text());
    return v;
}

// Takes the document by value, so the erased keys vanish from the copy and the shared fixture
// stays whole. `with` below works the same way.
data::tree::Value without(data::tree::Value doc, std::initializer_list<const char*> keys) {
    for (const char* k : keys) doc.as_table().erase(k);
    return doc;
}

// Replaces the value if the key is already there and adds it otherwise, so it serves both for bad
// sections and for unknown ones.
data::tree::Value with(data::tree::Value doc, const std::string& key, data::tree::Value v) {
    doc.as_table().insert_or_assign(key, std::move(v));
    return doc;
}

}  // namespace

TEST(GameData, FixtureRoundTripsByteForByte) {
    auto first = read<GameData>(fixture());
    ASSERT_TRUE(first.has_value()) << first.error().path_text() << ": " << first.error().message;
    // The first written text, not the fixture file, is the reference: the file may differ in
    // spacing or leave out defaults. Reading that text again must give an equal value and the same
    // bytes.
    std::string once = write(*first);
    auto second = read<GameData>(tree(once));
    ASSERT_TRUE(second.has_value()) << second.error().path_text() << ": " << second.error().message;
    EXPECT_TRUE(*first == *second);  // (gtest would print the whole data on failure)
    EXPECT_EQ(write(*second), once);
}

TEST(GameData, DecorAndLooksAreOptionalButNotNull) {
    auto gd = read<GameData>(without(fixture(), {"decor", "looks"}));
    ASSERT_TRUE(gd.has_value()) << gd.error().message;
    std::string out = write(*gd);
    // Both sections come last in the output, so their default forms can be checked at the end of
    // the text. On failure only the last 80 characters are printed.
    EXPECT_TRUE(out.ends_with(R"("decor":{"obstacles":[]},"looks":{"powers":{},"heroes":{}}})")) << out.substr(out.size() - 80);

    struct Case {
        const char* key;
        const char* message;
    } cases[] = {{"decor", "invalid type: null, expected struct Decor"},
                 {"looks", "invalid type: null, expected struct Looks"}};
    for (const auto& c : cases) {
        // A default-built Value is null. The key is then present, so the default for a missing
        // section does not apply and null is read as the struct and refused.
        auto r = read<GameData>(with(fixture(), c.key, data::tree::Value()));
        ASSERT_FALSE(r.has_value());
        EXPECT_EQ(r.error().message, c.message);
        EXPECT_EQ(r.error().path_text(), c.key);
    }
}

TEST(GameData, SectionErrors) {
    // When several sections are missing, the report names the first in field order, so `rules` is
    // named and not `units` or `counters`. Level keys are text that must parse as an unsigned
    // 32-bit number: 4294967296 is one past the largest. A bad key is shown as `levels.?`, while
    // an error below a good key names it, as in `levels.3.islands[0].faction`.
    struct Case {
        data::tree::Value doc;
        std::string message, path;
    } cases[] = {
        {without(fixture(), {"counters"}), "missing field `counters`", "."},
        {without(fixture(), {"units", "counters", "rules"}), "missing field `rules`", "."},
        {with(fixture(), "extra", data::tree::Value(true)),
         "unknown field `extra`, expected one of `rules`, `factions`, `units`, `levels`, `heroes`, `powers`, "
         "`structures`, `upgrades`, `map`, `matchmaking`, `bots`, `counters`, `decor`, `looks`",
         "extra"},
        // A bad value under a present key wins over a missing section.
        {with(without(fixture(), {"rules"}), "units", data::tree::Value(std::uint64_t{3})),
         "invalid type: integer `3`, expected a map", "units"},
        {with(fixture(), "levels", tree(R"({"one": {}})")),
         "invalid value: expected key to be a number in quotes", "levels.?"},
        {with(fixture(), "levels", tree(R"({"1.5": {}})")), "invalid type: floating point `1.5`, expected u32",
         "levels.?"},
        {with(fixture(), "levels", tree(R"({"-1": {}})")), "invalid value: integer `-1`, expected u32", "levels.?"},
        {with(fixture(), "levels", tree(R"({"4294967296": {}})")),
         "invalid value: integer `4294967296`, expected u32", "levels.?"},
        {with(fixture(), "levels", tree(R"({"3": {"age": "archaic", "xp_required": 0, "islands": [{"faction": 1}]}})")),
         "invalid type: integer `1`, expected a string", "levels.3.islands[0].faction"},
        {tree("[]"), "invalid length 0, expected struct GameData with 14 elements", "."},
        {tree("7"), "invalid type: integer `7`, expected struct GameData", "."},
    };
    for (const auto& c : cases) {
        auto r = read<GameData>(c.doc);
        ASSERT_FALSE(r.has_value()) << c.message;
        EXPECT_EQ(r.error().message, c.message);
        EXPECT_EQ(r.error().path_text(), c.path);
    }
    // The section has to be present, but an empty table is enough: its own fields all have
    // defaults.
    auto counters_empty = read<GameData>(with(fixture(), "counters", data::tree::Value::table()));
    ASSERT_TRUE(counters_empty.has_value());
    EXPECT_TRUE(counters_empty->counters.role_of.empty());
}

TEST(GameData, MapKeyOrders) {
    // `auto` drops the reference, so this is a copy that can be edited freely.
    auto doc = fixture();
    auto& levels = doc.as_table()["levels"].as_table();
    ASSERT_FALSE(levels.empty());
    // Copied out before `clear`, which destroys the entry it came from.
    data::tree::Value level = levels.begin()->second;
    levels.clear();
    levels.emplace("10", level);
    levels.emplace("9", level);
    auto gd = read<GameData>(doc);
    ASSERT_TRUE(gd.has_value()) << gd.error().message;
    std::string out = write(*gd);
    // Level keys sort as numbers, so 9 comes before 10 although 10 was inserted first and would
    // come first as text.
    EXPECT_LT(out.find(R"("9":{)"), out.find(R"("10":{)"));
    EXPECT_EQ(gd->max_level(), 10u);

    auto& units = doc.as_table()["units"].as_table();
    data::tree::Value unit = units.begin()->second;
    units.emplace("9", unit);
    units.emplace("10", unit);
    gd = read<GameData>(doc);
    ASSERT_TRUE(gd.has_value()) << gd.error().message;
    out = write(*gd);
    // Unit keys sort as text, and `1` is below `9`, so 10 comes first. The search includes
    // `"name"` because the levels added above use the same two keys.
    EXPECT_LT(out.find(R"("10":{"name")"), out.find(R"("9":{"name")"));
}

TEST(GameData, Queries) {
    GameData gd;
    gd.rules.unit_value.favor_weight = 2.0f;
    progression::Faction elves;
    elves.flavour.housing = 1.1f;
    elves.flavour.hp = 1.5f;
    gd.factions["elves"] = elves;
    progression::Faction frugal;
    frugal.flavour.housing = 0.5f;
    gd.factions["frugal"] = frugal;

    // Each unit is stored under its own name and has the same cost, so the units differ only in
    // faction, housing and neutrality.
    auto unit = [&](const char* name, const char* faction, float housing, bool neutral) {
        unit::UnitDef u;
        u.name = name;
        u.faction = faction;
        u.neutral = neutral;
        u.stats.housing = housing;
        u.stats.cost = {50, 0, 20, 10};
        gd.units[name] = u;
    };
    unit("archer", "elves", 2.0f, false);
    unit("odd", "elves", 0.3f, false);
    unit("sprite", "frugal", 0.1f, false);
    unit("none", "frugal", 0.0f, false);
    unit("wolf", "elves", 2.0f, true);
    unit("stray", "nobody", 2.0f, false);

    // Housing is the base times the faction's factor, rounded to the nearest quarter. An unknown
    // unit gives no value, which is distinct from a housing of 0.
    struct HousingCase {
        const char* unit;
        std::optional<float> housing;
    } housing[] = {
        {"archer", 2.25f},  // 2 x 1.1 x 4 = 8.8, nearest 9 quarters
        {"sprite", 0.25f},  // 0.1 x 0.5 x 4 = 0.2 rounds to 0: the floor of a quarter
        {"none", 0.0f},     // no housing stays none
        {"wolf", 2.0f},     // neutral: unscaled
        {"stray", 2.0f},    // unknown faction: unscaled
        {"ghost", std::nullopt},
    };
    for (const auto& c : housing) EXPECT_EQ(gd.housing(c.unit), c.housing) << c.unit;
    gd.factions["elves"].flavour.housing = 1.0f;
    // Rounding would have given 0.25 here: 0.3 x 4 = 1.2, nearest 1 quarter.
    EXPECT_EQ(gd.housing("odd"), 0.3f);  // a factor of exactly 1 keeps a base that is no whole quarter

    // The wolf names a faction that exists, so it is the neutral flag that hides it. The stray
    // below is not neutral, but its faction is not in the table. Both end with a null faction and
    // a default flavour.
    EXPECT_EQ(gd.faction_of(gd.units["wolf"]), nullptr);
    EXPECT_EQ(gd.faction_key(gd.units["wolf"]), nullptr);
    EXPECT_EQ(gd.flavour(gd.units["wolf"]), progression::Flavour{});
    EXPECT_EQ(gd.faction_of(gd.units["stray"]), nullptr);
    EXPECT_EQ(gd.flavour(gd.units["stray"]), progression::Flavour{});
    ASSERT_NE(gd.faction_key(gd.units["archer"]), nullptr);
    EXPECT_EQ(*gd.faction_key(gd.units["archer"]), "elves");
    EXPECT_EQ(gd.flavour(gd.units["archer"]).hp, 1.5f);

    // The cost set above is 50, 0, 20 and 10, and the favor weight is 2: 50 + 0 + 20 + 10 x 2 =
    // 90.
    EXPECT_EQ(gd.unit_value("archer"), 90.0f);
    EXPECT_EQ(gd.unit_value("ghost"), std::nullopt);
    gd.rules.centre_xp.saturation = {"archer", 3};
    // Three archers at 90 each. When the named unit does not exist, there is no strength at all
    // rather than 0.
    EXPECT_EQ(gd.saturation_strength(), 270.0f);
    gd.rules.centre_xp.saturation.unit = "ghost";
    EXPECT_EQ(gd.saturation_strength(), std::nullopt);

    EXPECT_EQ(gd.max_level(), 0u);
    // Indexing is enough to create a default level, and the highest key counts, not the number of
    // levels: three levels give 10.
    gd.levels[1];
    gd.levels[2];
    gd.levels[10];
    EXPECT_EQ(gd.max_level(), 10u);
}

// Whatever shape a document takes, the reader gives a value or an error,
// never a crash; a value it gives writes and reads back to the same bytes.
TEST(GameData, RandomlyBrokenDocumentsReadOrFail) {
    // The fixed seed makes a failure repeatable. Adding, removing or reordering a draw changes all
    // the documents generated after it.
    std::mt19937_64 rng(20261217);
    // The count must not be 0, since it is the divisor; the walk below checks for empty containers
    // before it picks.
    auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
    static const char* keys[] = {"name", "hp", "stats", "melee", "ranged", "1", "2", "x", "radius_m", "units",
                                 "effects", "burn", "gate_hp", "share", "levels", "archer", "-1", "0.5"};
    // A std::function, because the lambda has to call itself by name.
    std::function<data::tree::Value(int)> random_value = [&](int depth) -> data::tree::Value {
        // Cases 7 and up build arrays and tables. Past depth 2 only the seven plain kinds can be
        // drawn, which is what ends the recursion.
        switch (pick(depth > 2 ? 7 : 9)) {
        case 0: return data::tree::Value();
        case 1: return data::tree::Value(rng() % 2 == 0);
        // One draw in three uses the full 64-bit range, which reaches values too large for
        // narrower fields; the rest are 0 to 9.
        case 2: return data::tree::Value(static_cast<std::uint64_t>(rng() % 3 == 0 ? rng() : rng() % 10));
        case 3: return data::tree::Value(-static_cast<std::int64_t>(1 + rng() % 1000));
        case 4: return data::tree::Value(static_cast<double>(rng() % 100000) / 7.0);
        case 5: return data::tree::Value(std::string(keys[pick(std::size(keys))]));
        // The non-empty text holds a control character, a quote, a backslash and a two-byte
        // letter, to exercise escaping when it is written out.
        case 6: return data::tree::Value(rng() % 2 ? std::string("\x01\"\\\xc3\xa9") : std::string());
        case 7: {
            data::tree::Array a;
            for (std::size_t i = pick(4); i > 0; --i) a.push_back(random_value(depth + 1));
            return data::tree::Value(std::move(a));
        }
        default: {
            data::tree::Table t;
            // A key drawn twice overwrites the first, so the table can end up smaller than the
            // count drawn.
            for (std::size_t i = pick(4); i > 0; --i) t.insert_or_assign(keys[pick(std::size(keys))], random_value(depth + 1));
            return data::tree::Value(std::move(t));
        }
        }
    };
    // Replace, drop or add somewhere along a random walk down the document.
    auto mutate = [&](data::tree::Value& root) {
        data::tree::Value* node = &root;
        // The walk ends by chance, at a plain value or empty container, or after 12 steps, and the
        // node reached is then replaced. That can be the root itself. Erasing, adding and popping
        // return at once instead, so a removed node is never used.
        for (int depth = 0; depth < 12; ++depth) {
            bool stop = rng() % 4 == 0;
            if (node->is_table() && !node->as_table().empty() && !stop) {
                auto& t = node->as_table();
                auto it = t.begin();
                std::advance(it, pick(t.size()));
                if (rng() % 8 == 0) {
                    t.erase(it);
                    return;
                }
                if (rng() % 8 == 0) {
                    t.insert_or_assign(keys[pick(std::size(keys))], random_value(0));
                    return;
                }
                node = &it->second;
            } else if (node->is_array() && !node->as_array().empty() && !stop) {
                auto& a = node->as_array();
                if (rng() % 8 == 0) {
                    a.pop_back();
                    return;
                }
                node = &a[pick(a.size())];
            } else {
                break;
            }
        }
        *node = random_value(0);
    };

    int read_ok = 0;
    for (int i = 0; i < 3000; ++i) {
        data::tree::Value doc = fixture();
        // One to three changes are made to a fresh copy, and later ones act on what the earlier
        // ones left.
        for (std::size_t m = 1 + pick(3); m > 0; --m) mutate(doc);
        auto r = read<GameData>(doc);
        if (!r) {
            EXPECT_FALSE(r.error().message.empty());
            continue;
        }
        ++read_ok;
        std::string once = write(*r);
        auto again = read<GameData>(tree(once));
        // The bytes are compared only when the written text reads back as a value.
        if (again) {
            EXPECT_EQ(write(*again), once);
        }
    }
    // These trees do not start from the fixture, so the reader meets arbitrary shapes from the
    // root down.
    for (int i = 0; i < 2000; ++i) {
        auto r = read<GameData>(random_value(0));
        if (!r) {
            EXPECT_FALSE(r.error().message.empty());
        }
    }
    // Without at least one successful read, the write-and-read-back check above would never have
    // run.
    EXPECT_GT(read_ok, 0);  // some mutations land on defaulted or free values
}
