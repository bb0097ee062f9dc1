/*
 * Pins how the rules document is read, written and looked up: JSON text becomes a tree, the tree
 * becomes a typed record or an error with a path, and a record is written back with exact
 * spelling. The helpers in the first anonymous namespace carry the tests along that path, from a
 * tree to a record or to one comparable string. A full document and its written form are shared
 * fixtures, and single sections are swapped into fresh copies so that an error can be pinned to
 * one place. Later tests use short JSON or hand-built records to check lookups: weights by
 * position, eras by boss number, camp packs by draw.
 */
#include "data/model/rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tree_helpers.h"

using namespace data::model;
using namespace data::model::rules;
using testing_support::expect_error;
using testing_support::round;
using testing_support::tree;

namespace {

// As an input this can sit in a case table, but as an expected result it cannot: NaN is unequal
// even to itself, so NaN results are checked with std::isnan instead of EXPECT_EQ.
const float not_a_number = std::numeric_limits<float>::quiet_NaN();
const float infinity = std::numeric_limits<float>::infinity();

// Many f32 fields are given here as integers, and the defaulted keys (the two centre weights, a
// camp kind's leader and extra, the camp packs) are left out, so comparing with rules_written
// covers both number conversion and default filling. The adjacent raw literals join with no
// whitespace between them. A value changed here has to change in rules_written too.
const std::string rules_json =
    R"({"simulation":{"tick_hz":20},)"
    R"("match":{"players":4,"population_cap":200,"opening_hold_s":5,"hold_field_radius_m":12.5,)"
    R"("level_up_hold_s":3,"manual_level_up":false},)"
    R"("spawning":{"housing_per_second":0.5,"wave_interval_s":10,"wave_size":8,"warmup_waves":[2,4]},)"
    R"("unit_value":{"favor_weight":2},)"
    R"("centre_xp":{"pool_per_second":10,"saturation":{"unit":"spearman","count":20},"share_exponent":0.5,)"
    R"("catch_up_per_level":0.25},)"
    R"("gold":{"starting":300,"bounty_fraction":0.1,"leader_bonus":0.5},)"
    R"("opening_guards":{"unit":"guard","count":6,"respawn":true},)"
    R"("combat":{"projectile_speed_mps":30},)"
    R"("boss":{"first_at_s":600,"respawn_s":300,"gold":500,"blessing_s":120,"fire_attack":0.2,)"
    R"("frost_armor_points":2,"storm_speed":0.1,"storm_attack_rate":0.15,"shadow_building_damage":1.5,)"
    R"("shadow_armor_points":1,"eras":[{"name":"Ember Wyrm","unit":"wyrm","blessings":["fire"]}]},)"
    R"("camps":{"first_at_s":60,"respawn_s":180,"leash_m":8,)"
    R"("kinds":[{"name":"Wolves","from_s":0,"units":["wolf","wolf"],"clear_gold":40}]},)"
    R"("disaster":{"name":"Quake","first_at_s":900,"interval_s":600,"warning_s":10,"shocks":3,)"
    R"("shock_interval_s":2,"max_hp_fraction":0.1,"toss_m":1.5},)"
    R"("toss":{"gravity_mps2":9.8,"max_height_m":6,"throw_share":0.5,"fall_hp_per_m":5,"stand_base_s":1,)"
    R"("stand_s_per_m":0.25},)"
    R"("elimination":{"gold_share":0.5,"blessing_s":60},)"
    R"("breach":{"blessing_s":30,"blessings":["storm","fire"]},)"
    R"("escalation":{"start_s":1800,"step_s":120,"wonder_armor_loss":5,"defence_armor_loss":2,)"
    R"("building_damage_bonus":0.1,"spawn_bonus":0.05,"spawn_bonus_cap":0.5}})";

const std::string rules_written =
    R"({"simulation":{"tick_hz":20},)"
    R"("match":{"players":4,"population_cap":200,"opening_hold_s":5.0,"hold_field_radius_m":12.5,)"
    R"("level_up_hold_s":3.0,"manual_level_up":false},)"
    R"("spawning":{"housing_per_second":0.5,"wave_interval_s":10.0,"wave_size":8,"warmup_waves":[2,4]},)"
    R"("unit_value":{"favor_weight":2.0},)"
    R"("centre_xp":{"pool_per_second":10.0,"saturation":{"unit":"spearman","count":20},"share_exponent":0.5,)"
    R"("catch_up_per_level":0.25,"centre_weight":1.0,"edge_weight":1.0},)"
    R"("gold":{"starting":300,"bounty_fraction":0.1,"leader_bonus":0.5},)"
    R"("opening_guards":{"unit":"guard","count":6,"respawn":true},)"
    R"("combat":{"projectile_speed_mps":30.0},)"
    R"("boss":{"first_at_s":600.0,"respawn_s":300.0,"gold":500,"blessing_s":120.0,"fire_attack":0.2,)"
    R"("frost_armor_points":2.0,"storm_speed":0.1,"storm_attack_rate":0.15,"shadow_building_damage":1.5,)"
    R"("shadow_armor_points":1.0,"eras":[{"name":"Ember Wyrm","unit":"wyrm","blessings":["fire"]}]},)"
    R"("camps":{"first_at_s":60.0,"respawn_s":180.0,"leash_m":8.0,)"
    R"("kinds":[{"name":"Wolves","from_s":0.0,"units":["wolf","wolf"],"leader":null,"extra":0,"clear_gold":40}],)"
    R"("packs":[]},)"
    R"("disaster":{"name":"Quake","first_at_s":900.0,"interval_s":600.0,"warning_s":10.0,"shocks":3,)"
    R"("shock_interval_s":2.0,"max_hp_fraction":0.1,"toss_m":1.5},)"
    R"("toss":{"gravity_mps2":9.8,"max_height_m":6.0,"throw_share":0.5,"fall_hp_per_m":5.0,"stand_base_s":1.0,)"
    R"("stand_s_per_m":0.25},)"
    R"("elimination":{"gold_share":0.5,"blessing_s":60.0},)"
    R"("breach":{"blessing_s":30.0,"blessings":["storm","fire"]},)"
    R"("escalation":{"start_s":1800.0,"step_s":120.0,"wonder_armor_loss":5.0,"defence_armor_loss":2.0,)"
    R"("building_damage_bonus":0.1,"spawn_bonus":0.05,"spawn_bonus_cap":0.5}})";

// Must follow the declared order of the sections: the tests use it to search the written text from
// front to back and to build the array form, where position alone decides which section a value
// belongs to. A new section needs an entry here at its declared place, and one in both documents
// above.
const char* const section_keys[] = {"simulation", "match",          "spawning",    "unit_value", "centre_xp",
                                    "gold",       "opening_guards", "combat",      "boss",       "camps",
                                    "disaster",   "toss",           "elimination", "breach",     "escalation"};

// The full rules document with one section replaced (or added) by `json`.
data::tree::Value rules_with(const std::string& section, const std::string& json) {
    // The document is parsed afresh on each call, so one case's replacement does not leak into the
    // next.
    auto doc = tree(rules_json);
    // A known key has its value replaced, while an unknown one is added beside the fifteen
    // sections; the latter is how a test provokes an unknown field at the top level.
    doc.as_table().insert_or_assign(section, tree(json));
    return doc;
}

// "path: message" of reading a T, or "ok".
template <class T>
std::string outcome(const data::tree::Value& v) {
    auto r = read<T>(v);
    if (r) return "ok";
    // The path of the root itself prints as ".", so a failure at the top level starts with ".: ",
    // while a nested one starts with something like "simulation.tick_hz: ".
    return r.error().path_text() + ": " + r.error().message;
}

// Taking only the JSON text gives the instantiations one common signature, whatever T is, so the
// case tables below can hold them as plain function pointers.
template <class T>
std::string outcome_of(const std::string& json) {
    return outcome<T>(tree(json));
}

// A failed read is recorded as a non-fatal failure and a default-built T is returned, so the
// calling test goes on and its later checks then run against default values. When several checks
// fail at once, look at the message from here first. T has to be default constructible.
template <class T>
T must_read(const std::string& json) {
    auto r = read<T>(tree(json));
    EXPECT_TRUE(r.has_value()) << json << ": " << (r ? "" : r.error().path_text() + ": " + r.error().message);
    return r ? *r : T{};
}

// Removing any one key of a record whose fields are all required names that
// key; removing them all names the first in declared order.
template <class T>
void expect_every_key_required(const std::string& json, const std::string& first_key) {
    auto full = tree(json);
    // The complete record has to read first, or the missing-key errors below would prove nothing.
    // A fatal assertion returns only from this helper; the calling test carries on with its next
    // record.
    ASSERT_EQ(outcome<T>(full), "ok") << json;
    for (const auto& [key, value] : full.as_table()) {
        // The key is erased from a copy, so the iteration over full stays valid and key can still
        // be used in the expected message. A field with a default would make the read give "ok"
        // here, which is why records with such fields cannot be passed to this helper.
        auto less = full;
        less.as_table().erase(key);
        EXPECT_EQ(outcome<T>(less), ".: missing field `" + key + "`") << Schema<T>::name;
    }
    EXPECT_EQ(outcome<T>(data::tree::Value::table()), ".: missing field `" + first_key + "`") << Schema<T>::name;
}

}  // namespace

