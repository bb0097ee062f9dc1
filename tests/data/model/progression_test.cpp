/*
 * Feeds JSON text through `tree` and `read<T>` into typed factions, levels, heroes,
 * fortifications, powers and effects, then compares the value, queries it, or turns it back into
 * text with `write`. `round` covers reading and writing in one call, and `expect_error` takes a
 * bad document with the message and path it must give. Cases sit in local tables that a loop
 * walks, so a new case is usually a new row. Message wording, member order and number spelling are
 * all compared exactly, so renaming or reordering a field or enumerator in the model means
 * changing the tables too. The tests share nothing but constant strings and can run in any order.
 */
#include "data/model/progression.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "tree_helpers.h"

using namespace data::model;
using namespace data::model::progression;
using testing_support::expect_error;
using testing_support::round;
using testing_support::tree;
using unit::ModelClass;

namespace {

// Equal to zero and negative: what an empty f32 sum started at -0.0 gives.
bool is_negative_zero(float v) { return v == 0.0f && std::signbit(v); }

// Equal and of the same sign, so -0.0 and 0.0 are told apart.
bool same_bits(float a, float b) { return a == b && std::signbit(a) == std::signbit(b); }

// Tail of the "unknown variant" message for a card stat, shared by the morale and hero error
// tables. The names must stay in the order the message lists them, since the whole text is
// compared.
const std::string card_stat_list =
    "one of `hp`, `attack`, `speed`, `hack_armor`, `pierce_armor`, `range`, `building_damage`, `tower_hp`, "
    "`tower_damage`, `repair_speed`, `necromancy_chance`, `raised_duration`, `rage_stacks`, `rage_lifesteal`, "
    "`morale_needed`, `morale_radius`, `morale_stats`, `woods_speed`, `woods_sight`, `woods_pierce_armor`, "
    "`hidden_regen`, `reveal_after_attack`, `ambush`, `ambush_slow`, `raised_control`";

}  // namespace

// ---------------------------------------------------------------------------
// Factions

TEST(Faction, MinimalFactionWritesAllNineKeysWithDefaultFlavour) {
    // Only `name` and `culture` are given, so everything checked below comes from defaults.
    auto f = read<Faction>(tree(R"({"name":"Elves","culture":"sylvan"})"));
    ASSERT_TRUE(f.has_value());
    EXPECT_FALSE(f->baseline_faction || f->rage || f->necromancy || f->repair || f->morale || f->forest);
    const Flavour& fl = f->flavour;
    // Gathering the fields in one vector lets a single comparison pin all the defaults. Those with
    // 1 are hp, speed, attack, ranged damage and housing; the three armours and the ranged range
    // start at 0.
    EXPECT_EQ((std::vector<float>{fl.hp, fl.hack_armor, fl.pierce_armor, fl.crush_armor, fl.speed, fl.attack,
                                  fl.ranged_range_m, fl.ranged_damage, fl.housing}),
              (std::vector<float>{1, 0, 0, 0, 1, 1, 0, 1, 1}));
    // Absent traits are written as explicit nulls and the default flavour is spelled out in full,
    // unlike `Power`, whose writer drops members at their default.
    EXPECT_EQ(write(*f),
              R"({"name":"Elves","culture":"sylvan","baseline_faction":null,"flavour":{"hp":1.0,"hack_armor":0.0,)"
              R"("pierce_armor":0.0,"crush_armor":0.0,"speed":1.0,"attack":1.0,"ranged_range_m":0.0,)"
              R"("ranged_damage":1.0,"housing":1.0},"rage":null,"necromancy":null,"repair":null,"morale":null,)"
              R"("forest":null})");
    // The array form needs only the two required elements; null traits are absent traits.
    auto short_form = read<Faction>(tree(R"(["Elves","sylvan",null,{},null])"));
    ASSERT_TRUE(short_form.has_value());
    EXPECT_EQ(*short_form, *f);
}

// Shows that input may be partial or in array form, while the output is an object with the full
// set of keys in declared order.
TEST(Faction, WrittenForms) {
    struct Case {
        std::string json, written;
    } cases[] = {
        {R"({"hp":1.2})",
         R"({"hp":1.2,"hack_armor":0.0,"pierce_armor":0.0,"crush_armor":0.0,"speed":1.0,"attack":1.0,)"
         R"("ranged_range_m":0.0,"ranged_damage":1.0,"housing":1.0})"},
        {R"([0.5,-2])",
         R"({"hp":0.5,"hack_armor":-2.0,"pierce_armor":0.0,"crush_armor":0.0,"speed":1.0,"attack":1.0,)"
         R"("ranged_range_m":0.0,"ranged_damage":1.0,"housing":1.0})"},
        {"[]",
         R"({"hp":1.0,"hack_armor":0.0,"pierce_armor":0.0,"crush_armor":0.0,"speed":1.0,"attack":1.0,)"
         R"("ranged_range_m":0.0,"ranged_damage":1.0,"housing":1.0})"},
    };
    // The three flavour rows differ only in what is given. `[0.5,-2]` fills fields by position, so
    // hp becomes 0.5 and hack_armor -2.0, and the remaining seven keep their defaults; `[]` is
    // accepted because no flavour field is required.
    for (const auto& c : cases) EXPECT_EQ(round<Flavour>(c.json), c.written) << c.json;

    // Whole numbers read into float fields come back with a decimal point (8 becomes 8.0, 1
    // becomes 1.0), while the integer fields `needed` and `tier` stay 3 and 2.
    EXPECT_EQ(round<Morale>(R"({"needed":3,"radius_m":8,"boosts":[{"models":["spearman","archer"],"tier":2,)"
                            R"("stat":"hack_armor","amount":1}]})"),
              R"({"needed":3,"radius_m":8.0,"boosts":[{"models":["spearman","archer"],"tier":2,)"
              R"("stat":"hack_armor","amount":1.0}]})");
    // The array form follows the declared order: chance, radius, unit, duration.
    EXPECT_EQ(round<Necromancy>(R"([0.25,4,"skeleton",30])"),
              R"({"chance":0.25,"radius_m":4.0,"unit":"skeleton","duration_s":30.0})");
}

