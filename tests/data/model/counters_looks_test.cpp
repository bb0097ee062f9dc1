/*
 * Checks the rules for unit counters and for the looks of powers and heroes, both as lookups and
 * as JSON that is read and written back. The counter tests build a table from JSON, derive a
 * unit's role from it and feed that role, or a null pointer, into the factor lookups. The look
 * tests cover colour parsing and the choice of a hero's model by level. For both kinds of data,
 * the reading tests pin the exact output text, error message and error path, so a change in field
 * order or wording shows up here.
 */
#include <gtest/gtest.h>

#include "data/model/counters.h"
#include "data/model/looks.h"
#include "tree_helpers.h"

using namespace data::model;
using data::model::unit::ModelClass;
using testing_support::expect_error;
using testing_support::round;
using testing_support::tree;

namespace {

// Shared by the counter and look tests, since both report an unknown body class with this list.
// The order is part of the expected message.
const std::string model_class_list =
    "one of `light_infantry`, `heavy_infantry`, `spearman`, `archer`, `mage`, `priest`, `light_cavalry`, "
    "`heavy_cavalry`, `cavalry_archer`, `mounted_mage`, `siege`, `worker`";

// A failed read is recorded as a test failure and an empty table is returned, so the caller
// carries on without dereferencing a missing result. The error is fetched only when there is one.
counters::Counters counters_from(const std::string& json) {
    auto r = read<counters::Counters>(tree(json));
    EXPECT_TRUE(r.has_value()) << (r ? "" : r.error().message);
    return r ? *r : counters::Counters{};
}

unit::UnitDef unit_of(ModelClass model, std::optional<std::string> role) {
    unit::UnitDef def;
    def.model = model;
    def.role = std::move(role);
    return def;
}

}  // namespace

// The unit's own role wins, then the `role_of` entry for its body class. The result is a pointer
// so that an empty role, as in the Spearman row, stays distinct from no role, as for a Mage
// without an entry.
TEST(Counters, RoleIsOwnRoleElseBodyClassRole) {
    auto c = counters_from(R"({"role_of":{"archer":"ranged","spearman":"anti_cavalry"}})");
    struct Case {
        ModelClass model;
        std::optional<std::string> own;
        const char* expected;  // nullptr: no role
    } cases[] = {
        {ModelClass::Archer, std::nullopt, "ranged"},
        {ModelClass::Archer, "skirmisher", "skirmisher"},
        {ModelClass::Mage, "caster", "caster"},
        {ModelClass::Mage, std::nullopt, nullptr},
        {ModelClass::Spearman, "", ""},  // an empty own role is still a role
    };
    for (const auto& k : cases) {
        auto def = unit_of(k.model, k.own);
        const std::string* role = c.role(def);
        if (k.expected == nullptr) {
            EXPECT_EQ(role, nullptr) << text(k.model);
        } else {
            // Must stop the test on null, because the next line dereferences the pointer.
            ASSERT_NE(role, nullptr) << text(k.model);
            EXPECT_EQ(*role, k.expected);
        }
    }
}

TEST(Counters, FactorsAreDirectedAndDefaultToOne) {
    // The outer key is the attacker and the inner key the defender, so A against B gives 1.5 while
    // B against A is not listed and gives 1.0.
    auto c = counters_from(R"({"roles":{"A":{"B":1.5,"Z":0}},"factions":{"elves":{"orcs":0.75}}})");
    const std::string a = "A", b = "B", other = "C", z = "Z", lower_a = "a";
    const std::string elves = "elves", orcs = "orcs";
    // Each pair is put to both tables, which also shows that they are separate: elves against orcs
    // is 0.75 as factions but 1.0 as roles. A null pointer stands for a side that has no role or
    // faction.
    struct Case {
        const std::string *attacker, *defender;
        float roles, factions;
    } cases[] = {
        {&a, &b, 1.5f, 1.0f},
        {&b, &a, 1.0f, 1.0f},
        {&a, &other, 1.0f, 1.0f},
        {&a, &z, 0.0f, 1.0f},  // a listed 0.0 counts
        {&lower_a, &b, 1.0f, 1.0f},
        {&a, nullptr, 1.0f, 1.0f},
        {nullptr, &b, 1.0f, 1.0f},
        {nullptr, nullptr, 1.0f, 1.0f},
        {&elves, &orcs, 1.0f, 0.75f},
        {&orcs, &elves, 1.0f, 1.0f},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(c.between_roles(k.attacker, k.defender), k.roles);
        EXPECT_EQ(c.between_factions(k.attacker, k.defender), k.factions);
    }

    // A unit whose body class has no role gets 1.0 against anything.
    auto roleless = unit_of(ModelClass::Siege, std::nullopt);
    auto listed = unit_of(ModelClass::Siege, "A");
    // A is a listed attacker here, so the 1.0 comes from the defender's missing role and not from
    // an unknown name.
    EXPECT_EQ(c.between_roles(c.role(listed), c.role(roleless)), 1.0f);
    EXPECT_EQ(c.between_roles(c.role(roleless), &b), 1.0f);
}

