/*
 * Checks the rules for shop upgrade lines, for the counter tables and for the looks of powers and
 * heroes. Each table test starts a row from fresh sound data, lets a lambda spoil it and compares
 * the complete list of findings as texts, so wording, number format and order are all pinned. The
 * economy rules are tested twice: line by line with the allowed targets and top level passed in,
 * and then through whole shops, where both come from the check itself.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "data/validate/counters.h"
#include "data/validate/economy.h"
#include "data/validate/looks.h"
#include "progression_helpers.h"

namespace data::validate {
namespace {

using model::GameData;
using model::unit::ModelClass;
using model::world::UpgradeLine;
using model::world::UpgradeTarget;
using ptest::texts;
using ptest::Strings;

using ptest::inf;
using ptest::nan;

using ptest::above_0;

// ---- economy ----

UpgradeLine sound_line(UpgradeTarget target) {
    // Two tiers: costs, levels and research_s belong together by index, so a row that shortens
    // levels or research_s breaks the rule of one per tier. The highest level is 3, which just
    // passes with a top of 3.
    UpgradeLine l;
    l.name = "Weapons";
    l.target = target;
    l.costs = {100, 250};
    l.levels = {1, 3};
    l.research_s = {30.0f, 45.0f};
    l.effects = {{model::world::UpgradeStat::Attack, 0.1f}};
    return l;
}

TEST(CheckEconomy, LineRows) {
    struct Row {
        std::string name;
        std::function<void(UpgradeLine&)> change;
        // Highest level a tier may ask for. It goes straight to line_issues, so this test needs no
        // GameData. With 0 no level can pass, and even the sound line fails.
        std::uint32_t top;
        Strings expected;
    };
    const std::string l = "upgrades.armory.weapons";
    // Ends before the top, which each row adds together with the list found, as in "3; has [2,
    // 1]".
    const std::string levels_msg = ".levels: needs one level per tier, never falling, each from 1 to ";
    // -0.0 counts as not negative, while infinity and NaN fail under this same text. The list is
    // written in the form with exponents, so 0.00001 shows as 1e-5.
    const std::string research_msg = ".research_s: needs one research time per tier, none negative; has ";
    const std::vector<Row> rows = {
        {"sound", [](UpgradeLine&) {}, 3, {}},
        {"equal costs", [](UpgradeLine& x) { x.costs = {100, 100}; }, 3,
         {l + ".costs: needs rising costs above 0, has [100, 100]"}},
        {"falling costs", [](UpgradeLine& x) { x.costs = {250, 100}; }, 3,
         {l + ".costs: needs rising costs above 0, has [250, 100]"}},
        {"a free tier", [](UpgradeLine& x) { x.costs = {0, 100}; }, 3,
         {l + ".costs: needs rising costs above 0, has [0, 100]"}},
        {"equal levels pass", [](UpgradeLine& x) { x.levels = {1, 1}; }, 3, {}},
        {"falling levels", [](UpgradeLine& x) { x.levels = {2, 1}; }, 3, {l + levels_msg + "3; has [2, 1]"}},
        {"level 0", [](UpgradeLine& x) { x.levels = {0, 1}; }, 3, {l + levels_msg + "3; has [0, 1]"}},
        {"level past the top", [](UpgradeLine& x) { x.levels = {1, 4}; }, 3, {l + levels_msg + "3; has [1, 4]"}},
        {"no levels at all", [](UpgradeLine&) {}, 0, {l + levels_msg + "0; has [1, 3]"}},
        {"one level short", [](UpgradeLine& x) { x.levels = {1}; }, 3, {l + levels_msg + "3; has [1]"}},
        {"research -0 passes", [](UpgradeLine& x) { x.research_s = {-0.0f, 0.0f}; }, 3, {}},
        {"research negative", [](UpgradeLine& x) { x.research_s = {30.0f, -1.0f}; }, 3,
         {l + research_msg + "[30.0, -1.0]"}},
        {"research in debugging form", [](UpgradeLine& x) { x.research_s = {0.00001f, inf, nan}; }, 3,
         {l + research_msg + "[1e-5, inf, NaN]"}},
        {"research one short", [](UpgradeLine& x) { x.research_s = {30.0f}; }, 3, {l + research_msg + "[30.0]"}},
        {"wrong target", [](UpgradeLine& x) { x.target = UpgradeTarget::Towers; }, 3,
         {l + ".target: Towers cannot be upgraded in this shop"}},
        {"effect steps",
         [](UpgradeLine& x) {
             // effects already holds a sound step at index 0, so the bad ones are reported as
             // .effects.1 and .effects.2, one finding each.
             x.effects.push_back({model::world::UpgradeStat::Hp, 0.0f});
             x.effects.push_back({model::world::UpgradeStat::Armor, nan});
         },
         3, {l + ".effects.1: " + above_0 + "0", l + ".effects.2: " + above_0 + "NaN"}},
        {"empty line gives exactly the costs and effects rows",
         [](UpgradeLine& x) {
             // With no costs there are no tiers, so empty levels and research_s have the right
             // length and stay quiet. The rules for costs and effects ask for at least one entry
             // and speak up.
             x.costs.clear();
             x.levels.clear();
             x.research_s.clear();
             x.effects.clear();
         },
         3, {l + ".costs: needs rising costs above 0, has []", l + ".effects: needs at least one effect"}},
        {"rows in order",
         [](UpgradeLine& x) {
             // Spoils all five parts at once. Costs still hold two tiers, so the emptied levels
             // count as too few. The findings follow in the order costs, levels, research, target,
             // effects.
             x.costs = {5, 1};
             x.levels = {};
             x.research_s = {-1.0f, 1.0f};
             x.effects = {{model::world::UpgradeStat::Hp, -1.0f}};
             x.target = UpgradeTarget::Gate;
         },
         3,
         {l + ".costs: needs rising costs above 0, has [5, 1]", l + levels_msg + "3; has []",
          l + research_msg + "[-1.0, 1.0]", l + ".target: Gate cannot be upgraded in this shop",
          l + ".effects.0: " + above_0 + "-1"}},
    };
    // The path says armory, but it is this list that decides which targets pass.
    const UpgradeTarget armory[] = {UpgradeTarget::Units};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        UpgradeLine x = sound_line(UpgradeTarget::Units);
        r.change(x);
        EXPECT_EQ(texts(economy::line_issues(l, x, armory, r.top)), r.expected);
    }
}

TEST(CheckEconomy, ShopsAndTheirTargets) {
    GameData d;
    // Three levels set the top for each line, which is why the text below says from 1 to 3.
    ptest::add_levels(d, 3);
    // The armory takes Units and the workshop takes Gate and Towers, so b, gate and towers stay
    // silent while a and men are in the wrong shop.
    d.upgrades.armory["b"] = sound_line(UpgradeTarget::Units);
    d.upgrades.armory["a"] = sound_line(UpgradeTarget::Towers);
    d.upgrades.workshop["gate"] = sound_line(UpgradeTarget::Gate);
    d.upgrades.workshop["towers"] = sound_line(UpgradeTarget::Towers);
    d.upgrades.workshop["men"] = sound_line(UpgradeTarget::Units);
    // 4 is past the top of 3, so men gets two findings, levels before target.
    d.upgrades.workshop["men"].levels = {1, 4};
    EXPECT_EQ(texts(economy::check(d)),
              (Strings{"upgrades.armory.a.target: Towers cannot be upgraded in this shop",
                       "upgrades.workshop.men.levels: needs one level per tier, never falling, each from 1 to 3; "
                       "has [1, 4]",
                       "upgrades.workshop.men.target: Units cannot be upgraded in this shop"}));
}

// ---- counters ----

// Units "spear" (Spearman, no role), "bow" (Archer, own role "skirmisher");
// role_of names Spearman "pike"; factions "north" and "south".
GameData counter_data() {
    GameData d;
    d.factions["north"] = ptest::faction("North");
    d.factions["south"] = ptest::faction("South");
    d.units["spear"] = ptest::unit("north");
    d.units["spear"].model = ModelClass::Spearman;
    d.units["bow"] = ptest::unit("south");
    d.units["bow"].model = ModelClass::Archer;
    // This own role makes skirmisher a known name and spares bow a role_of entry for Archer.
    d.units["bow"].role = "skirmisher";
    // The one source of the role pike. Once a row blanks it, spear still counts as having a role,
    // but the pike row of the role table is reported as unknown.
    d.counters.role_of[ModelClass::Spearman] = "pike";
    d.counters.roles["pike"]["skirmisher"] = 0.5f;
    d.counters.factions["north"]["south"] = 1.2f;
    return d;
}

TEST(CheckCounters, Rows) {
    struct Row {
        std::string name;
        std::function<void(GameData&)> change;
        Strings expected;
    };
    const std::vector<Row> rows = {
        {"sound", [](GameData&) {}, {}},
        {"blank role names, in body class order",
         [](GameData& d) {
             // A blank or a tab counts as empty. The entries are set in another order than they
             // are reported, so the order comes from the body classes.
             d.counters.role_of[ModelClass::Worker] = " ";
             d.counters.role_of[ModelClass::LightInfantry] = "";
             d.counters.role_of[ModelClass::CavalryArcher] = "\t";
         },
         {"counters.role_of.LightInfantry: needs a role name", "counters.role_of.CavalryArcher: needs a role name",
          "counters.role_of.Worker: needs a role name"}},
        {"a blank entry still gives a role", [](GameData& d) { d.counters.role_of[ModelClass::Spearman] = ""; },
         {"counters.role_of.Spearman: needs a role name", "counters.roles.pike: unknown role pike"}},
        {"a unit without any role",
         [](GameData& d) {
             // HeavyInfantry has no role_of entry and axe no role of its own, so neither source
             // gives one.
             d.units["axe"] = ptest::unit("north");
             d.units["axe"].model = ModelClass::HeavyInfantry;
         },
         {"units.axe.role: has no role: set one or add its model class to counters.role_of"}},
        {"an own role needs no role_of entry", [](GameData& d) { d.units["bow"].model = ModelClass::Worker; }, {}},
        {"building is always known, unit roles are known",
         [](GameData& d) {
             // building comes from no unit and no role_of entry, yet it is accepted both as
             // attacker and as target.
             d.counters.roles["building"]["skirmisher"] = 2.0f;
             d.counters.roles["skirmisher"]["building"] = 0.5f;
         },
         {}},
        {"unknown roles and bad factors, attacker by attacker",
         [](GameData& d) {
             // cav is unknown and its factor is 0, so one cell gives two findings, the name first.
             // Under Pike the target pike is known, so just the factor is added; capital P sorts
             // ahead of small p. zz is reported even though its table is empty.
             d.counters.roles["pike"]["cav"] = 0.0f;
             d.counters.roles["Pike"]["pike"] = nan;
             d.counters.roles["zz"] = {};
         },
         {"counters.roles.Pike: unknown role Pike", "counters.roles.Pike.pike: " + above_0 + "NaN",
          "counters.roles.pike.cav: unknown role cav", "counters.roles.pike.cav: " + above_0 + "0",
          "counters.roles.zz: unknown role zz"}},
        {"faction table after the role table",
         [](GameData& d) {
             // Factions are a separate set of names: building is known as a role but not here. The
             // bad role factor is written last and reported first, as the role table is gone
             // through before this one.
             d.counters.factions["east"]["south"] = inf;
             d.counters.factions["north"]["building"] = 1.0f;
             d.counters.roles["pike"]["skirmisher"] = -1.0f;
         },
         {"counters.roles.pike.skirmisher: " + above_0 + "-1", "counters.factions.east: unknown faction east",
          "counters.factions.east.south: " + above_0 + "inf",
          "counters.factions.north.building: unknown faction building"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        GameData d = counter_data();
        r.change(d);
        EXPECT_EQ(texts(counters::check(d)), r.expected);
    }
}

// ---- looks ----

TEST(CheckLooks, Rows) {
    using model::looks::HeroLook;
    using model::looks::SpellForm;
    using model::looks::SpellLook;
    const std::vector<ModelClass> four(4, ModelClass::Mage);
    struct Row {
        std::string name;
        std::function<void(GameData&)> change;
        Strings expected;
    };
    const std::string colour = "must be a colour like #ff8800";
    const std::vector<Row> rows = {
        {"sound, upper-case digits pass",
         [&](GameData& d) {
             // Hex digits may be of either case, even mixed within one colour.
             d.looks.powers["nova"] = SpellLook{SpellForm::Nova, "#FF8800", "#00aaBB"};
             d.looks.heroes["aldra"] = HeroLook{four, "#123456"};
         },
         {}},
        {"power looks",
         [](GameData& d) {
             // The first colour lacks the hash and the second has five digits; in the next look, g
             // is no hex digit. gone has no entry in powers, so it gets a finding for its name as
             // well as for its accent.
             d.looks.powers["nova"] = SpellLook{SpellForm::Nova, "ff8800", "#ff880"};
             d.looks.powers["gone"] = SpellLook{SpellForm::Rain, "#ff8800", "#gg0000"};
         },
         {"looks.powers.gone: unknown power gone", "looks.powers.gone.accent: " + colour,
          "looks.powers.nova.colour: " + colour, "looks.powers.nova.accent: " + colour}},
        {"hero looks after power looks",
         [&](GameData& d) {
             // Three classes fall short of the four levels, and the blank at the end is enough to
             // fail the colour. Aldra in the next line has sound looks but no hero, as keys are
             // compared with case.
             d.looks.heroes["aldra"] = HeroLook{{ModelClass::Mage, ModelClass::Mage, ModelClass::Priest}, "#ff8800 "};
             d.looks.heroes["Aldra"] = HeroLook{four, "#ff8800"};
             d.looks.powers["nova"] = SpellLook{SpellForm::Nova, "", "#ff8800"};
         },
         {"looks.powers.nova.colour: " + colour, "looks.heroes.Aldra: unknown hero Aldra",
          "looks.heroes.aldra.models: needs one model class per level (4)", "looks.heroes.aldra.colour: " + colour}},
        {"five model classes",
         [&](GameData& d) { d.looks.heroes["aldra"] = HeroLook{std::vector<ModelClass>(5, ModelClass::Siege), "#000000"}; },
         {"looks.heroes.aldra.models: needs one model class per level (4)"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        GameData d;
        // Looks refer to their power and hero by key, so both must be in the data before a row can
        // pass.
        d.powers["nova"] = ptest::power();
        d.heroes["aldra"] = ptest::hero("north", "nova", {});
        r.change(d);
        EXPECT_EQ(texts(looks::check(d)), r.expected);
    }
}

}  // namespace
}  // namespace data::validate