// The path depends on the kind of error. A missing field or a wrong array length is reported at
// the enclosing value, an unknown key at the key itself, and a bad value at that value; "." is the
// root. When several required fields are missing, the first in declared order is named:
// `{"flavour":{}}` lacks both name and culture and reports `name`.
TEST(Faction, ReadErrors) {
    const std::string faction_keys =
        "one of `name`, `culture`, `baseline_faction`, `flavour`, `rage`, `necromancy`, `repair`, `morale`, `forest`";
    // Already holds both required fields and leaves the object open, so the error in a row comes
    // from the member appended to it.
    const std::string head = R"({"name":"N","culture":"c",)";
    // Array elements are read left to right, and the first failure wins. The boost `["hp"]` is too
    // short, but its element 0 should be a list of models, so the type error at
    // `morale.boosts[0][0]` comes first; `[[],1,"hp"]` has three good elements and therefore
    // reaches the length error. Too many elements give a different message from too few, as the
    // ten-element flavour shows.
    struct Case {
        std::string json, message, path;
    } cases[] = {
        {R"({"name":"N"})", "missing field `culture`", "."},
        {R"({"flavour":{}})", "missing field `name`", "."},
        {head + R"("rage":{"attack_rate_per_stack":0.1}})", "missing field `duration_s`", "rage"},
        {head + R"("rage":{}})", "missing field `attack_rate_per_stack`", "rage"},
        {head + R"("rage":[0.1,5]})", "invalid length 2, expected struct Rage with 3 elements", "rage"},
        {head + R"("rage":{"attack_rate_per_stack":0.1,"duration_s":5,"max_stacks":2.5}})",
         "invalid type: floating point `2.5`, expected u32", "rage.max_stacks"},
        {head + R"("trait":null})", "unknown field `trait`, expected " + faction_keys, "trait"},
        {head + R"("flavour":{"ranged_range":2}})",
         "unknown field `ranged_range`, expected one of `hp`, `hack_armor`, `pierce_armor`, `crush_armor`, `speed`, "
         "`attack`, `ranged_range_m`, `ranged_damage`, `housing`",
         "flavour.ranged_range"},
        {head + R"("flavour":[1,0,0,0,1,1,0,1,1,1]})", "invalid length 10, expected fewer elements in array",
         "flavour"},
        {R"(["N"])", "invalid length 1, expected struct Faction with 9 elements", "."},
        {R"("Elves")", "invalid type: string \"Elves\", expected struct Faction", "."},
        {head + R"("repair":[1,2]})", "invalid length 2, expected struct Repair with 3 elements", "repair"},
        {head + R"("forest":[1,2,3,4,5]})", "invalid length 5, expected struct Forest with 6 elements", "forest"},
        {head + R"("necromancy":{"chance":0.5,"radius_m":4,"duration_s":9}})", "missing field `unit`",
         "necromancy"},
        {head + R"("morale":{"needed":3,"radius_m":8,"boosts":[[["spearman","Archer"],1,"hp",1]]}})",
         "unknown variant `Archer`, expected one of `light_infantry`, `heavy_infantry`, `spearman`, `archer`, "
         "`mage`, `priest`, `light_cavalry`, `heavy_cavalry`, `cavalry_archer`, `mounted_mage`, `siege`, `worker`",
         "morale.boosts[0][0][1]"},
        {head + R"("morale":{"needed":3,"radius_m":8,"boosts":[{"models":[],"tier":1,"stat":"armor","amount":1}]}})",
         "unknown variant `armor`, expected " + card_stat_list, "morale.boosts[0].stat"},
        {head + R"("morale":{"needed":3,"radius_m":8,"boosts":[["hp"]]}})",
         "invalid type: string \"hp\", expected a sequence", "morale.boosts[0][0]"},
        {head + R"("morale":{"needed":3,"radius_m":8,"boosts":[[[],1,"hp"]]}})",
         "invalid length 3, expected struct MoraleBoost with 4 elements", "morale.boosts[0]"},
    };
    for (const auto& c : cases) expect_error<Faction>(c.json, c.message, c.path);
}

TEST(Morale, BoostSumsApplyingBoostsInListOrder) {
    // The boosts overlap on purpose. A spearman at tier 3 collects 0.5 from the tier 0 entry and
    // 0.25 from each of the two identical entries, 1.0 in all, so equal entries must not be
    // merged. The last boost names the archer twice yet adds its 2 once, because an entry either
    // applies to a model or does not.
    auto m = read<Morale>(tree(R"({"needed":3,"radius_m":8,"boosts":[
        {"models":["spearman","archer"],"tier":0,"stat":"attack","amount":0.5},
        {"models":["spearman"],"tier":3,"stat":"attack","amount":0.25},
        {"models":["spearman"],"tier":3,"stat":"attack","amount":0.25},
        {"models":["mage"],"tier":5,"stat":"hp","amount":1},
        {"models":["archer","archer"],"tier":0,"stat":"hp","amount":2}]})"));
    ASSERT_TRUE(m.has_value());
    // `tier` is the level asked about and a boost applies from its own tier upwards: the mage's
    // tier 5 boost gives nothing at 4 and 1.0 at 5. The largest u32 checks that the comparison has
    // no upper limit.
    struct Case {
        ModelClass model;
        std::uint32_t tier;
        CardStat stat;
        float want;  // -0.0 when nothing applies
    } cases[] = {
        {ModelClass::Spearman, 0, CardStat::Attack, 0.5f},  // tier 0 applies at every tier
        {ModelClass::Spearman, 2, CardStat::Attack, 0.5f},
        {ModelClass::Spearman, 3, CardStat::Attack, 1.0f},  // both equal boosts count
        {ModelClass::Spearman, std::numeric_limits<std::uint32_t>::max(), CardStat::Attack, 1.0f},
        {ModelClass::Archer, 3, CardStat::Attack, 0.5f},
        {ModelClass::Archer, 1, CardStat::Hp, 2.0f},  // listed twice, counted once
        {ModelClass::Mage, 4, CardStat::Hp, -0.0f},
        {ModelClass::Mage, 5, CardStat::Hp, 1.0f},
        {ModelClass::HeavyCavalry, 9, CardStat::Attack, -0.0f},
        {ModelClass::Spearman, 9, CardStat::Speed, -0.0f},
    };
    // `same_bits` is needed because `==` treats -0.0 and 0.0 as equal, so a plain EXPECT_EQ would
    // not notice a sum started at 0.0 when nothing applies.
    for (const auto& c : cases) {
        float got = m->boost(c.model, c.tier, c.stat);
        EXPECT_TRUE(same_bits(got, c.want)) << text(c.model) << " " << c.tier << ": " << got;
    }
    // A morale with no boosts at all gives the same -0.0 as one whose boosts do not match.
    EXPECT_TRUE(is_negative_zero(Morale{}.boost(ModelClass::Spearman, 5, CardStat::Attack)));

    // f32 addition in list order: 1e8 - 1e8 + 1 is 1; any other order loses the 1.
    Morale order;
    // Neighbouring f32 values near 1e8 are 8 apart, so 1e8 + 1 rounds back to 1e8. The 1 survives
    // here only because the two large amounts have already cancelled when it is added.
    for (float amount : {1e8f, -1e8f, 1.0f})
        order.boosts.push_back({{ModelClass::Worker}, 0, CardStat::Attack, amount});
    EXPECT_EQ(order.boost(ModelClass::Worker, 0, CardStat::Attack), 1.0f);
}