TEST(Counters, ReadingAndWrittenForm) {
    auto empty = counters_from("{}");
    auto def = unit_of(ModelClass::Archer, std::nullopt);
    const std::string a = "A";
    EXPECT_EQ(empty.role(def), nullptr);
    EXPECT_EQ(empty.between_roles(&a, &a), 1.0f);
    EXPECT_EQ(empty.between_factions(&a, &a), 1.0f);
    // Sections left out of the input are still written, as empty tables.
    EXPECT_EQ(write(empty), R"({"role_of":{},"roles":{},"factions":{}})");

    // role_of follows the body-class order, the name tables byte order.
    EXPECT_EQ(round<counters::Counters>(
                  R"({"role_of":{"archer":"r","spearman":"s"},"roles":{"b":{"y":2,"X":0.5},"a":{}},"factions":{}})"),
              R"({"role_of":{"spearman":"s","archer":"r"},"roles":{"a":{},"b":{"X":0.5,"y":2.0}},"factions":{}})");

    // A `role_of` entry is reported under `?` whether its key is bad, as here, or its value is, as
    // with the integer below. The nested tables name both keys instead, as in `roles.a.b`.
    expect_error<counters::Counters>(R"({"role_of":{"Archer":"r"}})",
                                     "unknown variant `Archer`, expected " + model_class_list, "role_of.?");
    expect_error<counters::Counters>(R"({"roles":{"a":{"b":"strong"}}})",
                                     "invalid type: string \"strong\", expected f32", "roles.a.b");
    expect_error<counters::Counters>(R"({"role_of":{"archer":1}})", "invalid type: integer `1`, expected a string",
                                     "role_of.?");
    expect_error<counters::Counters>(R"({"classes":{}})",
                                     "unknown field `classes`, expected one of `role_of`, `roles`, `factions`",
                                     "classes");
}

// ---------------------------------------------------------------------------

