/*
 * Checks how a hero and the cards a player has chosen turn into unit bonuses, obedience of raised
 * units and stronghold effects. hero_data supplies the rules and state_with the players; a chosen
 * name is matched against the power a hero's card grants, so seats, heroes and names that match
 * nothing must come out as zero, empty or null. The last two tests cover strengthen and reinforce,
 * which add hit points to units and structures that already exist. Floats are compared exactly, so
 * the amounts are ones that give exact results.
 */
#include "sim/rules/heroes.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "sim/rules/modifiers.h"
#include "builders.h"

namespace {

namespace pm = data::model::progression;
using data::model::GameData;
using data::model::unit::ModelClass;
using pm::CardStat;
using pm::UnitGroup;
using sim::rules::heroes::Pick;
using sim::ids::Owner;
using sim::ids::StructureId;
using sim::ids::UnitId;
using sim::state::State;
using sim::state::Structure;
using sim::state::StructureKind;
using sim::state::Unit;
using sim::world::World;

pm::CardBuff buff(UnitGroup group, CardStat stat, float amount, bool faction = false) {
    pm::CardBuff b;
    b.group = group;
    b.stat = stat;
    b.amount = amount;
    b.faction = faction;
    return b;
}

pm::Card card(std::string power, std::vector<pm::CardBuff> buffs, pm::Fortification effect) {
    pm::Card c;
    // The name is built while power is still whole, since the next statement moves it away. It
    // also differs from the power, so a lookup by name would find nothing.
    c.name = power + " card";
    c.power = std::move(power);
    c.buffs = std::move(buffs);
    c.stronghold.effect = effect;
    return c;
}

data::model::unit::UnitDef kind(std::string faction, ModelClass model, float hp) {
    data::model::unit::UnitDef d;
    d.faction = std::move(faction);
    d.model = model;
    d.stats.hp = hp;
    return d;
}

// Two factions; a hero of "north" whose cards cover faction-only buffs, a
// power granted by two cards, the raised-control stat and several
// stronghold kinds; the structure records the reinforcement reads.
GameData hero_data() {
    GameData data;
    pm::Faction north;
    // Lifts the rider's base of 100 to 150, which shows that a card's share is taken of the
    // flavoured hit points: 0.5 gives 75, not 50.
    north.flavour.hp = 1.5f;
    data.factions["north"] = north;
    data.factions["south"] = pm::Faction{};

    data.units["rider"] = kind("north", ModelClass::LightCavalry, 100);
    data.units["footman"] = kind("north", ModelClass::LightInfantry, 80);
    data.units["south_rider"] = kind("south", ModelClass::HeavyCavalry, 100);
    auto ghoul = kind("north", ModelClass::LightInfantry, 40);
    ghoul.raised = true;
    data.units["ghoul"] = ghoul;

    pm::Hero jarl;
    jarl.name = "Jarl";
    jarl.faction = "north";
    // Order matters twice: the first card granting a power wins, and tests pick cards by index (0
    // warcry, 3 rampart, 5 mortar). Add new cards at the end, or those tests will read another
    // card.
    jarl.cards = {
        card("warcry",
             {buff(UnitGroup::Cavalry, CardStat::Hp, 0.5f, true), buff(UnitGroup::All, CardStat::Attack, 0.25f),
              buff(UnitGroup::All, CardStat::TowerHp, 0.5f)},
             pm::BuildingHp{0.25f}),
        card("bonecall", {buff(UnitGroup::All, CardStat::RaisedControl, 1)}, pm::BuildingArmor{5}),
        // Grants the same power as the first card: never reached.
        card("warcry", {buff(UnitGroup::All, CardStat::Hp, 8), buff(UnitGroup::All, CardStat::Attack, 8)},
             pm::Spikes{100}),
        card("rampart", {buff(UnitGroup::Infantry, CardStat::TowerHp, 0.25f)}, pm::GateHp{0.5f}),
        card("thorns", {}, pm::Spikes{7}),
        card("mortar", {}, pm::BuildingHp{0.2f}),
    };
    data.heroes["jarl"] = jarl;

    data.structures.tower.stats.hp = 1000;
    data.structures.gate.stats.hp = 3000;
    data.structures.wonder.stats.hp = 5000;
    data.structures.pillar.stats.hp = 800;
    data.structures.gate_tower.stats.hp = 1500;
    return data;
}

// Seat 0 plays "jarl" with the given cards, seat 1 a hero missing from the
// data, seat 2 "jarl" with no cards yet; seat 3 has no player entry.
State state_with(std::vector<std::string> cards) {
    State s;
    // Three entries for seats 0 to 2 leave seat 3 out of range, which tests use as the seat
    // without a player.
    s.players.resize(3);
    for (std::uint8_t i = 0; i < 3; ++i) s.players[i].seat = i;
    s.players[0].hero = "jarl";
    s.players[0].cards = std::move(cards);
    s.players[1].hero = "nobody";
    s.players[1].cards = {"warcry", "bonecall"};
    s.players[2].hero = "jarl";
    return s;
}

Unit unit(std::string kind, Owner owner) { return sim_test::unit(0, std::move(kind), owner, {}, 0); }

const Owner seat0 = Owner::of_seat(0);

TEST(Heroes, HeroOfNeedsAPlayerAndAKnownHero) {
    const GameData data = hero_data();
    const State s = state_with({});
    // ASSERT stops the test on null, because the next line dereferences the result.
    ASSERT_NE(sim::rules::heroes::hero_of(data, s, 0), nullptr);
    EXPECT_EQ(sim::rules::heroes::hero_of(data, s, 0)->name, "Jarl");
    EXPECT_EQ(sim::rules::heroes::hero_of(data, s, 1), nullptr);  // unknown hero
    EXPECT_EQ(sim::rules::heroes::hero_of(data, s, 3), nullptr);  // no player
}

// card_bonus is asked about one card directly, with no state, so chosen cards play no part.
// warcry's Hp buff needs both cavalry and faction north.
TEST(Heroes, FactionOnlyBuffsReachOnlyTheHerosFactionInTheGroup) {
    const GameData data = hero_data();
    const pm::Hero& jarl = data.heroes.at("jarl");
    const pm::Card& warcry = jarl.cards[0];
    struct Case {
        const char* kind;
        float hp;
    };
    const Case cases[] = {
        {"rider", 0.5f},        // cavalry of the hero's faction
        {"south_rider", 0.0f},  // cavalry of another faction
        {"footman", 0.0f},      // the hero's faction, not cavalry
        {"nothing", 0.0f},      // kind missing from the data
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sim::rules::heroes::card_bonus(data, jarl, warcry, unit(c.kind, seat0), CardStat::Hp), c.hp) << c.kind;
        // The unrestricted buff of the same card reaches every known kind.
        const float attack = std::string(c.kind) == "nothing" ? 0.0f : 0.25f;
        EXPECT_EQ(sim::rules::heroes::card_bonus(data, jarl, warcry, unit(c.kind, seat0), CardStat::Attack), attack)
            << c.kind;
    }
}