// `rallies` asks only whether some boost lists the model. The mage counts although its one boost
// needs tier 9, since no tier is passed in; without boosts the answer is false.
TEST(Morale, RalliesIgnoresStatAndTier) {
    Morale m;
    m.boosts = {{{ModelClass::Spearman}, 0, CardStat::Attack, 1.0f}, {{ModelClass::Mage}, 9, CardStat::Hp, 1.0f}};
    EXPECT_TRUE(m.rallies(ModelClass::Spearman));
    EXPECT_TRUE(m.rallies(ModelClass::Mage));
    EXPECT_FALSE(m.rallies(ModelClass::Archer));
    EXPECT_FALSE(Morale{}.rallies(ModelClass::Spearman));
}

// ---------------------------------------------------------------------------
// Levels

TEST(Level, ReadAndWrite) {
    // Members are given in reverse of their declared order, at both the level and the island, and
    // come back in declared order.
    EXPECT_EQ(round<Level>(R"({"islands":[{"units":["a","b"],"faction":"elves"}],"xp_required":300,"age":"mythic"})"),
              R"({"age":"mythic","xp_required":300,"islands":[{"faction":"elves","units":["a","b"]}]})");
    // Zero experience and an empty island list are both readable; reading puts no lower bound on
    // them beyond the type.
    EXPECT_EQ(round<Level>(R"(["archaic",0,[]])"), R"({"age":"archaic","xp_required":0,"islands":[]})");
    // A negative whole number for a u32 is an "invalid value", whereas a fraction, as in the rage
    // and summon tables, is an "invalid type". The list of expected names also changes its
    // wording: two names are joined with "or", longer lists start with "one of".
    struct Case {
        std::string json, message, path;
    } cases[] = {
        {R"({"age":"heroic","islands":[]})", "missing field `xp_required`", "."},
        {"{}", "missing field `age`", "."},
        {R"({"age":"Mythic","xp_required":0,"islands":[]})",
         "unknown variant `Mythic`, expected one of `archaic`, `classical`, `heroic`, `mythic`", "age"},
        {R"({"age":"heroic","xp_required":-5,"islands":[]})", "invalid value: integer `-5`, expected u32",
         "xp_required"},
        {R"({"age":"heroic","xp_required":10,"islands":[{"faction":"elves","units":["a",7]}]})",
         "invalid type: integer `7`, expected a string", "islands[0].units[1]"},
        {R"(["heroic",10])", "invalid length 2, expected struct Level with 3 elements", "."},
        {R"({"age":"heroic","xp_required":10,"islands":[["elves"]]})",
         "invalid length 1, expected struct CarouselIsland with 2 elements", "islands[0]"},
        {R"({"age":"heroic","xp_required":10,"islands":[{"faction":"elves","units":[],"size":5}]})",
         "unknown field `size`, expected `faction` or `units`", "islands[0].size"},
    };
    for (const auto& c : cases) expect_error<Level>(c.json, c.message, c.path);

    // The display name is capitalised, while the spelling in documents is lower case; "Mythic" is
    // rejected above as an age.
    EXPECT_EQ(display_name(Age::Archaic), "Archaic");
    EXPECT_EQ(display_name(Age::Mythic), "Mythic");
}

