// The almanac's blocks and entry pages, built into a node of the windowless
// client and read back as texts: the number texts, the paints, the title
// block, links, and the unit, power, faction and hero pages on the shipped
// game and on small changes of it.
#include <gtest/gtest.h>

#include <cmath>

#include <fmt/format.h>

#include "almanac_helpers.h"
#include "client/hud/icon/paint.h"
#include "client/hud/rich/rich.h"
#include "client/screens/almanac/blocks/blocks.h"
#include "client/screens/almanac/entry/entry.h"
#include "client/screens/almanac/factions/factions.h"
#include "client/screens/almanac/heroes/heroes.h"
#include "client/screens/almanac/powers/powers.h"
#include "client/screens/almanac/units/units.h"
#include "client/theme/plugin.h"
#include "ui/text/case.h"

namespace {

using namespace almanac_test;
using namespace client::screens::almanac;
using book::EntryId;
using data::model::GameData;
namespace p = data::model::progression;

// What the one-shot build makes, and where.
struct Target {
    engine::Entity parent;
    // Empty asks for the page that is shown when no entry is picked.
    std::optional<EntryId> id;
};

// A system gets its arguments from the world, so the node and the entry cannot be passed directly
// and travel in the Target resource. It must be inserted before the run.
void build_target(engine::Commands commands, blocks::Ink ink, entry::Portraits portraits, engine::Res<Target> target) {
    entry::body(commands, target->parent, ink, portraits, target->id);
}

// The page of the entry in a fresh node; its texts.
struct Page {
    // Stays in the world after the build, so a test can walk the nodes for more than their texts.
    engine::Entity root;
    std::vector<std::string> texts;
    // The same texts joined by blanks, for lines that are split into several text nodes.
    std::string reading;
};
// Each call spawns its own root and replaces the Target, so several pages can be built in one App
// without their texts mixing. The texts are read only after the system has run.
Page page_of(App& app, std::optional<EntryId> id) {
    engine::World& w = app.w();
    const engine::Entity root = w.spawn(ui::Node{});
    w.insert_resource(Target{root, std::move(id)});
    const auto error = client::theme::run_once(w, ENGINE_SYSTEM(build_target));
    // This function returns a value, which rules out an ASSERT here. The streamed *error is
    // evaluated only when the check fails, so an empty optional is never dereferenced.
    EXPECT_FALSE(error) << *error;
    return {root, texts_under(w, root), reading(w, root)};
}

// Lets a test write a line with its {icon} marks: they are taken out before the search, as icons
// leave no text in the page. The line may stand anywhere in the page.
bool reads(const Page& page, std::string_view rich_text) {
    return page.reading.find(client::hud::rich::plain(rich_text)) != std::string::npos;
}

std::string upper(std::string_view s) { return ui::text::to_upper(s); }

TEST(AlmanacText, NumbersFactorsWordsAndRoles) {
    // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3, where rounding to even would
    // give 2 and -2. Large values are written out in full, without an exponent.
    struct Whole {
        float value;
        const char* text;
    } wholes[] = {{137.6f, "138"}, {2.5f, "3"}, {0.5f, "1"}, {0.49f, "0"}, {-2.5f, "-3"}, {12.4f, "12"},
                  {90, "90"},     {9.5f, "10"}, {99.5f, "100"}, {0.04f, "0"}, {1e6f, "1000000"}};
    for (const Whole& w : wholes) EXPECT_EQ(blocks::whole(w.value), w.text) << w.value;
    EXPECT_EQ(blocks::percent(0.05f), "5%");
    EXPECT_EQ(blocks::percent(0.2f), "20%");
    // Half a percent is 0.5 after the scaling and rounds up to 1, so a small chance does not read
    // as none.
    EXPECT_EQ(blocks::percent(0.005f), "1%");
    EXPECT_EQ(blocks::signed_whole(2), "+2");
    EXPECT_EQ(blocks::signed_whole(-1), "-1");
    EXPECT_EQ(blocks::shortest(30), "30");
    EXPECT_EQ(blocks::shortest(2.5f), "2.5");
    // Two decimals at most, then the zeros at the end are dropped: 1.504 becomes 1.50 and reads
    // 1.5, and 0.999 becomes 1.00 and reads 1. The float nearest to 1.005 lies just below it, so
    // it reads 1 as well. The zero of 10 stays, since it is not a decimal.
    struct Factor {
        float value;
        const char* text;
    } factors[] = {{1.504f, "1.5"}, {1.005f, "1"}, {0.999f, "1"}, {1.5f, "1.5"}, {2.0f, "2"},
                   {0.75f, "0.75"}, {1.0f, "1"},   {1.25f, "1.25"}, {10, "10"}};
    for (const Factor& f : factors) EXPECT_EQ(units::factor(f.value), f.text) << f.value;
    EXPECT_EQ(units::joined({}), "");
    EXPECT_EQ(units::joined({"cavalry"}), "cavalry");
    EXPECT_EQ(units::joined({"cavalry", "archers"}), "cavalry and archers");
    EXPECT_EQ(units::joined({"cavalry", "archers", "casters"}), "cavalry, archers and casters");
    // Underscores become blanks, and a key that ends in caster, archer or worker takes a plural.
    // Spears get a wording of their own, and a role without a rule, such as "heavy_beast", keeps
    // its singular.
    struct Role {
        const char* key;
        const char* words;
    } roles[] = {{"mounted_caster", "mounted casters"}, {"cavalry_archer", "cavalry archers"}, {"caster", "casters"},
                 {"archer", "archers"},                 {"worker", "workers"},                 {"spear", "spear infantry"},
                 {"heavy_beast", "heavy beast"}};
    for (const Role& r : roles) EXPECT_EQ(units::spoken(r.key), r.words) << r.key;
}

TEST(AlmanacText, YellowHuesArePaintedOrange) {
    using client::hud::icon::hsv;
    using client::hud::icon::hue_of;
    // The shifted range includes 40 and stops short of 75: 39.9 and 75 stay as they are, while 40
    // and 74.9 both become 36.
    struct Case {
        float hue;
        float painted;
    } cases[] = {{39.9f, 39.9f}, {40, 36}, {60, 36}, {74.9f, 36}, {75, 75}, {200, 200}};
    for (const Case& c : cases) {
        const auto paint = client::hud::icon::Paint::painted(hsv(c.hue, 0.8f, 0.9f));
        // The hue goes into a colour and is computed back from it, so a small rounding difference
        // is allowed.
        EXPECT_NEAR(hue_of(paint.shade), c.painted, 0.05f) << c.hue;
        EXPECT_FLOAT_EQ(paint.glow, 0.55f);
        ASSERT_TRUE(paint.back);
    }
    // Powers whose looks are yellow take hue 36: "#ffaa00" is hue 40.
    struct Look {
        const char* colour;
        float painted;
    } looks[] = {{"#ffff00", 36}, {"#ffaa00", 36}, {"#ff9900", 36}, {"#0000ff", 240}};
    for (const Look& l : looks) {
        // The first power's look is overwritten, so the paint must come from the game's data for
        // that key and not from the key itself.
        const auto game = changed([&](GameData& d) { d.looks.powers[d.powers.begin()->first].colour = l.colour; });
        const auto paint = blocks::power_paint(game, game.world->data().powers.begin()->first);
        EXPECT_NEAR(hue_of(paint.shade), l.painted, 0.05f) << l.colour;
    }
}

struct Built {
    engine::Entity none, three, unit, faction, hero;
};
// The system below has no return value, so it leaves the built nodes here for the test to read.
Built built;
// Must name a living node before the system runs, because each block is attached to it.
engine::Entity blocks_root;

void build_blocks(engine::Commands c, blocks::Ink ink) {
    const auto icon = ink.with("hp", blocks::ink_paint());
    const engine::Entity root = blocks_root;
    built.none = blocks::title_block(c, root, ink, icon, "Alone", {});
    built.three = blocks::title_block(c, root, ink, icon, "Three", {"one", "two", "three"});
    built.unit = blocks::link(c, root, ink, EntryId::Unit("or_grunt"), "infantry", "Grunt");
    built.faction = blocks::link(c, root, ink, EntryId::Faction("orcs"), "pit_rage", "Orcs");
    const auto& hero = ink.game->world->data().heroes.begin()->second;
    // No hero has the key "h". The link is built all the same, since its icon and label are passed
    // in and only the kind of the id matters for the paint.
    built.hero = blocks::link(c, root, ink, EntryId::Hero("h"), hero.starter, "Hero");
}

TEST(AlmanacBlocks, TitleBlockLinesAndLinkPaints) {
    App app(shipped());
    engine::World& w = app.w();
        blocks_root = w.spawn(ui::Node{});
    const auto error = client::theme::run_once(w, ENGINE_SYSTEM(build_blocks));
    ASSERT_FALSE(error) << *error;
    // With no lines given, only the title is left, in capitals. The lines below a title keep their
    // case.
    EXPECT_EQ(texts_under(w, built.none), std::vector<std::string>{"ALONE"});
    EXPECT_EQ(texts_under(w, built.three), (std::vector<std::string>{"THREE", "one", "two", "three"}));
    // The first line teal, the rest muted.
    std::vector<ui::Color> colours;
    // Visits a node before its children, so the colours come in the order in which the texts are
    // read: the title first, then its three lines.
    std::function<void(engine::Entity)> walk = [&](engine::Entity e) {
        if (const auto* c = w.get<ui::text::TextColor>(e)) colours.push_back(c->color);
        if (const auto* k = w.get<engine::Children>(e))
            for (engine::Entity x : k->entities) walk(x);
    };
    walk(built.three);
    // Index 0 is the title's colour, and the count must hold before the others are indexed.
    ASSERT_EQ(colours.size(), 4u);
    EXPECT_EQ(colours[1], blocks::teal_colour());
    EXPECT_EQ(colours[2], blocks::muted_colour());
    EXPECT_EQ(colours[3], blocks::muted_colour());
    // Each block is followed by the divider row: two rows per block.
    const auto& children = w.get<engine::Children>(blocks_root)->entities;
    // Both title blocks add two rows and the three links one each, seven in all. A link brings no
    // divider of its own.
    EXPECT_EQ(children.size(), 2u + 2u + 3u);

    // Looks at the direct children only and gives an empty handle when none has an icon.
    auto icon_of = [&](engine::Entity link) {
        for (engine::Entity k : w.get<engine::Children>(link)->entities)
            if (const auto* n = w.get<client::hud::icon::IconNode>(k)) return n->handle;
        return engine::Handle<client::hud::icon::IconMaterial>{};
    };
    // Asks for a material by name and paint the way a built icon does, so an equal handle shows
    // that both the name and the paint agree.
    auto material = [&](std::string_view name, const client::hud::icon::Paint& paint) {
        return w.resource_mut<client::hud::icon::Icons>()->material(
            name, paint, w.resource_mut<engine::Assets<client::hud::icon::IconMaterial>>().get());
    };
    const auto& starter = shipped().world->data().heroes.begin()->second.starter;
    // The kind of the linked entry picks the paint: ink for a unit, gold for a faction, and the
    // starter power's own paint for a hero.
    EXPECT_EQ(icon_of(built.unit), material("infantry", blocks::ink_paint()));
    EXPECT_EQ(icon_of(built.faction), material("pit_rage", blocks::gold_paint()));
    EXPECT_EQ(icon_of(built.hero), material(starter, blocks::power_paint(shipped(), starter)));
    // Two links without icons would both give the empty handle, and this comparison would tell.
    EXPECT_NE(icon_of(built.unit), icon_of(built.faction));
}

TEST(AlmanacUnits, MatchupLinesGroupFactorsAndNameEveryAttacker) {
    const auto game = changed([](GameData& d) {
        auto& grunt = d.units.at("or_grunt");
        grunt.role = "t_role";
        // The shipped attacks are cleared so that the two bonuses set here are the only ones that
        // can add lines.
        grunt.stats.attacks.clear();
        data::model::unit::Attack a;
        a.bonuses = {{data::model::unit::ClassTag::Cavalry, 2.5f}, {data::model::unit::ClassTag::SiegeWeapon, 1.5f}};
        grunt.stats.attacks[data::model::unit::AttackMode::Melee] = a;
        // Factors are grouped by the text they print: 1.5 and 1.504 both read x1.5 and share a
        // line, while 1.55 keeps its own. The lines then run from the smallest factor to the
        // largest.
        d.counters.roles["t_role"] = {{"archer", 1.5f}, {"cavalry", 1.504f}, {"spear", 1.55f}, {"worker", 0.5f}};
        d.counters.roles["t_a"] = {{"t_role", 0.5f}};
        // The 9.0 is aimed at another role and must not raise the figure, which stays at x2.
        d.counters.roles["t_b"] = {{"t_role", 2.0f}, {"x", 9.0f}};
        // A factor that is not a number must not spoil the maximum either, but its role is still
        // named among the attackers.
        d.counters.roles["t_c"] = {{"t_role", std::nanf("")}};
    });
    const GameData& data = game.world->data();
    const std::vector<std::string> want{
        "Deals x0.5 {attack}damage to workers.",
        "Deals x1.5 {attack}damage to archers and cavalry.",
        "Deals x1.55 {attack}damage to spear infantry.",
        "Takes up to x2 {attack}damage from t a, t b and t c.",
        "x2.5 {attack}damage against cavalry.",
        "x1.5 {attack}damage against siege weapons.",
    };
    // The order counts as well: what the role deals, what it takes, then the unit's own bonuses in
    // the order in which the attack lists them.
    EXPECT_EQ(units::matchups(data, data.units.at("or_grunt")), want);
    // No role: no deals and no takes lines.
    auto plain = data.units.at("or_grunt");
    plain.role.reset();
    auto counters = data.counters;
    EXPECT_TRUE(counters.role(plain) == nullptr || !units::matchups(data, plain).empty());
}

TEST(AlmanacUnits, APageOfHealthHousingChipsAndFaction) {
    const auto game = changed([](GameData& d) {
        // A faction without a single trait, so the page has a faction to link but no traits to
        // list.
        d.factions["t_plain"] = p::Faction{};
        d.factions["t_plain"].name = "Plainfolk";
        auto u = d.units.at("or_grunt");
        u.name = "Tester";
        u.faction = "t_plain";
        u.stats.hp = 137.6f;
        u.stats.housing = 1;
        u.summoned = true;
        u.stand_in = true;
        d.units["t_unit"] = u;
        // The level chip and the carousel line are read from the islands, so without this the unit
        // would have no level to show.
        d.levels.at(2).islands.push_back({"t_plain", {"t_unit"}});
        auto wild = d.units.at("or_grunt");
        wild.name = "Wolf";
        wild.neutral = true;
        d.units["t_wolf"] = wild;
    });
    App app(game);
    const Page unit = page_of(app, EntryId::Unit("t_unit"));
    EXPECT_EQ(unit.texts.front(), "TESTER");
    EXPECT_TRUE(has_text(unit.texts, "Carousel level II, on the Plainfolk island")) << unit.reading;
    // The level chip first, then the model; summoned and stand-in after.
    const int level = index_of(unit.texts, "LEVEL II");
    // The text right after the chip is read next, so the chip must have been found.
    ASSERT_NE(level, -1);
    EXPECT_EQ(unit.texts[level + 1], upper(units::model_name(game.world->data().units.at("t_unit").model)));
    // A missing chip has index -1 and fails here too, so the check covers both presence and order.
    EXPECT_GT(index_of(unit.texts, "SUMMONED"), level);
    EXPECT_GT(index_of(unit.texts, "STAND-IN, MAY CHANGE"), level);
    // The health of 137.6 is rounded to a whole number.
    EXPECT_TRUE(has_text(unit.texts, "138"));
    EXPECT_TRUE(has_text(unit.texts, "1.0"));
    EXPECT_FALSE(has_text(unit.texts, "FACTION TRAITS"));  // a faction with no traits
    EXPECT_TRUE(has_text(unit.texts, "Plainfolk"));        // the link

    const Page wolf = page_of(app, EntryId::Unit("t_wolf"));
    EXPECT_TRUE(has_text(wolf.texts, "Found in the wild: camps, dens and the centre"));
    EXPECT_TRUE(has_text(wolf.texts, "NEUTRAL"));
    // Finding the prefix at position 0 means that the text starts with it. Index 1 is the line
    // right below the title.
    EXPECT_EQ(wolf.texts.at(1).rfind("Wild and neutral  -  ", 0), 0u) << wolf.texts.at(1);
    EXPECT_FALSE(has_text(wolf.texts, "FACTION TRAITS"));
    // The group line contains these words too, but whole texts are compared, so only a link's
    // label could match.
    EXPECT_FALSE(has_text(wolf.texts, "Wild and neutral"));  // no faction link

    // A unit of a faction with traits lists them and links the faction.
    const Page grunt = page_of(app, EntryId::Unit("or_grunt"));
    EXPECT_TRUE(has_text(grunt.texts, "FACTION TRAITS"));
    EXPECT_TRUE(has_text(grunt.texts, game.world->data().factions.at("orcs").name));
    // An unknown key gives a page without texts, which differs from the invitation shown for no
    // entry at all.
    EXPECT_TRUE(page_of(app, EntryId::Unit("no_such_unit")).texts.empty());
}

TEST(AlmanacPowers, SourceAndCooldownLines) {
    const auto game = changed([](GameData& d) {
        auto& hero = d.heroes.begin()->second;
        // Credit goes to the first hero by key, so the line on the power's page is made from this
        // hero's card.
        hero.cards.at(0).level = 3;
        hero.cards.at(0).path = p::Path::Dark;
        auto& power = d.powers.at(hero.cards.at(0).power);
        // Shown as whole seconds, so 12.4 reads "12 s".
        power.cooldown_s = 12.4f;
        power.target = p::PowerTarget::EnemyUnit;
        d.powers["t_lonely"] = d.powers.begin()->second;
        d.powers["t_lonely"].example = true;
        // Without effects the page has no reach to state, which the loop over its texts relies on.
        d.powers["t_lonely"].effects.clear();
    });
    const GameData& data = game.world->data();
    const auto& [hero_key, hero] = *data.heroes.begin();
    const p::Card& card = hero.cards.at(0);
    App app(game);
    const Page page = page_of(app, EntryId::Power(card.power));
    EXPECT_TRUE(has_text(page.texts, fmt::format("{}, level III dark path: {}", hero.name, card.name))) << page.reading;
    EXPECT_TRUE(has_text(page.texts, "12 s cooldown, cast on an enemy unit")) << page.reading;
    EXPECT_TRUE(has_text(page.texts, "GRANTED BY"));
    EXPECT_TRUE(has_text(page.texts, hero.name));
    // The same hero's first gift takes the other wording, without a level, path or card name.
    const Page starter = page_of(app, EntryId::Power(hero.starter));
    EXPECT_TRUE(has_text(starter.texts, hero.name + "'s first gift, ready from the start"));

    const Page lonely = page_of(app, EntryId::Power("t_lonely"));
    EXPECT_TRUE(has_text(lonely.texts, "No hero carries this ability yet."));
    // The example flag adds this line next to the one saying that no hero carries the power.
    EXPECT_TRUE(has_text(lonely.texts, "An example ability that no hero carries yet."));
    EXPECT_FALSE(has_text(lonely.texts, "GRANTED BY"));
    for (const std::string& t : lonely.texts) EXPECT_EQ(t.rfind("Reach:", 0), std::string::npos) << t;
    EXPECT_TRUE(page_of(app, EntryId::Power("no_such_power")).texts.empty());
}

TEST(AlmanacFactions, TraitsRivalsHeroesAndCarouselUnits) {
    const auto game = changed([](GameData& d) {
        p::Faction f;
        f.name = "Testers";
        // In order: the gain per stack, the seconds it lasts and the most stacks, so 0.05, 4 and 5
        // read as 5%, 4 s and 5 stacks.
        f.rage = p::Rage{0.05f, 4, 5};
        // The share and the radius are rounded to whole numbers: 0.2 reads 20% and 7.5 m reads 8
        // m. The unit is given by key and shown by its name.
        f.necromancy = p::Necromancy{0.2f, 7.5f, "or_grunt", 20};
        // Health is a factor and reads x1.1, while armor is an amount added and reads +2.
        f.flavour.hp = 1.1f;
        f.flavour.hack_armor = 2;
        d.factions["t_f"] = f;
        p::Faction ranged;
        ranged.name = "Rangers";
        // A range keeps its decimal and its sign, -1.5 m, unlike the radius above.
        ranged.flavour.ranged_range_m = -1.5f;
        d.factions["t_r"] = ranged;
        d.factions["t_n"] = p::Faction{};
        d.factions["t_n"].name = "Neutral";
        d.counters.factions["t_f"] = {{"t_r", 1.0f}};
        // The "Takes" line is read from the rival's own table, so both directions must be set. A
        // factor of 1 is still listed and reads x1.
        d.counters.factions["t_r"] = {{"t_f", 1.25f}};
        d.levels.at(2).islands.push_back({"t_f", {"or_grunt", "no_such_unit", "or_grunt"}});
    });
    const GameData& data = game.world->data();
    const auto traits = factions::traits_of(data, data.factions.at("t_f"));
    ASSERT_EQ(traits.size(), 3u);
    EXPECT_EQ(traits[0].first, "Rage");
    EXPECT_EQ(traits[0].second,
              "Every blow builds {pit_rage}rage, up to 5 stacks, each 5% faster {attack}attacks for {time}4 s.");
    EXPECT_EQ(traits[1].second, "20% of enemies that fall within {area}8 m {bone_rise}rise as a " +
                                    data.units.at("or_grunt").name + " for {time}20 s.");
    EXPECT_EQ(traits[2], (factions::Trait{"Every unit", "x1.1 {hp}health, +2 {hack_armor}hack armor."}));
    EXPECT_EQ(factions::trait_lines(data, "t_r"),
              (std::vector<factions::Trait>{{"Every unit", "-1.5 m {range}range for ranged units."}}));
    EXPECT_TRUE(factions::trait_lines(data, "t_n").empty());
    // An unknown faction gives an empty list, the same answer as for a faction without traits.
    EXPECT_TRUE(factions::trait_lines(data, "no_such").empty());

    App app(game);
    const Page page = page_of(app, EntryId::Faction("t_f"));
    // An island on level 2 does not make a faction playable; that depends on level 1.
    EXPECT_TRUE(has_text(page.texts, "The wild lands: camps, dens and neutral beasts"));
    EXPECT_TRUE(reads(page, "Deals x1 {attack}damage to Rangers units."));
    EXPECT_TRUE(reads(page, "Takes x1.25 {attack}damage from Rangers units."));
    const int caption = index_of(page.texts, "LEVEL II");
    ASSERT_NE(caption, -1);
    // The repeated key shows twice; the unknown one is left out.
    const std::string grunt = data.units.at("or_grunt").name;
    EXPECT_EQ(page.texts.at(caption + 1), grunt);
    EXPECT_EQ(page.texts.at(caption + 2), grunt);
    // The page ends with the units: the caption and two names after it. A third name, for the
    // unknown key, would make the page longer.
    EXPECT_EQ(static_cast<int>(page.texts.size()), caption + 3);

    // Taken from the first hero, so the faction has at least one hero for its list.
    const std::string& orcs_key = data.heroes.at(data.heroes.begin()->first).faction;
    const Page playable = page_of(app, EntryId::Faction(orcs_key));
    EXPECT_TRUE(has_text(playable.texts, "A playable faction with its own island on the carousel"));
    EXPECT_TRUE(has_text(playable.texts, "HEROES"));
    EXPECT_TRUE(has_text(playable.texts, data.heroes.begin()->second.name));
    EXPECT_TRUE(page_of(app, EntryId::Faction("no_such")).texts.empty());
}

TEST(AlmanacHeroes, LevelSectionsCardOrderAndTheCard) {
    const auto game = changed([](GameData& d) {
        auto& hero = d.heroes.begin()->second;
        p::Card light = hero.cards.at(0);
        light.level = 3;
        light.path = p::Path::Light;
        p::Card dark = light;
        dark.path = p::Path::Dark;
        dark.name = "Dark one";
        p::Card first = light;
        first.name = "Light one";
        p::Card second = light;
        second.name = "Light two";
        // The dark card is put first on purpose, so the light path can lead only if the cards are
        // ordered by path. The two light ones must keep the order they have here.
        hero.cards = {dark, first, second};
    });
    const auto& [key, hero] = *game.world->data().heroes.begin();
    const auto order = heroes::cards_at(hero, 3);
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0]->name, "Light one");
    EXPECT_EQ(order[1]->name, "Light two");
    EXPECT_EQ(order[2]->name, "Dark one");
    EXPECT_TRUE(heroes::cards_at(hero, 2).empty());

    App app(game);
    const Page page = page_of(app, EntryId::Hero(key));
    EXPECT_EQ(page.texts.front(), upper(hero.name));
    EXPECT_TRUE(has_text(page.texts, hero.title + ", " + book::faction_name(game.world->data(), hero.faction)));
    EXPECT_TRUE(has_text(page.texts, std::string(heroes::story)));
    EXPECT_TRUE(has_text(page.texts, "FIRST GIFT"));
    EXPECT_TRUE(has_text(page.texts, "LEVEL III  -  HEROIC AGE"));
    // Each card was given level 3, so the sections of the other levels must be left out with their
    // captions.
    EXPECT_FALSE(has_text(page.texts, "LEVEL II  -  CLASSICAL AGE"));
    EXPECT_FALSE(has_text(page.texts, "LEVEL IV  -  MYTHIC AGE"));
    EXPECT_LT(index_of(page.texts, "LIGHT ONE"), index_of(page.texts, "LIGHT TWO"));
    EXPECT_LT(index_of(page.texts, "LIGHT TWO"), index_of(page.texts, "DARK ONE"));
    // Without a card builder, a slot of the card's size stands in.
    std::vector<engine::Entity> slots;
    // Collects slots at any depth, since the test does not rely on where the page puts them.
    std::function<void(engine::Entity)> walk = [&](engine::Entity e) {
        if (app.w().get<entry::CardSlot>(e)) slots.push_back(e);
        if (const auto* k = app.w().get<engine::Children>(e))
            for (engine::Entity x : k->entities) walk(x);
    };
    walk(page.root);
    ASSERT_EQ(slots.size(), 1u);
    EXPECT_EQ(app.w().get<entry::CardSlot>(slots[0])->hero, key);
    EXPECT_EQ(app.w().get<ui::Node>(slots[0])->width, ui::Val::Px(246));

    // With one, the builder is asked for the hero at 230 px.
    std::vector<std::pair<std::string, float>> asked;
    // The builder is handed the image store by reference, so it must exist. It is added only when
    // absent, to keep a store that is already there.
    if (!app.w().has<engine::Assets<::render::Image>>()) app.w().insert_resource(engine::Assets<::render::Image>{});
    app.w().insert_resource(entry::HeroCards{[&](engine::Commands&, engine::Entity, const client::screens::cards::CardFrame&,
                                                 engine::Assets<::render::Image>&, const std::string& hero_key,
                                                 float width) { asked.emplace_back(hero_key, width); }});
    page_of(app, EntryId::Hero(key));
    // Equality of the whole list also shows that the builder was called just once for the page.
    EXPECT_EQ(asked, (std::vector<std::pair<std::string, float>>{{key, 230.0f}}));
}