TEST(Rules, WritesEverySectionAndFieldInDeclaredOrder) {
    // round reads the text as the given record and returns what writing that record produces.
    EXPECT_EQ(round<Rules>(rules_json), rules_written);
    // What is written reads back to the same record.
    auto first = must_read<Rules>(rules_json);
    // rules_written spells out the defaults that rules_json leaves out, so equal records also show
    // that a filled-in default is the same value as the one written for it.
    EXPECT_EQ(must_read<Rules>(rules_written), first);

    // Written order is the declared order, not the byte order of the keys.
    std::size_t at = 0;
    for (const char* key : section_keys) {
        // Each search starts at the previous hit, so a section written too early is not found. The
        // pattern includes the opening brace, which keeps "gold":{ from matching the "gold":500
        // inside the boss section.
        auto pos = rules_written.find("\"" + std::string(key) + "\":{", at);
        // Fatal because npos would become the start of the next search and make the remaining keys
        // fail as well.
        ASSERT_NE(pos, std::string::npos) << key;
        at = pos;
    }
}

TEST(Rules, EverySectionIsRequired) {
    auto full = tree(rules_json);
    // Ties the list to the document: a section added to the document alone changes the count, and
    // a key that is only in the list makes the erase below return 0 instead of 1.
    ASSERT_EQ(full.as_table().size(), std::size(section_keys));
    for (const char* key : section_keys) {
        auto less = full;
        ASSERT_EQ(less.as_table().erase(key), 1u) << key;
        EXPECT_EQ(outcome<Rules>(less), std::string(".: missing field `") + key + "`");
    }
    // Repeats the removals from the document's own keys instead of the list, and adds the empty
    // table, which has to name the first declared section.
    expect_every_key_required<Rules>(rules_json, "simulation");

    // The array form: the fifteen sections in declared order, all needed.
    data::tree::Array sections;
    // The dereference relies on the loop above having asserted that each listed key is present in
    // the document.
    for (const char* key : section_keys) sections.push_back(*full.find(key));
    EXPECT_EQ(outcome<Rules>(data::tree::Value(sections)), "ok");
    // The last section has no default, so dropping it is enough to fail. The error gives the
    // number of elements found (14) and the full number the record declares (15).
    sections.pop_back();
    EXPECT_EQ(outcome<Rules>(data::tree::Value(sections)),
              ".: invalid length 14, expected struct Rules with 15 elements");
}