// Each entry in a player's list adds its card's amount, so duplicates add up: twice 0.25 is 0.5.
// Names that match nothing add 0 and don't stop the names after them.
TEST(Heroes, BonusCountsChosenCardsByFirstGrantingCard) {
    const GameData data = hero_data();
    struct Case {
        const char* name;
        std::vector<std::string> cards;
        Owner owner;
        float attack;
    };
    const Case cases[] = {
        {"one card", {"warcry"}, seat0, 0.25f},
        // The second card granting "warcry" (attack 8) is never used.
        {"chosen twice counts twice", {"warcry", "warcry"}, seat0, 0.5f},
        {"name no card grants", {"nothing", "warcry", "volley"}, seat0, 0.25f},
        {"no cards yet", {}, seat0, 0.0f},
        {"neutral unit", {"warcry"}, Owner::neutral(), 0.0f},
        {"unknown hero", {"warcry"}, Owner::of_seat(1), 0.0f},
        {"seat without player", {"warcry"}, Owner::of_seat(3), 0.0f},
    };
    for (const Case& c : cases) {
        // The case's cards go to seat 0. Seat 1 keeps its own fixed list, which holds warcry too,
        // so its 0 comes from the unknown hero and not from an empty hand.
        const State s = state_with(c.cards);
        EXPECT_EQ(sim::rules::heroes::bonus(data, s, unit("rider", c.owner), CardStat::Attack), c.attack) << c.name;
    }
}

// The sum adds each card's own total in turn: with a card worth 1 and one
// whose two buffs are each worth half an ulp of 1, the second card's total
// (one ulp) survives, where a flat buff-by-buff sum would round both away.
TEST(Heroes, BonusAddsCardTotals) {
    GameData data = hero_data();
    // Floats just above 1 are 2^-23 apart, so adding 2^-24 lands halfway and rounds to the even
    // neighbour, 1. Doubled within the card first, it becomes a full step and is kept.
    const float half_ulp = 0x1p-24f;
    data.heroes["jarl"].cards.push_back(card("one", {buff(UnitGroup::All, CardStat::Speed, 1)}, pm::Regen{1}));
    data.heroes["jarl"].cards.push_back(card(
        "tiny", {buff(UnitGroup::All, CardStat::Speed, half_ulp), buff(UnitGroup::All, CardStat::Speed, half_ulp)},
        pm::Regen{1}));
    const State s = state_with({"one", "tiny"});
    EXPECT_EQ(sim::rules::heroes::bonus(data, s, unit("footman", seat0), CardStat::Speed), 1.0f + 0x1p-23f);
}

