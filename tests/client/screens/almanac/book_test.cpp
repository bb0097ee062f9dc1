// The almanac's book on the shipped game and on small changes of it: what
// each kind's entries hold, the book order, the groups of units, who is
// credited with a power, the faction queries, and the search and filter.
#include <gtest/gtest.h>

#include <algorithm>

#include "almanac_helpers.h"
#include "client/screens/almanac/book/book.h"
#include "ui/text/case.h"

namespace {

using namespace almanac_test;
using namespace client::screens::almanac::book;
using data::model::GameData;
namespace p = data::model::progression;

// Builds the almanac's book from the shipped game or a changed copy, then reads it back through
// shelves, lookups by id and the free functions for factions, powers and units. A book keeps the
// entries of all kinds in one list ordered by rank, tier and name, and a shelf picks from it by
// kind, faction and search words. Shelves and lookups hand out pointers to entries, so each test
// keeps its Book in a local while it reads them. Changes go in before the build, because the
// entries hold texts already made from the data.
std::vector<std::string> keys(const std::vector<const Entry*>& entries) {
    std::vector<std::string> out;
    for (const Entry* e : entries) out.push_back(e->id.key);
    return out;
}

// Compares the key alone, which is enough within a shelf of one kind. A missing key gives -1,
// which the callers use as a result of its own.
int position(const std::vector<const Entry*>& entries, const std::string& key) {
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i]->id.key == key) return static_cast<int>(i);
    return -1;
}

// Returns a changed copy and leaves the model record alone. The lookup throws when the data lacks
// the key, so a renamed record stops the test at once.
data::model::unit::UnitDef unit_like(const GameData& data, const char* key, const char* name) {
    data::model::unit::UnitDef d = data.units.at(key);
    d.name = name;
    return d;
}

TEST(AlmanacBook, HoldsEveryRecordOfTheShippedGameOnItsShelfInBookOrder) {
    const Book book = Book::build(shipped());
    const GameData& data = shipped().world->data();
    // No faction and an empty search mean no filter, so each shelf must be as long as its table of
    // records.
    EXPECT_EQ(book.shelf(Shelf::Heroes, std::nullopt, "").size(), data.heroes.size());
    EXPECT_EQ(book.shelf(Shelf::Units, std::nullopt, "").size(), data.units.size());
    EXPECT_EQ(book.shelf(Shelf::Abilities, std::nullopt, "").size(), data.powers.size());
    EXPECT_EQ(book.shelf(Shelf::Factions, std::nullopt, "").size(), data.factions.size());
    // Ordered by rank, tier and name.
    EXPECT_TRUE(std::is_sorted(book.entries.begin(), book.entries.end(), [](const Entry& a, const Entry& b) {
        // The whole list is checked and not one shelf, so the order holds across kinds as well.
        // Rank decides first, tier only between equal ranks, and the name only when both agree.
        return std::tie(a.rank, a.tier, a.sort_name) < std::tie(b.rank, b.tier, b.sort_name);
    }));
    // The first faction of level 1's carousel leads every shelf.
    const std::string lead = data.levels.at(1).islands.front().faction;
    const Entry* first = book.find(*book.first(Shelf::Factions));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->id.key, lead);
    EXPECT_EQ(first->subtitle, "Playable faction");
    // Rank 0 belongs to the leading faction, so the first hero on the shelf must come from it.
    EXPECT_EQ(book.find(*book.first(Shelf::Heroes))->rank, 0);
    // A hero's row: its name, title, faction group and starter icon.
    const auto& [hero_key, hero] = *data.heroes.begin();
    const Entry* h = book.find(EntryId::Hero(hero_key));
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->title, hero.name);
    EXPECT_EQ(h->subtitle, hero.title);
    EXPECT_EQ(h->icon, hero.starter);
    EXPECT_EQ(h->group, faction_name(data, hero.faction));
    // An unknown key gives a null pointer, which is why other lookups are asserted before use.
    EXPECT_EQ(book.find(EntryId::Hero("nobody")), nullptr);
}