TEST(Rules, ReadErrorsCarryThePathIntoTheSection) {
    // The wording of the expectation depends on how many names there are: one stands alone
    // (`tick_hz`), two are joined with "or" (`unit` or `count`), and longer lists start with "one
    // of" and follow the declared order.
    const std::string rules_keys =
        "one of `simulation`, `match`, `spawning`, `unit_value`, `centre_xp`, `gold`, `opening_guards`, `combat`, "
        "`boss`, `camps`, `disaster`, `toss`, `elimination`, `breach`, `escalation`";
    const std::string blessings = "one of `fire`, `frost`, `storm`, `shadow`";
    // The match section without its braces and without its last field, so that a case can close it
    // as it is, or append a good or bad manual_level_up first.
    const std::string match_ok =
        R"("players":4,"population_cap":200,"opening_hold_s":5,"hold_field_radius_m":12.5,"level_up_hold_s":3)";
    // Many of these fragments are incomplete and rely on a bad value being reported before missing
    // keys are: {"players":-1} gives the invalid value, not a missing `population_cap`. An unknown
    // or badly valued field is part of the path (simulation.rate), while a missing one is not
    // (simulation). List positions count from zero, and a record in array form is addressed by
    // position too, hence combat[0] and not the field's name.
    struct Case {
        std::string section, json, expected;
    } cases[] = {
        {"wave_size", "8", "wave_size: unknown field `wave_size`, expected " + rules_keys},
        {"simulation", R"({"tick_hz":20.0})", "simulation.tick_hz: invalid type: floating point `20.0`, expected u32"},
        {"simulation", "{}", "simulation: missing field `tick_hz`"},
        {"simulation", R"({"tick_hz":20,"rate":1})", "simulation.rate: unknown field `rate`, expected `tick_hz`"},
        {"match", R"("rules")", "match: invalid type: string \"rules\", expected struct MatchRules"},
        {"match", "{" + match_ok + R"(,"manual_level_up":false,"tick_hz":20})",
         "match.tick_hz: unknown field `tick_hz`, expected one of `players`, `population_cap`, `opening_hold_s`, "
         "`hold_field_radius_m`, `level_up_hold_s`, `manual_level_up`"},
        {"match", "{" + match_ok + R"(,"manual_level_up":1})",
         "match.manual_level_up: invalid type: integer `1`, expected a boolean"},
        {"match", R"({"players":-1})", "match.players: invalid value: integer `-1`, expected u32"},
        {"match", "{" + match_ok + "}", "match: missing field `manual_level_up`"},
        {"spawning", R"({"housing_per_second":1,"wave_interval_s":1,"wave_size":1,"warmup_waves":[1,0.5]})",
         "spawning.warmup_waves[1]: invalid type: floating point `0.5`, expected u32"},
        {"spawning", R"({"housing_per_second":1,"wave_interval_s":1,"wave_size":1,"warmup_waves":3})",
         "spawning.warmup_waves: invalid type: integer `3`, expected a sequence"},
        {"centre_xp", R"({"pool_per_second":10,"catch_up_per_level":0})", "centre_xp: missing field `saturation`"},
        {"centre_xp", R"({"saturation":{"unit":"x","kind":1}})",
         "centre_xp.saturation.kind: unknown field `kind`, expected `unit` or `count`"},
        {"centre_xp", R"({"saturation":{"unit":7}})",
         "centre_xp.saturation.unit: invalid type: integer `7`, expected a string"},
        {"gold", R"({"starting":300,"bounty_fraction":"0.1","leader_bonus":0})",
         "gold.bounty_fraction: invalid type: string \"0.1\", expected f32"},
        {"opening_guards", R"({"unit":"guard","count":6,"respawn":"yes"})",
         "opening_guards.respawn: invalid type: string \"yes\", expected a boolean"},
        {"combat", "[null]", "combat[0]: invalid type: null, expected f32"},
        {"boss", R"({"eras":[{"name":"N","unit":"u","blessings":["Storm"]}]})",
         "boss.eras[0].blessings[0]: unknown variant `Storm`, expected " + blessings},
        {"camps", R"({"kinds":[["Wolves",0,["wolf"],null,0]]})",
         "camps.kinds[0]: invalid length 5, expected struct CampKind with 6 elements"},
        {"camps",
         R"({"packs":[{"name":"P","chance":0.5,"kinds":[{"name":"K","from_s":0,"units":[],"clear_gold":-1}]}]})",
         "camps.packs[0].kinds[0].clear_gold: invalid value: integer `-1`, expected u32"},
        {"disaster", R"({"shocks":-1})", "disaster.shocks: invalid value: integer `-1`, expected u32"},
        {"disaster", R"({"shocks":1.5})", "disaster.shocks: invalid type: floating point `1.5`, expected u32"},
        {"toss", R"({"gravity_mps2":true})", "toss.gravity_mps2: invalid type: boolean `true`, expected f32"},
        {"breach", R"({"blessing_s":30,"blessings":["storm","Fire"]})",
         "breach.blessings[1]: unknown variant `Fire`, expected " + blessings},
        {"breach", R"({"blessing_s":30,"blessings":[{"frost":1}]})",
         "breach.blessings[0]: invalid type: integer `1`, expected unit variant"},
        {"escalation",
         R"({"start_s":1800,"step_s":120,"wonder_armor_loss":5,"defence_armor_loss":2,)"
         R"("building_damage_bonus":0.1,"spawn_bonus":0.05})",
         "escalation: missing field `spawn_bonus_cap`"},
    };
    // Each case goes through a read of the whole document, so the expected paths start at the
    // top-level key and not inside the section.
    for (const auto& c : cases) EXPECT_EQ(outcome<Rules>(rules_with(c.section, c.json)), c.expected) << c.json;
}