// seat_bonus has no unit to match, so it skips the group and faction filters that card_bonus
// applies: 0.5 from warcry plus 0.25 from rampart.
TEST(Heroes, SeatBonusIgnoresGroupsAndFactions) {
    const GameData data = hero_data();
    const State s = state_with({"warcry", "rampart"});
    // The rampart's tower_hp buff is for infantry only, yet counts for the seat.
    EXPECT_EQ(sim::rules::heroes::seat_bonus(data, s, 0, CardStat::TowerHp), 0.75f);
    EXPECT_EQ(sim::rules::heroes::seat_bonus(data, s, 1, CardStat::TowerHp), 0.0f);
    EXPECT_EQ(sim::rules::heroes::seat_bonus(data, s, 3, CardStat::TowerHp), 0.0f);
}

TEST(Heroes, OnlyRaisedKindsCanDisobey) {
    const GameData data = hero_data();
    struct Case {
        const char* name;
        const char* kind;
        Owner owner;
        std::vector<std::string> cards;
        bool obeys;
    };
    // A kind that isn't raised, or isn't in the data, obeys whoever owns it. A raised kind obeys
    // only through an owner whose cards give RaisedControl, so neutral units and seats without a
    // player or known hero fail.
    const Case cases[] = {
        {"raised, no control", "ghoul", seat0, {"warcry"}, false},
        {"raised, control chosen", "ghoul", seat0, {"warcry", "bonecall"}, true},
        {"raised neutral", "ghoul", Owner::neutral(), {"bonecall"}, false},
        {"raised, unknown hero", "ghoul", Owner::of_seat(1), {}, false},
        {"raised, no player", "ghoul", Owner::of_seat(3), {}, false},
        {"not raised, no player", "footman", Owner::of_seat(3), {}, true},
        {"not raised, neutral", "footman", Owner::neutral(), {}, true},
        {"unknown kind", "nothing", Owner::neutral(), {}, true},
    };
    for (const Case& c : cases) {
        const State s = state_with(c.cards);
        EXPECT_EQ(sim::rules::heroes::obeys(data, s, unit(c.kind, c.owner)), c.obeys) << c.name;
    }
    // The same question put to a seat instead of a unit. Seat 1 also lists bonecall, yet its
    // unknown hero yields no control.
    EXPECT_TRUE(sim::rules::heroes::binds_raised(data, state_with({"bonecall"}), 0));
    EXPECT_FALSE(sim::rules::heroes::binds_raised(data, state_with({"bonecall"}), 1));
}

TEST(Heroes, FortificationsFollowTheChosenOrder) {
    const GameData data = hero_data();
    const State s = state_with({"rampart", "nothing", "warcry", "thorns", "warcry"});
    // One effect per matched name, in list order and with repeats kept: "nothing" drops out and
    // warcry appears twice. thorns carries no buffs but still gives its effect.
    const std::vector<pm::Fortification> want{pm::GateHp{0.5f}, pm::BuildingHp{0.25f}, pm::Spikes{7},
                                              pm::BuildingHp{0.25f}};
    EXPECT_EQ(sim::rules::heroes::fortifications(data, s, 0), want);
    EXPECT_TRUE(sim::rules::heroes::fortifications(data, s, 1).empty());
    EXPECT_TRUE(sim::rules::heroes::fortifications(data, s, 3).empty());

    struct Case {
        Pick pick;
        float sum;
    };
    // BuildingHp counts towards both hit point picks: StructureHp is 0.25 + 0.25, and GateHp adds
    // rampart's 0.5 to the same two for 1.0. Picks with no matching effect sum to 0.
    const Case cases[] = {
        {Pick::StructureHp, 0.5f}, {Pick::GateHp, 1.0f},        {Pick::Spikes, 7.0f},     {Pick::Regen, 0.0f},
        {Pick::TowerDamage, 0.0f}, {Pick::BuildingArmor, 0.0f}, {Pick::TowerSight, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sim::rules::heroes::fortified(data, s, 0, c.pick), c.sum) << static_cast<int>(c.pick);
        EXPECT_EQ(sim::rules::heroes::fortified(data, s, 3, c.pick), 0.0f);
    }
}