TEST(AlmanacBook, GroupsAndTiersOfUnits) {
    const auto game = changed([](GameData& d) {
        d.units["t_wolf"] = unit_like(d, "wk_militia", "Wolf");
        d.units["t_wolf"].neutral = true;
        d.units["t_bear"] = unit_like(d, "wk_militia", "Bear");
        d.units["t_bear"].neutral = true;
        d.units["t_imp"] = unit_like(d, "wk_militia", "Imp");
        d.units["t_imp"].neutral = true;
        d.units["t_imp"].summoned = true;
        d.units["t_twice"] = unit_like(d, "or_grunt", "Twice");
        d.units["t_nowhere"] = unit_like(d, "or_grunt", "Aardvark");
        // The island's faction does not decide a unit's group: "t_twice" stands on a wild island
        // here and still files under the orcs. It stands on level 3 as well, and the lower level
        // wins, giving "Level II" and tier 2.
        d.levels.at(2).islands.push_back({"wild", {"t_bear", "t_twice"}});
        d.levels.at(3).islands.push_back({"orcs", {"t_twice"}});
    });
    const Book book = Book::build(game);
    // The tier is the carousel level, or 9 for a unit on no island, which sorts it after the
    // levels. Being summoned adds its own ending to the group, as for "t_imp".
    struct Case {
        const char* key;
        const char* group;
        std::int32_t tier;
    } cases[] = {
        {"t_wolf", "Wild and neutral", 9},
        {"t_bear", "Wild and neutral  -  Level II", 2},
        {"t_imp", "Wild and neutral  -  Raised and summoned", 9},
        {"t_twice", "Orc Warbands  -  Level II", 2},
        {"t_nowhere", "Orc Warbands  -  Not on the carousel", 9},
    };
    for (const Case& c : cases) {
        const Entry* e = book.find(EntryId::Unit(c.key));
        ASSERT_NE(e, nullptr) << c.key;
        EXPECT_EQ(e->group, c.group) << c.key;
        EXPECT_EQ(e->tier, c.tier) << c.key;
    }
    // The wolf is a copy of a kingdom unit, but the neutral flag overrides the faction it was
    // copied with.
    EXPECT_EQ(book.find(EntryId::Unit("t_wolf"))->faction, "wild");
    // Thirteen characters cover "Level II", which has eight, and the five of the divider after it.
    EXPECT_EQ(book.find(EntryId::Unit("t_twice"))->subtitle.substr(0, 13), "Level II  -  ");
    // Off the carousel, even a name that sorts first follows every orc
    // unit that stands on it.
    const auto orcs = book.shelf(Shelf::Units, std::string("orcs"), "");
    // Were the unit missing, this would be -1 and the comparisons below would fail, so no separate
    // check is needed.
    const int nowhere = position(orcs, "t_nowhere");
    for (const Entry* e : orcs)
        if (e->tier < 9) EXPECT_LT(position(orcs, e->id.key), nowhere) << e->id.key;
}

TEST(AlmanacBook, FactionQueriesFallBackToTheKeyAndRankNinety) {
    const GameData& data = shipped().world->data();
    EXPECT_EQ(faction_name(data, "wild"), "Wild and neutral");
    EXPECT_EQ(faction_name(data, "orcs"), data.factions.at("orcs").name);
    EXPECT_EQ(faction_name(data, "sea_folk"), "sea_folk");
    EXPECT_EQ(faction_rank(data, "sea_folk"), 90);
    // A faction's rank is its place among the islands of level 1, counted from 0, so the second
    // island gives 1.
    EXPECT_EQ(faction_rank(data, data.levels.at(1).islands.at(1).faction), 1);
    struct Icon {
        const char* key;
        const char* icon;
    } icons[] = {{"orcs", "pit_rage"},          {"elves", "living_wood"},
                 {"undead", "skull"},           {"dwarves", "mountains_heart"},
                 {"barbarians", "skull_trophies"}, {"western_kingdoms", "royal_guard"},
                 {"sea_folk", "wonder"}};
    // The icon depends on the key alone, with no game data passed in, and an unknown key gets
    // "wonder".
    for (const Icon& i : icons) EXPECT_EQ(faction_icon(i.key), i.icon) << i.key;

    // A hero of an unknown faction: shown by the key, after the playable.
    const auto game = changed([](GameData& d) {
        // The right side of an assignment is evaluated before the left, so begin() is read before
        // "aaa" is inserted and still names a shipped hero, not the new blank one.
        d.heroes["aaa"] = d.heroes.begin()->second;
        d.heroes["aaa"].faction = "sea_folk";
        d.heroes["aaa"].name = "Aaron";
    });
    const Book book = Book::build(game);
    const auto heroes = book.shelf(Shelf::Heroes, std::nullopt, "");
    ASSERT_FALSE(heroes.empty());
    // Both the key "aaa" and the name "Aaron" would sort early. Rank 90 alone sends the hero to
    // the end.
    EXPECT_EQ(heroes.back()->id.key, "aaa");
    EXPECT_EQ(heroes.back()->group, "sea_folk");
    EXPECT_EQ(heroes.back()->rank, 90);
}

