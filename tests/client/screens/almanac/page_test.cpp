// The almanac page in the windowless client on the mini game: typing into
// the search, Escape, the tabs, chips, rows and links, the Factions shelf,
// and the page as it comes back after a match.
#include <gtest/gtest.h>

#include <random>

#include "../screens_helpers.h"
#include "almanac_helpers.h"
#include "client/screens/almanac/book/book.h"
#include "client/screens/almanac/button.h"
#include "client/screens/almanac/entry/entry.h"
#include "client/screens/almanac/list/list.h"
#include "client/screens/almanac/plugin.h"
#include "client/screens/almanac/search.h"
#include "client/screens/home/home.h"
#include "engine/input.h"
#include "logging/logging.h"
#include "ui/node.h"
#include "ui/text/case.h"

namespace {

using namespace screens_test;
using namespace client::screens::almanac;
using client::screens::home::Page;
using client::theme::chisel::Carved;
using book::EntryId;
using book::Shelf;

engine::World& world(Client& c) { return c.app.world(); }

// Writes the Page resource directly instead of pressing a menu button; the frame that follows lets
// the client's systems react before the caller looks at anything.
void show_page(Client& c, Page p) {
    c.edit<Page>() = p;
    c.frame();
}

// Sends text alone, with no key event beside it, so a letter reaches the search only through the
// text event. One call is one frame.
void type(Client& c, const std::string& text) {
    engine::text_event(world(c), text);
    c.frame();
}

// Press and release get a frame each, so no single frame sees both. With repeat set only the press
// is sent and the key is left down, which lets a caller build up a held key.
void key(Client& c, engine::Key k, bool repeat = false) {
    engine::key_event(world(c), k, true, repeat);
    c.frame();
    if (!repeat) {
        engine::key_event(world(c), k, false);
        c.frame();
    }
}

// A press as the pointer makes it: the button pressed, the press system
// run, then a frame for the rebuilds.
void push(Client& c, AlmanacButton b) {
    // The button lives on an entity of its own with the pressed state already set, so no layout or
    // pointer is involved. It is despawned before the frame, so nothing in that frame can find the
    // same press a second time.
    const engine::Entity e = world(c).spawn(ui::Interaction::pressed, std::move(b));
    const auto error = client::theme::run_once(world(c), ENGINE_SYSTEM(client::screens::almanac::press));
    EXPECT_FALSE(error) << *error;
    world(c).despawn(e);
    c.frame();
}

// Reads the rows that exist in the world rather than asking the book, so the tests can compare
// what the list built with what the book's filter returns.
std::vector<EntryId> rows(Client& c) {
    std::vector<EntryId> out;
    for (auto [r] : world(c).query<const list::EntryRow>()) out.push_back(r.id);
    return out;
}

// Returns the first entity carrying the marker, or the null entity if there is none. It does not
// check that the marker is unique.
template <class Marker>
engine::Entity only(Client& c) {
    for (auto [e] : world(c).query<engine::Entity>().template with<Marker>()) return e;
    return engine::Entity::null();
}

TEST(AlmanacPage, OpensOnTheFirstHeroWithItsRowsAndPage) {
    Client c;
    const auto& book = c.get<book::Book>();
    // Stops here on an empty book, because the shown entry is dereferenced further down.
    ASSERT_FALSE(book.entries.empty());
    // No show_page call comes first: the selection, the rows and the entry text are already in
    // place once the client is built.
    EXPECT_EQ(c.get<Shown>().entry, book.first(Shelf::Heroes));
    EXPECT_EQ(c.get<Shown>().shelf, Shelf::Heroes);
    // No faction and an empty search leave the shelf unfiltered, so this is the count of all its
    // entries. Headers do not disturb it, since rows() collects EntryRow alone.
    EXPECT_EQ(rows(c).size(), book.shelf(Shelf::Heroes, std::nullopt, "").size());
    // The shown row is lit; the entry area holds the hero's page.
    for (auto [r, carved] : world(c).query<const list::EntryRow, const Carved>())
        EXPECT_EQ(carved, list::row_looks(r.id == c.get<Shown>().entry)) << r.id.key;
    const auto texts = almanac_test::texts_under(world(c), only<EntryRoot>(c));
    const auto* hero = book.find(*c.get<Shown>().entry);
    EXPECT_NE(almanac_test::index_of(texts, ui::text::to_upper(hero->title)), -1);
}

TEST(AlmanacPage, TypingFiltersTheListOnlyWhileTheAlmanacShows) {
    Client c;
    show_page(c, Page::Almanac);
    std::string want;
    for (const char* letter : {"o", "r", "c"}) {
        type(c, letter);
        want += letter;
        EXPECT_EQ(c.get<Search>().text, want);
        // The expected rows come from the book under the same search text, so the check holds
        // whatever heroes the mini game has.
        const auto kept = c.get<book::Book>().shelf(Shelf::Heroes, std::nullopt, want);
        EXPECT_EQ(rows(c).size(), kept.size()) << want;
    }
    show_page(c, Page::Front);
    type(c, "x");
    key(c, engine::Key::Backspace);
    EXPECT_EQ(c.get<Search>().text, "orc");
}

TEST(AlmanacPage, ModifiersSwallowTheFrameAndHeldKeysRepeat) {
    Client c;
    show_page(c, Page::Almanac);
    for (engine::Key mod : {engine::Key::ControlLeft, engine::Key::AltRight, engine::Key::SuperLeft}) {
        // The modifier goes down without a frame of its own, so the frame that first sees it also
        // carries the letter. One key each of Control, Alt and Super is tried.
        engine::key_event(world(c), mod, true);
        type(c, "a");
        key(c, engine::Key::Space);
        // Released and given a frame, so the next modifier is tested alone.
        engine::key_event(world(c), mod, false);
        c.frame();
        EXPECT_EQ(c.get<Search>().text, "");
    }
    // A held letter sends its text again; a held Backspace repeats.
    type(c, "a");
    type(c, "a");
    type(c, "a");
    EXPECT_EQ(c.get<Search>().text, "aaa");
    // The first press takes one letter and the repeat takes another: "aaa", "aa", "a".
    engine::key_event(world(c), engine::Key::Backspace, true);
    c.frame();
    key(c, engine::Key::Backspace, true);
    EXPECT_EQ(c.get<Search>().text, "a");
}

TEST(AlmanacPage, EditRules) {
    struct Case {
        std::string before;
        std::string typed;  // "␣" the Space key, "⌫" Backspace
        std::string after;
    } cases[] = {
        {"", " ", ""},                                   // no blank at the start
        {"a", " ", "a "},                                // a blank after one byte
        {std::string(31, 'a'), " ", std::string(31, 'a') + " "},
        {std::string(32, 'a'), " ", std::string(32, 'a')},  // none at 32
        {std::string(31, 'a'), "b", std::string(31, 'a') + "b"},
        {std::string(32, 'a'), "b", std::string(32, 'a')},  // 33 bytes refused
        {std::string(31, 'a'), "é", std::string(31, 'a')},  // two bytes would make 33
        {"caf\xc3\xa9", "⌫", "caf"},                     // a whole two-byte character
        {"\xe2\x82\xac", "⌫", ""},                       // a three-byte one
        {"", "⌫", ""},
        {"ab", "\t", "ab"},                              // text that is only blank
        {"ab", "\x01", "ab"},                            // control characters
        {"", " a", "a"},                                 // no blank at the start
    };
    for (const Case& c : cases) {
        std::string s = c.before;
        // Exactly one blank goes to space() and the Backspace sign to backspace(); everything else
        // goes to append(). That is why " a" and the tab test append()'s own handling of blanks,
        // not space()'s.
        if (c.typed == " ")
            space(s);
        else if (c.typed == "⌫")
            backspace(s);
        else
            append(s, c.typed);
        EXPECT_EQ(s, c.after) << c.before << " + " << c.typed;
    }
    // One blink: shown at 0, gone at 0.56, back at 1.11. The hidden caret is a blank and not an
    // empty string, so the text after the search keeps its length.
    EXPECT_EQ(caret_at(0), "|");
    EXPECT_EQ(caret_at(0.56), " ");
    EXPECT_EQ(caret_at(1.11), "|");
}

TEST(AlmanacPage, EscapeClearsTheSearchThenLeavesThePage) {
    Client c;
    show_page(c, Page::Almanac);
    type(c, "ab");
    // key() also sends the release, so the page still being the almanac shows that one full stroke
    // of Escape does one step. The second stroke finds the search empty and leaves for the front
    // page.
    key(c, engine::Key::Escape);
    EXPECT_EQ(c.get<Search>().text, "");
    EXPECT_EQ(c.get<Page>(), Page::Almanac);
    key(c, engine::Key::Escape);
    EXPECT_EQ(c.get<Page>(), Page::Front);
}

TEST(AlmanacPage, TabsChipsRowsAndLinks) {
    Client c;
    const auto& book = c.get<book::Book>();
    const EntryId hero = *book.first(Shelf::Heroes);
    // The hero's own faction is used as the real filter below, so the mini game's first hero must
    // have one.
    const std::string faction = *book.find(hero)->faction;
    show_page(c, Page::Almanac);

    // A chip keeps the entry, even one it filters out.
    push(c, AlmanacButton{AlmanacButton::Faction{std::string("no_such_faction")}});
    // The fields are the entry, the faction filter and the shelf. Only the filter has moved,
    // though no hero matches it.
    EXPECT_EQ(c.get<Shown>(), (Shown{hero, std::string("no_such_faction"), Shelf::Heroes}));
    EXPECT_TRUE(rows(c).empty());
    // An empty result still draws one text, the notice, and no header is left around it.
    EXPECT_EQ(almanac_test::texts_under(world(c), only<ListRoot>(c)), std::vector<std::string>{std::string(list::nothing_text)});
    push(c, AlmanacButton{AlmanacButton::Faction{faction}});
    for (auto [chip, carved] : world(c).query<const FactionChip, const Carved>())
        EXPECT_EQ(carved, list::chip_looks(chip.key == faction));

    // The shown shelf's tab resets the filter and shows its first entry.
    c.edit<Shown>().entry = book.shelf(Shelf::Heroes, std::nullopt, "").back()->id;
    c.frame();
    // At this point the filter is still the faction and the entry is the shelf's last. The press
    // has to undo both, even though the Heroes tab is already the shown one.
    push(c, AlmanacButton{AlmanacButton::Shelf{Shelf::Heroes}});
    EXPECT_EQ(c.get<Shown>(), (Shown{hero, std::nullopt, Shelf::Heroes}));

    // A hero link keeps the Heroes shelf's filter; a unit link resets it.
    push(c, AlmanacButton{AlmanacButton::Faction{faction}});
    const EntryId other = book.shelf(Shelf::Heroes, std::nullopt, "").back()->id;
    push(c, AlmanacButton{AlmanacButton::Open{other}});
    // The link stays on the same shelf, so the filter survives whether or not the opened hero
    // belongs to that faction.
    EXPECT_EQ(c.get<Shown>(), (Shown{other, faction, Shelf::Heroes}));
    const EntryId unit = *book.first(Shelf::Units);
    push(c, AlmanacButton{AlmanacButton::Open{unit}});
    EXPECT_EQ(c.get<Shown>(), (Shown{unit, std::nullopt, Shelf::Units}));
    // No tab was pressed: the link to a unit changed the shelf, and the tabs and rows must follow
    // it.
    for (auto [tab, carved] : world(c).query<const ShelfTab, const Carved>())
        EXPECT_EQ(carved, list::chip_looks(tab.shelf == Shelf::Units));
    for (auto [r, carved] : world(c).query<const list::EntryRow, const Carved>())
        EXPECT_EQ(carved, list::row_looks(r.id == unit)) << r.id.key;

    // A link pressed on another page opens the almanac.
    show_page(c, Page::Guide);
    // The press has to set the page as well as the entry, since the guide is showing.
    push(c, AlmanacButton{AlmanacButton::Open{hero}});
    EXPECT_EQ(c.get<Page>(), Page::Almanac);
    EXPECT_EQ(c.get<Shown>().shelf, Shelf::Heroes);
}

TEST(AlmanacPage, TheFactionsShelfHasNoChipsAndNoHeaders) {
    Client c;
    show_page(c, Page::Almanac);
    push(c, AlmanacButton{AlmanacButton::Shelf{Shelf::Units}});
    // Units must have chips first, so that finding none on Factions proves they were taken away
    // and not that they were never built.
    EXPECT_GT(world(c).get<engine::Children>(only<FilterRow>(c))->entities.size(), 1u);
    push(c, AlmanacButton{AlmanacButton::Shelf{Shelf::Factions}});
    const auto* chips = world(c).get<engine::Children>(only<FilterRow>(c));
    // A row without a Children component and one with an empty list both count as having no chips.
    EXPECT_TRUE(!chips || chips->entities.empty());
    const auto& list = world(c).get<engine::Children>(only<ListRoot>(c))->entities;
    EXPECT_EQ(list.size(), c.get<book::Book>().shelf(Shelf::Factions, std::nullopt, "").size());
    // The child count equals the entry count and each child is a row, which leaves no room for a
    // header.
    for (engine::Entity e : list) EXPECT_NE(world(c).get<list::EntryRow>(e), nullptr);
}

TEST(AlmanacPage, ComesBackAsItWasAfterAMatchScrolledToTheTop) {
    Client c;
    show_page(c, Page::Almanac);
    push(c, AlmanacButton{AlmanacButton::Shelf{Shelf::Units}});
    // A copy, not a reference, so it still holds the old selection after the state changes.
    const Shown before = c.get<Shown>();
    type(c, "e");
    // Scrolled by hand so that the zero expected at the end is a real reset.
    world(c).get_mut<ui::ScrollPosition>(only<EntryRoot>(c))->offset.y = 120;
    c.enter(AppState::Results);
    c.enter(AppState::Menu);
    c.frame();
    EXPECT_EQ(c.get<Shown>(), before);
    EXPECT_EQ(c.get<Search>().text, "e");
    EXPECT_EQ(c.get<Page>(), Page::Almanac);
    EXPECT_EQ(world(c).get<ui::ScrollPosition>(only<EntryRoot>(c))->offset.y, 0);
    EXPECT_EQ(rows(c).size(), c.get<book::Book>().shelf(Shelf::Units, std::nullopt, "e").size());
    const auto texts = almanac_test::texts_under(world(c), only<SearchText>(c));
    ASSERT_EQ(texts.size(), 1u);
    // The blink may be in either phase at this frame, so both the caret and the blank are
    // accepted.
    EXPECT_TRUE(texts[0] == "e|" || texts[0] == "e ") << texts[0];
}

}  // namespace