// A pedestal number splits into an island, pedestal / per_island, and a slot on it, pedestal %
// per_island. With 5 per island, pedestal 19 is island 3, slot 4, hence "d4". Short islands are
// not closed up: in `ragged` pedestal 3 is a gap on the first island and does not move on to "b0",
// which stays at pedestal 5.
TEST(Level, UnitAtWalksIslandsByPedestalsPerIsland) {
    // Unit names are the island's prefix plus the slot number, so an expected "b4" says directly
    // which island and slot must be hit.
    auto island = [](std::string prefix, int units) {
        CarouselIsland i{prefix, {}};
        for (int u = 0; u < units; ++u) i.units.push_back(prefix + std::to_string(u));
        return i;
    };
    const Level full{Age::Archaic, 0, {island("a", 5), island("b", 5), island("c", 5), island("d", 5)}};
    const Level ragged{Age::Archaic, 0, {island("a", 3), island("b", 6), island("c", 1)}};
    const Level empty{Age::Archaic, 0, {}};
    // The largest 64-bit value checks both arguments for overflow and narrowing. As a pedestal it
    // must miss; as the island size it puts pedestals 0 to huge - 1 on the first island, and
    // pedestal `huge` itself lands on the second island's slot 0, "b0".
    const std::uint64_t huge = std::numeric_limits<std::uint64_t>::max();
    // Rows hold pointers to the levels above, so those must outlive the table.
    struct Case {
        const Level* level;
        std::uint64_t pedestal, per_island;
        const char* want;  // nullptr: no unit
    } cases[] = {
        {&full, 0, 5, "a0"},      {&full, 4, 5, "a4"},      {&full, 5, 5, "b0"},     {&full, 19, 5, "d4"},
        {&full, 20, 5, nullptr},  {&full, huge, 5, nullptr},
        {&ragged, 2, 5, "a2"},    {&ragged, 3, 5, nullptr}, {&ragged, 4, 5, nullptr},  // slots past the units
        {&ragged, 5, 5, "b0"},    {&ragged, 9, 5, "b4"},    {&ragged, 10, 5, "c0"},  // b5 is never reached
        {&full, 0, 0, "a0"},      {&full, 3, 0, "d0"},      {&full, 4, 0, nullptr},  // 0 per island counts as 1
        {&full, 4, huge, "a4"},   {&full, 7, huge, nullptr}, {&full, huge, huge, "b0"},
        {&empty, 0, 5, nullptr},  {&empty, 0, 0, nullptr},
    };
    for (const auto& c : cases) {
        const std::string* got = c.level->unit_at(c.pedestal, c.per_island);
        if (!c.want) {
            // Dereferencing `got` here is fine for a passing case: the streamed message is
            // evaluated only when the check fails, and then `got` is not null.
            EXPECT_EQ(got, nullptr) << c.pedestal << " per " << c.per_island << ": " << *got;
        } else {
            // ASSERT rather than EXPECT, because the next line dereferences the pointer. A failure
            // ends the whole test, so later rows are not run.
            ASSERT_NE(got, nullptr) << c.pedestal << " per " << c.per_island;
            EXPECT_EQ(*got, c.want) << c.pedestal << " per " << c.per_island;
        }
    }
    // The reference points into the level, not at a copy.
    EXPECT_EQ(full.unit_at(6, 5), &full.islands[1].units[1]);
}

// ---------------------------------------------------------------------------
// Heroes and cards

namespace {

// One valid card, used whole in the round trip and cut short in the error test. `stronghold` has
// to remain its last member for that cut to work. The buff leaves out `faction` so that its
// default can be seen in the output.
const std::string card_json =
    R"({"level":2,"path":"dark","name":"Ember","power":"fire_rain",)"
    R"("buffs":[{"name":"Hot","icon":"i","group":"ranged","stat":"attack","amount":0.1}],)"
    R"("stronghold":{"name":"Walls","icon":"w","effect":{"gate_hp":{"share":0.15}}}})";

}  // namespace

// The buff's `faction` is absent from the input but written as `false`, so optional members of a
// buff are filled in on output.
TEST(Hero, WrittenFormKeepsEveryFieldInDeclaredOrder) {
    EXPECT_EQ(round<Hero>(R"({"name":"Aldra","title":"the Bright","faction":"elves","starter":"heal","cards":[)" +
                          card_json + "]}"),
              R"({"name":"Aldra","title":"the Bright","faction":"elves","starter":"heal","cards":[)"
              R"({"level":2,"path":"dark","name":"Ember","power":"fire_rain","buffs":[{"name":"Hot","icon":"i",)"
              R"("faction":false,"group":"ranged","stat":"attack","amount":0.1}],)"
              R"("stronghold":{"name":"Walls","icon":"w","effect":{"gate_hp":{"share":0.15}}}}]})");
    // Gives all six elements by position: name, icon, faction flag, group, stat, amount. Reading
    // accepts a negative amount.
    auto buff = read<CardBuff>(tree(R"(["Hot","i",true,"casters","morale_stats",-1])"));
    ASSERT_TRUE(buff.has_value());
    EXPECT_EQ(*buff, (CardBuff{"Hot", "i", true, UnitGroup::Casters, CardStat::MoraleStats, -1.0f}));
}

TEST(Hero, ReadErrors) {
    // Cuts the card just before the comma that leads into `stronghold` and closes the object
    // again, which leaves a card that is complete except for that one field.
    const std::string no_stronghold = card_json.substr(0, card_json.find(R"(,"stronghold")")) + "}";
    // Stops inside the open `cards` array, so a row appends one card and then closes with "]}".
    const std::string hero_head = R"({"name":"A","title":"t","faction":"f","starter":"s","cards":[)";
    // The length in a "too short" message is the position of the first required element that is
    // missing, not the size of the array. The buff `["Hot","i"]` has two elements, but position 2
    // is the optional faction flag and is skipped; the required group at position 3 is what fails,
    // hence "invalid length 3". The empty `{}` strongholds in these rows are never reported,
    // because the buffs or path before them fail first.
    struct Case {
        std::string json, message, path;
    } cases[] = {
        {hero_head + no_stronghold + "]}", "missing field `stronghold`", "cards[0]"},
        {R"({"name":"A","title":"t","faction":"f","starter":"s"})", "missing field `cards`", "."},
        {R"(["A","t","f","s"])", "invalid length 4, expected struct Hero with 5 elements", "."},
        {hero_head + R"([2,"light","n","p",[]]]})", "invalid length 5, expected struct Card with 6 elements",
         "cards[0]"},
        {hero_head + R"([2,"neutral","n","p",[],{}]]})", "unknown variant `neutral`, expected `light` or `dark`",
         "cards[0][1]"},
        {hero_head + R"([2,"light","n","p",[["Hot","i"]],{}]]})",
         "invalid length 3, expected struct CardBuff with 6 elements", "cards[0][4][0]"},
        {hero_head + R"([2,"light","n","p",[{"name":"H","icon":"i","group":"archers","stat":"hp","amount":1}],{}]]})",
         "unknown variant `archers`, expected one of `all`, `infantry`, `spear`, `melee`, `ranged`, `cavalry`, "
         "`cavalry_archers`, `casters`, `siege`, `summoned`, `raised`",
         "cards[0][4][0].group"},
        {hero_head + R"([2,"light","n","p",[{"name":"H","icon":"i","group":"all","stat":"Hp","amount":1}],{}]]})",
         "unknown variant `Hp`, expected " + card_stat_list, "cards[0][4][0].stat"},
        {hero_head + R"([2,"light","n","p",[],{"name":"S","icon":"i"}]]})", "missing field `effect`",
         "cards[0][5]"},
        {hero_head + R"([2,"light","n","p",[],["S","i",{"snare":{"factor":0.5}}]]]})",
         "missing field `duration_s`", "cards[0][5][2].snare"},
    };
    for (const auto& c : cases) expect_error<Hero>(c.json, c.message, c.path);
}