TEST(Rules, NumbersConvertOnlyWhereTheFieldAllows) {
    // An integer in an f32 field reads as that float; a whole float in a u32
    // field is still refused (covered above).
    auto r =
        read<Rules>(rules_with("match", R"({"players":4,"population_cap":200,"opening_hold_s":5,)"
                                        R"("hold_field_radius_m":12.5,"level_up_hold_s":3,"manual_level_up":true})"));
    ASSERT_TRUE(r.has_value());
    // The input holds the integer 5. The value is exact in f32, so plain equality is enough.
    EXPECT_EQ(r->match.opening_hold_s, 5.0f);
    EXPECT_TRUE(r->match.manual_level_up);
    // A u32 field is written without a decimal point, unlike an f32 field holding the same whole
    // number.
    EXPECT_EQ(round<Simulation>(R"({"tick_hz":20})"), R"({"tick_hz":20})");
}

// The inputs are the smallest that read: a list may be empty, as with "eras":[], but its key still
// has to be there. The last argument names the first declared field, which is the one reported for
// an empty table.
TEST(RulesRecords, EveryFieldRequiredWhereNoDefaultIsGiven) {
    expect_every_key_required<Simulation>(R"({"tick_hz":20})", "tick_hz");
    expect_every_key_required<MatchRules>(
        R"({"players":4,"population_cap":200,"opening_hold_s":5,"hold_field_radius_m":12.5,"level_up_hold_s":3,)"
        R"("manual_level_up":false})",
        "players");
    expect_every_key_required<UnitValue>(R"({"favor_weight":2})", "favor_weight");
    expect_every_key_required<Gold>(R"({"starting":1,"bounty_fraction":0.1,"leader_bonus":0.5})", "starting");
    expect_every_key_required<OpeningGuards>(R"({"unit":"g","count":6,"respawn":true})", "unit");
    expect_every_key_required<Combat>(R"({"projectile_speed_mps":30})", "projectile_speed_mps");
    expect_every_key_required<Saturation>(R"({"unit":"spearman","count":20})", "unit");
    expect_every_key_required<EliminationRules>(R"({"gold_share":0.5,"blessing_s":60})", "gold_share");
    expect_every_key_required<BreachRules>(R"({"blessing_s":30,"blessings":[]})", "blessing_s");
    expect_every_key_required<EscalationRules>(
        R"({"start_s":1,"step_s":1,"wonder_armor_loss":1,"defence_armor_loss":1,"building_damage_bonus":1,)"
        R"("spawn_bonus":1,"spawn_bonus_cap":1})",
        "start_s");
    expect_every_key_required<BossRules>(
        R"({"first_at_s":1,"respawn_s":1,"gold":1,"blessing_s":1,"fire_attack":1,"frost_armor_points":1,)"
        R"("storm_speed":1,"storm_attack_rate":1,"shadow_building_damage":1,"shadow_armor_points":1,"eras":[]})",
        "first_at_s");
    expect_every_key_required<DragonEra>(R"({"name":"N","unit":"u","blessings":[]})", "name");
    expect_every_key_required<CampPack>(R"({"name":"P","chance":0.5,"kinds":[]})", "name");
    expect_every_key_required<DisasterRules>(
        R"({"name":"Quake","first_at_s":1,"interval_s":1,"warning_s":1,"shocks":1,"shock_interval_s":1,)"
        R"("max_hp_fraction":1,"toss_m":1})",
        "name");
    expect_every_key_required<TossRules>(
        R"({"gravity_mps2":1,"max_height_m":1,"throw_share":1,"fall_hp_per_m":1,"stand_base_s":1,"stand_s_per_m":1})",
        "gravity_mps2");

    // The records with defaults still need their other fields.
    EXPECT_EQ(outcome_of<Spawning>(R"({"housing_per_second":1,"wave_interval_s":1,"warmup_waves":[]})"),
              ".: missing field `wave_size`");
    EXPECT_EQ(outcome_of<CentreXp>(R"({"pool_per_second":1,"saturation":{"unit":"u","count":1},"share_exponent":1,)"
                                   R"("centre_weight":1,"edge_weight":1})"),
              ".: missing field `catch_up_per_level`");
    EXPECT_EQ(outcome_of<CampKind>(R"({"name":"K","from_s":0,"units":[],"leader":null,"extra":0})"),
              ".: missing field `clear_gold`");
    EXPECT_EQ(outcome_of<CampRules>(R"({"first_at_s":1,"respawn_s":1,"leash_m":1,"packs":[]})"),
              ".: missing field `kinds`");
}