TEST(AlmanacBook, WithoutLevelOneEveryFactionRanksNinety) {
    // Ranks are read from level 1's islands, so erasing that level leaves no faction a place of
    // its own.
    const auto game = changed([](GameData& d) { d.levels.erase(1); });
    const Book book = Book::build(game);
    for (const Entry* e : book.shelf(Shelf::Factions, std::nullopt, "")) {
        EXPECT_EQ(e->rank, 90) << e->id.key;
        // The subtitle follows the rank: a faction that reads "Playable faction" in the shipped
        // book loses that line with its island.
        EXPECT_EQ(e->subtitle, "Camps and wild lands") << e->id.key;
    }
    // The order falls back to the names.
    const auto factions = book.shelf(Shelf::Factions, std::nullopt, "");
    EXPECT_TRUE(std::is_sorted(factions.begin(), factions.end(),
                               [](const Entry* a, const Entry* b) { return a->sort_name < b->sort_name; }));
}

TEST(AlmanacBook, APowerIsCreditedToTheFirstHeroByKeyAndItsFirstGiftFirst) {
    const auto game = changed([](GameData& d) {
        p::Hero zed = d.heroes.begin()->second;
        zed.name = "Zed";
        zed.starter = "t_bolt";
        // Copied before zed's card is changed below, so abe starts from the shipped cards and the
        // two heroes differ only where set here.
        p::Hero abe = zed;
        abe.name = "Abe";
        abe.starter = "t_other";
        abe.cards.at(0).power = "t_bolt";
        abe.cards.at(0).name = "Abe's card";
        abe.cards.at(0).level = 3;
        abe.cards.at(0).path = p::Path::Dark;
        // Within one hero, the first gift wins over a card.
        zed.cards.at(0).power = "t_bolt";
        d.heroes["zed"] = zed;
        d.heroes["abe"] = abe;
        d.powers["t_bolt"] = d.powers.begin()->second;
        d.powers["t_bolt"].name = "Bolt";
        d.powers["t_other"] = d.powers["t_bolt"];
        d.powers["t_loose"] = d.powers["t_bolt"];
        d.powers["t_loose"].name = "Zzz loose";
    });
    const GameData& data = game.world->data();
    const auto bolt = power_source(data, "t_bolt");
    ASSERT_TRUE(bolt);
    // Zed has the bolt as his first gift and abe only as a card, yet abe is credited: heroes are
    // gone through by key, and the kind of gift counts only within one hero.
    EXPECT_EQ(*bolt, (Source{"abe", std::string("Abe's card"), 3, p::Path::Dark}));
    const auto other = power_source(data, "t_other");
    ASSERT_TRUE(other);
    // A first gift carries no card name and no path, and counts as level 1.
    EXPECT_EQ(*other, (Source{"abe", std::nullopt, 1, std::nullopt}));
    EXPECT_FALSE(power_source(data, "t_loose"));

    const Book book = Book::build(game);
    const Entry* b = book.find(EntryId::Power("t_bolt"));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->subtitle, "Level III  -  Dark path");
    EXPECT_EQ(b->group, "Abe");
    // The path is written in front of the name, so that among equal rank and tier the powers
    // without a path ("None") come before those with one ("Some").
    EXPECT_EQ(b->sort_name, "Some(Dark)Bolt");
    EXPECT_EQ(book.find(EntryId::Power("t_other"))->subtitle, "Abe's first gift");
    EXPECT_EQ(book.find(EntryId::Power("t_other"))->sort_name, "NoneBolt");
    // No hero grants it: the end of the shelf, gone under any filter.
    const Entry* loose = book.find(EntryId::Power("t_loose"));
    EXPECT_EQ(loose->group, "Unassigned");
    EXPECT_EQ(loose->subtitle, "Not given to any hero yet");
    // With no faction set, the entry cannot equal any filter, which the loop below checks for each
    // faction in turn.
    EXPECT_FALSE(loose->faction);
    const auto all = book.shelf(Shelf::Abilities, std::nullopt, "");
    EXPECT_EQ(all.back()->id.key, "t_loose");
    for (const auto& [key, faction] : data.factions)
        EXPECT_EQ(position(book.shelf(Shelf::Abilities, key, ""), "t_loose"), -1) << key;
}