namespace {

TEST(AlmanacPlugin, WithoutTheGameItLogsAndKeepsTheEmptyDefaults) {
    // Capturing starts before build(), so errors from both build() and finish() are caught.
    logging::Capture capture;
    engine::App app;
    AlmanacPlugin plugin;
    plugin.build(app);
    plugin.finish(app);
    const auto errors = capture.at(logging::Level::error, "client::screens::almanac");
    ASSERT_EQ(errors.size(), 1u);
    // rfind with position 0 matches only at the start, so this tests a prefix and leaves the
    // reason after it open.
    EXPECT_EQ(errors[0].message.rfind("could not write the almanac: ", 0), 0u) << errors[0].message;
    // The resources exist even after the failure, each at its default, so code that reads them
    // still finds them.
    EXPECT_TRUE(app.world().resource<book::Book>().entries.empty());
    EXPECT_EQ(app.world().resource<Shown>(), Shown{});
    EXPECT_EQ(app.world().resource<Search>(), Search{});
}

}  // namespace

namespace {

// Typed text is whatever the platform hands over: random bytes, valid or
// not, never grow the search past 32 bytes, never start it with a blank,
// and searching with them never fails.
TEST(AlmanacSearch, RandomTypingKeepsTheRulesAndSearchesSafely) {
    // The fixed seed makes a failing run repeat with the same standard library.
    std::mt19937 rng(104);
    const book::Book book = book::Book::build(almanac_test::shipped());
    // Action 0 is Space, 1 is Backspace and 2 to 9 append, so eight steps in ten add a run of 0 to
    // 6 bytes.
    std::uniform_int_distribution<int> byte(0, 255), length(0, 6), action(0, 9);
    for (int round = 0; round < 2000; ++round) {
        std::string search;
        for (int step = 0; step < 40; ++step) {
            const int a = action(rng);
            if (a == 0) {
                space(search);
            } else if (a == 1) {
                backspace(search);
            } else {
                std::string typed;
                for (int i = length(rng); i > 0; --i) typed += static_cast<char>(byte(rng));
                append(search, typed);
            }
            ASSERT_LE(search.size(), search_limit);
            if (!search.empty()) ASSERT_NE(search.front(), ' ');
        }
        // Each round's final text, broken characters included, is searched on every shelf; what
        // matters is that the call returns.
        for (const book::Shelf shelf : book::shelves) {
            const auto rows = book.shelf(shelf, std::nullopt, search);
            ASSERT_LE(rows.size(), book.entries.size());
        }
    }
    // Valid text stays valid however much is taken back.
    std::string s = "a\xc3\xa9\xe2\x82\xac\xf0\x9f\x90\x89";
    // The text holds characters of one, two, three and four bytes, so its size should go 10, 6, 3,
    // 1, 0.
    for (std::size_t before = s.size(); !s.empty(); before = s.size()) {
        backspace(s);
        EXPECT_LT(s.size(), before);
        // These bytes are U+FFFD, which decoders put where bytes form no character; finding it
        // would mean that backspace() had cut one in half.
        EXPECT_EQ(ui::text::to_upper(s).find("\xef\xbf\xbd"), std::string::npos) << s;
    }
}

}  // namespace