// Too few and too many elements give different messages. The number after "with" counts the
// declared fields, defaulted ones included: Spawning reports 4 although three elements are enough
// to read it. CampKind fails even with five, because its defaulted leader and extra stand before
// the required clear_gold, so an array has to fill their places. The final row uses the table
// form, where the error names a key and not a length.
TEST(RulesRecords, ArrayFormLengths) {
    using Fn = std::string (*)(const std::string&);
    struct Case {
        Fn read;
        std::string json, expected;
    } cases[] = {
        {&outcome_of<Simulation>, "[]", "invalid length 0, expected struct Simulation with 1 element"},
        {&outcome_of<Simulation>, "[20,1]", "invalid length 2, expected fewer elements in array"},
        {&outcome_of<MatchRules>, "[4]", "invalid length 1, expected struct MatchRules with 6 elements"},
        {&outcome_of<Spawning>, "[0.5,10]", "invalid length 2, expected struct Spawning with 4 elements"},
        {&outcome_of<Spawning>, "[0.5,10,8,[],1]", "invalid length 5, expected fewer elements in array"},
        {&outcome_of<UnitValue>, "[]", "invalid length 0, expected struct UnitValue with 1 element"},
        {&outcome_of<CentreXp>, R"([10,["u",1],0.5])", "invalid length 3, expected struct CentreXp with 6 elements"},
        {&outcome_of<CentreXp>, R"([10,["u",1],0.5,0,1,1,1])", "invalid length 7, expected fewer elements in array"},
        {&outcome_of<Saturation>, R"(["u"])", "invalid length 1, expected struct Saturation with 2 elements"},
        {&outcome_of<Gold>, "[1,0.1]", "invalid length 2, expected struct Gold with 3 elements"},
        {&outcome_of<OpeningGuards>, R"(["g",6])", "invalid length 2, expected struct OpeningGuards with 3 elements"},
        {&outcome_of<Combat>, "[]", "invalid length 0, expected struct Combat with 1 element"},
        {&outcome_of<EliminationRules>, "[0.5]", "invalid length 1, expected struct EliminationRules with 2 elements"},
        {&outcome_of<BreachRules>, "[30]", "invalid length 1, expected struct BreachRules with 2 elements"},
        {&outcome_of<EscalationRules>, "[1,1,1,1,1,1]",
         "invalid length 6, expected struct EscalationRules with 7 elements"},
        {&outcome_of<BossRules>, "[1,1,1,1,1,1,1,1,1,1]",
         "invalid length 10, expected struct BossRules with 11 elements"},
        {&outcome_of<DragonEra>, R"(["N","u"])", "invalid length 2, expected struct DragonEra with 3 elements"},
        {&outcome_of<CampKind>, R"(["K",0,[],null,0])", "invalid length 5, expected struct CampKind with 6 elements"},
        {&outcome_of<CampKind>, R"(["K",0])", "invalid length 2, expected struct CampKind with 6 elements"},
        {&outcome_of<CampPack>, R"(["P",0.5])", "invalid length 2, expected struct CampPack with 3 elements"},
        {&outcome_of<CampRules>, "[1,1,1]", "invalid length 3, expected struct CampRules with 5 elements"},
        {&outcome_of<DisasterRules>, R"(["Quake",1,1,1,1,1,1])",
         "invalid length 7, expected struct DisasterRules with 8 elements"},
        {&outcome_of<TossRules>, "[1,1,1,1,1]", "invalid length 5, expected struct TossRules with 6 elements"},
        {&outcome_of<Rules>, "{}", "missing field `simulation`"},
    };
    // The errors here lie in the outermost record, so the root path is added once instead of in
    // each row.
    for (const auto& c : cases) EXPECT_EQ(c.read(c.json), ".: " + c.expected) << c.json;
}