TEST(Hero, CardFindsByPowerAndChosenTotalSumsInListOrder) {
    // Takes the arguments in an order handy for the table and puts them into the field order of
    // `CardBuff`. Name and icon are fixed since no check here looks at them.
    auto buff = [](CardStat stat, float amount, bool own, UnitGroup group) {
        return CardBuff{"b", "i", own, group, stat, amount};
    };
    Hero h;
    // "fire_rain" appears on two cards, and the second carries an attack buff of 100. If lookup
    // took the later card, or totals used both, the expected 0.375 would be far off. The amounts
    // 1e8, -1e8 and 1 sit on separate cards so that the order of choosing them affects the sum.
    h.cards = {
        Card{2, progression::Path::Light, "Ember", "fire_rain",
             {buff(CardStat::Attack, 0.25f, false, UnitGroup::All), buff(CardStat::Hp, 0.5f, true, UnitGroup::Siege),
              buff(CardStat::Attack, 0.125f, true, UnitGroup::Raised)}},
        Card{2, progression::Path::Dark, "Frost", "ice_wall", {buff(CardStat::Hp, 1e8f, false, UnitGroup::All)}},
        Card{3, progression::Path::Light, "Echo", "fire_rain", {buff(CardStat::Attack, 100.0f, false, UnitGroup::All)}},
        Card{3, progression::Path::Dark, "Thaw", "thaw", {buff(CardStat::Hp, -1e8f, false, UnitGroup::All)}},
        Card{4, progression::Path::Light, "Spark", "spark", {buff(CardStat::Hp, 1.0f, false, UnitGroup::All)}},
    };

    // Checks the address, so the result must point at the hero's own card. Matching is on the
    // exact power text: case and trailing spaces count, as the next checks show.
    EXPECT_EQ(h.card("fire_rain"), &h.cards[0]);  // the earlier of two cards with one power
    EXPECT_EQ(h.card("ice_wall"), &h.cards[1]);
    EXPECT_EQ(h.card("Ember"), nullptr);  // a card's name is not its identity
    EXPECT_EQ(h.card("Fire_rain"), nullptr);
    EXPECT_EQ(h.card("fire_rain "), nullptr);
    EXPECT_EQ(Hero{}.card("fire_rain"), nullptr);

    using List = std::vector<std::string>;
    // A chosen power that no card has adds nothing and is not an error, and a power chosen twice
    // counts twice: 0.375 + 0.375 = 0.75. The sum follows the order of `chosen`, not of the cards,
    // as the last two rows show with the same three powers. Their results differ in kind too: the
    // final row ends in +0.0 from a true cancellation, not the -0.0 that means nothing applied.
    struct Case {
        List chosen;
        CardStat stat;
        float want;
    } cases[] = {
        {{}, CardStat::Attack, -0.0f},
        {{"nothing", "Ember"}, CardStat::Attack, -0.0f},
        {{"ice_wall"}, CardStat::Speed, -0.0f},
        {{"fire_rain"}, CardStat::Attack, 0.375f},  // both attack buffs, whatever their faction and group
        {{"fire_rain", "fire_rain"}, CardStat::Attack, 0.75f},
        {{"fire_rain", "unknown", "ice_wall"}, CardStat::Hp, 1e8f + 0.5f},
        // f32 sums in list order: 1e8 - 1e8 + 1 keeps the 1, 1 + 1e8 - 1e8 loses it.
        {{"ice_wall", "thaw", "spark"}, CardStat::Hp, 1.0f},
        {{"spark", "ice_wall", "thaw"}, CardStat::Hp, 0.0f},
    };
    // The sign of zero is part of the expected value, so the comparison goes through `same_bits`.
    for (const auto& c : cases) {
        float got = h.chosen_total(c.chosen, c.stat);
        EXPECT_TRUE(same_bits(got, c.want)) << c.chosen.size() << ": " << got;
    }
    EXPECT_TRUE(is_negative_zero(Hero{}.chosen_total(List{"fire_rain"}, CardStat::Attack)));
}

