// The card, stronghold, unit and structure texts over the shipped game with
// a few factions of the test's own: the group labels, the woods trait, the
// singular morale wording, the armour cap and the upgrade notes.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>

#include "client/hud/describe/describe.h"
#include "client/load_game.h"

namespace {

namespace d = client::hud::describe;
namespace p = data::model::progression;
using p::CardStat;
using p::UnitGroup;

// Loads the data on the first call and keeps it. A failed load throws, because ASSERT cannot be
// used in a function that returns a value. The static then stays unset and the next caller tries
// the load again.
const client::config::Game& shipped() {
    static const client::config::Game g = [] {
        auto loaded = client::load_game(std::filesystem::path(VARNHOLT_SOURCE_DIR) / "data", {});
        if (!loaded) throw std::runtime_error(loaded.error());
        return *std::move(loaded);
    }();
    return g;
}

// The shipped game with two factions of its own: "woodfolk" with a woods
// trait (speed 0.5, revealed 2 s after attacking, ambush 4 s, slow 3 s)
// and "plainfolk" without one.
const client::config::Game& game() {
    static const client::config::Game g = [] {
        client::config::Game out = shipped();
        // Works on a copy, so the game held by shipped() keeps its own factions and the new ones
        // live only in this World.
        data::model::GameData data = out.world->data();
        p::Faction wood;
        wood.name = "Woodfolk";
        // The trait must exist before the lines below write through it. "plainfolk" leaves it
        // unset, and that absence is what its cases test.
        wood.forest = p::Forest{};
        wood.forest->speed = 0.5f;
        wood.forest->reveal_after_attack_s = 2;
        wood.forest->ambush_s = 4;
        wood.forest->ambush_slow_s = 3;
        data.factions["woodfolk"] = wood;
        p::Faction plain;
        plain.name = "Plainfolk";
        data.factions["plainfolk"] = plain;
        out.world = std::make_shared<const sim::world::World>(std::move(data), out.world->map());
        return out;
    }();
    return g;
}

// The faction is only a key and is not looked up here, which lets a case pass "nobody", a faction
// missing from the data.
p::Hero hero(const char* faction) {
    p::Hero h;
    h.name = "Tester";
    h.faction = faction;
    return h;
}

// The faction flag decides whether the label names the hero's faction: "Cavalry" without it,
// "Plainfolk cavalry" with it.
p::CardBuff buff(UnitGroup group, CardStat stat, float amount, bool faction = false) {
    p::CardBuff b;
    b.group = group;
    b.stat = stat;
    b.amount = amount;
    b.faction = faction;
    return b;
}

TEST(BuffText, GroupLabelsStatsAndTheWoodsTrait) {
    struct Case {
        const char* faction;
        p::CardBuff buff;
        const char* want;
    };
    // Woods values are added to the faction's trait where it has one. For "woodfolk" a speed of
    // 0.5 + 0.5 reaches 1 and reads as full speed, and a reveal time of 2 - 3 = -1 is held at 0.0
    // s. "plainfolk" has no trait, so the bare change is printed: +50% and -3.0 s. Tower damage
    // and control of the raised dead ignore the group and the faction flag in their wording.
    const Case cases[] = {
        {"plainfolk", buff(UnitGroup::Cavalry, CardStat::Hp, 0.1f), "{cavalry}Cavalry +10% {hp}health"},
        {"plainfolk", buff(UnitGroup::Cavalry, CardStat::Hp, 0.1f, true), "{cavalry}Plainfolk cavalry +10% {hp}health"},
        // A faction the data lacks is named by its key.
        {"nobody", buff(UnitGroup::Siege, CardStat::Attack, 0.2f, true), "{siege}nobody siege +20% {attack}attack"},
        {"plainfolk", buff(UnitGroup::Cavalry, CardStat::TowerDamage, 0.15f, true), "{tower}Towers +15% {attack}damage"},
        {"plainfolk", buff(UnitGroup::All, CardStat::MoraleNeeded, -1), "{friends}Units need 1 comrade fewer for {friends}morale"},
        {"plainfolk", buff(UnitGroup::All, CardStat::MoraleNeeded, -2), "{friends}Units need 2 comrades fewer for {friends}morale"},
        {"plainfolk", buff(UnitGroup::All, CardStat::MoraleNeeded, 2), "{friends}Units need 2 comrades more for {friends}morale"},
        {"plainfolk", buff(UnitGroup::All, CardStat::MoraleNeeded, 1), "{friends}Units need 1 comrades more for {friends}morale"},
        {"woodfolk", buff(UnitGroup::All, CardStat::WoodsSpeed, 0.5f),
         "{friends}Units move at full {speed}speed through the {living_wood}woods"},
        {"plainfolk", buff(UnitGroup::All, CardStat::WoodsSpeed, 0.5f),
         "{friends}Units +50% {speed}speed in the {living_wood}woods"},
        {"woodfolk", buff(UnitGroup::Ranged, CardStat::RevealAfterAttack, -3),
         "{archer}Ranged units stay revealed for only {time}0.0 s after attacking from the {living_wood}woods"},
        {"plainfolk", buff(UnitGroup::Ranged, CardStat::RevealAfterAttack, -3),
         "{archer}Ranged units {time}-3.0 s revealed after attacking from the {living_wood}woods"},
        {"plainfolk", buff(UnitGroup::All, CardStat::Ambush, 0.2f),
         "{friends}Units +20% {attack}attack for {time}0 s after striking from hiding or leaving the {living_wood}woods"},
        {"woodfolk", buff(UnitGroup::All, CardStat::AmbushSlow, 0.3f),
         "{friends}Units slow a target struck from hiding by 30% {speed}speed for {time}3 s"},
        {"plainfolk", buff(UnitGroup::Raised, CardStat::RaisedDuration, 0),
         "{bone_rise}Raised dead raise skeletons that last {time}+0 s longer"},
        {"plainfolk", buff(UnitGroup::Summoned, CardStat::RaisedControl, 1, true),
         "{bone_rise}Raised dead take your orders instead of fighting on their own"},
        {"plainfolk", buff(UnitGroup::Spear, CardStat::MoraleRadius, 1.5f),
         "{infantry}Spear infantry +1.5 m {friends}morale reach"},
    };
    for (const Case& c : cases) EXPECT_EQ(d::buff_text(game(), hero(c.faction), c.buff), c.want) << c.want;
}

TEST(StrongholdText, EachKindReadsItsNumbers) {
    struct Case {
        p::Fortification effect;
        const char* want;
    };
    // The numbers are not all of one sort. The snare's 0.6 is the speed that is left, so it reads
    // as slower by 1 - 0.6 = 40%, while the gate's 0.25 and the muster's 0.1 are printed directly
    // as 25% and 10%. The spikes' 12.5 prints as 12, as a tie goes to the even number.
    const Case cases[] = {
        {p::Snare{0.6f, 3}, "{tower}Tower shots slow enemies by 40% {speed}speed for {time}3 s"},
        {p::GateHp{0.25f}, "{gate}Gate +25% {hp}health"},
        {p::Ricochet{2, 6, 0.5f}, "{tower}Tower shots jump to 2 more enemy within {area}6 m at 50%"},
        {p::Spikes{12.5f}, "{gate}Gate attackers take 12 {hack}hack damage per hit"},
        {p::Muster{0.1f}, "{housing}Waves arrive 10% {speed}faster"},
        {p::TowerReload{0.2f}, "{tower}Towers {reload}shoot 20% faster"},
    };
    for (const Case& c : cases) EXPECT_EQ(d::stronghold_text(c.effect), c.want);
}

TEST(PlainTexts, DamageUnitAndStructure) {
    data::model::unit::Attack attack;
    attack.damage.hack = 10;
    attack.damage.crush = 5;
    attack.reload_s = 2;
    attack.range_m = 1;
    // The factor scales each damage kind, 10 * 1.5 = 15 and 5 * 1.5 = 7.5, but not the reload or
    // the range. Kinds left at zero are not listed.
    EXPECT_EQ(d::damage(attack, 1.5f), "15.0 hack + 7.5 crush every 2.0 s, range 1 m");

    // A kind that the data lacks comes back as its key, with no error.
    EXPECT_EQ(d::unit(game(), "no_such_kind"), "no_such_kind");

    // A kind with its armour pushed past the cap, with and without upgrades.
    client::config::Game g = game();
    data::model::GameData data = g.world->data();
    // Takes whichever unit comes first in the data, so the test depends on no shipped name. Both
    // names are references into data.
    auto& [kind, def] = *data.units.begin();
    def.stats.armor.hack = 120;
    // Copied because kind refers into data, which the next line gives away.
    const std::string name = kind;
    g.world = std::make_shared<const sim::world::World>(std::move(data), g.world->map());
    const std::string plain = d::unit(g, name);
    // rfind with position 0 asks whether the text starts with this. The leading newline means the
    // text opens without a name, which leaves the heading to the caller.
    EXPECT_EQ(plain.rfind("\n  attack ", 0), 0u) << plain;
    // An armour of 120 must print as 99%, so the cap is applied to the text and not to the stored
    // stat.
    EXPECT_NE(plain.find("armor hack 99% pierce"), std::string::npos) << plain;
    EXPECT_EQ(plain.find("upgrades"), std::string::npos) << plain;
    const d::Upgrades bought{{"armory.weapons", 2}, {"armory.armor", 1}};
    // The total is a share: 0.1 here becomes the "+10%" looked for in the unit's text below.
    EXPECT_FLOAT_EQ(d::upgrade_total(g, bought, data::model::world::UpgradeTarget::Units,
                                     data::model::world::UpgradeStat::Attack),
                    0.1f);
    const std::string upgraded = d::unit(g, name, &bought);
    // The newline in the pattern pins the note to the end of its line.
    EXPECT_NE(upgraded.find(" (+10% upgrades)\n"), std::string::npos) << upgraded;
    // Armour upgrades read as points, +2, and not as a percentage. The pattern runs on into the
    // speed line, so it also fixes the order of the two lines.
    EXPECT_NE(upgraded.find("% (+2 upgrades)\n  speed "), std::string::npos) << upgraded;

    protocol::frame::StructureView wonder;
    wonder.kind = sim::state::StructureKind::Wonder;
    wonder.hp = 900;
    wonder.max_hp = 1000;
    // The same upgrades are passed as for the unit, yet the wonder's text may not mention them.
    const std::string text = d::structure(g, wonder, &bought);
    EXPECT_EQ(text.rfind(g.world->data().structures.wonder.name + "  HP 900/1000\n  ", 0), 0u) << text;
    EXPECT_EQ(text.find("upgrades"), std::string::npos) << text;
}

TEST(PowerSource, FirstGiftCardOrNobody) {
    const auto& data = game().world->data();
    // The first hero in the data stands in for any, so no shipped key is written into the test.
    const auto& [key, first] = *data.heroes.begin();
    EXPECT_EQ(d::power_source(game(), first.starter), first.name + "'s first gift");
    // back() on an empty list is undefined, so a hero without cards has to stop the test here.
    ASSERT_FALSE(first.cards.empty());
    // A power that comes from a card is credited to the card's name, not to the hero's.
    EXPECT_EQ(d::power_source(game(), first.cards.back().power), first.cards.back().name);
    // An unknown power gives no value rather than an empty text, so callers can tell the two
    // apart.
    EXPECT_EQ(d::power_source(game(), "no_such_power"), std::nullopt);
}

}  // namespace