// A boolean is neither the table form nor the array form of a record, so the read fails before any
// field is looked at and the message has only the record's name to go by. A new record type needs
// a row of its own here.
TEST(RulesRecords, TypeErrorsNameTheRecord) {
    using Fn = std::string (*)(const std::string&);
    struct Case {
        Fn read;
        std::string name;
    } cases[] = {
        {&outcome_of<Rules>, "Rules"},
        {&outcome_of<Simulation>, "Simulation"},
        {&outcome_of<MatchRules>, "MatchRules"},
        {&outcome_of<Spawning>, "Spawning"},
        {&outcome_of<UnitValue>, "UnitValue"},
        {&outcome_of<CentreXp>, "CentreXp"},
        {&outcome_of<Saturation>, "Saturation"},
        {&outcome_of<Gold>, "Gold"},
        {&outcome_of<OpeningGuards>, "OpeningGuards"},
        {&outcome_of<Combat>, "Combat"},
        {&outcome_of<BossRules>, "BossRules"},
        {&outcome_of<DragonEra>, "DragonEra"},
        {&outcome_of<CampRules>, "CampRules"},
        {&outcome_of<CampKind>, "CampKind"},
        {&outcome_of<CampPack>, "CampPack"},
        {&outcome_of<DisasterRules>, "DisasterRules"},
        {&outcome_of<TossRules>, "TossRules"},
        {&outcome_of<EliminationRules>, "EliminationRules"},
        {&outcome_of<BreachRules>, "BreachRules"},
        {&outcome_of<EscalationRules>, "EscalationRules"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.read("true"), ".: invalid type: boolean `true`, expected struct " + c.name);
}

// warmup_waves is the last declared field, so the table form may omit the key and the array form
// may stop after three elements. Both give an empty list, which is still written as [] so that the
// written text has the same keys whether or not the input did.
TEST(Spawning, WarmupWavesDefaultToEmptyAndAreWritten) {
    EXPECT_EQ(round<Spawning>(R"({"housing_per_second":0.5,"wave_interval_s":10,"wave_size":8})"),
              R"({"housing_per_second":0.5,"wave_interval_s":10.0,"wave_size":8,"warmup_waves":[]})");
    auto s = must_read<Spawning>("[0.5,10,8]");
    EXPECT_TRUE(s.warmup_waves.empty());
    EXPECT_EQ(s.wave_size, 8u);
    EXPECT_EQ(must_read<Spawning>("[0.5,10,8,[3,1]]").warmup_waves, (std::vector<std::uint32_t>{3, 1}));
}

TEST(CentreXp, WeightsDefaultToOneAndAreAlwaysWritten) {
    // The required fields without braces, so that either weight can be appended before the object
    // is closed.
    const std::string head = R"("pool_per_second":10,"saturation":{"unit":"spearman","count":20},)"
                             R"("share_exponent":0.5,"catch_up_per_level":0.25)";
    EXPECT_EQ(round<CentreXp>("{" + head + "}"),
              R"({"pool_per_second":10.0,"saturation":{"unit":"spearman","count":20},"share_exponent":0.5,)"
              R"("catch_up_per_level":0.25,"centre_weight":1.0,"edge_weight":1.0})");
    // In the table form a weight can be given on its own, and the other keeps its default of 1.
    auto centre_only = must_read<CentreXp>("{" + head + R"(,"centre_weight":2})");
    EXPECT_EQ(centre_only.centre_weight, 2.0f);
    EXPECT_EQ(centre_only.edge_weight, 1.0f);

    auto four = must_read<CentreXp>(R"([10,["u",3],0.5,0.25])");
    EXPECT_EQ(four.centre_weight, 1.0f);
    EXPECT_EQ(four.edge_weight, 1.0f);
    EXPECT_EQ(four.saturation, (Saturation{"u", 3}));
    // In the array form the weights are filled by position, so a fifth element sets the centre
    // weight; the edge weight can only be given after it.
    auto five = must_read<CentreXp>(R"([10,["u",3],0.5,0.25,2])");
    EXPECT_EQ(five.centre_weight, 2.0f);
    EXPECT_EQ(five.edge_weight, 1.0f);
}

TEST(CentreXp, WeightClampsThePositionAndKeepsNaN) {
    // Left at its defaults, both weights are 1 and their difference is 0. An infinite position
    // therefore has to be clamped before it is multiplied, since 0 times infinity is NaN and not
    // the expected 1.
    CentreXp flat;
    CentreXp falling;
    falling.centre_weight = 2.0f;
    falling.edge_weight = 0.5f;
    struct Case {
        const CentreXp* xp;
        float t, expected;
    } cases[] = {
        {&flat, 0.0f, 1.0f},        {&flat, 0.5f, 1.0f},         {&flat, 1.0f, 1.0f},      {&flat, -3.0f, 1.0f},
        {&flat, 7.0f, 1.0f},        {&flat, infinity, 1.0f},     {&flat, -infinity, 1.0f}, {&falling, 0.0f, 2.0f},
        {&falling, 0.5f, 1.25f},    {&falling, 1.0f, 0.5f},      {&falling, -3.0f, 2.0f},  {&falling, 7.0f, 0.5f},
        {&falling, infinity, 0.5f}, {&falling, -infinity, 2.0f}, {&falling, -0.0f, 2.0f},
    };
    // Exact comparison works because the weights, positions and results that remain after clamping
    // are sums of small powers of two and carry no rounding error.
    for (const auto& c : cases) EXPECT_EQ(c.xp->weight(c.t), c.expected) << c.t;
    EXPECT_TRUE(std::isnan(flat.weight(not_a_number)));
    EXPECT_TRUE(std::isnan(falling.weight(not_a_number)));

    // The difference is formed first, in f32: with a centre weight too large
    // for the edge weight to register, the rim weighs 0 rather than the edge
    // weight. Server and clients must agree on this bit for bit.
    CentreXp huge;
    // Near 1e8 neighbouring f32 values are 8 apart, so 1 - 1e8 rounds to -1e8, and adding the
    // centre weight back gives 0. Rewriting the formula as a blend of both weights, centre * (1 -
    // t) + edge * t, would give 1 here and break this check.
    huge.centre_weight = 1e8f;
    huge.edge_weight = 1.0f;
    EXPECT_EQ(huge.weight(1.0f), 0.0f);
}

TEST(Blessings, ListsKeepOrderAndRepeats) {
    EXPECT_EQ(round<BreachRules>(R"({"blessing_s":30,"blessings":[]})"), R"({"blessing_s":30.0,"blessings":[]})");
    // "storm" appears twice and the order is not the declared one, so sorting the list or dropping
    // duplicates would change the written text.
    EXPECT_EQ(round<BreachRules>(R"({"blessing_s":30,"blessings":["storm","fire","storm","shadow","frost"]})"),
              R"({"blessing_s":30.0,"blessings":["storm","fire","storm","shadow","frost"]})");
    EXPECT_EQ(must_read<BreachRules>(R"([1,["storm","fire"]])").blessings,
              (std::vector<Blessing>{Blessing::Storm, Blessing::Fire}));
    // The one-key table form of a unit variant reads as the same blessing.
    EXPECT_EQ(round<Blessing>(R"({"shadow":null})"), R"("shadow")");
    // Variant names are matched with their case, so "FIRE" is not "fire". The last argument is the
    // expected path, here the root.
    expect_error<Blessing>(R"("FIRE")", "unknown variant `FIRE`, expected one of `fire`, `frost`, `storm`, `shadow`",
                           ".");
    // The message offers a string or a map because a blessing can be read from either, the map
    // being the one-key form above.
    expect_error<Blessing>("3", "invalid type: integer `3`, expected string or map", ".");
}

// Boss numbers start at 0 and pick the era at the same index, and numbers past the end stay on the
// last era. With three eras, 1 gives the second, while 3, 5 and the largest u32 give the third.
TEST(BossRules, EraByBossNumberKeepsTheLastEra) {
    auto boss = must_read<BossRules>(
        R"({"first_at_s":600,"respawn_s":300,"gold":500,"blessing_s":120,"fire_attack":0.2,"frost_armor_points":2,)"
        R"("storm_speed":0.1,"storm_attack_rate":0.15,"shadow_building_damage":1.5,"shadow_armor_points":0,)"
        R"("eras":[["Ember","wyrm_a",["fire"]],["Rime","wyrm_b",["frost","storm"]],["Dusk","wyrm_c",[]]]})");
    // Fatal because the case table indexes eras up to 2.
    ASSERT_EQ(boss.eras.size(), 3u);
    struct Case {
        std::uint32_t n;
        std::size_t era;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 2}, {5, 2}, {std::numeric_limits<std::uint32_t>::max(), 2}};
    // The addresses are compared, so era has to return a pointer into boss.eras and not to a copy.
    // Such a pointer is no longer valid once the list is changed or cleared.
    for (const auto& c : cases) EXPECT_EQ(boss.era(c.n), &boss.eras[c.era]) << c.n;
    EXPECT_EQ(boss.era(0)->name, "Ember");
    EXPECT_TRUE(boss.era(7)->blessings.empty());

    // Gold and era names are written: they are part of the fingerprint.
    EXPECT_EQ(write(boss),
              R"({"first_at_s":600.0,"respawn_s":300.0,"gold":500,"blessing_s":120.0,"fire_attack":0.2,)"
              R"("frost_armor_points":2.0,"storm_speed":0.1,"storm_attack_rate":0.15,"shadow_building_damage":1.5,)"
              R"("shadow_armor_points":0.0,"eras":[{"name":"Ember","unit":"wyrm_a","blessings":["fire"]},)"
              R"({"name":"Rime","unit":"wyrm_b","blessings":["frost","storm"]},)"
              R"({"name":"Dusk","unit":"wyrm_c","blessings":[]}]})");

    // No eras reads without complaint; every boss number then has none.
    boss.eras.clear();
    // The same boss numbers are reused and only the expectation differs. Number 0 is included, so
    // an empty list has to be handled before a last index is worked out from its size.
    for (const auto& c : cases) EXPECT_EQ(boss.era(c.n), nullptr) << c.n;
}