TEST(Looks, HexColour) {
    // A colour is exactly seven bytes, `#` and six hex digits in either case, and each pair
    // becomes a channel divided by 255: `88` is 136, so 136/255. Signs and `0x` prefixes, which
    // common number parsers accept, are refused. The NUL row passes its length of 7 because the
    // constructor would otherwise stop at the zero byte, and its literal is split to keep the last
    // `0` out of the octal escape.
    struct Case {
        std::string text;
        std::optional<looks::Colour> colour;
    } cases[] = {
        {"#ff8800", looks::Colour{1.0f, 136.0f / 255.0f, 0.0f}},
        {"#FF8800", looks::Colour{1.0f, 136.0f / 255.0f, 0.0f}},
        {"#fF8a0B", looks::Colour{1.0f, 138.0f / 255.0f, 11.0f / 255.0f}},
        {"#000000", looks::Colour{0.0f, 0.0f, 0.0f}},
        {"#09afAF", looks::Colour{9.0f / 255.0f, 175.0f / 255.0f, 175.0f / 255.0f}},
        {"ff8800", std::nullopt},
        {"#ff880", std::nullopt},
        {"#ff88000", std::nullopt},
        {"#ff 800", std::nullopt},
        {"#ff880g", std::nullopt},
        {"#ff88\xc3\xa9", std::nullopt},  // seven bytes, one of them a non-ASCII letter
        {"#+f8800", std::nullopt},
        {"#0x8800", std::nullopt},
        {"", std::nullopt},
        {std::string("#ff88\0" "0", 7), std::nullopt},
        {"ff8800#", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(looks::hex_colour(c.text), c.colour) << c.text;
}

TEST(Looks, HeroModelPerLevel) {
    // Levels count from 1 and the list from 0, so level 2 picks the second model. Level 0 is
    // treated like level 1, and levels past the end keep the last model, up to the largest 32-bit
    // value.
    looks::HeroLook look;
    look.models = {ModelClass::Archer, ModelClass::Mage, ModelClass::Priest};
    struct Case {
        std::uint32_t level;
        ModelClass model;
    } cases[] = {
        {0, ModelClass::Archer},          {1, ModelClass::Archer}, {2, ModelClass::Mage},
        {3, ModelClass::Priest},          {10, ModelClass::Priest},
        {4294967295u, ModelClass::Priest},
    };
    for (const auto& c : cases) EXPECT_EQ(look.model_at(c.level), c.model) << c.level;

    // With no models there is no last entry to fall back on, so each level tried gives no model.
    looks::HeroLook empty;
    for (std::uint32_t level : {0u, 1u, 4294967295u}) EXPECT_EQ(empty.model_at(level), std::nullopt);
}

TEST(Looks, ReadingAndWrittenForm) {
    EXPECT_EQ(round<looks::Looks>("{}"), R"({"powers":{},"heroes":{}})");
    // A struct may also be given as a sequence that fills its fields by position. An empty one is
    // accepted here because both sections have defaults.
    EXPECT_EQ(round<looks::Looks>("[]"), R"({"powers":{},"heroes":{}})");
    EXPECT_EQ(round<looks::Looks>(R"({"heroes":{"Vela":{"colour":"#AbCdEf","models":["mage","mounted_mage"]}}})"),
              R"({"powers":{},"heroes":{"Vela":{"models":["mage","mounted_mage"],"colour":"#AbCdEf"}}})");
    // A colour text is kept as written; only its users parse it.
    EXPECT_EQ(round<looks::Looks>(R"({"powers":{"bolt":["storm","blue","#00f"]}})"),
              R"({"powers":{"bolt":{"form":"storm","colour":"blue","accent":"#00f"}},"heroes":{}})");

    // In the sequence form a hero's first element is `models`, so a lone colour string fails at
    // index 0 as a non-sequence. A sequence that is too short is reported at the struct itself,
    // with the length found. The path `.` means the document root.
    struct Case {
        std::string json, message, path;
    } cases[] = {
        {R"({"heroes":{"Vela":{"models":[]}}})", "missing field `colour`", "heroes.Vela"},
        {R"({"heroes":{"Vela":["#ffffff"]}})",
         "invalid type: string \"#ffffff\", expected a sequence", "heroes.Vela[0]"},
        {R"({"heroes":{"Vela":[[]]}})", "invalid length 1, expected struct HeroLook with 2 elements", "heroes.Vela"},
        {R"({"heroes":{"Vela":{"models":["dragon"],"colour":"#ffffff"}}})",
         "unknown variant `dragon`, expected " + model_class_list, "heroes.Vela.models[0]"},
        {R"({"powers":{"p":{"form":"beam","colour":"#fff000","accent":"#000fff"}}})",
         "unknown variant `beam`, expected one of `nova`, `pillar`, `rain`, `swirl`, `shards`, `motes`, `mist`, "
         "`flames`, `portal`, `storm`",
         "powers.p.form"},
        {R"({"powers":{"p":["nova","#fff000"]}})", "invalid length 2, expected struct SpellLook with 3 elements",
         "powers.p"},
        {R"({"powers":{"p":{"form":"nova","colour":"#fff000"}}})", "missing field `accent`", "powers.p"},
        {"null", "invalid type: null, expected struct Looks", "."},
        {R"({"spells":{}})", "unknown field `spells`, expected `powers` or `heroes`", "spells"},
    };
    for (const auto& c : cases) expect_error<looks::Looks>(c.json, c.message, c.path);
}
