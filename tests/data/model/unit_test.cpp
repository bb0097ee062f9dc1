/*
 * Checks how unit records are read from JSON and written back: defaults, required keys, array
 * forms, number ranges, and the text and path of errors. Most tests go through round or
 * expect_error, so the expected strings also pin key order and number formatting. Broken variants
 * are made by searching and replacing inside one shared stats text, which ties those tests to its
 * exact spelling. The ShotKind test also covers the binary form.
 */
#include "data/model/unit.h"

#include <gtest/gtest.h>

#include "tree_helpers.h"

using namespace data::model;
using namespace data::model::unit;
using testing_support::expect_error;
using testing_support::round;
using testing_support::tree;

namespace {

// Tests search this text for {"hack":9}, "melee" and "attacks":{ and patch the first match, so
// those pieces must stay as spelled. Float fields such as hp are given whole numbers to show that
// integers are accepted there.
const std::string stats_json =
    R"({"classes":["infantry"],"hp":100,"armor":{"hack":1,"pierce":2,"crush":3},"speed_mps":4.5,)"
    R"("los_m":20,"housing":1,"cost":{"food":50},"radius_m":0.5,"attacks":{"melee":{"damage":{"hack":9},"reload_s":1.5,"range_m":0.5}}})";

// What stats_json becomes when written: floats gain a decimal point, projectiles stays an integer,
// and cost, damage and attack fields that were left out appear with their defaults.
const std::string stats_written =
    R"({"classes":["infantry"],"hp":100.0,"armor":{"hack":1.0,"pierce":2.0,"crush":3.0},"speed_mps":4.5,)"
    R"("los_m":20.0,"housing":1.0,"cost":{"food":50.0,"wood":0.0,"gold":0.0,"favor":0.0},"radius_m":0.5,)"
    R"("attacks":{"melee":{"damage":{"hack":9.0,"pierce":0.0,"crush":0.0,"divine":0.0},"reload_s":1.5,)"
    R"("range_m":0.5,"min_range_m":0.0,"projectiles":1,"bonuses":[],"windup_share":0.0}}})";

}  // namespace

// An absent secondary is left out of the output, while other unset optional fields such as
// baseline and role are written as null.
TEST(UnitDef, MinimalUnitTakesDefaultsAndWritesEveryKeyButSecondary) {
    std::string json = R"({"name":"Spearman","faction":"elves","model":"spearman","stats":)" + stats_json + "}";
    EXPECT_EQ(round<UnitDef>(json),
              R"({"name":"Spearman","faction":"elves","model":"spearman","baseline":null,"neutral":false,)"
              R"("stand_in":false,"summoned":false,"raised":false,"art":null,"riderless":false,"scale":1.0,)"
              R"("island_scale":null,"shot":null,"role":null,"stats":)" +
                  stats_written + "}");
    // Dropping the last character removes the closing brace, so another key can follow stats.
    std::string with_secondary = json.substr(0, json.size() - 1) +
                                 R"(,"secondary":{"power":"heal","mana_s":10,"aim":"wounded"}})";
    // The second closing brace in the searched text ends the unit itself, so a match also shows
    // that secondary is the last key.
    EXPECT_NE(round<UnitDef>(with_secondary).find(R"("secondary":{"power":"heal","mana_s":10.0,"aim":"wounded"}})"),
              std::string::npos);
}

// stats is the fifteenth element and required; secondary is the sixteenth and may be left out.
// Fourteen elements therefore fail, and adding stats is enough even though the message speaks of
// 16.
TEST(UnitDef, ArrayFormNeedsFifteenElements) {
    std::string fourteen = R"(["N","f","archer",null,false,false,false,false,null,false,1,null,null,null])";
    expect_error<UnitDef>(fourteen, "invalid length 14, expected struct UnitDef with 16 elements", ".");
    std::string fifteen = fourteen.substr(0, fourteen.size() - 1) + "," + stats_json + "]";
    auto r = read<UnitDef>(tree(fifteen));
    ASSERT_TRUE(r.has_value()) << r.error().message;
    EXPECT_FALSE(r->secondary.has_value());
}