TEST(Heroes, StrengthenRaisesTheSeatsUnitsByTheirMaximumsRise) {
    const World world(hero_data(), {});
    const pm::Hero& jarl = world.data().heroes.at("jarl");
    State s = state_with({});
    const auto add = [&](std::uint32_t id, std::string kind, Owner owner, float hp) {
        Unit u = unit(std::move(kind), owner);
        u.id = UnitId{id};
        u.hp = hp;
        s.units[u.id] = u;
    };
    add(10, "rider", seat0, 40);
    add(11, "footman", seat0, 80);
    add(12, "rider", Owner::of_seat(2), 40);
    add(13, "rider", Owner::neutral(), 40);
    add(14, "nothing", seat0, 5);

    const State before = s;
    // The hero and card are passed in while seat 0's own list is still empty, so the gain doesn't
    // depend on the card being recorded in the state. Rider 12 has the same hero through seat 2
    // and must not gain.
    const auto after = sim::rules::heroes::strengthen(world, s.units, 0, jarl, jarl.cards[0]);
    // Rider: 0.5 of 100 x 1.5 base; the others gain nothing from this card.
    EXPECT_EQ(after.at(UnitId{10}).hp, 115.0f);
    EXPECT_EQ(after.at(UnitId{11}).hp, 80.0f);
    EXPECT_EQ(after.at(UnitId{12}).hp, 40.0f);
    EXPECT_EQ(after.at(UnitId{13}).hp, 40.0f);
    EXPECT_EQ(after.at(UnitId{14}).hp, 5.0f);

    // The rise is the rise of the rider's maximum, so it stays as wounded.
    State chosen = before;
    chosen.players[0].cards = {"warcry"};
    const Unit& rider = before.units.at(UnitId{10});
    // max_hp goes from 100 x 1.5 = 150 to 150 x 1.5 = 225, a rise of 75, which takes the rider
    // from 40 to 115. Changing how max_hp combines its terms can break this equality unless
    // strengthen follows.
    const float rise = sim::rules::modifiers::max_hp(world, chosen, rider) - sim::rules::modifiers::max_hp(world, before, rider);
    EXPECT_EQ(after.at(UnitId{10}).hp - rider.hp, rise);
}

TEST(Heroes, ReinforceRaisesStandingStructuresOfTheSeat) {
    const World world(hero_data(), {});
    const pm::Hero& jarl = world.data().heroes.at("jarl");
    const auto& warcry = jarl.cards[0];   // building_hp 0.25, tower_hp 0.5
    const auto& rampart = jarl.cards[3];  // gate_hp 0.5, tower_hp 0.25 for infantry
    const auto& mortar = jarl.cards[5];   // building_hp 0.2
    struct Case {
        const char* name;
        const pm::Card* card;
        StructureKind kind;
        std::uint8_t seat;
        bool standing;
        float gain;
    };
    // Gains are shares of the kind's base hit points, not of the current 100: mortar gives a gate
    // 0.2 x 3000 = 600, and warcry gives a tower (0.25 + 0.5) x 1000 = 750. Fallen structures and
    // those of other seats gain 0.
    const Case cases[] = {
        {"standing gate", &mortar, StructureKind::Gate, 0, true, 600},
        {"fallen gate", &mortar, StructureKind::Gate, 0, false, 0},
        {"other seat's gate", &mortar, StructureKind::Gate, 1, true, 0},
        {"tower adds tower_hp", &warcry, StructureKind::Tower, 0, true, 750},
        {"wonder, building share", &warcry, StructureKind::Wonder, 0, true, 1250},
        {"pillar, building share", &warcry, StructureKind::Pillar, 0, true, 200},
        {"gate tower, gate share", &rampart, StructureKind::GateTower, 0, true, 750},
        {"gate, gate share", &rampart, StructureKind::Gate, 0, true, 1500},
        // A gate share is for gates only; a tower_hp buff counts whatever its group.
        {"tower, gate share", &rampart, StructureKind::Tower, 0, true, 250},
        {"wonder, gate share", &rampart, StructureKind::Wonder, 0, true, 0},
    };
    for (const Case& c : cases) {
        std::map<StructureId, Structure> structures;
        Structure st;
        st.id = StructureId{1};
        st.kind = c.kind;
        st.seat = c.seat;
        st.standing = c.standing;
        st.hp = 100;
        structures[st.id] = st;
        const auto after = sim::rules::heroes::reinforce(world, structures, 0, *c.card);
        EXPECT_EQ(after.at(st.id).hp, 100 + c.gain) << c.name;
    }
}

}  // namespace