TEST(CampKind, LeaderAndExtraDefaultAndAreWritten) {
    // With keys, leader and extra can simply be left out. They are written back as null and 0, at
    // their declared places before clear_gold.
    EXPECT_EQ(round<CampKind>(R"({"name":"Wolves","from_s":0,"units":["wolf"],"clear_gold":40})"),
              R"({"name":"Wolves","from_s":0.0,"units":["wolf"],"leader":null,"extra":0,"clear_gold":40})");
    EXPECT_EQ(round<CampKind>(R"(["Trolls",120.5,["troll","troll"],"troll_chief",2,90])"),
              R"({"name":"Trolls","from_s":120.5,"units":["troll","troll"],"leader":"troll_chief","extra":2,)"
              R"("clear_gold":90})");
    // An explicit null leader is none, like a missing one.
    EXPECT_EQ(must_read<CampKind>(R"(["K",0,[],null,0,1])").leader, std::nullopt);
}

namespace {

// The general camp kinds, in the six-element array form and without the outer braces, so that a
// test can close the object or append packs first. The three kinds give the index lookups a first,
// a last and an out-of-range position.
const std::string camp_head = R"("first_at_s":60,"respawn_s":180,"leash_m":8,)"
                              R"("kinds":[["A",0,["a"],null,0,1],["B",300,["b"],null,0,2],["C",600,["c"],null,0,3]])";

// Builds one pack as JSON text with a single kind whose name is the pack's name plus "k", so "Q"
// holds "Qk" and a lookup shows which pack it came from. The chance is passed as text and goes
// into the JSON unchanged.
std::string pack(const std::string& name, const std::string& chance) {
    return R"({"name":")" + name + R"(","chance":)" + chance + R"(,"kinds":[[")" + name + R"(k",0,[],null,0,5]]})";
}

}  // namespace

TEST(CampRules, WithoutPacks) {
    auto camps = must_read<CampRules>("{" + camp_head + "}");
    EXPECT_TRUE(camps.packs.empty());
    // The pattern ends with the closing brace, so it also checks that packs is the last key
    // written.
    EXPECT_NE(write(camps).find(R"(,"packs":[]})"), std::string::npos);
    // With no packs there is no chance to fall under, so no draw picks one, whether it is inside
    // the usual range, outside it or NaN.
    for (float draw : {0.0f, 0.5f, 0.999f, 1.0f, -1.0f, not_a_number})
        EXPECT_EQ(camps.pack_for(draw), std::nullopt) << draw;

    auto all = camps.kinds_of(std::nullopt);
    // The same data address shows that the result is a view of the record's own list, so it must
    // not outlive the record or a change to that list.
    EXPECT_EQ(all.data(), camps.kinds.data());
    EXPECT_EQ(all.size(), 3u);
    // An index into an empty pack list gives no kinds. It does not fall back to the general list,
    // which is what nullopt asks for.
    EXPECT_EQ(camps.kinds_of(0).size(), 0u);

    // The array form may leave the packs off the end.
    auto four = must_read<CampRules>(R"([60,180,8,[["A",0,["a"],null,0,1]]])");
    EXPECT_TRUE(four.packs.empty());
    EXPECT_EQ(four.kinds.size(), 1u);
}