// Wrong values and unknown keys are reported even when required keys are missing too: a name of 3
// gives a type error, not a missing faction. When several keys are missing, the first in declared
// order is named.
TEST(UnitDef, ReadErrors) {
    struct Case {
        std::string json, message, path;
    } cases[] = {
        {R"({"name":"N","faction":"f","model":"Archer","stats":{}})",
         "unknown variant `Archer`, expected one of `light_infantry`, `heavy_infantry`, `spearman`, `archer`, `mage`, "
         "`priest`, `light_cavalry`, `heavy_cavalry`, `cavalry_archer`, `mounted_mage`, `siege`, `worker`",
         "model"},
        {R"({"name":"N","faction":"f","model":"archer"})", "missing field `stats`", "."},
        {R"({"faction":"f"})", "missing field `name`", "."},
        {R"({"name":"N","fraction":"f"})",
         "unknown field `fraction`, expected one of `name`, `faction`, `model`, `baseline`, `neutral`, `stand_in`, "
         "`summoned`, `raised`, `art`, `riderless`, `scale`, `island_scale`, `shot`, `role`, `stats`, `secondary`",
         "fraction"},
        {R"({"name":"N","faction":"f","model":"archer","shot":"Stone","stats":{}})",
         "unknown variant `Stone`, expected one of `arrow`, `bolt`, `lightning`, `orb`, `stone`, `axe`, `magic`",
         "shot"},
        {R"({"name":3})", "invalid type: integer `3`, expected a string", "name"},
        {R"({"name":"N","faction":"f","model":"archer","scale":"big","stats":{}})",
         "invalid type: string \"big\", expected f32", "scale"},
        {R"("unit")", "invalid type: string \"unit\", expected struct UnitDef", "."},
    };
    for (const auto& c : cases) expect_error<UnitDef>(c.json, c.message, c.path);
}

TEST(Stats, ErrorsCarryPathsThroughEnumKeyedAttacks) {
    std::string bad = stats_json;
    // Ten is the length of {"hack":9}. The armor object also begins with hack but holds 1, so only
    // the melee damage matches. Keys of the attacks map are enums and appear as ? in error paths.
    bad.replace(bad.find(R"({"hack":9})"), 10, R"({"hack":"x"})");
    expect_error<Stats>(bad, "invalid type: string \"x\", expected f32", "attacks.?.damage.hack");
    expect_error<Stats>(R"({"classes":["infantry","giant"]})",
                        "unknown variant `giant`, expected one of `infantry`, `cavalry`, `ranged_soldier`, "
                        "`human_soldier`, `siege_weapon`, `hero`, `major_hero`, `scout`, `myth_unit`, `building`, "
                        "`ship`, `tower`, `wall`",
                        "classes[1]");
    std::string bad_mode = stats_json;
    // A key that is no attack mode fails at the map entry itself, so the path stops at the
    // question mark.
    bad_mode.replace(bad_mode.find(R"("melee")"), 7, R"("magic")");
    expect_error<Stats>(bad_mode, "unknown variant `magic`, expected `melee` or `ranged`", "attacks.?");
}

TEST(Attack, DefaultsAndWrittenForm) {
    EXPECT_EQ(round<Attack>(R"({"damage":{},"reload_s":2,"range_m":1})"),
              R"({"damage":{"hack":0.0,"pierce":0.0,"crush":0.0,"divine":0.0},"reload_s":2.0,"range_m":1.0,)"
              R"("min_range_m":0.0,"projectiles":1,"bonuses":[],"windup_share":0.0})");
    // Damage in array form may stop after hack. The searched text runs on into windup_share, which
    // pins splash right before it and shows toss_m_per_share defaulting to 0.
    EXPECT_NE(round<Attack>(R"({"damage":[1],"reload_s":2,"range_m":1,"splash":{"radius_m":2,"share":0.5}})")
                  .find(R"("splash":{"radius_m":2.0,"share":0.5,"toss_m_per_share":0.0},"windup_share")"),
              std::string::npos);
    expect_error<Attack>(R"({"damage":{},"reload_s":2,"range_m":1,"splash":{"radius_m":2}})",
                         "missing field `share`", "splash");
    // Armor has no defaults, whereas an empty Damage or Cost object reads as all zeros.
    expect_error<Armor>("{}", "missing field `hack`", ".");
    expect_error<Armor>(R"({"hack":1,"pierce":1})", "missing field `crush`", ".");
    EXPECT_EQ(round<Cost>("{}"), R"({"food":0.0,"wood":0.0,"gold":0.0,"favor":0.0})");
}

