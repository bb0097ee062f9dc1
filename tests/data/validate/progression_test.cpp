/*
 * Pins down the progression checks by their exact findings: path, message and order. The small
 * predicates are called directly and compared as values, while the carousel and hero tests build a
 * GameData, break parts of it and compare the findings in their text form. Where a table of rows
 * needs a GameData, the loop builds a new one per row, so no change leaks into the next row.
 * Expected lists are compared as whole vectors, so a surplus, missing or reordered finding fails
 * the test. The last test goes through validate and picks out the findings at one path.
 */
#include "data/validate/progression.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "data/validate/validate.h"
#include "progression_helpers.h"

namespace data::validate {
namespace {

namespace mp = model::progression;
using model::GameData;
using ptest::texts;
using ptest::Strings;

using ptest::inf;
using ptest::nan;

// ---- blank, named, distinct ----

TEST(CheckProgressionText, BlankIsEmptyOrUnicodeWhiteSpaceOnly) {
    struct Row {
        std::string text;
        bool blank;
    };
    // Broken UTF-8 counts as content. In " \xc2" the space alone would be blank, but the lone lead
    // byte after it makes the text not blank; the overlong form is likewise not read as the
    // character it would stand for.
    const Row rows[] = {
        {"", true},
        {" ", true},
        {"\t\n\r\v\f", true},
        {"\u00a0\u3000\u2028\u1680\u205f", true},  // no-break, ideographic, line separator, ...
        {"a", false},
        {"  a  ", false},
        {"\u200b", false},       // zero-width space is not white space
        {"\xff", false},         // not UTF-8: a visible byte, not blank
        {" \xc2", false},        // cut-off sequence
        {"\xe0\x80\xa0", false}  // overlong form of a blank
    };
    for (const Row& r : rows) EXPECT_EQ(progression::blank(r.text), r.blank) << '"' << r.text << '"';
}

TEST(CheckProgressionText, NamedNeedsBothNameAndIcon) {
    EXPECT_EQ(progression::named("Gate", "gate", "p"), std::nullopt);
    // std::pair deduces const char* for each literal whatever its length, so the three pairs share
    // one type and can form a single braced list. The rows break the name, the icon and then both;
    // the last still gives one finding, not two.
    for (const auto& [name, icon] : {std::pair{"", "gate"}, std::pair{"Gate", " \t"}, std::pair{"\u3000", ""}})
        EXPECT_EQ(progression::named(name, icon, "heroes.h.cards.0.stronghold"),
                  (Issue{"heroes.h.cards.0.stronghold", "needs a name and an icon"}));
}

TEST(CheckProgressionText, DistinctComparesWholeTexts) {
    // An empty list has no duplicates. In the second list "a" is a prefix of "ab" and differs from
    // "A" by case alone, yet all three count as different; in the third the two equal texts are
    // not neighbours.
    const std::vector<std::string_view> none, differ{"a", "ab", "A"}, twice{"a", "b", "a"};
    EXPECT_TRUE(progression::distinct(none));
    EXPECT_TRUE(progression::distinct(differ));
    EXPECT_FALSE(progression::distinct(twice));
}

// ---- fortifications ----

TEST(CheckProgressionFortification, RangesOfEveryKind) {
    struct Row {
        mp::Fortification effect;
        bool ok;
    };
    // Values on the limits show which ends are open. A GateHp share runs from above 0 up to and
    // including 1, while BuildingArmor stops short of 100: 99.5 passes and 100 does not. -0.0f
    // equals 0 and is refused like it. Regen takes infinity but not NaN, so its rule is not one of
    // finiteness. Effects with several values break one value per row, the others staying in
    // range.
    const Row rows[] = {
        {mp::GateHp{1.0f}, true},           {mp::GateHp{0.0f}, false},
        {mp::GateHp{1.01f}, false},         {mp::BuildingHp{0.25f}, true},
        {mp::BuildingHp{-0.0f}, false},     {mp::TowerDamage{nan}, false},
        {mp::TowerReload{1.0f}, true},      {mp::Muster{2.0f}, false},
        {mp::BuildingArmor{99.5f}, true},   {mp::BuildingArmor{100.0f}, false},
        {mp::BuildingArmor{0.0f}, false},   {mp::Regen{inf}, true},
        {mp::Regen{0.0f}, false},           {mp::Regen{nan}, false},
        {mp::TowerRange{5.0f}, true},       {mp::TowerRange{-1.0f}, false},
        {mp::TowerSight{0.0f}, false},      {mp::Snare{0.5f, 2.0f}, true},
        {mp::Snare{1.0f, 2.0f}, false},     {mp::Snare{0.5f, 0.0f}, false},
        {mp::Snare{0.0f, 2.0f}, false},     {mp::Venom{5.0f, 3.0f}, true},
        {mp::Venom{5.0f, 0.0f}, false},     {mp::Venom{-5.0f, 3.0f}, false},
        {mp::Ricochet{2, 6.0f, 1.0f}, true}, {mp::Ricochet{0, 6.0f, 0.5f}, false},
        {mp::Ricochet{2, 0.0f, 0.5f}, false}, {mp::Ricochet{2, 6.0f, 1.5f}, false},
        {mp::Ricochet{2, 6.0f, 0.0f}, false}, {mp::Spikes{4.0f}, true},
        {mp::Spikes{0.0f}, false},
    };
    for (const Row& r : rows) {
        // The message is the same for each kind of effect, so a failure is told apart by the
        // position of the row's alternative in the variant.
        SCOPED_TRACE(testing::Message() << "kind " << r.effect.index());
        const auto issue = progression::fortification(r.effect, "s.effect");
        if (r.ok)
            EXPECT_EQ(issue, std::nullopt);
        else
            EXPECT_EQ(issue, (Issue{"s.effect", "values out of range for this stronghold"}));
    }
}

// ---- carousel ----

mp::CarouselIsland island(const std::string& faction, Strings units) { return {faction, std::move(units)}; }

// Two units belong to north and one to south, and an island has room for 2, so {axe, spear} fills
// the north island exactly.
GameData carousel_data() {
    GameData d;
    d.factions["north"] = ptest::faction("North");
    d.factions["south"] = ptest::faction("South");
    d.units["axe"] = ptest::unit("north");
    d.units["spear"] = ptest::unit("north");
    d.units["bow"] = ptest::unit("south");
    d.map.island.pedestals_per_island = 2;
    return d;
}

TEST(CheckProgressionCarousel, Rows) {
    struct Row {
        std::string name;
        std::vector<mp::CarouselIsland> islands;
        Strings expected;
    };
    // The 7 passed to carousel below turns up here in the path. The data itself holds no level 7:
    // the islands come from the Level argument, the factions, units and pedestals from the
    // GameData.
    const std::string at = "levels.7.islands: ";
    // The order of findings is part of the contract: duplicates, then unknown units over all
    // islands, then island by island the unknown faction, the lack of pedestals and the units of
    // another faction. An unknown unit still takes up a pedestal: y, bow and axe make 3 on an
    // island for 2. It gets no faction finding, though, as there is no unit whose faction could be
    // compared.
    const std::vector<Row> rows = {
        {"clean, full islands pass", {island("north", {"axe", "spear"}), island("south", {"bow"})}, {}},
        {"no islands", {}, {at + "has no units"}},
        {"islands without units", {island("north", {}), island("south", {})}, {at + "has no units"}},
        {"one unit on two islands of another faction",
         {island("south", {"axe"}), island("south", {"bow", "axe"})},
         {at + "lists the same unit more than once", at + "axe is not a south unit", at + "axe is not a south unit"}},
        {"twice on one island", {island("north", {"axe", "axe"})}, {at + "lists the same unit more than once"}},
        {"a missing unit listed twice: two unknowns, no faction issue",
         {island("north", {"ghost"}), island("north", {"ghost"})},
         {at + "lists the same unit more than once", at + "unknown unit ghost", at + "unknown unit ghost"}},
        {"unknown units come before every island's rows",
         {island("east", {"spear", "x"}), island("north", {"y", "bow", "axe"})},
         {at + "unknown unit x", at + "unknown unit y", at + "unknown faction east", at + "spear is not a east unit",
          at + "the north island has more units than its 2 pedestals", at + "bow is not a north unit"}},
        {"faction names match byte for byte", {island("North", {"axe"})},
         {at + "unknown faction North", at + "axe is not a North unit"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const GameData d = carousel_data();
        mp::Level level;
        level.islands = r.islands;
        EXPECT_EQ(texts(progression::carousel(d, 7, level)), r.expected);
    }
}

TEST(CheckProgressionCarousel, NoPedestalsMeansNoRoomAtAll) {
    GameData d = carousel_data();
    // 0 is taken literally, not as "no limit": a single unit is already more than 0 pedestals.
    d.map.island.pedestals_per_island = 0;
    mp::Level level;
    level.islands = {island("north", {"axe"})};
    EXPECT_EQ(texts(progression::carousel(d, 1, level)),
              Strings{"levels.1.islands: the north island has more units than its 0 pedestals"});
}

// ---- heroes and cards ----

constexpr auto L = mp::Path::Light;
constexpr auto D = mp::Path::Dark;

// Levels 1 to 3; powers p0 to p9; faction north.
GameData hero_data() {
    GameData d;
    d.factions["north"] = ptest::faction("North");
    // The clean hero uses p0 to p4. The powers left over let a row add cards without also causing
    // an unknown or a repeated power.
    for (int i = 0; i < 10; ++i) d.powers["p" + std::to_string(i)] = ptest::power();
    ptest::add_levels(d, 3);
    return d;
}

std::vector<mp::Card> full_cards() {
    // One light and one dark card for each of levels 2 and 3. Level 3 has its dark card first, so
    // the clean case also shows that the order within a level is free. None of the cards uses p0,
    // which the tests pass as the starter.
    return {ptest::card(2, L, "p1"), ptest::card(2, D, "p2"), ptest::card(3, D, "p3"), ptest::card(3, L, "p4")};
}

TEST(CheckProgressionHeroes, Rows) {
    struct Row {
        std::string name;
        std::function<void(mp::Hero&)> change;
        Strings expected;
    };
    const std::string h = "heroes.aldra";
    const std::string c0 = h + ".cards.0";
    // The bracketed list in a level finding follows the order of the cards. The clean hero has
    // light and dark at level 2; inserting another light card at index 2 puts it right behind
    // them, which reads [Light, Dark, Light].
    const std::vector<Row> rows = {
        {"clean", [](mp::Hero&) {}, {}},
        {"unknown faction and starter",
         [](mp::Hero& x) {
             x.faction = "South";
             x.starter = "nova";
         },
         {h + ".faction: unknown faction South", h + ".starter: unknown power nova"}},
        {"starter again on a card", [](mp::Hero& x) { x.cards[3].power = "p0"; },
         {h + ".cards: uses the same power twice"}},
        {"two cards with one power", [](mp::Hero& x) { x.cards[1].power = "p1"; },
         {h + ".cards: uses the same power twice"}},
        {"card rows in order",
         [](mp::Hero& x) {
             mp::Card& c = x.cards[0];
             c.power = "gone";
             // The copy has to be taken before buffs.0 is spoiled. It keeps a good name and icon,
             // so buffs.1 reports its amount alone, while buffs.0 reports both its amount and its
             // name.
             c.buffs.push_back(c.buffs[0]);
             c.buffs[0].amount = 0.0f;
             c.buffs[0].name = " ";
             c.buffs[1].amount = nan;
             c.stronghold.icon = "   ";
             c.stronghold.effect = mp::BuildingArmor{100.0f};
             x.cards[1].buffs[0].icon = "";
         },
         {c0 + ".power: unknown power gone", c0 + ".buffs.0.amount: must be a finite number other than 0",
          c0 + ".buffs.0: needs a name and an icon", c0 + ".buffs.1.amount: must be a finite number other than 0",
          c0 + ".stronghold: needs a name and an icon",
          c0 + ".stronghold.effect: values out of range for this stronghold",
          h + ".cards.1.buffs.0: needs a name and an icon"}},
        {"no cards", [](mp::Hero& x) { x.cards.clear(); },
         {h + ".cards: level 2 needs one light and one dark card, has []",
          h + ".cards: level 3 needs one light and one dark card, has []"}},
        {"three cards at one level", [](mp::Hero& x) { x.cards.insert(x.cards.begin() + 2, ptest::card(2, L, "p5")); },
         {h + ".cards: level 2 needs one light and one dark card, has [Light, Dark, Light]"}},
        {"two of one path", [](mp::Hero& x) { x.cards[2].path = L; },
         {h + ".cards: level 3 needs one light and one dark card, has [Light, Light]"}},
        {"cards at levels 0, 1 and past the top are not counted",
         [](mp::Hero& x) {
             // With levels 1 to 3 in the data, cards are judged at levels 2 and 3. The three added
             // cards lie outside that span and use spare powers, so the expected list stays empty.
             x.cards.push_back(ptest::card(0, L, "p5"));
             x.cards.push_back(ptest::card(1, D, "p6"));
             x.cards.push_back(ptest::card(4, L, "p7"));
         },
         {}},
        {"a card with an unknown power still counts for its level",
         [](mp::Hero& x) { x.cards[3].power = "gone"; },
         {h + ".cards.3.power: unknown power gone"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        GameData d = hero_data();
        mp::Hero x = ptest::hero("north", "p0", full_cards());
        // The hero is changed before it is stored, because the map receives a copy; a later change
        // to x would not reach the check.
        r.change(x);
        d.heroes["aldra"] = x;
        EXPECT_EQ(texts(progression::heroes(d)), r.expected);
    }
}

TEST(CheckProgressionHeroes, BuffAmountMayBeNegativeButNotZero) {
    struct Row {
        float amount;
        bool ok;
    };
    // Both signs pass, so a buff may also weaken. -0.0f compares equal to 0 and fails with it; the
    // infinities and NaN fail because they are not finite.
    const Row rows[] = {{-0.5f, true}, {2.0f, true}, {0.0f, false}, {-0.0f, false}, {inf, false}, {-inf, false},
                        {nan, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.amount);
        GameData d = hero_data();
        mp::Hero x = ptest::hero("north", "p0", full_cards());
        x.cards[2].buffs[0].amount = r.amount;
        d.heroes["aldra"] = x;
        const Strings expected =
            r.ok ? Strings{} : Strings{"heroes.aldra.cards.2.buffs.0.amount: must be a finite number other than 0"};
        EXPECT_EQ(texts(progression::heroes(d)), expected);
    }
}

TEST(CheckProgressionHeroes, HeroesInKeyOrderEachWhole) {
    GameData d = hero_data();
    // b goes in first but is reported last, so the order comes from the keys and not from
    // insertion. The findings of a are complete before those of b begin. Both heroes start with p0
    // without a finding: a power may not repeat within one hero, but two heroes may share it.
    d.heroes["b"] = ptest::hero("x", "p0", full_cards());
    d.heroes["a"] = ptest::hero("north", "p0", {});
    d.heroes["a"].faction = "y";
    EXPECT_EQ(texts(progression::heroes(d)),
              (Strings{"heroes.a.faction: unknown faction y",
                       "heroes.a.cards: level 2 needs one light and one dark card, has []",
                       "heroes.a.cards: level 3 needs one light and one dark card, has []",
                       "heroes.b.faction: unknown faction x"}));
}

TEST(CheckProgressionCardLevels, NothingBelowLevelTwo) {
    GameData d;
    // The lone light card at level 2 would be a finding if level 2 were judged. Neither an empty
    // level map nor one that ends at level 1 reaches that far.
    const mp::Hero x = ptest::hero("north", "p0", {ptest::card(1, L, "p1"), ptest::card(2, L, "p2")});
    EXPECT_EQ(progression::card_levels(d, "h", x), std::vector<Issue>{});  // no levels at all
    ptest::add_levels(d, 1);
    EXPECT_EQ(progression::card_levels(d, "h", x), std::vector<Issue>{});
}

// Level numbers that are no level: the gap is the level checks' finding, so
// a gap without cards adds nothing here, but cards placed in a gap are still
// judged. Far-apart numbers must not cost one step per missing number.
TEST(CheckProgressionCardLevels, GapsInTheLevelNumbers) {
    const std::string at = "heroes.h.cards: level ";
    const std::string needs = " needs one light and one dark card, has ";
    struct Row {
        std::string name;
        std::vector<std::uint32_t> levels;
        std::vector<mp::Card> cards;
        Strings expected;
    };
    // A level from 2 up to the highest key is judged if it exists or holds a card. With levels 1
    // and 999999999, the card at 500 is alone and reported, while 999999999 has its pair and
    // passes. The last row uses the largest 32-bit number: a std::uint32_t counter stepping past
    // it would wrap to 0, so a loop running up to and including the top level would not end.
    const std::vector<Row> rows = {
        {"1, 2 and 4 without cards", {1, 2, 4}, {}, {at + "2" + needs + "[]", at + "4" + needs + "[]"}},
        {"a pair in the gap passes",
         {1, 2, 4},
         {ptest::card(3, L, "a"), ptest::card(3, D, "b")},
         {at + "2" + needs + "[]", at + "4" + needs + "[]"}},
        {"a lone card in the gap is judged",
         {1, 2, 4},
         {ptest::card(3, D, "a")},
         {at + "2" + needs + "[]", at + "3" + needs + "[Dark]", at + "4" + needs + "[]"}},
        {"1 and 999999999",
         {1, 999999999},
         {ptest::card(500, L, "a"), ptest::card(999999999, D, "b"), ptest::card(999999999, L, "c")},
         {at + "500" + needs + "[Light]"}},
        {"1 and 999999999 without cards", {1, 999999999}, {}, {at + "999999999" + needs + "[]"}},
        {"only level 4294967295",
         {4294967295u},
         {ptest::card(4294967295u, L, "a")},
         {at + "4294967295" + needs + "[Light]"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        GameData d;
        // Indexing alone inserts a default level under that number; the value is not needed.
        for (std::uint32_t n : r.levels) d.levels[n];
        const mp::Hero x = ptest::hero("north", "p0", r.cards);
        EXPECT_EQ(texts(progression::card_levels(d, "h", x)), r.expected);
    }
}

// The whole checker over far-apart level numbers: one card finding per hero,
// not one per missing number.
TEST(CheckProgressionCardLevels, WholeCheckerStaysSmallOverFarApartLevels) {
    GameData d;
    d.levels[1];
    d.levels[999999999];
    d.heroes["h"] = ptest::hero("north", "p0", {});
    const std::vector<Issue> all = validate(d);
    std::vector<Issue> cards;
    // The hero's faction is not in this data either, so validate has more to report than the
    // cards. Comparing the exact path keeps those other findings out of the list.
    for (const Issue& i : all)
        if (i.path == "heroes.h.cards") cards.push_back(i);
    EXPECT_EQ(texts(cards),
              Strings{"heroes.h.cards: level 999999999 needs one light and one dark card, has []"});
    // A loose ceiling on the total, since the exact number depends on the other checks. One
    // finding per missing level would be close to a billion.
    EXPECT_LT(all.size(), 1000u);
}

}  // namespace
}  // namespace data::validate