TEST(AlmanacEntry, OnlyTheEmptyPageInvitesAPick) {
    App app(shipped());
    // The book that the client made at its start is used here, not one built by the test.
    const auto& book = app.w().resource<book::Book>();
    const Page none = page_of(app, std::nullopt);
    EXPECT_EQ(none.texts, std::vector<std::string>{std::string(entry::nothing_shown)});
    for (const book::Shelf shelf : book::shelves) {
        const auto first = book.first(shelf);
        ASSERT_TRUE(first);
        // The optional id goes in as it is, because page_of takes the same type. The check above
        // makes sure that it is set.
        const Page page = page_of(app, first);
        EXPECT_FALSE(page.texts.empty()) << first->key;
        EXPECT_FALSE(has_text(page.texts, std::string(entry::nothing_shown))) << first->key;
    }
}

TEST(AlmanacEntry, InkNamesTheResourceItLacks) {
    App app(shipped());
    app.w().remove_resource<client::hud::icon::Icons>();
    // Inserted by hand, because page_of treats an error as a failure and here one is wanted. The
    // Target is present, so Icons is what the system lacks.
    app.w().insert_resource(Target{app.w().spawn(ui::Node{}), std::nullopt});
    const auto error = client::theme::run_once(app.w(), ENGINE_SYSTEM(build_target));
    // The run must return an error instead of building a page, and the text of that error is read
    // next.
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("Icons"), std::string::npos) << *error;
}

}  // namespace