// A negative or too large integer is an invalid value, but a number with a decimal point is an
// invalid type, even 3.0. The limit lies at 2^32: 4294967296 fails and 4294967295 still reads.
TEST(Attack, ProjectilesAreU32) {
    struct Case {
        std::string value, message;
    } cases[] = {
        {"-1", "invalid value: integer `-1`, expected u32"},
        {"1.5", "invalid type: floating point `1.5`, expected u32"},
        {"3.0", "invalid type: floating point `3.0`, expected u32"},
        {"4294967296", "invalid value: integer `4294967296`, expected u32"},
    };
    for (const auto& c : cases)
        expect_error<Attack>(R"({"damage":{},"reload_s":2,"range_m":1,"projectiles":)" + c.value + "}", c.message,
                             "projectiles");
    EXPECT_NE(round<Attack>(R"({"damage":{},"reload_s":2,"range_m":1,"projectiles":4294967295})").find("4294967295"),
              std::string::npos);
}

TEST(Stats, WritesMeleeBeforeRangedAndAnswersQueries) {
    std::string both = stats_json;
    // Eleven is the length of "attacks":{ and the zero count makes replace insert without
    // removing, so ranged stands before melee in the text.
    both.replace(both.find(R"("attacks":{)") + 11, 0,
                 R"("ranged":{"damage":{"pierce":5},"reload_s":2,"range_m":12},)");
    auto s = read<Stats>(tree(both));
    ASSERT_TRUE(s.has_value());
    std::string out = write(*s);
    EXPECT_LT(out.find("\"melee\""), out.find("\"ranged\""));
    EXPECT_TRUE(s->has_ranged_attack());
    EXPECT_TRUE(s->has_class(ClassTag::Infantry));
    EXPECT_FALSE(s->has_class(ClassTag::Cavalry));

    auto melee_only = read<Stats>(tree(stats_json));
    EXPECT_FALSE(melee_only->has_ranged_attack());
    // A repeated tag does not disturb the query, and an empty class list answers false.
    Stats twice;
    twice.classes = {ClassTag::Scout, ClassTag::Scout};
    EXPECT_TRUE(twice.has_class(ClassTag::Scout));
    EXPECT_FALSE(Stats{}.has_class(ClassTag::Scout));
}

TEST(ShotKind, TextAndWireForms) {
    EXPECT_EQ(round<world::ShotKind>(R"("stone")"), R"("stone")");
    // A kind may also come as a map whose single key names it, with null as the value; it is
    // written back as a plain string.
    EXPECT_EQ(round<world::ShotKind>(R"({"stone":null})"), R"("stone")");
    expect_error<world::ShotKind>("{}", "invalid value: map, expected map with a single key", ".");
    expect_error<world::ShotKind>("7", "invalid type: integer `7`, expected string or map", ".");

    using core::bin::DecodeError;
    // The wire form is the kind's index as a varint, seven bits per byte with the low bits first
    // and the top bit meaning that more follows. So 0x80 0x00 is 0, Arrow, and 0x86 followed by
    // padding is 6, Magic. Index 7 is one past the last kind. In the last case the fifth byte adds
    // 0x10 << 28, which is 2^32 and no longer fits 32 bits.
    struct Case {
        // Filled with explicit lengths, because a zero byte would otherwise end the literal early.
        std::string bytes;
        bool ok;
        world::ShotKind kind;
        DecodeError error;
    } cases[] = {
        {std::string("\x04", 1), true, world::ShotKind::Stone, {}},
        {std::string("\x80\x00", 2), true, world::ShotKind::Arrow, {}},  // longer than needed is accepted
        {std::string("\x86\x80\x80\x80\x00", 5), true, world::ShotKind::Magic, {}},
        {std::string("\x07", 1), false, {}, DecodeError::BadEnumIndex},
        {std::string("\x80", 1), false, {}, DecodeError::Truncated},
        {std::string("", 0), false, {}, DecodeError::Truncated},
        {std::string("\x80\x80\x80\x80\x10", 5), false, {}, DecodeError::VarintTooLarge},
    };
    for (const auto& c : cases) {
        core::bin::Reader r(std::string_view(c.bytes));
        auto got = world::decode_shot(r);
        ASSERT_EQ(got.has_value(), c.ok) << c.bytes.size();
        if (c.ok) {
            EXPECT_EQ(*got, c.kind);
            // Padding bytes must be consumed as well, or whatever follows would be read from the
            // wrong position.
            EXPECT_TRUE(r.at_end());
        } else {
            EXPECT_EQ(got.error(), c.error);
        }
    }
    // Writing uses the shortest form: one byte for index 6, though longer forms are accepted when
    // reading.
    core::bin::Writer w;
    world::encode(w, world::ShotKind::Magic);
    EXPECT_EQ(w.bytes(), std::string("\x06", 1));
}
