/*
 * Checks how an attack becomes damage: armour reduces each damage type, class bonuses and counter
 * tables multiply the result, and the projectile count scales it. The tests build small attacks,
 * sides and tables with the helpers below and compare damage(), volley(), counter() and strike()
 * on them, mostly bit for bit. The last test covers how a side is derived from a unit definition.
 */
#include "sim/rules/combat.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

namespace combat = sim::rules::combat;
using data::model::counters::Counters;
using data::model::unit::Armor;
using data::model::unit::Attack;
using data::model::unit::ClassTag;
using data::model::unit::DamageMap;
using data::model::unit::ModelClass;

// The defaults, one projectile and no bonuses, leave only the damage types at work.
Attack attack(DamageMap damage, std::uint32_t projectiles = 1, std::vector<data::model::unit::Bonus> bonuses = {}) {
    Attack a;
    a.damage = damage;
    a.projectiles = projectiles;
    a.bonuses = std::move(bonuses);
    return a;
}

combat::Side side(std::vector<ClassTag> classes, std::optional<std::string> role = std::nullopt,
                  std::optional<std::string> faction = std::nullopt) {
    return combat::Side{std::move(classes), std::move(role), std::move(faction)};
}

// The outer key is the attacker and the inner one the target, so "spear" against "horse" says
// nothing about the reverse.
Counters counters() {
    Counters c;
    c.roles["spear"]["horse"] = 2.0f;
    c.roles["spear"]["wall"] = 0.0f;  // a listed 0 is a real factor
    c.factions["north"]["south"] = 0.5f;
    return c;
}

TEST(Combat, ArmourReducesEachTypeAndDivinePassesUnreduced) {
    struct Case {
        const char* name;
        DamageMap damage;
        Armor armor;
        float expected;
        float tolerance;  // 0: bit for bit
    };
    // Armour is a percentage taken off its own type: 100 at 50, 25 and 75 leaves 50 + 75 + 25 =
    // 150. At 99 each type leaves about 1, which a float cannot hit exactly, hence the tolerance.
    // Near 1e8 floats are 8 apart: 2, 3 and 1 added singly would each round away, but their sum of
    // 6 rounds up to 8.
    const Case cases[] = {
        {"no armour", {.hack = 10, .pierce = 20, .crush = 40, .divine = 5}, {0, 0, 0}, 75, 0},
        {"each type its own armour", {.hack = 100, .pierce = 100, .crush = 100}, {50, 25, 75}, 150, 0},
        {"99 everywhere", {.hack = 100, .pierce = 100, .crush = 100}, {99, 99, 99}, 3, 1e-4f},
        {"99 everywhere, 50 divine", {.hack = 100, .pierce = 100, .crush = 100, .divine = 50}, {99, 99, 99}, 53,
         1e-4f},
        {"divine alone", {.divine = 50}, {99, 99, 99}, 50, 0},
        // Small terms are added together before the large one: adding them to
        // 1e8 one by one would lose every one of them.
        {"nested sum", {.hack = 2, .pierce = 3, .crush = 1, .divine = 1e8f}, {0, 0, 0}, 100000008.0f, 0},
    };
    for (const Case& c : cases) {
        const float got = combat::damage(attack(c.damage), c.armor, {});
        if (c.tolerance == 0)
            EXPECT_EQ(got, c.expected) << c.name;
        else
            EXPECT_NEAR(got, c.expected, c.tolerance) << c.name;
    }
}

TEST(Combat, BonusesMultiplyForEveryTagTheTargetCarries) {
    const Attack a = attack({.hack = 10}, 1, {{ClassTag::Cavalry, 1.5f}, {ClassTag::RangedSoldier, 2.0f}});
    struct Case {
        const char* name;
        std::vector<ClassTag> target;
        float expected;
    };
    // Matching bonuses multiply: 10 x 1.5 x 2 is 30. Tags without a bonus change nothing.
    const Case cases[] = {
        {"both tags", {ClassTag::Infantry, ClassTag::RangedSoldier, ClassTag::Cavalry}, 30},
        {"cavalry only", {ClassTag::Cavalry}, 15},
        {"ranged only", {ClassTag::RangedSoldier}, 20},
        {"no matching tag", {ClassTag::Infantry, ClassTag::Building}, 10},
        {"no tags", {}, 10},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(combat::damage(a, {}, c.target), c.expected) << c.name;
        const combat::Matchup m{side({}), side(c.target)};
        // With empty tables the counter is the bonus product alone, so dividing by the base damage
        // of 10 gives it back: 30 / 10 = 3.
        EXPECT_EQ(combat::counter(Counters{}, a, m), c.expected / 10) << c.name;
        EXPECT_EQ(combat::strike(Counters{}, a, {}, m), c.expected) << c.name;
    }
}