// The table separates groups that follow the model from those that follow the attacks. `Ranged`
// goes by model: an archer without a ranged attack is in it, heavy infantry with one is not.
// `Melee` goes by the lack of a ranged attack, except that siege stays out either way. `Summoned`
// and `Raised` come from the unit's flags and can hold together.
TEST(UnitGroup, HoldsByModelRangedAttackAndFlags) {
    // Each unit gets a melee entry, so having one cannot be what decides a group; the cases differ
    // only in whether a ranged entry is present. Default contents are enough for that.
    auto make = [](ModelClass model, bool ranged, bool summoned = false, bool raised = false) {
        unit::UnitDef u;
        u.model = model;
        u.summoned = summoned;
        u.raised = raised;
        u.stats.attacks[unit::AttackMode::Melee] = {};
        if (ranged) u.stats.attacks[unit::AttackMode::Ranged] = {};
        return u;
    };
    using G = UnitGroup;
    // `in` lists the full set of groups apart from `All`, so a group left out of it is a claim
    // that the unit does not belong there.
    struct Case {
        const char* what;
        unit::UnitDef unit;
        std::set<G> in;  // besides All
    } cases[] = {
        {"mage with a ranged attack", make(ModelClass::Mage, true), {G::Casters}},
        {"archer without a ranged attack", make(ModelClass::Archer, false), {G::Melee, G::Ranged}},
        {"worker", make(ModelClass::Worker, false), {G::Melee}},
        {"siege without a ranged attack", make(ModelClass::Siege, false), {G::Siege}},
        {"siege with a ranged attack", make(ModelClass::Siege, true), {G::Siege}},
        {"cavalry archer", make(ModelClass::CavalryArcher, true), {G::Ranged, G::Cavalry, G::CavalryArchers}},
        {"mounted mage, melee only", make(ModelClass::MountedMage, false), {G::Melee, G::Cavalry, G::Casters}},
        {"priest", make(ModelClass::Priest, true), {G::Casters}},
        {"spearman", make(ModelClass::Spearman, false), {G::Infantry, G::Spear, G::Melee}},
        {"heavy infantry with a ranged attack", make(ModelClass::HeavyInfantry, true), {G::Infantry}},
        {"light cavalry", make(ModelClass::LightCavalry, false), {G::Melee, G::Cavalry}},
        {"heavy cavalry", make(ModelClass::HeavyCavalry, false), {G::Melee, G::Cavalry}},
        {"summoned and raised", make(ModelClass::LightInfantry, false, true, true),
         {G::Infantry, G::Melee, G::Summoned, G::Raised}},
        {"raised only", make(ModelClass::LightInfantry, false, false, true), {G::Infantry, G::Melee, G::Raised}},
        {"summoned only", make(ModelClass::Archer, true, true, false), {G::Ranged, G::Summoned}},
    };
    // Tests each unit against each group, which catches wrong extra memberships as well as missing
    // ones.
    for (const auto& c : cases)
        for (std::size_t g = 0; g < EnumInfo<G>::names.size(); ++g) {
            // The cast relies on the enumerators running from 0 without gaps, in step with the
            // name table. A newly named group is then picked up by the loop without further
            // changes.
            G group = static_cast<G>(g);
            EXPECT_EQ(holds(group, c.unit), group == G::All || c.in.contains(group)) << c.what << " / " << text(group);
        }
}

// ---------------------------------------------------------------------------
// Stronghold fortifications

TEST(Fortification, EveryKindRoundTripsUnderItsOwnIndex) {
    // The texts must be in the order of the variant's alternatives and already in written form:
    // declared member order, floats with a decimal point, `targets` as a plain integer. Otherwise
    // the index or text comparison below fails.
    const std::string kinds[] = {
        R"({"gate_hp":{"share":0.15}})",          R"({"building_hp":{"share":0.2}})",
        R"({"building_armor":{"points":5.0}})",   R"({"regen":{"per_second":2.5}})",
        R"({"tower_damage":{"share":0.1}})",      R"({"tower_reload":{"share":0.3}})",
        R"({"tower_range":{"metres":4.0}})",      R"({"tower_sight":{"metres":6.0}})",
        R"({"snare":{"factor":0.5,"duration_s":3.0}})", R"({"venom":{"damage":20.0,"duration_s":4.0}})",
        R"({"ricochet":{"targets":2,"reach_m":5.0,"falloff":0.5}})", R"({"spikes":{"damage":8.0}})",
        R"({"muster":{"share":1.5}})",  // out of range, yet read: only the data checker objects
    };
    // Fails as soon as a kind is added to the variant without a text here, so no alternative can
    // go untested.
    ASSERT_EQ(std::size(kinds), std::variant_size_v<Fortification>);
    // The index check matters beyond the text: a kind read into the wrong alternative with the
    // same fields, such as `gate_hp` and `building_hp`, would otherwise be harder to pin down.
    for (std::size_t i = 0; i < std::size(kinds); ++i) {
        auto f = read<Fortification>(tree(kinds[i]));
        ASSERT_TRUE(f.has_value()) << kinds[i] << ": " << f.error().message;
        EXPECT_EQ(f->index(), i) << kinds[i];
        EXPECT_EQ(write(*f), kinds[i]);
    }
    // Field order in the document does not matter; the written order is declared order.
    EXPECT_EQ(round<Fortification>(R"({"ricochet":{"falloff":1,"reach_m":2,"targets":3}})"),
              R"({"ricochet":{"targets":3,"reach_m":2.0,"falloff":1.0}})");
}

// A fortification is an object with exactly one key, the kind, whose body must itself be an
// object. The array form that plain structs accept is refused here, as are null and a bare kind
// name. An unknown kind is reported at the enclosing value ("."), while an unknown field inside a
// known kind is reported at that field.
TEST(Fortification, ReadErrors) {
    struct Case {
        std::string json, message, path;
    } cases[] = {
        {R"({"snare":{"factor":0.5}})", "missing field `duration_s`", "snare"},
        {R"({"venom":{}})", "missing field `damage`", "venom"},
        {R"({"ricochet":{"targets":1.5,"reach_m":2,"falloff":0.5}})",
         "invalid type: floating point `1.5`, expected u32", "ricochet.targets"},
        {R"({"ricochet":{"targets":-1,"reach_m":2,"falloff":0.5}})", "invalid value: integer `-1`, expected u32",
         "ricochet.targets"},
        {R"({"tower_range":{"metres":2,"share":0.1}})", "unknown field `share`, expected `metres`",
         "tower_range.share"},
        {R"("gate_hp")", "invalid type: unit variant, expected struct variant", "."},
        {R"({"gate_hp":[0.15]})", "invalid type: sequence, expected struct variant", "gate_hp"},
        {R"({"gate_hp":null})", "invalid type: null, expected struct variant", "gate_hp"},
        {R"({"moat":{"share":0.1}})",
         "unknown variant `moat`, expected one of `gate_hp`, `building_hp`, `building_armor`, `regen`, "
         "`tower_damage`, `tower_reload`, `tower_range`, `tower_sight`, `snare`, `venom`, `ricochet`, `spikes`, "
         "`muster`",
         "."},
        {R"({"gate_hp":{"share":0.1},"regen":{"per_second":1}})",
         "invalid value: map, expected map with a single key", "."},
        {"{}", "invalid value: map, expected map with a single key", "."},
        {"0.15", "invalid type: floating point `0.15`, expected string or map", "."},
    };
    for (const auto& c : cases) expect_error<Fortification>(c.json, c.message, c.path);
}

// ---------------------------------------------------------------------------
// Powers and effects

