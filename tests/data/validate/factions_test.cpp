/*
 * Tests the checks on a faction's flavour numbers and its optional traits. The rows start from a
 * faction with every trait set to sound values, change it and compare the full ordered list of
 * issue texts, so one mistake must not cause or hide other issues. Necromancy also depends on the
 * unit table, so the faction is checked inside a GameData that holds the units it may name. Morale
 * boosts are tested apart, by calling the morale check directly.
 */
#include "data/validate/factions.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "progression_helpers.h"

namespace data::validate {
namespace {

namespace mp = model::progression;
using model::GameData;
using model::unit::ModelClass;
using ptest::texts;
using ptest::Strings;

using ptest::inf;
using ptest::nan;

using ptest::above_0;
using ptest::not_negative;
const std::string finite = "must be a finite number, is ";
// One text covers four conditions, so a boost that breaks several of them still gives a single
// issue.
const std::string boost_message = "needs model classes, a tier from 1, a combat stat and an amount other than 0";

// Sound values for every trait; necromancy raises "ghoul".
mp::Faction all_traits() {
    mp::Faction f = ptest::faction("North");
    // The rows reach into these traits with ->, which needs the optionals to be filled. A trait
    // dropped here would make those rows undefined behaviour instead of a plain test failure.
    f.rage = mp::Rage{0.1f, 5.0f, 3};
    f.necromancy = mp::Necromancy{0.25f, 8.0f, "ghoul", 30.0f};
    f.repair = mp::Repair{5.0f, 2, 0.0f};
    f.morale = mp::Morale{3, 10.0f, {mp::MoraleBoost{{ModelClass::Spearman}, 1, mp::CardStat::Attack, 0.1f}}};
    f.forest = mp::Forest{1.2f, 6.0f, 0.0f, 0.0f, 3.0f, 2.0f};
    return f;
}

GameData faction_data() {
    GameData d;
    d.units["ghoul"] = ptest::unit("north", {.raised = true});
    // imp is summoned but not raised, so naming it for necromancy shows that a known unit is not
    // enough.
    d.units["imp"] = ptest::unit("north", {.summoned = true});
    return d;
}

TEST(CheckFactions, Rows) {
    struct Row {
        std::string name;
        std::function<void(mp::Faction&)> change;
        Strings expected;
    };
    const std::string p = "factions.north";
    const std::vector<Row> rows = {
        {"every trait sound", [](mp::Faction&) {}, {}},
        {"no traits, flavour all 1",
         [](mp::Faction& f) {
             // Assigning a new faction clears the traits set by all_traits, so only the flavour is
             // left to check.
             f = ptest::faction("North");
             f.flavour = {1, 1, 1, 1, 1, 1, 1, 1, 1};
         },
         {}},
        {"flavour: factors before offsets, whatever the field order",
         [](mp::Faction& f) {
             // hp, speed and housing are factors and must be above 0; the armor and range values
             // are offsets and need only be finite. That is why a crush_armor of -0.5 gives no
             // issue. hack_armor is set first here but reported after the factors.
             f.flavour.hack_armor = inf;
             f.flavour.hp = 0.0f;
             f.flavour.crush_armor = -0.5f;
             f.flavour.ranged_range_m = nan;
             f.flavour.housing = -1.0f;
             f.flavour.speed = inf;
         },
         {p + ".flavour.hp: " + above_0 + "0", p + ".flavour.speed: " + above_0 + "inf",
          p + ".flavour.housing: " + above_0 + "-1", p + ".flavour.hack_armor: " + finite + "inf",
          p + ".flavour.ranged_range_m: " + finite + "NaN"}},
        {"flavour before traits",
         [](mp::Faction& f) {
             // The rage fault is set first, yet the flavour issue must come first in the list.
             f.rage->max_stacks = 0;
             f.flavour.ranged_damage = 0.0f;
         },
         {p + ".flavour.ranged_damage: " + above_0 + "0", p + ".rage.max_stacks: needs at least one stack"}},
        {"rage",
         [](mp::Faction& f) { f.rage = mp::Rage{-0.0f, nan, 0}; },
         {p + ".rage.attack_rate_per_stack: " + above_0 + "-0", p + ".rage.duration_s: " + above_0 + "NaN",
          p + ".rage.max_stacks: needs at least one stack"}},
        {"necromancy chance 1 passes", [](mp::Faction& f) { f.necromancy->chance = 1.0f; }, {}},
        {"necromancy",
         [](mp::Faction& f) { f.necromancy = mp::Necromancy{0.0f, 0.0f, "imp", inf}; },
         {p + ".necromancy.chance: must be above 0 and at most 1, is 0", p + ".necromancy.radius_m: " + above_0 + "0",
          p + ".necromancy.duration_s: " + above_0 + "inf", p + ".necromancy.unit: imp must be a raised unit"}},
        {"necromancy of no unit",
         [](mp::Faction& f) {
             // The capital letter makes this an unknown id, which gives the same message as a unit
             // that is not raised. The chance of 1.5 is over the upper end; 1 itself passes and 0
             // does not.
             f.necromancy->unit = "Ghoul";
             f.necromancy->chance = 1.5f;
         },
         {p + ".necromancy.chance: must be above 0 and at most 1, is 1.5",
          p + ".necromancy.unit: Ghoul must be a raised unit"}},
        {"repair pause -0 passes", [](mp::Faction& f) { f.repair->pause_after_hit_s = -0.0f; }, {}},
        {"repair",
         [](mp::Faction& f) { f.repair = mp::Repair{0.0f, 0, -1.0f}; },
         {p + ".repair.hp_per_second: " + above_0 + "0", p + ".repair.max_repairers: needs at least one repairer",
          p + ".repair.pause_after_hit_s: " + not_negative + "-1"}},
        {"morale",
         [](mp::Faction& f) {
             // One unit is no group: the smallest allowed count is 2.
             f.morale->needed = 1;
             f.morale->radius_m = 0.0f;
         },
         {p + ".morale.needed: needs a group of at least 2", p + ".morale.radius_m: " + above_0 + "0"}},
        {"morale without boosts",
         [](mp::Faction& f) { f.morale->boosts.clear(); },
         {p + ".morale.boosts: needs at least one boost"}},
        {"forest",
         [](mp::Faction& f) { f.forest = mp::Forest{0.0f, -1.0f, -0.0f, nan, 0.0f, inf}; },
         {p + ".forest.speed: " + above_0 + "0", p + ".forest.detect_radius_m: " + above_0 + "-1",
          p + ".forest.edge_band_m: " + not_negative + "NaN", p + ".forest.ambush_s: " + above_0 + "0",
          p + ".forest.ambush_slow_s: " + above_0 + "inf"}},
        {"forest times may be 0",
         [](mp::Faction& f) {
             // Zero is allowed for these two fields, while the speed, detection radius and both
             // ambush times in the row above must be greater than 0.
             f.forest->reveal_after_attack_s = 0.0f;
             f.forest->edge_band_m = 0.0f;
         },
         {}},
        {"traits in order",
         [](mp::Faction& f) {
             // The traits are broken from last to first, so the expected order, rage to forest,
             // can only come from the check itself.
             f.forest->speed = 0.0f;
             f.morale->radius_m = 0.0f;
             f.repair->hp_per_second = 0.0f;
             f.necromancy->radius_m = 0.0f;
             f.rage->duration_s = 0.0f;
         },
         {p + ".rage.duration_s: " + above_0 + "0", p + ".necromancy.radius_m: " + above_0 + "0",
          p + ".repair.hp_per_second: " + above_0 + "0", p + ".morale.radius_m: " + above_0 + "0",
          p + ".forest.speed: " + above_0 + "0"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        GameData d = faction_data();
        mp::Faction f = all_traits();
        r.change(f);
        // The map key, not the faction's name "North", gives the "factions.north" prefix of the
        // paths.
        d.factions["north"] = f;
        EXPECT_EQ(texts(factions::check(d)), r.expected);
    }
}

TEST(CheckFactions, MoraleBoostGivesOneIssueWhateverFails) {
    using B = mp::MoraleBoost;
    const std::vector<ModelClass> one{ModelClass::Archer};
    struct Row {
        B boost;
        bool ok;
    };
    // The columns are classes, tier, stat and amount. A negative amount, a tier of 4 and the Range
    // stat pass. Hp, TowerHp and MoraleStats are refused as stats, an amount of -0 counts as 0,
    // and infinity fails although it is not 0.
    const Row rows[] = {
        {B{one, 1, mp::CardStat::BuildingDamage, -0.1f}, true},
        {B{one, 4, mp::CardStat::Attack, 2.0f}, true},
        {B{one, 1, mp::CardStat::Range, 1.0f}, true},
        {B{one, 1, mp::CardStat::Hp, 0.1f}, false},
        {B{one, 1, mp::CardStat::TowerHp, 0.1f}, false},
        {B{one, 1, mp::CardStat::MoraleStats, 0.1f}, false},
        {B{one, 0, mp::CardStat::Attack, 0.1f}, false},
        {B{{}, 1, mp::CardStat::Attack, 0.1f}, false},
        {B{one, 1, mp::CardStat::Attack, -0.0f}, false},
        {B{one, 1, mp::CardStat::Attack, inf}, false},
        {B{{}, 0, mp::CardStat::Hp, nan}, false},  // all four fail: still one issue
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(i);
        // A sound boost comes first, so the tested one has index 1. This shows that the path
        // carries the boost's position and that the sound one adds no issue.
        mp::Morale m{2, 5.0f, {B{one, 1, mp::CardStat::Speed, 0.5f}, rows[i].boost}};
        const Strings expected = rows[i].ok ? Strings{} : Strings{"m.boosts.1: " + boost_message};
        EXPECT_EQ(texts(factions::morale(m, "m")), expected);
    }
}

TEST(CheckFactions, FactionsInKeyOrder) {
    GameData d = faction_data();
    // "b" is added before "a", so the expected order shows that issues follow the keys and not the
    // order of insertion. Each faction has one fault, in a different part, and both must be
    // reported.
    d.factions["b"] = ptest::faction("B");
    d.factions["b"].flavour.hp = 0.0f;
    d.factions["a"] = ptest::faction("A");
    d.factions["a"].repair = mp::Repair{1.0f, 0, 0.0f};
    EXPECT_EQ(texts(factions::check(d)), (Strings{"factions.a.repair.max_repairers: needs at least one repairer",
                                                  "factions.b.flavour.hp: " + above_0 + "0"}));
}

}  // namespace
}  // namespace data::validate
