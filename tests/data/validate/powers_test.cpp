/*
 * Pins which powers count as used, what makes a power sound and which effects fit its target. Use
 * is worked out from names held by heroes, their cards and the secondary powers of units, and the
 * findings of powers::check on a power depend on it before they go on to cooldown, icon and
 * effects. The effect table goes round that check and calls progression::effect itself, so target,
 * radius, duration and the values of each kind can be tested without building a whole power.
 */
#include "data/validate/powers.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "data/validate/progression.h"
#include "progression_helpers.h"

namespace data::validate {
namespace {

namespace mp = model::progression;
using model::GameData;
using ptest::texts;
using ptest::Strings;

using ptest::inf;
using ptest::nan;

using ptest::above_0;

// Units: "imp" summoned, "ghoul" raised, "lich" both, "wolf" neither; "seer"
// casts "gaze" as its secondary power. Hero "aldra" starts with "nova" and
// has a card for "wall".
GameData power_data() {
    // No power is entered here: starter, card and secondary hold just names. A row adds the single
    // entry it is about, and names without an entry bring no finding from powers::check.
    GameData d;
    d.units["imp"] = ptest::unit("north", {.summoned = true});
    d.units["ghoul"] = ptest::unit("north", {.raised = true});
    // Both flags at once: a Summon of lich is refused for being raised, even though it is summoned
    // too.
    d.units["lich"] = ptest::unit("north", {.summoned = true, .raised = true});
    d.units["wolf"] = ptest::unit("north");
    d.units["seer"] = ptest::unit("north");
    // The one thing that makes gaze count as used, as aldra does not have it.
    d.units["seer"].secondary = model::unit::Secondary{"gaze", 10.0f, model::unit::SecondaryAim::Target};
    d.heroes["aldra"] = ptest::hero("north", "nova", {ptest::card(2, mp::Path::Light, "wall")});
    return d;
}

TEST(CheckPowers, PowerUsedByStarterCardOrSecondary) {
    const GameData d = power_data();
    for (const char* used : {"nova", "wall", "gaze"}) EXPECT_TRUE(progression::power_used(d, used)) << used;
    // Names are compared whole: an empty name, another case or a blank at the end finds nothing.
    for (const char* unused : {"", "Nova", "nova "}) EXPECT_FALSE(progression::power_used(d, unused)) << unused;
}

TEST(CheckPowers, PowerRows) {
    struct Row {
        std::string name;
        // Decides whether the power counts as used: nova, wall and gaze do in power_data, spare
        // does not.
        std::string key;
        std::function<void(mp::Power&)> change;
        Strings expected;
    };
    // Use and the example flag exclude each other, and one of them has to hold: a used power
    // passes without the flag, an unused one with it, and the other two pairings give a finding
    // each, at the power itself or at its example field. An icon may be left out, but once given
    // it must hold more than blanks; " bolt " passes with blanks around it.
    const std::vector<Row> rows = {
        {"used by a starter", "nova", [](mp::Power&) {}, {}},
        {"used as a secondary", "gaze", [](mp::Power&) {}, {}},
        {"unused", "spare", [](mp::Power&) {},
         {"powers.spare: is not used by any hero; mark it example = true to keep it for future cards"}},
        {"unused example", "spare", [](mp::Power& p) { p.example = true; }, {}},
        {"secondary power marked example", "gaze", [](mp::Power& p) { p.example = true; },
         {"powers.gaze.example: is used by a hero, so it is no longer an example"}},
        {"card power marked example", "wall", [](mp::Power& p) { p.example = true; },
         {"powers.wall.example: is used by a hero, so it is no longer an example"}},
        {"cooldown", "nova", [](mp::Power& p) { p.cooldown_s = -0.0f; },
         {"powers.nova.cooldown_s: " + above_0 + "-0"}},
        {"named icon", "nova", [](mp::Power& p) { p.icon = " bolt "; }, {}},
        {"blank icon", "nova", [](mp::Power& p) { p.icon = " \t"; },
         {"powers.nova.icon: an icon, when given, needs a name"}},
        {"empty icon", "nova", [](mp::Power& p) { p.icon = ""; },
         {"powers.nova.icon: an icon, when given, needs a name"}},
        {"no effects", "nova", [](mp::Power& p) { p.effects.clear(); },
         {"powers.nova.effects: needs at least one effect"}},
        {"every step in order", "spare",
         [](mp::Power& p) {
             // Both findings on effects.1 have the same text, since Stun has radius 0 and duration
             // 0 and equal findings are not merged. The Burn at index 0 is sound and leaves no
             // finding, but still counts in the numbering.
             p.cooldown_s = nan;
             p.icon = "";
             p.effects = {mp::Burn{5.0f, 1.0f, 1.0f}, mp::Stun{0.0f, 0.0f}, mp::Enrage{inf}};
         },
         {"powers.spare: is not used by any hero; mark it example = true to keep it for future cards",
          "powers.spare.cooldown_s: " + above_0 + "NaN", "powers.spare.icon: an icon, when given, needs a name",
          "powers.spare.effects.1: " + above_0 + "0", "powers.spare.effects.1: " + above_0 + "0",
          "powers.spare.effects.2: " + above_0 + "inf"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        GameData d = power_data();
        // A sound power to start from: the first row changes nothing and expects no finding.
        mp::Power p = ptest::power();
        r.change(p);
        d.powers[r.key] = p;
        EXPECT_EQ(texts(powers::check(d)), r.expected);
    }
}

TEST(CheckPowers, PowersInKeyOrder) {
    GameData d = power_data();
    // Entered as b before a, but reported in key order. nova is used by aldra and stays silent.
    d.powers["b"] = ptest::power();
    d.powers["a"] = ptest::power();
    d.powers["a"].cooldown_s = 0.0f;
    d.powers["nova"] = ptest::power();
    const std::string unused = "is not used by any hero; mark it example = true to keep it for future cards";
    EXPECT_EQ(texts(powers::check(d)),
              (Strings{"powers.a: " + unused, "powers.a.cooldown_s: " + above_0 + "0", "powers.b: " + unused}));
}

// ---- effects ----

constexpr auto point = mp::PowerTarget::Point;
// The two single-target kinds each take effects for one side and want the radius left at 0. A
// point power instead needs a radius above 0 wherever the effect has one.
constexpr auto enemy = mp::PowerTarget::EnemyUnit;
constexpr auto own = mp::PowerTarget::OwnUnit;
// Heal, AttackBuff and some others carry a side, so the same kind can fit or miss a target. Burn
// and Undying have none to set: Burn suits an enemy and Undying does not.
constexpr auto O = mp::Affects::Own;
constexpr auto E = mp::Affects::Enemies;

// The order matters in the rows below: damage(0, 0, 5, 0) is crush alone.
model::unit::DamageMap damage(float hack, float pierce, float crush, float divine) {
    return {hack, pierce, crush, divine};
}

TEST(CheckPowers, EffectRows) {
    struct Row {
        std::string name;
        mp::PowerTarget target;
        // The first number is the radius in the kinds that have one. Summon has none, so it passes
        // on a point without it.
        mp::Effect effect;
        Strings expected;  // messages only; the path is always "e"
    };
    // Also given for effects that suit no single target, such as Summon or Drain; the text then
    // follows the kind of the power, not of the effect.
    const std::string on_enemy =
        "an enemy_unit power can only carry effects on enemies; reveal, summon and drain need a point";
    const std::string on_own =
        "an own_unit power can only carry effects on your own units; reveal, summon and drain need a point";
    // -0.0 passes as left out. This text is not added when the effect does not suit the target:
    // Recall with radius 5 in an own_unit power gets the target text alone.
    const std::string radius = "a single-target power touches only its target, leave radius_m out";
    // One text for two faults: all four values 0, or a negative or NaN value even beside a sound
    // one, as in 10 hack with NaN crush.
    const std::string no_damage = "needs some damage and no negative values";
    // Findings come in steps: placement (target or radius), then duration, then the values of the
    // kind. Burn{1.0, 0.0, inf} in an own_unit power gives the target text, then inf for the
    // duration, then 0 for the damage, although damage stands before duration in the braces.
    // Within the last step the first fault ends the test: a heal with fraction 0 and delay -1
    // reports the fraction alone, and a raise_dead with window -0 and bonus -1 reports the window
    // alone.
    const std::vector<Row> rows = {
        // placement and duration
        {"point stun of radius 0 and duration 0", point, mp::Stun{0.0f, 0.0f}, {above_0 + "0", above_0 + "0"}},
        {"point summon has no radius", point, mp::Summon{"imp", 2, 10.0f}, {}},
        {"enemy heal on enemies at radius 0", enemy, mp::Heal{0.0f, E, 0.5f, 0.0f}, {}},
        {"enemy heal on own", enemy, mp::Heal{0.0f, O, 0.5f, 0.0f}, {on_enemy}},
        {"enemy heal on enemies at -0", enemy, mp::Heal{-0.0f, E, 0.5f, 0.0f}, {}},
        {"enemy heal with a radius", enemy, mp::Heal{3.0f, E, 0.5f, 0.0f}, {radius}},
        {"enemy burn", enemy, mp::Burn{0.0f, 5.0f, 2.0f}, {}},
        {"enemy undying", enemy, mp::Undying{0.0f, 2.0f}, {on_enemy}},
        {"own burn", own, mp::Burn{0.0f, 5.0f, 2.0f}, {on_own}},
        {"own lifesteal with a radius", own, mp::Lifesteal{2.0f, 0.5f, 4.0f}, {radius}},
        {"own attack buff on own", own, mp::AttackBuff{0.0f, O, 1.5f, 4.0f}, {}},
        {"own attack buff on enemies", own, mp::AttackBuff{0.0f, E, 1.5f, 4.0f}, {on_own}},
        {"own launch", own, mp::Launch{0.0f, damage(10, 0, 0, 0), 1.0f}, {on_own}},
        {"enemy launch", enemy, mp::Launch{0.0f, damage(10, 0, 0, 0), 1.0f}, {}},
        {"enemy enrage", enemy, mp::Enrage{0.0f}, {on_enemy}},
        {"own enrage", own, mp::Enrage{0.0f}, {}},
        {"reveal suits no single target", own, mp::Reveal{0.0f, 5.0f}, {on_own}},
        {"summon suits no single target", enemy, mp::Summon{"imp", 1, 5.0f}, {on_enemy}},
        {"drain suits no single target", enemy, mp::Drain{0.0f, 5.0f}, {on_enemy}},
        {"raise_dead suits no single target", own, mp::RaiseDead{0.0f, "ghoul", 1, 5.0f, 5.0f, 0.0f, 0.0f},
         {on_own}},
        {"recall suits no single target", own, mp::Recall{0.0f}, {on_own}},
        {"unsuited with a radius gives only the target issue", own, mp::Recall{5.0f}, {on_own}},
        {"all three issues in order", own, mp::Burn{1.0f, 0.0f, inf}, {on_own, above_0 + "inf", above_0 + "0"}},
        {"a heal has no duration", point, mp::Heal{4.0f, O, 0.5f, 0.0f}, {}},
        // kinds
        {"area damage all 0", point, mp::AreaDamage{4.0f, E, damage(0, 0, 0, 0)}, {no_damage}},
        {"area damage negative divine", point, mp::AreaDamage{4.0f, E, damage(10, 0, 0, -1)}, {no_damage}},
        {"area damage NaN crush", point, mp::AreaDamage{4.0f, E, damage(10, 0, nan, 0)}, {no_damage}},
        {"area damage hack only", point, mp::AreaDamage{4.0f, E, damage(10, 0, 0, 0)}, {}},
        {"area damage divine only", point, mp::AreaDamage{4.0f, E, damage(0, 0, 0, 3)}, {}},
        {"heal fraction 1", point, mp::Heal{4.0f, O, 1.0f, 0.0f}, {}},
        {"heal fraction 0 stops at the first test", point, mp::Heal{4.0f, O, 0.0f, -1.0f},
         {"heal fraction must be above 0 and at most 1, is 0"}},
        {"heal fraction above 1", point, mp::Heal{4.0f, O, 1.5f, 0.0f},
         {"heal fraction must be above 0 and at most 1, is 1.5"}},
        {"heal delay -0", point, mp::Heal{4.0f, O, 0.5f, -0.0f}, {}},
        {"heal delay negative", point, mp::Heal{4.0f, O, 0.5f, -2.5f},
         {"heal delay must be 0 or more seconds, is -2.5"}},
        {"heal delay infinite", point, mp::Heal{4.0f, O, 0.5f, inf}, {"heal delay must be 0 or more seconds, is inf"}},
        {"attack buff multiplier", point, mp::AttackBuff{4.0f, O, 0.0f, 4.0f}, {above_0 + "0"}},
        {"speed multiplier", point, mp::Speed{4.0f, E, nan, 4.0f}, {above_0 + "NaN"}},
        {"armor buff -5", point, mp::ArmorBuff{4.0f, E, -5.0f, 4.0f}, {}},
        {"armor buff -0", point, mp::ArmorBuff{4.0f, E, -0.0f, 4.0f}, {"armor points must not be 0"}},
        {"armor buff infinite", point, mp::ArmorBuff{4.0f, E, inf, 4.0f}, {"armor points must not be 0"}},
        {"burn damage", point, mp::Burn{4.0f, -1.0f, 4.0f}, {above_0 + "-1"}},
        {"drain damage", point, mp::Drain{4.0f, 0.0f}, {above_0 + "0"}},
        {"summon of a summoned unit", point, mp::Summon{"imp", 3, 5.0f}, {}},
        {"summon of a thousand", point, mp::Summon{"imp", 1000, 5.0f}, {}},
        {"summon of four billion", point, mp::Summon{"imp", 4294967295u, 5.0f},
         {"the count must be at most 1000 (units made at once), is 4294967295"}},
        {"summon of a plain unit", point, mp::Summon{"wolf", 3, 5.0f},
         {"wolf must be a summoned unit and the count above 0"}},
        {"summon of no unit", point, mp::Summon{"ghost", 3, 5.0f},
         {"ghost must be a summoned unit and the count above 0"}},
        {"summon of a raised summoned unit", point, mp::Summon{"lich", 3, 5.0f},
         {"lich is raised from bodies; summon a unit that answers its caller"}},
        {"summon of none of a raised unit", point, mp::Summon{"ghoul", 0, 5.0f},
         {"ghoul must be a summoned unit and the count above 0"}},
        {"lifesteal 1", point, mp::Lifesteal{2.0f, 1.0f, 4.0f}, {}},
        {"lifesteal 0", point, mp::Lifesteal{2.0f, 0.0f, 4.0f}, {"lifesteal must be above 0 and at most 1, is 0"}},
        {"launch without damage", point, mp::Launch{3.0f, damage(0, 0, 0, 0), 0.0f}, {no_damage}},
        {"launch without push", point, mp::Launch{3.0f, damage(0, 0, 5, 0), 0.0f}, {above_0 + "0"}},
        {"raise dead", point, mp::RaiseDead{3.0f, "ghoul", 2, 5.0f, 10.0f, 0.5f, 1.0f}, {}},
        {"raise dead of too many", point, mp::RaiseDead{3.0f, "ghoul", 1001, 5.0f, 10.0f, 0.5f, 1.0f},
         {"the count must be at most 1000 (units made at once), is 1001"}},
        {"raise dead of none and no window", point, mp::RaiseDead{3.0f, "ghoul", 0, 0.0f, 10.0f, 0.0f, 0.0f},
         {"ghoul must be a raised unit and the count above 0"}},
        {"raise dead of a summoned unit", point, mp::RaiseDead{3.0f, "imp", 2, 5.0f, 10.0f, 0.0f, 0.0f},
         {"imp must be a raised unit and the count above 0"}},
        {"raise dead window", point, mp::RaiseDead{3.0f, "ghoul", 2, -0.0f, 10.0f, -1.0f, 0.0f}, {above_0 + "-0"}},
        {"raise dead negative bonus", point, mp::RaiseDead{3.0f, "ghoul", 2, 5.0f, 10.0f, 0.0f, -1.0f},
         {"level bonuses cannot be negative"}},
        {"raise dead NaN bonus", point, mp::RaiseDead{3.0f, "ghoul", 2, 5.0f, 10.0f, nan, 0.0f},
         {"level bonuses cannot be negative"}},
        {"raise dead -0 bonus", point, mp::RaiseDead{3.0f, "ghoul", 2, 5.0f, 10.0f, -0.0f, -0.0f}, {}},
        {"recall", point, mp::Recall{9.0f}, {}},
    };
    // Shared by the rows, as they vary the effect and not the units. Summon wants a unit that is
    // summoned and not raised, RaiseDead one that is raised; an unknown name such as ghost gets
    // the same text as the plain wolf. A count of 1000 passes and 1001 fails with a text of its
    // own, while 0 shares the text about the wrong unit.
    const GameData d = power_data();
    // Limits the rows hold: a heal fraction or lifesteal of 1 passes and 0 fails, a heal delay or
    // level bonus of -0 passes, and armor points may be negative but not 0, -0 or infinite.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Strings expected;
        // Same form as an issue written out: path, colon, blank, message.
        for (const std::string& m : r.expected) expected.push_back("e: " + m);
        EXPECT_EQ(texts(progression::effect(d, r.target, r.effect, "e")), expected);
    }
}

}  // namespace
}  // namespace data::validate