TEST(Power, WrittenFormLeavesOutDefaultTargetNoneAndFalse) {
    // Left open after `effects` so that a row can append optional members; the loop adds the
    // closing brace.
    const std::string head = R"({"name":"Fire","cooldown_s":30,"effects":[])";
    // Start of each expected text. It stops before `effects` because a target other than the
    // default is written between the cooldown and the effects, wherever it stood in the input.
    const std::string out = R"({"name":"Fire","cooldown_s":30.0,)";
    // Absent and null are the same for `sound` and `icon`, but an empty string is a present value
    // and is written as `"icon":""`. `target` disappears when it is `point` and `example` when it
    // is false.
    struct Case {
        std::string extra, written;
    } cases[] = {
        {"", out + R"("effects":[]})"},
        {R"(,"target":"point","example":false,"sound":null)", out + R"("effects":[]})"},
        {R"(,"target":"own_unit")", out + R"("target":"own_unit","effects":[]})"},
        {R"(,"example":true)", out + R"("effects":[],"example":true})"},
        {R"(,"icon":"","sound":"boom")", out + R"("effects":[],"sound":"boom","icon":""})"},
        {R"(,"target":"enemy_unit","sound":"s","icon":"i","example":true)",
         out + R"("target":"enemy_unit","effects":[],"sound":"s","icon":"i","example":true})"},
    };
    for (const auto& c : cases) EXPECT_EQ(round<Power>(head + c.extra + "}"), c.written) << c.extra;

    // Four elements are enough in array form, because the last three, sound, icon and example, are
    // optional.
    auto arr = read<Power>(tree(R"(["Fire",30,"own_unit",[{"stun":{"duration_s":2}}]])"));
    ASSERT_TRUE(arr.has_value());
    EXPECT_EQ(arr->target, PowerTarget::OwnUnit);
    EXPECT_FALSE(arr->sound || arr->icon || arr->example);
}

TEST(Power, ReadErrors) {
    // `["F",30]` reports length 3 although it has two elements: position 2 is the optional target,
    // so the first required element missing is `effects` at position 3. In the last row the first
    // effect is good, and the path goes through the second one's index and kind name,
    // `effects[1].summon.count`.
    struct Case {
        std::string json, message, path;
    } cases[] = {
        {R"({"cooldown_s":30})", "missing field `name`", "."},
        {R"({"name":"F","cooldown_s":30,"effects":[],"radius_m":4})",
         "unknown field `radius_m`, expected one of `name`, `cooldown_s`, `target`, `effects`, `sound`, `icon`, "
         "`example`",
         "radius_m"},
        {R"(["F",30])", "invalid length 3, expected struct Power with 7 elements", "."},
        {R"({"name":"F","cooldown_s":30,"effects":[],"target":"ally"})",
         "unknown variant `ally`, expected one of `point`, `enemy_unit`, `own_unit`", "target"},
        {R"({"name":"F","cooldown_s":30,"effects":[{"stun":{"duration_s":1}},)"
         R"({"summon":{"unit":"wolf","count":-2,"duration_s":9}}]})",
         "invalid value: integer `-2`, expected u32", "effects[1].summon.count"},
    };
    for (const auto& c : cases) expect_error<Power>(c.json, c.message, c.path);
}

// The radius is never below zero and skips NaN wherever it stands, so 4 with NaN gives 4 in either
// order and NaN alone gives 0. A summon counts as 3 even though it has no radius field: next to a
// stun of 2 the answer is 3, next to one of 6 it is 6.
TEST(Power, RadiusIsTheLargestEffectRadius) {
    auto stun = [](float r) { return Effect{Stun{r, 1.0f}}; };
    const Effect summon = Summon{"wolf", 2, 10.0f};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // In the long row the numbers fill each effect's first field, `radius_m`, and the other fields
    // keep their defaults. Recall comes last there with the largest value, and first in the row
    // after it, so the result does not depend on position.
    struct Case {
        const char* what;
        std::vector<Effect> effects;
        float want;
    } cases[] = {
        {"no effects", {}, 0.0f},
        {"summon alone", {summon}, 3.0f},
        {"summon and 6", {summon, stun(6.0f)}, 6.0f},
        {"summon and 2", {stun(2.0f), summon}, 3.0f},
        {"radii left out", {stun(0.0f), Effect{Drain{0.0f, 5.0f}}}, 0.0f},
        {"4 then NaN", {stun(4.0f), stun(nan)}, 4.0f},
        {"NaN then 4", {stun(nan), stun(4.0f)}, 4.0f},
        {"NaN alone", {stun(nan)}, 0.0f},
        {"negatives", {stun(-2.0f), stun(-1.0f)}, 0.0f},
        {"every kind has its own radius",
         {AreaDamage{1}, Heal{2}, AttackBuff{3}, ArmorBuff{4}, Speed{5}, Reveal{6}, Burn{7}, Stun{8}, Undying{9},
          Drain{10}, Lifesteal{11}, Enrage{12}, Launch{13}, RaiseDead{14}, Recall{15}},
         15.0f},
        {"recall largest", {Recall{9.5f}, AreaDamage{2.0f}}, 9.5f},
    };
    for (const auto& c : cases) {
        Power p{"P", 1.0f, PowerTarget::Point, c.effects};
        float got = p.radius_m();
        EXPECT_EQ(got, c.want) << c.what;
        // EXPECT_EQ accepts -0.0 for 0.0, so the sign is checked on its own; the empty and
        // all-negative rows must give a plain positive zero.
        EXPECT_FALSE(std::signbit(got)) << c.what;
    }
}