TEST(CampRules, PackForRunsAnF32SumOfChances) {
    auto camps =
        must_read<CampRules>("{" + camp_head + R"(,"packs":[)" + pack("P", "0.25") + "," + pack("Q", "0.25") + "]}");
    using P = std::optional<std::uint64_t>;
    // The first pack whose running sum is strictly above the draw is picked. With two chances of
    // 0.25 the sums are 0.25 and 0.5: a draw of 0.1 gives pack 0, exactly 0.25 already belongs to
    // pack 1, and from 0.5 on there is none. A NaN draw compares false with both sums and also
    // gives none. The chances are exact in binary, so the borders can be tested exactly.
    struct Case {
        float draw;
        P pack;
    } cases[] = {
        {0.0f, 0},
        {0.1f, 0},
        {0.25f, 1},
        {0.3f, 1},
        {0.4999f, 1},
        {0.5f, std::nullopt},
        {0.9f, std::nullopt},
        {not_a_number, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(camps.pack_for(c.draw), c.pack) << c.draw;

    // A pack with chance 0 is never drawn by a draw of 0 or more.
    CampRules zero_first;
    zero_first.packs = {CampPack{"Z", 0.0f, {}}, CampPack{"Y", 0.5f, {}}};
    // The comparison 0 < 0 fails for the first pack and 0 < 0.5 holds for the second. Loosening it
    // to "not above" would let the zero chance win.
    EXPECT_EQ(zero_first.pack_for(0.0f), P{1});

    // 0.5 + 2^-25 is a tie that rounds to 0.5 in f32, so the draw 0.5 exceeds
    // no running sum; summing wider would pick the second pack.
    CampRules tiny;
    // From 0.5 upward f32 values are 2^-24 apart, so 2^-25 is half a step, and the tie goes to the
    // even neighbour, 0.5. A sum kept in double would come out just above 0.5.
    tiny.packs = {CampPack{"A", 0.5f, {}}, CampPack{"B", std::ldexp(1.0f, -25), {}}};
    EXPECT_EQ(tiny.pack_for(0.5f), std::nullopt);
    // The first pack keeps its whole share: a draw just under 0.5 is still below the first sum.
    EXPECT_EQ(tiny.pack_for(0.4999999f), P{0});
}

TEST(CampRules, KindsOfAndKindOf) {
    auto camps =
        must_read<CampRules>("{" + camp_head + R"(,"packs":[)" + pack("P", "0.25") + "," + pack("Q", "0.25") + "]}");
    using P = std::optional<std::uint64_t>;
    // The expected values are addresses inside camps, so camps must stay unchanged while the table
    // is in use. No pack selects the general kinds, and a pack index selects that pack's own
    // kinds. A pack or kind index past the end gives null, and the largest u64 is tried in both
    // places to catch an index that is narrowed or wraps around.
    struct Case {
        P pack;
        std::uint64_t n;
        const CampKind* expected;
    } cases[] = {
        {std::nullopt, 0, &camps.kinds[0]},
        {std::nullopt, 2, &camps.kinds[2]},
        {std::nullopt, 3, nullptr},
        {P{0}, 0, &camps.packs[0].kinds[0]},
        {P{1}, 0, &camps.packs[1].kinds[0]},
        {P{1}, 1, nullptr},
        {P{2}, 0, nullptr},
        {P{7}, 0, nullptr},
        {P{std::numeric_limits<std::uint64_t>::max()}, 0, nullptr},
        {std::nullopt, std::numeric_limits<std::uint64_t>::max(), nullptr},
    };
    for (const auto& c : cases) EXPECT_EQ(camps.kind_of(c.pack, c.n), c.expected) << c.n;

    EXPECT_EQ(camps.kinds_of(P{1}).data(), camps.packs[1].kinds.data());
    EXPECT_EQ(camps.kinds_of(P{1})[0].name, "Qk");
    // A pack index beyond the two packs gives an empty view, both just past the end (2) and
    // further out (7).
    EXPECT_TRUE(camps.kinds_of(P{7}).empty());
    EXPECT_TRUE(camps.kinds_of(P{2}).empty());
}

TEST(DisasterRules, ReadsAndWritesEveryKey) {
    // Both shocks and toss_m are given as a bare 0, but the first is written back as 0 and the
    // second as 0.0, following the type of the field.
    const std::string json = R"({"name":"Quake","first_at_s":900,"interval_s":600,"warning_s":10,"shocks":0,)"
                             R"("shock_interval_s":2,"max_hp_fraction":0.1,"toss_m":0})";
    // Zero shocks and a zero throw height read; the data checker judges them.
    EXPECT_EQ(round<DisasterRules>(json),
              R"({"name":"Quake","first_at_s":900.0,"interval_s":600.0,"warning_s":10.0,"shocks":0,)"
              R"("shock_interval_s":2.0,"max_hp_fraction":0.1,"toss_m":0.0})");
    // The closing brace is cut off so that one more key can be appended. All the declared fields
    // are present, which leaves the extra key as the only thing to report.
    expect_error<DisasterRules>(
        json.substr(0, json.size() - 1) + R"(,"strength":1})",
        "unknown field `strength`, expected one of `name`, `first_at_s`, `interval_s`, `warning_s`, `shocks`, "
        "`shock_interval_s`, `max_hp_fraction`, `toss_m`",
        "strength");
}

TEST(TossRules, ArrayFormOfSixReads) {
    auto toss = must_read<TossRules>("[9.8,6,0.5,5,1,0.25]");
    // The array elements and the aggregate initialiser follow the same declared order, so two
    // fields swapped in the reader alone would show up as unequal records.
    EXPECT_EQ(toss, (TossRules{9.8f, 6.0f, 0.5f, 5.0f, 1.0f, 0.25f}));
    EXPECT_EQ(write(toss), R"({"gravity_mps2":9.8,"max_height_m":6.0,"throw_share":0.5,"fall_hp_per_m":5.0,)"
                           R"("stand_base_s":1.0,"stand_s_per_m":0.25})");
}