TEST(AlmanacBook, SearchWordsMatchInAnyCaseAndOrderInsideWords) {
    // The entries are pushed by hand without a build, so they keep the order of insertion. The
    // expected lists show that a shelf picks from that order and does not sort again: "both" comes
    // ahead of "arch".
    Book book;
    auto add = [&](const char* key, const char* text, std::optional<std::string> faction) {
        Entry e;
        e.id = EntryId::Unit(key);
        e.search_text = text;
        // A build would fill this lower-case copy; here it has to be set along with the search
        // text.
        e.folded = ui::text::to_lower(text);
        e.faction = std::move(faction);
        book.entries.push_back(e);
    };
    add("both", "Lighthouse Marcher", "orcs");
    add("arch", "Archer of the woods", "orcs");
    add("umlaut", "ÉCLAIR Über", "elves");
    add("none", "Nobody at all", std::nullopt);
    // Each search word must occur somewhere, in any order and also inside a word: "arch" is found
    // in "Marcher" and "light" in "Lighthouse". Blanks alone count as no search, and letters with
    // accents fold too. The faction filter is stricter, since "Orcs" does not match "orcs", and it
    // must hold together with the search.
    struct Case {
        std::optional<std::string> filter;
        const char* search;
        std::vector<std::string> keys;
    } cases[] = {
        {std::nullopt, "Arch LIGHT", {"both"}},
        {std::nullopt, "light   arch", {"both"}},
        {std::nullopt, "arch", {"both", "arch"}},
        {std::nullopt, "", {"both", "arch", "umlaut", "none"}},
        {std::nullopt, " \t ", {"both", "arch", "umlaut", "none"}},
        {std::nullopt, "über éclair", {"umlaut"}},
        {std::string("orcs"), "", {"both", "arch"}},
        {std::string("Orcs"), "", {}},
        {std::string("elves"), "arch", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(keys(book.shelf(Shelf::Units, c.filter, c.search)), c.keys) << c.search;
    EXPECT_TRUE(book.shelf(Shelf::Heroes, std::nullopt, "").empty());
    // A shelf without entries has no first id, so callers must test the result before they use it.
    EXPECT_FALSE(book.first(Shelf::Heroes));
    EXPECT_EQ(book.first(Shelf::Units), EntryId::Unit("both"));
    EXPECT_FALSE(Book{}.first(Shelf::Factions));
}

TEST(AlmanacBook, ACardNamingNoPowerLeavesAnEmptyWordAndTheSearchWorks) {
    const auto game = changed([](GameData& d) {
        p::Hero& h = d.heroes.begin()->second;
        // Leaves exactly one card, so the search text below has a single card name and power name
        // at its end.
        h.cards.resize(1);
        h.cards[0].name = "Lost Card";
        h.cards[0].power = "no_such_power";
    });
    const auto& [key, hero] = *game.world->data().heroes.begin();
    const Book book = Book::build(game);
    const Entry* e = book.find(EntryId::Hero(key));
    ASSERT_NE(e, nullptr);
    // The parts are joined by blanks: name, title, group, then each card's name and its power's
    // name. The unknown power adds an empty word, which leaves the blank at the end.
    EXPECT_EQ(e->search_text, hero.name + " " + hero.title + " " + e->group + " Lost Card ");
    // One word comes from the card and the rest from the hero's name, so both ends of the search
    // text must be searchable.
    EXPECT_EQ(keys(book.shelf(Shelf::Heroes, std::nullopt, "lost " + hero.name)), std::vector<std::string>{key});
}

TEST(AlmanacBook, UnitGroupAndCarouselLevelOnFixtures) {
    const GameData& data = shipped().world->data();
    const auto& grunt = data.units.at("or_grunt");
    EXPECT_EQ(carousel_level(data, "or_grunt"), 1u);
    EXPECT_EQ(carousel_level(data, "no_such_unit"), std::nullopt);
    // The level is taken as passed and not looked up: the grunt stands on level 1, but 4 gives
    // "Level IV".
    EXPECT_EQ(unit_group(data, "orcs", 4, grunt), data.factions.at("orcs").name + "  -  Level IV");
    auto wild = grunt;
    wild.neutral = true;
    EXPECT_EQ(unit_faction(wild), "wild");
    EXPECT_EQ(unit_faction(grunt), grunt.faction);
}

}  // namespace