TEST(Effect, EveryKindRoundTripsUnderItsOwnIndex) {
    // Same rules as for the fortification texts: variant order and exact written form, with
    // nothing left to defaults. `summon` is the one kind here without `radius_m`.
    const std::string kinds[] = {
        R"({"area_damage":{"radius_m":4.0,"affects":"enemies",)"
        R"("damage":{"hack":0.0,"pierce":0.0,"crush":30.0,"divine":0.0}}})",
        R"({"heal":{"radius_m":5.0,"affects":"own","fraction_of_max_hp":0.5,"after_s":2.0}})",
        R"({"attack_buff":{"radius_m":5.0,"affects":"own","multiplier":1.5,"duration_s":10.0}})",
        R"({"armor_buff":{"radius_m":5.0,"affects":"enemies","armor_points":-3.0,"duration_s":10.0}})",
        R"({"speed":{"radius_m":5.0,"affects":"enemies","multiplier":0.5,"duration_s":4.0}})",
        R"({"reveal":{"radius_m":20.0,"duration_s":15.0}})",
        R"({"burn":{"radius_m":3.0,"damage":40.0,"duration_s":5.0}})",
        R"({"stun":{"radius_m":2.0,"duration_s":1.5}})",
        R"({"summon":{"unit":"wolf","count":3,"duration_s":30.0}})",
        R"({"undying":{"radius_m":6.0,"duration_s":5.0}})",
        R"({"drain":{"radius_m":4.0,"damage":25.0}})",
        R"({"lifesteal":{"radius_m":6.0,"fraction":0.2,"duration_s":10.0}})",
        R"({"enrage":{"radius_m":8.0}})",
        R"({"launch":{"radius_m":3.0,"damage":{"hack":0.0,"pierce":0.0,"crush":50.0,"divine":0.0},)"
        R"("metres_per_share":12.0}})",
        R"({"raise_dead":{"radius_m":10.0,"unit":"skeleton","count":4,"window_s":20.0,"duration_s":30.0,)"
        R"("count_per_level":0.5,"duration_per_level_s":2.0}})",
        R"({"recall":{"radius_m":1.0}})",
    };
    // Ties the list to the variant, so a new effect kind needs its own text before this test
    // passes again.
    ASSERT_EQ(std::size(kinds), std::variant_size_v<Effect>);
    for (std::size_t i = 0; i < std::size(kinds); ++i) {
        auto e = read<Effect>(tree(kinds[i]));
        ASSERT_TRUE(e.has_value()) << kinds[i] << ": " << e.error().message;
        EXPECT_EQ(e->index(), i) << kinds[i];
        EXPECT_EQ(write(*e), kinds[i]);
    }
}

// An effect writes its defaults out, where a power leaves them out. An omitted radius, heal delay
// or per-level growth comes back as 0.0, and an empty `damage` object expands to four zero
// components.
TEST(Effect, DefaultsAreWrittenBack) {
    struct Case {
        std::string json, written;
    } cases[] = {
        {R"({"enrage":{}})", R"({"enrage":{"radius_m":0.0}})"},
        {R"({"heal":{"affects":"own","fraction_of_max_hp":0.25}})",
         R"({"heal":{"radius_m":0.0,"affects":"own","fraction_of_max_hp":0.25,"after_s":0.0}})"},
        {R"({"raise_dead":{"unit":"skeleton","count":2,"window_s":5,"duration_s":20}})",
         R"({"raise_dead":{"radius_m":0.0,"unit":"skeleton","count":2,"window_s":5.0,"duration_s":20.0,)"
         R"("count_per_level":0.0,"duration_per_level_s":0.0}})"},
        {R"({"area_damage":{"affects":"enemies","damage":{}}})",
         R"({"area_damage":{"radius_m":0.0,"affects":"enemies","damage":{"hack":0.0,"pierce":0.0,"crush":0.0,)"
         R"("divine":0.0}}})"},
    };
    for (const auto& c : cases) EXPECT_EQ(round<Effect>(c.json), c.written) << c.json;
}

TEST(Effect, ReadErrors) {
    // The kind name is looked up before the shape is judged: the bare string "stun" is known and
    // fails for having no body, while "freeze" fails as unknown whether it is a string or a key.
    // `affects` is required although the radius beside it may be omitted, and `summon` refuses a
    // `radius_m` altogether.
    struct Case {
        std::string json, message, path;
    } cases[] = {
        {R"({"summon":{"radius_m":3,"unit":"wolf","count":1,"duration_s":5}})",
         "unknown field `radius_m`, expected one of `unit`, `count`, `duration_s`", "summon.radius_m"},
        {R"({"area_damage":{"radius_m":3,"damage":{}}})", "missing field `affects`", "area_damage"},
        {R"("stun")", "invalid type: unit variant, expected struct variant", "."},
        {R"({"stun":[1,2]})", "invalid type: sequence, expected struct variant", "stun"},
        {R"({"freeze":{}})",
         "unknown variant `freeze`, expected one of `area_damage`, `heal`, `attack_buff`, `armor_buff`, `speed`, "
         "`reveal`, `burn`, `stun`, `summon`, `undying`, `drain`, `lifesteal`, `enrage`, `launch`, `raise_dead`, "
         "`recall`",
         "."},
        {R"("freeze")",
         "unknown variant `freeze`, expected one of `area_damage`, `heal`, `attack_buff`, `armor_buff`, `speed`, "
         "`reveal`, `burn`, `stun`, `summon`, `undying`, `drain`, `lifesteal`, `enrage`, `launch`, `raise_dead`, "
         "`recall`",
         "."},
        {R"({"summon":{"unit":"wolf","count":2.5,"duration_s":5}})",
         "invalid type: floating point `2.5`, expected u32", "summon.count"},
        {R"({"raise_dead":{"unit":"s","count":-1,"window_s":5,"duration_s":5}})",
         "invalid value: integer `-1`, expected u32", "raise_dead.count"},
        {R"({"heal":{"affects":"allies","fraction_of_max_hp":0.5}})",
         "unknown variant `allies`, expected `own` or `enemies`", "heal.affects"},
        {R"({"launch":{"damage":{"fire":3},"metres_per_share":1}})",
         "unknown field `fire`, expected one of `hack`, `pierce`, `crush`, `divine`", "launch.damage.fire"},
        {R"({"reveal":{"radius_m":"wide","duration_s":5}})", "invalid type: string \"wide\", expected f32",
         "reveal.radius_m"},
    };
    for (const auto& c : cases) expect_error<Effect>(c.json, c.message, c.path);
}