TEST(Combat, ProjectileCountScalesVolleyAndStrike) {
    struct Case {
        std::uint32_t projectiles;
        float expected;
    };
    // A count of 0 acts as 1. damage() is for a single projectile and stays at 8 + 4 = 12, while
    // volley() and strike() reach 36 with three.
    const Case cases[] = {{0, 12}, {1, 12}, {3, 36}};
    for (const Case& c : cases) {
        const Attack a = attack({.hack = 8, .pierce = 4}, c.projectiles);
        EXPECT_EQ(combat::damage(a, {}, {}), 12) << c.projectiles;
        EXPECT_EQ(combat::volley(a, {}, {}), c.expected) << c.projectiles;
        EXPECT_EQ(combat::strike(Counters{}, a, {}, {}), c.expected) << c.projectiles;
    }
}

TEST(Combat, CounterTablesApplyOnlyToListedPairs) {
    const Attack a = attack({.hack = 10});
    struct Case {
        const char* name;
        combat::Side attacker;
        combat::Side target;
        float factor;
    };
    // A missing role, faction or pair gives the factor 1, whereas a listed 0 is applied and
    // cancels the damage. The two tables multiply, so 2 x 0.5 gives 1 in the last case.
    const Case cases[] = {
        {"listed role pair", side({}, "spear"), side({}, "horse"), 2},
        {"listed 0", side({}, "spear"), side({}, "wall"), 0},
        {"target without role", side({}, "spear"), side({}), 1},
        {"attacker without role", side({}), side({}, "horse"), 1},
        {"pair not listed", side({}, "horse"), side({}, "spear"), 1},
        {"listed faction pair", side({}, std::nullopt, "north"), side({}, std::nullopt, "south"), 0.5f},
        {"faction pair is directed", side({}, std::nullopt, "south"), side({}, std::nullopt, "north"), 1},
        {"target without faction", side({}, std::nullopt, "north"), side({}), 1},
        {"both tables", side({}, "spear", "north"), side({}, "horse", "south"), 1},
    };
    for (const Case& c : cases) {
        const combat::Matchup m{c.attacker, c.target};
        EXPECT_EQ(combat::counter(counters(), a, m), c.factor) << c.name;
        EXPECT_EQ(combat::strike(counters(), a, {}, m), 10 * c.factor) << c.name;
    }
}

// Values chosen so that any other grouping of the sums and products gives a
// different f32; the expected results follow the grouping every build must
// reproduce.
TEST(Combat, ResultsKeepTheirGroupingBitForBit) {
    // The target lists its two tags in the opposite order to the bonuses, and the Ship bonus
    // matches nothing, so its factor of 9 must stay out.
    const Attack a = attack({.hack = 37.3f, .pierce = 11.7f, .crush = 5.9f, .divine = 2.3f}, 3,
                            {{ClassTag::Cavalry, 1.3f}, {ClassTag::Scout, 0.7f}, {ClassTag::Ship, 9.0f}});
    const Armor armor{13, 27, 41};
    const std::vector<ClassTag> tags{ClassTag::Scout, ClassTag::Cavalry};
    Counters c;
    c.roles["a"]["b"] = 1.1f;
    c.factions["x"]["y"] = 0.9f;
    const combat::Matchup m{side({}, "a", "x"), side(tags, "b", "y")};

    // Hexadecimal literals state the exact bits of each result. Reordering a sum or product in the
    // rules, even where the algebra is equal, can change the last bit and fail here.
    EXPECT_EQ(combat::damage(a, armor, tags), 0x1.5481e6p+5f);
    EXPECT_EQ(combat::volley(a, armor, tags), 0x1.fec2d8p+6f);
    EXPECT_EQ(combat::counter(c, a, m), 0x1.cd42cp-1f);
    EXPECT_EQ(combat::strike(c, a, armor, m), 0x1.f9a74cp+6f);
}

TEST(Combat, SideOfADefinition) {
    data::model::GameData data;
    data.factions["north"] = {};
    // Gives a role to the body class; a definition falls back on it when it names none itself.
    data.counters.role_of[ModelClass::Spearman] = "spear";

    // The one definition is edited step by step, so each check below builds on the changes before
    // it.
    data::model::unit::UnitDef def;
    def.faction = "north";
    def.model = ModelClass::Spearman;
    def.stats.classes = {ClassTag::Infantry, ClassTag::HumanSoldier};
    EXPECT_EQ(combat::side(data, def), side(def.stats.classes, "spear", "north"));

    def.role = "pike";  // the kind's own role comes before its body class's
    EXPECT_EQ(combat::side(data, def).role, "pike");

    def.neutral = true;  // neutral kinds have no faction key
    EXPECT_EQ(combat::side(data, def).faction, std::nullopt);

    def.neutral = false;
    // This faction is not in the data, and no role is listed for the archer. The role set earlier
    // must be cleared too, since it would win over the missing one; only the classes are then
    // left.
    def.faction = "nowhere";
    def.model = ModelClass::Archer;
    def.role.reset();
    EXPECT_EQ(combat::side(data, def), side(def.stats.classes));
}

}  // namespace
