/*
 * Runs units::check on edited copies of known-good game data and compares the findings, including
 * their order, with expected path and message pairs. The small helpers reach into the data to
 * change one attack, add a power or hand out a secondary, and the table rows combine them with
 * direct edits. Separate tests cover unit fields, stats, attacks, secondaries and structures.
 * Message texts used by several rows are kept as constants, so a changed wording in the checks has
 * to be matched here. The ordering rows matter as much as the limits: units come first in name
 * order, then structures in a fixed order.
 */
#include "data/validate/units.h"

#include <gtest/gtest.h>

#include <limits>

#include "validate_helpers.h"

namespace data::validate {
namespace {

using model::GameData;
using model::progression::PowerTarget;
using model::unit::AttackMode;
using model::unit::SecondaryAim;
using test::Case;

// Infinity is above 0 and not negative, so it exposes checks that compare but forget to require a
// finite number.
constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

// The two prefixes that end in "is " get the rejected value appended by the case, as in above_0 +
// "NaN" or not_negative + "-1".
const std::string above_0 = "must be a finite number above 0, is ";
const std::string not_negative = "must be a finite number, not negative, is ";
// One text serves two failures: a share outside the limits on a melee attack, and a nonzero share
// on a ranged one.
const std::string windup = "must be between 0 and 0.9, and only on melee attacks";
const std::string splash = "needs a radius above 0, a share above 0 and at most 1, and a toss of at least 0";
const std::string aim = "a target aim needs a ground or enemy-unit power; caster and wounded aims need a ground or "
                        "own-unit power";

// Returns a reference into d, so assignments change the data under test. Both lookups use at(),
// which throws when the unit or its melee attack is absent, so a wrong name cannot quietly create
// an entry.
model::unit::Attack& melee(GameData& d, const std::string& unit = "footman") {
    return d.units.at(unit).stats.attacks.at(AttackMode::Melee);
}
model::unit::Attack& ranged(GameData& d) { return d.units.at("bowman").stats.attacks.at(AttackMode::Ranged); }

// The first operator[] creates the entry if the key is new, and the later ones find the same
// entry. Fields not set here keep their defaults.
void add_power(GameData& d, const std::string& key, PowerTarget target) {
    d.powers[key].name = key;
    d.powers[key].cooldown_s = 30.0f;
    d.powers[key].target = target;
}

// Always writes to footman and does not look the power up, which lets a case name one that does
// not exist. The default mana cost is above 0, so a case that leaves it out triggers no mana
// finding.
void give_secondary(GameData& d, const std::string& power, SecondaryAim how, float mana_s = 10.0f) {
    d.units.at("footman").secondary = model::unit::Secondary{power, mana_s, how};
}

// The other cases depend on this one: if the untouched data already had findings, they would show
// up in the results of every edit.
TEST(CheckUnits, ValidDataHasNoIssues) { EXPECT_EQ(units::check(test::valid_data()), std::vector<Issue>{}); }

TEST(CheckUnits, UnitKind) {
    test::run_cases(
        {
            {"neutral units still need a known faction", [](GameData& d) { d.units.at("guard").faction = "east"; },
             {{"units.guard.faction", "unknown faction east"}}},
            {"faction compared exactly", [](GameData& d) { d.units.at("footman").faction = "North"; },
             {{"units.footman.faction", "unknown faction North"}}},
            {"raised and summoned passes",
             [](GameData& d) {
                 // Raised needs summoned as well; the next case sets raised alone and gets the
                 // finding.
                 d.units.at("footman").raised = true;
                 d.units.at("footman").summoned = true;
             },
             {}},
            {"raised alone", [](GameData& d) { d.units.at("footman").raised = true; },
             {{"units.footman.raised", "only a summoned unit can be raised from the dead"}}},
            {"island scale checked only when present",
             [](GameData& d) {
                 // Island scale is optional. Once set it must be above 0, so 0 is reported for
                 // footman while 2 on bowman passes.
                 d.units.at("footman").island_scale = 0.0f;
                 d.units.at("bowman").island_scale = 2.0f;
             },
             {{"units.footman.island_scale", above_0 + "0"}}},
            {"one unit's findings in rule order, units in name order",
             [](GameData& d) {
                 auto& u = d.units.at("footman");
                 u.faction = "west";
                 // Negative zero is not above 0, so it fails like 0 does, and the message keeps
                 // its sign as "-0".
                 u.scale = -0.0f;
                 u.island_scale = nan;
                 u.raised = true;
                 u.stats.hp = 0.0f;
                 // The mana cost of 0 would break a rule too, but only the unknown power is
                 // reported, because the remaining secondary rules need a power to look at.
                 u.secondary = model::unit::Secondary{"nothing", 0.0f, SecondaryAim::Target};
                 // Edited last but expected first, since bowman sorts before footman.
                 d.units.at("bowman").scale = inf;
             },
             {{"units.bowman.scale", above_0 + "inf"},
              {"units.footman.faction", "unknown faction west"},
              {"units.footman.scale", above_0 + "-0"},
              {"units.footman.island_scale", above_0 + "NaN"},
              {"units.footman.raised", "only a summoned unit can be raised from the dead"},
              {"units.footman.stats.hp", above_0 + "0"},
              {"units.footman.secondary.power", "unknown power nothing"}}},
        },
        units::check);
}

TEST(CheckUnits, Stats) {
    // Armour and cost findings print the whole record, with decimals such as 10.0, while single
    // values are printed without them, such as -1. A change to either format breaks the expected
    // texts.
    test::run_cases(
        {
            {"armour of exactly 99 and 0 passes",
             [](GameData& d) { d.units.at("footman").stats.armor = {99.0f, 0.0f, 99.0f}; }, {}},
            {"armour above 99 shows the whole record",
             [](GameData& d) { d.units.at("footman").stats.armor = {10.0f, 120.0f, 0.0f}; },
             {{"units.footman.stats.armor",
               "each armor value must be between 0 and 99 percent, is Armor { hack: 10.0, pierce: 120.0, crush: 0.0 }"}}},
            {"negative and NaN armour",
             [](GameData& d) { d.units.at("footman").stats.armor = {-0.5f, nan, 1e-5f}; },
             {{"units.footman.stats.armor",
               "each armor value must be between 0 and 99 percent, is Armor { hack: -0.5, pierce: NaN, crush: 1e-5 }"}}},
            {"free unit",
             [](GameData& d) { d.units.at("footman").stats.cost = {0.0f, 0.0f, 0.0f, 0.0f}; },
             {{"units.footman.stats.cost", "costs must not be negative and must add up to more than 0, is Cost { "
                                           "food: 0.0, wood: 0.0, gold: 0.0, favor: 0.0 }"}}},
            {"a negative cost despite a positive sum",
             [](GameData& d) { d.units.at("footman").stats.cost = {50.0f, -10.0f, 0.0f, 2.5f}; },
             {{"units.footman.stats.cost", "costs must not be negative and must add up to more than 0, is Cost { "
                                           "food: 50.0, wood: -10.0, gold: 0.0, favor: 2.5 }"}}},
            {"favor alone is a cost", [](GameData& d) { d.units.at("footman").stats.cost = {0.0f, 0.0f, 0.0f, 1.0f}; },
             {}},
            {"no attacks gives no attack findings",
             [](GameData& d) { d.units.at("footman").stats.attacks.clear(); },
             {{"units.footman.stats.attacks", "needs at least one attack"}}},
            {"every stat in order",
             [](GameData& d) {
                 auto& s = d.units.at("footman").stats;
                 s.hp = -1.0f;
                 // Only crush changes, so the expected record still shows footman's own hack of 10
                 // and pierce of 20. One value above 99 is enough to fail the whole record.
                 s.armor.crush = 100.0f;
                 s.speed_mps = 0.0f;
                 s.los_m = 0.0f;
                 s.housing = 0.0f;
                 s.radius_m = 0.0f;
                 // Infinity is not negative and makes the sum more than 0, yet the cost is still
                 // rejected, so each cost has to be finite as well.
                 s.cost.food = inf;
                 // Attacks are checked after all the other stats, so this finding closes the list.
                 s.attacks.at(AttackMode::Melee).reload_s = 0.0f;
             },
             {{"units.footman.stats.hp", above_0 + "-1"},
              {"units.footman.stats.armor",
               "each armor value must be between 0 and 99 percent, is Armor { hack: 10.0, pierce: 20.0, crush: 100.0 }"},
              {"units.footman.stats.speed_mps", above_0 + "0"},
              {"units.footman.stats.los_m", above_0 + "0"},
              {"units.footman.stats.housing", above_0 + "0"},
              {"units.footman.stats.radius_m", above_0 + "0"},
              {"units.footman.stats.cost", "costs must not be negative and must add up to more than 0, is Cost { "
                                           "food: inf, wood: 0.0, gold: 20.0, favor: 0.0 }"},
              {"units.footman.stats.attacks.melee.reload_s", above_0 + "0"}}},
            {"melee findings before ranged ones",
             [](GameData& d) {
                 auto& s = d.units.at("footman").stats;
                 // Gives footman a second attack beside the melee one. The ranged attack is broken
                 // first below, but the melee finding must still come first, so the order follows
                 // the mode and not the edits.
                 s.attacks[AttackMode::Ranged] = test::ranged_attack();
                 s.attacks.at(AttackMode::Ranged).projectiles = 0;
                 s.attacks.at(AttackMode::Melee).projectiles = 0;
             },
             {{"units.footman.stats.attacks.melee.projectiles", "must be at least 1"},
              {"units.footman.stats.attacks.ranged.projectiles", "must be at least 1"}}},
        },
        units::check);
}

TEST(CheckUnits, Attack) {
    // Reach has a different lower limit for each mode: 0 passes for melee but fails for ranged.
    // The minimum reach is tested against the reach, so lowering the reach alone can add a second
    // finding. With a reach of -1, no minimum can lie between 0 and the reach.
    test::run_cases(
        {
            {"melee reach of 0 passes", [](GameData& d) { melee(d).range_m = 0.0f; }, {}},
            {"negative melee reach",
             [](GameData& d) { melee(d).range_m = -1.0f; },
             {{"units.footman.stats.attacks.melee.range_m", not_negative + "-1"},
              {"units.footman.stats.attacks.melee.min_range_m", "must be between 0 and the range"}}},
            {"ranged reach of 0, below its minimum",
             [](GameData& d) { ranged(d).range_m = 0.0f; },
             {{"units.bowman.stats.attacks.ranged.range_m", above_0 + "0"},
              {"units.bowman.stats.attacks.ranged.min_range_m", "must be between 0 and the range"}}},
            {"minimum reach equal to the reach passes", [](GameData& d) { ranged(d).min_range_m = 20.0f; }, {}},
            {"negative minimum reach", [](GameData& d) { ranged(d).min_range_m = -1.0f; },
             {{"units.bowman.stats.attacks.ranged.min_range_m", "must be between 0 and the range"}}},
            {"no projectiles", [](GameData& d) { ranged(d).projectiles = 0; },
             {{"units.bowman.stats.attacks.ranged.projectiles", "must be at least 1"}}},
            {"a volley past the bound", [](GameData& d) { ranged(d).projectiles = 100000; },
             {{"units.bowman.stats.attacks.ranged.projectiles",
               "must be at most 1000 (units made at once), is 100000"}}},
            {"no damage", [](GameData& d) { melee(d).damage = {}; },
             {{"units.footman.stats.attacks.melee.damage", "needs some damage and no negative values"}}},
            {"divine damage alone passes", [](GameData& d) { melee(d).damage = {0.0f, 0.0f, 0.0f, 5.0f}; }, {}},
            {"a negative damage value", [](GameData& d) { melee(d).damage = {-1.0f, 5.0f, 0.0f, 0.0f}; },
             {{"units.footman.stats.attacks.melee.damage", "needs some damage and no negative values"}}},
            {"infinite damage", [](GameData& d) { melee(d).damage.crush = inf; },
             {{"units.footman.stats.attacks.melee.damage", "needs some damage and no negative values"}}},
            {"one bad bonus among good ones",
             [](GameData& d) {
                 using model::unit::ClassTag;
                 // The building multiplier of 0 breaks the rule while cavalry's 2 is fine. The
                 // list gets a single finding on the bonuses path, which does not name the entry
                 // at fault.
                 melee(d).bonuses = {{ClassTag::Cavalry, 2.0f}, {ClassTag::Building, 0.0f}, {ClassTag::Ship, nan}};
             },
             {{"units.footman.stats.attacks.melee.bonuses", "multipliers must be above 0"}}},
            {"a splash with a share of 1 passes", [](GameData& d) { melee(d).splash = model::unit::Splash{2.0f, 1.0f, 0.0f}; },
             {}},
            {"a splash share above 1", [](GameData& d) { melee(d).splash = model::unit::Splash{2.0f, 1.5f, 0.0f}; },
             {{"units.footman.stats.attacks.melee.splash", splash}}},
            {"a splash without radius", [](GameData& d) { melee(d).splash = model::unit::Splash{0.0f, 0.5f, 1.0f}; },
             {{"units.footman.stats.attacks.melee.splash", splash}}},
            {"a splash with negative toss", [](GameData& d) { melee(d).splash = model::unit::Splash{2.0f, 0.5f, -1.0f}; },
             {{"units.footman.stats.attacks.melee.splash", splash}}},
            {"melee wind-up of 0.9 passes", [](GameData& d) { melee(d).windup_share = 0.9f; }, {}},
            {"melee wind-up of 0.95", [](GameData& d) { melee(d).windup_share = 0.95f; },
             {{"units.footman.stats.attacks.melee.windup_share", windup}}},
            {"negative melee wind-up", [](GameData& d) { melee(d).windup_share = -0.1f; },
             {{"units.footman.stats.attacks.melee.windup_share", windup}}},
            {"any ranged wind-up", [](GameData& d) { ranged(d).windup_share = 0.1f; },
             {{"units.bowman.stats.attacks.ranged.windup_share", windup}}},
            {"every attack rule in order",
             [](GameData& d) {
                 auto& a = ranged(d);
                 a.reload_s = nan;
                 // This one edit causes two findings, because the untouched minimum reach now lies
                 // above the reach. That is why seven edits here lead to eight expected findings.
                 a.range_m = -5.0f;
                 a.projectiles = 0;
                 a.damage = {};
                 a.bonuses = {{model::unit::ClassTag::Cavalry, -1.0f}};
                 a.splash = model::unit::Splash{nan, 0.5f, 0.0f};
                 // A ranged attack may have no wind-up at all, so NaN has to fail here as 0.1 does
                 // in the case above.
                 a.windup_share = nan;
             },
             {{"units.bowman.stats.attacks.ranged.reload_s", above_0 + "NaN"},
              {"units.bowman.stats.attacks.ranged.range_m", above_0 + "-5"},
              {"units.bowman.stats.attacks.ranged.min_range_m", "must be between 0 and the range"},
              {"units.bowman.stats.attacks.ranged.projectiles", "must be at least 1"},
              {"units.bowman.stats.attacks.ranged.damage", "needs some damage and no negative values"},
              {"units.bowman.stats.attacks.ranged.bonuses", "multipliers must be above 0"},
              {"units.bowman.stats.attacks.ranged.splash", splash},
              {"units.bowman.stats.attacks.ranged.windup_share", windup}}},
        },
        units::check);
}

TEST(CheckUnits, Secondary) {
    test::run_cases(
        {
            {"a missing power hides the other rules",
             [](GameData& d) { give_secondary(d, "blink", SecondaryAim::Caster, 0.0f); },
             {{"units.footman.secondary.power", "unknown power blink"}}},
            {"target aim on an own-unit power",
             [](GameData& d) {
                 // Mend works on own units, so aiming it at a target is refused, while the caster
                 // aim on the same kind of power passes further down.
                 add_power(d, "mend", PowerTarget::OwnUnit);
                 give_secondary(d, "mend", SecondaryAim::Target);
             },
             {{"units.footman.secondary.aim", aim}}},
            {"caster and wounded aims on an enemy-unit power",
             [](GameData& d) {
                 add_power(d, "smite", PowerTarget::EnemyUnit);
                 // Both findings are expected: a bad mana cost does not hide the aim rule, unlike
                 // an unknown power, which ends the checks at once.
                 give_secondary(d, "smite", SecondaryAim::Wounded, 0.0f);
             },
             {{"units.footman.secondary.mana_s", above_0 + "0"}, {"units.footman.secondary.aim", aim}}},
            {"matching aims pass",
             [](GameData& d) {
                 add_power(d, "smite", PowerTarget::EnemyUnit);
                 add_power(d, "mend", PowerTarget::OwnUnit);
                 give_secondary(d, "smite", SecondaryAim::Target);
                 // Set directly because give_secondary only writes to footman. This way one case
                 // covers two matching pairs, a target aim on an enemy-unit power and a caster aim
                 // on an own-unit power.
                 d.units.at("bowman").secondary = model::unit::Secondary{"mend", 5.0f, SecondaryAim::Caster};
             },
             {}},
        },
        units::check);

    // A ground power suits every aim.
    for (SecondaryAim how : {SecondaryAim::Target, SecondaryAim::Caster, SecondaryAim::Wounded}) {
        // Fresh data for each aim, so nothing carries over from the previous round.
        GameData d = test::valid_data();
        add_power(d, "quake", PowerTarget::Point);
        give_secondary(d, "quake", how);
        // Calls the secondary rule on its own, so findings about other parts of the data cannot
        // affect the result.
        EXPECT_EQ(units::secondary(d, d.units.at("footman"), "x"), std::vector<Issue>{});
    }
}

TEST(CheckUnits, Structures) {
    test::run_cases(
        {
            {"a tower without an attack comes last",
             [](GameData& d) {
                 // Empties the optional attack. The tower is otherwise checked before the pillar,
                 // so its finding coming after the pillar's shows that this rule runs once all
                 // structures have been gone through.
                 d.structures.tower.stats.attack.reset();
                 d.structures.pillar.stats.hp = 0.0f;
             },
             {{"structures.pillar.stats.hp", above_0 + "0"},
              {"structures.tower.stats.attack", "the tower needs an attack"}}},
            {"the gate tower is not checked here",
             [](GameData& d) {
                 // Each of these edits breaks a rule that the other structures must meet, such as
                 // hack armour of 200 against a limit of 99. The expected list is empty because
                 // units::check leaves the gate tower out.
                 auto& gt = d.structures.gate_tower;
                 gt.classes.clear();
                 gt.stats.hp = -1.0f;
                 gt.stats.armor.hack = 200.0f;
                 gt.stats.attack = model::unit::Attack{};
             },
             {}},
            {"structures in order tower, gate, wonder, pillar after the units",
             [](GameData& d) {
                 // The edits run backwards from the expected order, pillar first and unit last, so
                 // findings that merely followed the edits would fail the case.
                 d.structures.pillar.radius_m = 0.0f;
                 // The list is not empty but lacks the building tag, so the rule has to look for
                 // that tag rather than for any class at all.
                 d.structures.wonder.classes = {model::unit::ClassTag::Tower};
                 d.structures.gate.rebuild_cooldown_s = 0.0f;
                 d.structures.tower.stats.los_m = 0.0f;
                 d.units.at("footman").scale = 0.0f;
             },
             {{"units.footman.scale", above_0 + "0"},
              {"structures.tower.stats.los_m", above_0 + "0"},
              {"structures.gate.rebuild_cooldown_s", above_0 + "0"},
              {"structures.wonder.classes", "must include building"},
              {"structures.pillar.radius_m", above_0 + "0"}}},
            {"a structure's attack always counts as ranged",
             [](GameData& d) {
                 // On a unit's melee attack a reach of 0 and a wind-up within the limits would
                 // both pass. Here both are refused, because structure attacks are held to the
                 // ranged rules.
                 d.structures.gate.stats.attack = test::melee_attack();
                 d.structures.gate.stats.attack->range_m = 0.0f;
             },
             {{"structures.gate.stats.attack.range_m", above_0 + "0"},
              {"structures.gate.stats.attack.windup_share", windup}}},
            {"every structure rule in order",
             [](GameData& d) {
                 auto& w = d.structures.wonder;
                 w.stats.hp = nan;
                 // Armour of 99.5 lies just past the limit of 99, so the value must not be rounded
                 // down before the test.
                 w.stats.armor = {0.0f, 0.0f, 99.5f};
                 w.stats.los_m = -1.0f;
                 w.radius_m = 0.0f;
                 w.classes.clear();
                 w.rebuild_cooldown_s = -2.0f;
                 // The attack is replaced with a good ranged one first, so the reload time set
                 // next is its only fault. Its finding comes last, after the rebuild cooldown.
                 w.stats.attack = test::ranged_attack();
                 w.stats.attack->reload_s = 0.0f;
             },
             {{"structures.wonder.stats.hp", above_0 + "NaN"},
              {"structures.wonder.stats.armor",
               "each armor value must be between 0 and 99 percent, is Armor { hack: 0.0, pierce: 0.0, crush: 99.5 }"},
              {"structures.wonder.stats.los_m", above_0 + "-1"},
              {"structures.wonder.radius_m", above_0 + "0"},
              {"structures.wonder.classes", "must include building"},
              {"structures.wonder.rebuild_cooldown_s", above_0 + "-2"},
              {"structures.wonder.stats.attack.reload_s", above_0 + "0"}}},
        },
        units::check);
}

}  // namespace
}  // namespace data::validate
