/*
 * Checks the numbers that units and structures end up with once definition, faction flavour,
 * cards, upgrades, blessings, timed buffs and escalation are combined. modifier_data holds one set
 * of rules, state_at places two players at a given tick, and the tests ask one query at a time for
 * the result. Timed effects are compared with the state's tick, so many cases come in pairs, one
 * still running and one just ended. Expected values are exact floats and depend on the order in
 * which terms are added, so regrouping a formula can fail a test even when the algebra is the
 * same.
 */
#include "sim/rules/modifiers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "builders.h"

namespace {

namespace pm = data::model::progression;
namespace dw = data::model::world;
using data::model::GameData;
using data::model::unit::Armor;
using data::model::unit::AttackMode;
using data::model::unit::ModelClass;
using pm::CardStat;
using pm::UnitGroup;
using sim::ids::Owner;
using sim::ids::StructureId;
using sim::state::Buff;
using sim::state::BuffEffect;
using sim::state::State;
using sim::state::Structure;
using sim::state::StructureKind;
using sim::state::Unit;
using sim::world::World;
namespace mod = sim::rules::modifiers;

// Values are chosen to be exact in binary, so that every expected result
// below is the exact f32 of the written grouping.
GameData modifier_data() {
    GameData data;
    // At 10 ticks a second the escalation times below become tick 600 for the start and 300 ticks
    // a step, so the first step falls on tick 900 and the second on 1200.
    data.rules.simulation.tick_hz = 10;
    auto& boss = data.rules.boss;
    boss.fire_attack = 0.5f;
    boss.frost_armor_points = 10;
    boss.storm_speed = 0.25f;
    boss.storm_attack_rate = 0.25f;
    boss.shadow_building_damage = 2;
    boss.shadow_armor_points = 5;
    auto& esc = data.rules.escalation;
    esc.start_s = 60;
    esc.step_s = 30;
    esc.wonder_armor_loss = 2;
    esc.defence_armor_loss = 1;
    esc.building_damage_bonus = 0.25f;
    esc.spawn_bonus = 0.125f;
    esc.spawn_bonus_cap = 0.25f;

    pm::Faction north;
    // Multipliers and added points are mixed here: a rider's 100 hp becomes 150 and its speed of 4
    // becomes 5, while its armour 10/20/30 becomes 12/23/34. ranged_damage multiplies attack a
    // second time, for the archer.
    north.flavour = {.hp = 1.5f, .hack_armor = 2, .pierce_armor = 3, .crush_armor = 4, .speed = 1.25f,
                     .attack = 1.5f, .ranged_range_m = 2, .ranged_damage = 2, .housing = 1};
    north.rage = pm::Rage{.attack_rate_per_stack = 0.25f, .duration_s = 5, .max_stacks = 4};
    north.morale = pm::Morale{};
    // Tiers accumulate: at tier 2 a light cavalry unit gets 0.25 + 0.5 = 0.75. The archer's 4 is
    // large enough to show at once if the model list were ignored.
    north.morale->boosts = {
        {.models = {ModelClass::LightCavalry}, .tier = 1, .stat = CardStat::Attack, .amount = 0.25f},
        {.models = {ModelClass::LightCavalry}, .tier = 2, .stat = CardStat::Attack, .amount = 0.5f},
        {.models = {ModelClass::Archer}, .tier = 1, .stat = CardStat::Attack, .amount = 4},
    };
    north.forest = pm::Forest{};
    north.forest->speed = 0.75f;
    data.factions["north"] = north;
    data.factions["south"] = pm::Faction{};

    data::model::unit::UnitDef rider;
    rider.faction = "north";
    rider.model = ModelClass::LightCavalry;
    rider.stats.hp = 100;
    rider.stats.armor = {10, 20, 30};
    rider.stats.speed_mps = 4;
    data.units["rider"] = rider;
    auto archer = rider;
    archer.model = ModelClass::Archer;
    // An empty ranged attack entry is enough to give the archer the ranged flavour; the rider it
    // is copied from has none.
    archer.stats.attacks[AttackMode::Ranged] = {};
    data.units["archer"] = archer;
    auto south = rider;
    south.faction = "south";
    data.units["south_rider"] = south;
    // A neutral definition takes no faction flavour even when it names one.
    auto wolf = rider;
    wolf.neutral = true;
    data.units["wolf"] = wolf;

    const auto buff = [](CardStat stat, float amount) {
        pm::CardBuff b;
        b.group = UnitGroup::All;
        b.stat = stat;
        b.amount = amount;
        return b;
    };
    const auto card = [](std::string power, std::vector<pm::CardBuff> buffs, pm::Fortification effect) {
        pm::Card c;
        c.power = std::move(power);
        c.buffs = std::move(buffs);
        c.stronghold.effect = effect;
        return c;
    };
    pm::Hero jarl;
    jarl.faction = "north";
    // Powers are distinct, so a test turns on just the cards it names. thorns bundles buffs that
    // are read by separate queries, and mire holds large negative amounts that push sums below
    // their floor of 0.
    jarl.cards = {
        card("warcry", {buff(CardStat::Hp, 0.5f), buff(CardStat::Attack, 0.25f), buff(CardStat::TowerHp, 0.5f)},
             pm::BuildingHp{0.25f}),
        card("rampart", {buff(CardStat::TowerDamage, 0.25f)}, pm::GateHp{0.5f}),
        card("bulwark", {}, pm::BuildingArmor{5}),
        card("volley", {}, pm::TowerDamage{0.5f}),
        card("watch", {}, pm::TowerSight{4}),
        card("thorns",
             {buff(CardStat::RageStacks, 1.5f), buff(CardStat::RageLifesteal, 0.5f), buff(CardStat::MoraleStats, 1),
              buff(CardStat::Ambush, 0.5f), buff(CardStat::WoodsSpeed, 0.5f), buff(CardStat::WoodsSight, 3),
              buff(CardStat::WoodsPierceArmor, 4), buff(CardStat::Range, 1)},
             pm::Spikes{7}),
        card("mire", {buff(CardStat::WoodsSpeed, -2), buff(CardStat::RageStacks, -10)}, pm::Regen{1}),
    };
    data.heroes["jarl"] = jarl;

    dw::UpgradeLine weapons;
    weapons.name = "Sharper Blades";
    // The key weapons and the display name differ, so a lookup by display name finds nothing;
    // purchases are keyed by shop and line, as in "armory.weapons".
    weapons.effects = {{dw::UpgradeStat::Attack, 0.125f}, {dw::UpgradeStat::Hp, 0.5f}};
    data.upgrades.armory["weapons"] = weapons;
    dw::UpgradeLine vigour;
    vigour.name = "Vigour";
    vigour.effects = {{dw::UpgradeStat::Hp, 0.1f}};
    data.upgrades.armory["vigour"] = vigour;
    dw::UpgradeLine plates;
    plates.name = "Plates";
    plates.effects = {{dw::UpgradeStat::Armor, 2}};
    data.upgrades.armory["plates"] = plates;
    dw::UpgradeLine works;
    works.name = "Tower Works";
    // Raises the Tower kind only; gates, gate towers and wonders keep their values when this line
    // is bought.
    works.target = dw::UpgradeTarget::Towers;
    works.effects = {{dw::UpgradeStat::Hp, 0.25f}, {dw::UpgradeStat::Attack, 0.5f}, {dw::UpgradeStat::Armor, 3}};
    data.upgrades.workshop["tower_works"] = works;
    dw::UpgradeLine drill;  // a workshop line for units, added after the armory's
    drill.name = "Drill";
    drill.effects = {{dw::UpgradeStat::Attack, 0.25f}};
    data.upgrades.workshop["drill"] = drill;

    data.structures.tower.stats = {.hp = 1000, .armor = {10, 20, 30}};
    data.structures.gate.stats = {.hp = 3000, .armor = {50, 60, 70}};
    data.structures.wonder.stats = {.hp = 5000, .armor = {5, 5, 5}};
    data.structures.pillar.stats = {.hp = 800, .armor = {1, 2, 3}};
    data.structures.gate_tower.stats = {.hp = 1500, .armor = {40, 40, 40}};
    return data;
}

const World& world() { return sim_test::world_of<modifier_data>(); }

// Seat 0 plays "jarl" with the given cards and upgrades; seat 1 is an
// unknown hero; there is no player for seats 2 and 3.
State state_at(std::uint64_t tick, std::vector<std::string> cards = {},
               std::map<std::string, std::uint32_t> upgrades = {}) {
    State s;
    s.tick = tick;
    s.players.resize(2);
    s.players[0].hero = "jarl";
    s.players[0].cards = std::move(cards);
    s.players[0].upgrades = std::move(upgrades);
    s.players[1].seat = 1;
    s.players[1].hero = "nobody";
    return s;
}

Unit unit(std::string kind, Owner owner = Owner::of_seat(0)) { return sim_test::unit(0, std::move(kind), owner, {}, 0); }

template <class Effect>
Buff timed(Effect effect, std::uint64_t until) {
    // until is the first tick at which the effect no longer holds: a buff ending at now is already
    // spent, one ending at now + 1 still counts.
    return Buff{BuffEffect{effect}, until};
}

// A plain function pointer takes only lambdas without captures, so an edit can't use a test's
// locals. It runs on freshly built data before World takes it, and leaves the data behind world()
// untouched.
World world_with(void (*edit)(GameData&)) {
    GameData data = modifier_data();
    edit(data);
    return World(std::move(data), {});
}

TEST(Modifiers, EscalationStepsCountFromTheStart) {
    struct Case {
        float start_s, step_s;
        std::uint64_t tick;
        std::uint32_t steps;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Whole steps are counted from the start: (1199 - 600) / 300 is just under 2, so 1 step, and
    // tick 1200 makes it 2. With a step of 0 or NaN each tick past the start counts, so 605 gives
    // 5. At 2^40 ticks the count no longer fits 32 bits and stays at the maximum.
    const Case cases[] = {
        {60, 30, 0, 0},
        {60, 30, 899, 0},
        {60, 30, 900, 1},
        {60, 30, 1199, 1},
        {60, 30, 1200, 2},
        // A step of no length: every tick after the start is a new step.
        {60, 0, 600, 0},
        {60, 0, 601, 1},
        {60, 0, 605, 5},
        {60, nan, 605, 5},
        // A start beyond the match keeps escalation off.
        {1e9f, 30, 5'000'000'000, 0},
        {0, 0, std::uint64_t{1} << 40, std::numeric_limits<std::uint32_t>::max()},
    };
    for (const Case& c : cases) {
        GameData data = modifier_data();
        data.rules.escalation.start_s = c.start_s;
        data.rules.escalation.step_s = c.step_s;
        const World w(std::move(data), {});
        EXPECT_EQ(mod::escalation_steps(w, state_at(c.tick)), c.steps) << c.start_s << " " << c.step_s << " " << c.tick;
    }
}

TEST(Modifiers, SpawnFactorGrowsUpToItsCap) {
    EXPECT_EQ(mod::spawn_factor(world(), state_at(0)), 1.0f);
    EXPECT_EQ(mod::spawn_factor(world(), state_at(900)), 1.125f);
    EXPECT_EQ(mod::spawn_factor(world(), state_at(1200)), 1.25f);
    EXPECT_EQ(mod::spawn_factor(world(), state_at(30000)), 1.25f);
}

TEST(Modifiers, UpgradesSumTheLinesOfBothShopsByKey) {
    using T = dw::UpgradeTarget;
    using S = dw::UpgradeStat;
    struct Case {
        const char* name;
        std::map<std::string, std::uint32_t> upgrades;
        T target;
        S stat;
        float sum;
    };
    // Each bought tier adds the line's amount: 2 x 0.125 from weapons plus 1 x 0.25 from drill is
    // 0.5. Tripling 0.1f rounds to exactly 0.3f, so that case can be compared exactly too. Keys
    // that name no line of their shop add 0.
    const Case cases[] = {
        {"three tiers of 0.1", {{"armory.vigour", 3}}, T::Units, S::Hp, 0.3f},
        {"armory then workshop", {{"armory.weapons", 2}, {"workshop.drill", 1}}, T::Units, S::Attack, 0.5f},
        {"other target", {{"armory.weapons", 2}}, T::Towers, S::Attack, 0.0f},
        {"tower lines", {{"workshop.tower_works", 2}}, T::Towers, S::Hp, 0.5f},
        {"display name is no key", {{"armory.Sharper Blades", 3}}, T::Units, S::Attack, 0.0f},
        {"line of the other shop", {{"workshop.weapons", 3}}, T::Units, S::Attack, 0.0f},
        {"nothing bought", {}, T::Units, S::Armor, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mod::upgrades_bonus(world().data(), c.upgrades, c.target, c.stat), c.sum) << c.name;
}

TEST(Modifiers, MaxHp) {
    const auto bought = std::map<std::string, std::uint32_t>{{"armory.weapons", 1}};
    struct Case {
        const char* name;
        Unit unit;
        bool chosen;  // seat 0 has the warcry card and one tier of weapons
        float hp;
    };
    // Flavoured base times 1 + card + upgrade: 100 x 1.5 x (1 + 0.5 + 0.5) = 300. A kind missing
    // from the data counts as a base of 1, gets no card bonus but keeps the upgrade, hence 1.5.
    // Neutral units and seats without a player keep the flavour, which comes from the kind, and
    // lose cards and upgrades.
    const Case cases[] = {
        {"definition and flavour", unit("rider"), false, 150},
        {"card and upgrade", unit("rider"), true, 300},
        {"unknown kind", unit("nothing"), true, 1.5f},
        {"neutral", unit("rider", Owner::neutral()), true, 150},
        {"neutral definition: no flavour", unit("wolf"), true, 200},
        {"seat without player", unit("rider", Owner::of_seat(2)), true, 150},
    };
    for (const Case& c : cases) {
        const State s = c.chosen ? state_at(0, {"warcry"}, bought) : state_at(0);
        EXPECT_EQ(mod::max_hp(world(), s, c.unit), c.hp) << c.name;
    }
}

// max_hp adds the card bonus to 1 before the upgrades: with each worth half
// an ulp of 1, both round away, where adding them together first would not.
TEST(Modifiers, MaxHpKeepsItsGrouping) {
    const World w = world_with([](GameData& d) {
        d.heroes["jarl"].cards[0].buffs = {d.heroes["jarl"].cards[0].buffs[0]};
        d.heroes["jarl"].cards[0].buffs[0].amount = 0x1p-24f;
        d.upgrades.armory["vigour"].effects[0].per_tier = 0x1p-24f;
    });
    // Adding 2^-24 to 1 rounds back to 1 both times, leaving 150. Summing the two halves first
    // would give 1 + 2^-23 and a result one float above 150.
    EXPECT_EQ(mod::max_hp(w, state_at(0, {"warcry"}, {{"armory.vigour", 1}}), unit("rider")), 150.0f);
}

TEST(Modifiers, AttackMultiplier) {
    const std::uint64_t now = 100;
    Unit charging = unit("rider");
    charging.ambush_until = now + 1;
    // The factor 8 ends at now and must be ignored; counted, it would multiply the result by
    // eight.
    charging.buffs = {timed(BuffEffect::AttackFactor{2}, now + 1), timed(BuffEffect::AttackFactor{8}, now)};
    Unit settled = charging;
    settled.ambush_until = now;
    Unit neutral = charging;
    neutral.owner = Owner::neutral();
    neutral.in_morale = true;
    Unit rallied = unit("rider");
    rallied.in_morale = true;
    struct Case {
        const char* name;
        Unit unit;
        std::vector<std::string> cards;
        bool fire;
        float factor;
    };
    // Fire, card and ambush shares join one sum, while flavour, buff and upgrades multiply it.
    // Without the ambush the sum is 1 + 0.5 + 0.25 = 1.75, and 1.75 x (2 x 1.5) x 1.25 = 6.5625.
    // Morale tier 1 gives 1.5 x 1.25 x 1.25 = 2.34375; thorns lifts the tier to 2, which turns the
    // morale 1.25 into 1.75.
    const Case cases[] = {
        {"upgrade only", unit("rider"), {}, false, 1.875f},
        {"ranged flavour", unit("archer"), {}, false, 3.75f},
        {"unknown kind", unit("nothing"), {}, false, 1.25f},
        {"neutral definition", unit("wolf"), {}, false, 1.25f},
        // ((1.5 + 0.25) + 0.5) x (2 x 1.5) x 1.25
        {"fire, card, ambush, buff, upgrade", charging, {"warcry", "thorns"}, true, 8.4375f},
        {"ambush over", settled, {"warcry", "thorns"}, true, 6.5625f},
        // No fire, card or upgrade of the seat; buff and morale still count.
        {"neutral in morale", neutral, {"warcry", "thorns"}, true, 3.75f},
        {"morale tier 1", rallied, {}, false, 2.34375f},
        {"morale tier 2 from cards", rallied, {"thorns"}, false, 3.28125f},
    };
    for (const Case& c : cases) {
        State s = state_at(now, c.cards, {{"armory.weapons", 2}});
        // Ending at now is the same as having no blessing, so the cases without fire also test the
        // boundary.
        s.players[0].blessings.fire = c.fire ? now + 1 : now;
        EXPECT_EQ(mod::attack_multiplier(world(), s, c.unit), c.factor) << c.name;
    }
}

TEST(Modifiers, BuildingDamageMultiplier) {
    const std::uint64_t now = 1200;  // two escalation steps
    State s = state_at(now);
    // Two steps of 0.25 on top of 1; the shadow blessing below then doubles it. Escalation reaches
    // neutral units too, so the neutral rider keeps 1.5 and lacks just the blessing, which belongs
    // to a seat.
    EXPECT_EQ(mod::building_damage_multiplier(world(), s, unit("rider")), 1.5f);
    s.players[0].blessings.shadow = now + 1;
    EXPECT_EQ(mod::building_damage_multiplier(world(), s, unit("rider")), 3.0f);
    EXPECT_EQ(mod::building_damage_multiplier(world(), s, unit("rider", Owner::neutral())), 1.5f);
    // The blessing's value is the factor itself.
    const World nil = world_with([](GameData& d) { d.rules.boss.shadow_building_damage = 0; });
    // A blessing of 0 is applied as it stands instead of being read as no blessing, so the product
    // is 0.
    EXPECT_EQ(mod::building_damage_multiplier(nil, s, unit("rider")), 0.0f);
}

TEST(Modifiers, ArmorStaysWithinZeroTo99) {
    const std::uint64_t now = 50;
    const auto with = [&](Unit u, std::vector<Buff> buffs) {
        u.buffs = std::move(buffs);
        return u;
    };
    const Buff five = timed(BuffEffect::ArmorPoints{5}, now + 1);
    const Buff spent = timed(BuffEffect::ArmorPoints{50}, now);
    Unit woods = unit("rider");
    woods.in_woods = true;
    struct Case {
        const char* name;
        Unit unit;
        std::vector<std::string> cards;
        bool blessed;
        Armor armor;
    };
    // Points common to the three armour kinds are summed and added to each: the rider's flavoured
    // 12/23/34 plus 24 gives 36/47/58, with none of the spent buff's 50. A neutral unit drops the
    // seat's upgrades and blessings but keeps its own buffs, so 12 + 5 = 17.
    const Case cases[] = {
        {"definition, flavour and upgrade", unit("rider"), {}, false, {16, 27, 38}},
        // common = (5 + 4) + (10 + 5)
        {"buffs, upgrades, frost and shadow", with(unit("rider"), {five, spent}), {}, true, {36, 47, 58}},
        {"pushed past 99", with(unit("rider"), {timed(BuffEffect::ArmorPoints{100}, now + 1)}), {}, true,
         {99, 99, 99}},
        {"pushed below 0", with(unit("rider"), {timed(BuffEffect::ArmorPoints{-100}, now + 1)}), {}, false,
         {0, 0, 0}},
        {"unknown kind", with(unit("nothing"), {five}), {}, true, {24, 24, 24}},
        {"neutral", with(unit("rider", Owner::neutral()), {five}), {}, true, {17, 28, 39}},
        {"woods pierce armour", woods, {"thorns"}, false, {16, 31, 38}},
        {"woods card outside the woods", unit("rider"), {"thorns"}, false, {16, 27, 38}},
    };
    for (const Case& c : cases) {
        State s = state_at(now, c.cards, {{"armory.plates", 2}});
        if (c.blessed) s.players[0].blessings.frost = s.players[0].blessings.shadow = now + 1;
        EXPECT_EQ(mod::armor(world(), s, c.unit), c.armor) << c.name;
    }
}

TEST(Modifiers, SpeedStunsTossesAndWoods) {
    const std::uint64_t now = 10;
    const auto tossed = [&](std::uint64_t stands) {
        Unit u = unit("rider");
        u.toss = sim::state::Toss{};
        u.toss->stands = stands;
        return u;
    };
    const auto buffed = [&](Buff b) {
        Unit u = unit("rider");
        u.buffs = {b};
        return u;
    };
    const auto in_woods = [](Unit u) {
        u.in_woods = true;
        return u;
    };
    struct Case {
        const char* name;
        Unit unit;
        std::vector<std::string> cards;
        bool storm;
        float speed;
        bool stunned;
    };
    // Storm makes 1 into 1.25 and the slow halves the flavoured 5, giving 3.125. A stun or toss
    // wins over storm. In woods the forest's 0.75 plus the card's 0.5 makes 1.25, so the rider
    // speeds up to 6.25; mire's -2 would make the pace negative, and it is held at 0. A kind
    // without the forest trait keeps its full speed.
    const Case cases[] = {
        {"plain", unit("rider"), {}, false, 5, false},
        {"stunned", buffed(timed(BuffEffect::Stun{}, now + 1)), {}, true, 0, true},
        {"stun over", buffed(timed(BuffEffect::Stun{}, now)), {}, false, 5, false},
        {"tossed", tossed(now + 1), {}, true, 0, true},
        {"stood up", tossed(now), {}, false, 5, false},
        // (0 + 1.25) x (5 x 0.5)
        {"storm and slow", buffed(timed(BuffEffect::SpeedFactor{0.5f}, now + 1)), {}, true, 3.125f, false},
        {"woods", in_woods(unit("rider")), {}, false, 3.75f, false},
        {"woods card", in_woods(unit("rider")), {"thorns"}, false, 6.25f, false},
        {"woods pace never negative", in_woods(unit("rider")), {"mire"}, false, 0, false},
        {"no forest trait", in_woods(unit("south_rider")), {}, false, 4, false},
        {"unknown kind", unit("nothing"), {}, false, 0, false},
    };
    for (const Case& c : cases) {
        State s = state_at(now, c.cards);
        s.players[0].blessings.storm = c.storm ? now + 1 : 0;
        EXPECT_EQ(mod::speed(world(), s, c.unit), c.speed) << c.name;
        EXPECT_EQ(mod::stunned(s, c.unit), c.stunned) << c.name;
        // Terms made once from another unit of the same kind and owner, in
        // another condition, give the same speed.
        Unit other = c.unit;
        other.buffs.clear();
        other.toss.reset();
        other.in_woods = !c.unit.in_woods;
        other.in_morale = !c.unit.in_morale;
        // Terms may depend on kind, owner and state but not on a unit's own condition, so they can
        // be reused for units of the same kind and owner. Stun, toss, buffs and woods have to be
        // read from the unit passed here.
        EXPECT_EQ(mod::speed(mod::speed_terms(world(), s, other), s, c.unit), c.speed) << c.name;
    }
}

TEST(Modifiers, WoodsShareAndSight) {
    State s = state_at(0, {"thorns"});
    Unit rider = unit("rider");
    // 0.75 from the forest plus 0.5 from thorns. woods_share tells what the woods would do, while
    // woods_pace and woods_sight take effect only with in_woods set.
    EXPECT_EQ(mod::woods_share(world(), s, rider), 1.25f);  // also outside the woods
    EXPECT_EQ(mod::woods_pace(world(), s, rider), 1.0f);
    EXPECT_EQ(mod::woods_sight(world(), s, rider), 0.0f);
    rider.in_woods = true;
    EXPECT_EQ(mod::woods_pace(world(), s, rider), 1.25f);
    EXPECT_EQ(mod::woods_sight(world(), s, rider), 3.0f);
    EXPECT_EQ(mod::woods_share(world(), s, unit("south_rider")), std::nullopt);
    EXPECT_EQ(mod::woods_share(world(), s, unit("nothing")), std::nullopt);
    // A share held at 0 is still a share: nullopt means that the faction has no forest trait or
    // the kind is unknown, 0 that the woods stop the unit.
    EXPECT_EQ(mod::woods_share(world(), state_at(0, {"mire"}), rider), 0.0f);
}

TEST(Modifiers, ReloadAndRage) {
    const std::uint64_t now = 20;
    const auto raging = [&](const char* kind, std::uint32_t rage, std::uint64_t until) {
        Unit u = unit(kind);
        u.rage = rage;
        u.rage_until = until;
        return u;
    };
    struct Case {
        const char* name;
        Unit unit;
        bool storm;
        float factor;
    };
    // Storm and rage shares are added before dividing: 1 / (1 + 0.25 + 3 x 0.25) = 0.5, where
    // multiplying them separately would give about 0.46. A lower factor means a shorter reload.
    const Case cases[] = {
        {"calm", unit("rider"), false, 1},
        {"four stacks", raging("rider", 4, now + 1), false, 0.5f},
        {"storm and three stacks", raging("rider", 3, now + 1), true, 0.5f},
        {"rage over", raging("rider", 4, now), false, 1},
        {"no rage trait", raging("south_rider", 4, now + 1), false, 1},
    };
    for (const Case& c : cases) {
        State s = state_at(now);
        s.players[0].blessings.storm = c.storm ? now + 1 : 0;
        EXPECT_EQ(mod::reload_factor(world(), s, c.unit), c.factor) << c.name;
    }

    EXPECT_EQ(mod::rage_cap(world(), state_at(now), unit("rider")), 4u);
    EXPECT_EQ(mod::rage_cap(world(), state_at(now, {"thorns"}), unit("rider")), 6u);  // 4 + round(1.5)
    EXPECT_EQ(mod::rage_cap(world(), state_at(now, {"mire"}), unit("rider")), 0u);    // never below 0
    EXPECT_EQ(mod::rage_cap(world(), state_at(now, {"thorns"}), unit("rider", Owner::neutral())), 4u);
    EXPECT_EQ(mod::rage_cap(world(), state_at(now), unit("south_rider")), 0u);
}

TEST(Modifiers, LifestealFromBuffsAndRage) {
    const std::uint64_t now = 20;
    const auto make = [&](std::vector<Buff> buffs, std::uint32_t rage, std::uint64_t rage_until) {
        Unit u = unit("rider");
        u.buffs = std::move(buffs);
        u.rage = rage;
        u.rage_until = rage_until;
        return u;
    };
    // The largest active share wins and buffs don't add up: 0.25 and 0.5 give 0.5, and the spent
    // 0.75 is ignored.
    const std::vector<Buff> mixed{timed(BuffEffect::Lifesteal{0.25f}, now + 1),
                                  timed(BuffEffect::Lifesteal{0.5f}, now + 1),
                                  timed(BuffEffect::Lifesteal{0.75f}, now)};
    struct Case {
        const char* name;
        Unit unit;
        std::vector<std::string> cards;
        float share;
    };
    // thorns makes the cap 6 and the rage share 0.5, so 3 stacks give 3 / 6 x 0.5 = 0.25 and 10
    // stacks count as 6. With mire added the cap falls to 0, and the result must be 0 rather than
    // a division by it. Unlike two buffs, a buff and rage do add up: 0.25 + 0.25.
    const Case cases[] = {
        {"largest active buff", make(mixed, 0, 0), {}, 0.5f},
        {"negative buff counts as 0", make({timed(BuffEffect::Lifesteal{-0.5f}, now + 1)}, 0, 0), {}, 0},
        {"half the cap", make({}, 3, now + 1), {"thorns"}, 0.25f},
        {"stacks above the cap", make({}, 10, now + 1), {"thorns"}, 0.5f},
        {"rage over", make({}, 10, now), {"thorns"}, 0},
        {"cap of 0", make({}, 3, now + 1), {"thorns", "mire"}, 0},
        {"buff and rage", make({timed(BuffEffect::Lifesteal{0.25f}, now + 1)}, 3, now + 1), {"thorns"}, 0.5f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mod::lifesteal(world(), state_at(now, c.cards), c.unit), c.share) << c.name;
}

TEST(Modifiers, RangeBonusAndUndying) {
    EXPECT_EQ(mod::range_bonus(world(), state_at(0), unit("archer")), 2.0f);
    EXPECT_EQ(mod::range_bonus(world(), state_at(0, {"thorns"}), unit("archer")), 3.0f);
    // The flavour's 2 is for kinds with a ranged attack; the card's 1 reaches the rider as well. A
    // kind missing from the data gets neither.
    EXPECT_EQ(mod::range_bonus(world(), state_at(0, {"thorns"}), unit("rider")), 1.0f);
    EXPECT_EQ(mod::range_bonus(world(), state_at(0, {"thorns"}), unit("nothing")), 0.0f);

    Unit u = unit("rider");
    u.buffs = {timed(BuffEffect::Undying{}, 5)};
    EXPECT_TRUE(mod::undying(state_at(4), u));
    EXPECT_FALSE(mod::undying(state_at(5), u));
}

// The tests of maximum, armour and attack leave hp at 0, so a result that scaled with current hit
// points would show. Only the full health test passes a value.
Structure structure(StructureKind kind, std::uint8_t seat = 0, float hp = 0) {
    Structure s;
    s.id = StructureId{1};
    s.kind = kind;
    s.seat = seat;
    s.hp = hp;
    return s;
}

TEST(Modifiers, StructureMaxHp) {
    using K = StructureKind;
    struct Case {
        const char* name;
        Structure structure;
        std::vector<std::string> cards;
        float hp;
    };
    // tower_works counts for the Tower kind alone, so the gate gets 3000 x (1 + 0.25 + 0.5) = 5250
    // without it. The upgrades belong to seat 0, so towers of seats 1 and 2 stay at their base of
    // 1000.
    const Case cases[] = {
        // (((0.25 + 1) + 0.25) + 0.5) x 1000: upgrade, building share, tower_hp cards
        {"tower", structure(K::Tower), {"warcry"}, 2000},
        {"gate takes gate and building shares", structure(K::Gate), {"warcry", "rampart"}, 5250},
        {"gate tower: no tower_hp", structure(K::GateTower), {"warcry"}, 1875},
        {"wonder: no upgrade, no tower_hp", structure(K::Wonder), {"warcry"}, 6250},
        {"pillar", structure(K::Pillar), {"warcry"}, 1000},
        {"tower without gate share", structure(K::Tower), {"rampart"}, 1250},
        {"unknown hero", structure(K::Tower, 1), {"warcry"}, 1000},
        {"no player", structure(K::Tower, 2), {"warcry"}, 1000},
    };
    for (const Case& c : cases) {
        const State s = state_at(0, c.cards, {{"workshop.tower_works", 1}});
        EXPECT_EQ(mod::structure_max_hp(world(), s, c.structure), c.hp) << c.name;
    }
    const State s = state_at(0, {"warcry", "rampart"});
    EXPECT_EQ(mod::fortified_hp(world(), s, structure(K::Gate)), 0.75f);
    EXPECT_EQ(mod::fortified_hp(world(), s, structure(K::Tower)), 0.25f);
}

TEST(Modifiers, StructureArmorAttackAndSight) {
    using K = StructureKind;
    const auto upgrades = std::map<std::string, std::uint32_t>{{"workshop.tower_works", 1}};
    struct Case {
        const char* name;
        K kind;
        std::uint64_t tick;
        std::vector<std::string> cards;
        Armor armor;
    };
    const std::vector<std::string> walls(30, "bulwark");
    // D is the fortification plus upgrade minus escalation loss, added to all three armour kinds.
    // The wonder loses 2 a step, the tower and gate 1: a gate at two steps goes from 50 to 48.
    // Tick 60000 is 198 steps, far beyond the wonder's 5, and thirty bulwarks add 150; the results
    // stop at 0 and 99.
    const Case cases[] = {
        // D = 5 + (3 - 1 x 2)
        {"tower", K::Tower, 1200, {"bulwark"}, {16, 26, 36}},
        // D = 5 + (0 - 2 x 2)
        {"wonder", K::Wonder, 1200, {"bulwark"}, {6, 6, 6}},
        {"gate", K::Gate, 1200, {}, {48, 58, 68}},
        {"pillar before escalation", K::Pillar, 0, {}, {1, 2, 3}},
        {"loss past the base", K::Wonder, 60000, {}, {0, 0, 0}},
        {"fortified past 99", K::Gate, 0, walls, {99, 99, 99}},
    };
    for (const Case& c : cases) {
        const State s = state_at(c.tick, c.cards, upgrades);
        EXPECT_EQ(mod::structure_armor(world(), s, structure(c.kind)), c.armor) << c.name;
    }

    const State s = state_at(0, {"rampart", "volley", "watch"}, upgrades);
    // ((0.5 + 1) + 0.25) + 0.5
    EXPECT_EQ(mod::structure_attack_multiplier(world(), s, structure(K::Tower)), 2.25f);
    // No upgrade share for a gate: 1 + 0.25 + 0.5. Wonders and pillars ignore the TowerDamage buff
    // and effect as well.
    EXPECT_EQ(mod::structure_attack_multiplier(world(), s, structure(K::Gate)), 1.75f);
    EXPECT_EQ(mod::structure_attack_multiplier(world(), s, structure(K::Wonder)), 1.0f);
    EXPECT_EQ(mod::structure_attack_multiplier(world(), s, structure(K::Pillar)), 1.0f);
    EXPECT_EQ(mod::structure_attack_multiplier(world(), s, structure(K::Tower, 2)), 1.0f);
    EXPECT_EQ(mod::tower_fortified(world(), s, structure(K::GateTower)), 4.0f);
    EXPECT_EQ(mod::tower_fortified(world(), s, structure(K::Wonder)), 0.0f);
    EXPECT_EQ(mod::tower_fortified(world(), s, structure(K::Pillar)), 0.0f);
}

TEST(Modifiers, AtFullHealth) {
    const State s = state_at(0, {"warcry"});
    std::map<StructureId, Structure> map;
    const auto put = [&](std::uint32_t id, std::uint8_t seat, float hp) {
        Structure st = structure(StructureKind::Tower, seat, hp);
        st.id = StructureId{id};
        map[st.id] = st;
    };
    put(1, 2, 1000);  // no player: maximum 1000
    put(2, 2, 999);
    put(3, 0, 1000);  // the seat's cards raise the maximum to 1750
    EXPECT_TRUE(mod::at_full_health(world(), s, map, StructureId{1}));
    EXPECT_FALSE(mod::at_full_health(world(), s, map, StructureId{2}));
    EXPECT_FALSE(mod::at_full_health(world(), s, map, StructureId{3}));
    // No structure has id 4; an id missing from the map counts as not full.
    EXPECT_FALSE(mod::at_full_health(world(), s, map, StructureId{4}));
}

}  // namespace
