// The menu's almanac page drawn in the windowed client on the shipped game:
// rows of the Heroes shelf down the left column and, in the right column,
// the first hero's live card, its model dyed in the team blue; typing "orc"
// leaves fewer rows. The pictures are kept.
#include <gtest/gtest.h>

#include "client/screens/almanac/book/book.h"
#include "client/screens/almanac/button.h"
#include "client/screens/almanac/list/list.h"
#include "client/screens/cards/card.h"
#include "client/screens/cards/stage.h"
#include "client/screens/home/page.h"
#include "engine/input.h"
#include "menu_app.h"

namespace {

using namespace menu_app;
using client::screens::home::Page;
namespace almanac = client::screens::almanac;

constexpr int wide = 1600, tall = 900;

// Blue must lead both other channels and not be too dark: (40, 60, 90) passes, while (5, 10, 40)
// fails on the last bound.
bool blue(const display_test::Px& p) { return p.b > p.r + 15 && p.b > p.g + 5 && p.b > 45; }

// The node is dereferenced unchecked, so the entity must carry a ComputedNode; the tests rule out
// null entities first.
ui::Rect rect_of(engine::World& w, engine::Entity e) { return w.get<ui::ComputedNode>(e)->rect(); }

// Lines of the rectangle holding a bright (text) pixel: the list's rows
// carry their titles in cream.
int lines_with_text(const display_test::Picture& p, const ui::Rect& r) {
    int lines = 0;
    // Two pixels are left out on all sides, which keeps the rectangle's own edge from counting as
    // text.
    for (int y = int(r.min.y) + 2; y < int(r.max.y) - 2; ++y) {
        bool bright = false;
        // The scan stops at the first bright pixel, as one is enough for the line.
        for (int x = int(r.min.x) + 2; x < int(r.max.x) - 2 && !bright; ++x) {
            const auto px = display_test::at(p, x, y);
            // The weights add up to 1, so the threshold is on the 0 to 255 scale: (200, 190, 160)
            // gives about 190 and counts, (60, 90, 160) gives about 89 and does not.
            bright = 0.2126 * px.r + 0.7152 * px.g + 0.0722 * px.b > 150;
        }
        // This counts pixel lines, not list rows: a title ten pixels high adds up to ten.
        lines += bright;
    }
    return lines;
}

TEST(AlmanacPicture, RowsOnTheLeftAndTheHeroCardInBlueOnTheRight) {
    Menu m = open({}, wide, tall, fs::path(VARNHOLT_SOURCE_DIR) / "data");
    ASSERT_TRUE(m.app);
    // The page is set directly here; the next test reaches it through the menu's button.
    m.w().resource_mut<Page>().get() = Page::Almanac;
    m.settle();

    engine::Entity list = first_with<almanac::ListRoot>(m.w());
    engine::Entity entry = first_with<almanac::EntryRoot>(m.w());
    ASSERT_FALSE(list.is_null());
    ASSERT_FALSE(entry.is_null());
    // Without an art folder the wait for the stage and the search for blue are skipped, while the
    // layout and the typed search are still checked.
    const bool pack = !art_folder().empty();
    engine::Entity picture = first_with<client::screens::cards::HeroRender>(m.w());
    ASSERT_FALSE(picture.is_null()) << "the hero page holds a live card";
    if (pack) {
        ASSERT_TRUE(m.frames_until([&] { return m.w().get<client::screens::cards::Staged>(picture) != nullptr; }, 60))
            << "the card's stage is built once the model has loaded";
        m.frames(20);
    }
    auto shot = display_test::shoot(*m.app, out_dir() / "almanac.png");
    ASSERT_TRUE(shot);

    // The rectangles are read right after the shot, so they match the pixels it holds.
    const ui::Rect l = rect_of(m.w(), list), e = rect_of(m.w(), entry), card = rect_of(m.w(), picture);
    EXPECT_LT(l.max.x, e.min.x) << "the list is the left column";
    EXPECT_GE(card.min.x, e.min.x) << "the card stands in the right column";
    const int before = lines_with_text(*shot, l);
    EXPECT_GT(before, 60) << "the Heroes shelf's rows fill the list";
    if (pack) {
        std::size_t blues = 0;
        const int ph = int(card.max.y - card.min.y);
        // The scan covers the upper three fifths of the card, inset by 8: for a card 300 high
        // starting at y 100 it runs from 108 to 279.
        for (int y = int(card.min.y) + 8; y < int(card.min.y) + 3 * ph / 5; ++y)
            for (int x = int(card.min.x) + 8; x < int(card.max.x) - 8; ++x) blues += blue(display_test::at(*shot, x, y));
        EXPECT_GT(blues, 20u) << "the team blue shows on the hero's model";
    }

    // Letters go in one at a time with frames between them, as a person types, and must add up to
    // the whole word.
    for (const char* letter : {"o", "r", "c"}) {
        engine::text_event(m.w(), letter);
        m.frames(2);
    }
    EXPECT_EQ(m.w().resource<almanac::Search>().text, "orc");
    m.frames(5);
    auto typed = display_test::shoot(*m.app, out_dir() / "almanac_orc.png");
    ASSERT_TRUE(typed);
    // The list's rectangle is read again, since the layout may have changed with the rows.
    const int after = lines_with_text(*typed, rect_of(m.w(), list));
    EXPECT_LT(after, before) << "fewer rows after typing orc";
    EXPECT_GT(after, 0) << "the orc hero stays";
    // The client is destroyed before its profile folder is deleted, so it is not running while its
    // files go.
    m.app.reset();
    fs::remove_all(m.profile);
}

// A person in the Almanac tab, with the pointer and the keyboard: the
// Units shelf, a faction chip, a typed search, a row, the faction link on
// its page and a hero link there; Escape clears the search, then leaves.
TEST(AlmanacPicture, APersonBrowsesNarrowsAndFollowsLinks) {
    Menu m = open({}, wide, tall, fs::path(VARNHOLT_SOURCE_DIR) / "data");
    ASSERT_TRUE(m.app);
    m.settle();
    m.click(m.button([](const client::screens::MenuButton& b) {
        const auto* show = std::get_if<client::screens::MenuButton::Show>(&b.value);
        return show && show->page == Page::Almanac;
    }));
    ASSERT_EQ(m.w().resource<Page>(), Page::Almanac);
    // The lambda returns a copy made at the call, so each check sees the state after the latest
    // frames.
    auto shown = [&] { return m.w().resource<almanac::Shown>(); };
    // Gives the first button that the predicate accepts, or the null entity when there is none.
    auto almanac_button = [&](auto pick) {
        for (auto [e, b] : m.w().query<engine::Entity, const almanac::AlmanacButton>())
            if (pick(b)) return e;
        return engine::Entity::null();
    };

    m.click(almanac_button([](const almanac::AlmanacButton& b) {
        const auto* s = std::get_if<almanac::AlmanacButton::Shelf>(&b.value);
        return s && s->shelf == almanac::book::Shelf::Units;
    }));
    m.frames(3);
    EXPECT_EQ(shown().shelf, almanac::book::Shelf::Units);
    m.click(almanac_button([](const almanac::AlmanacButton& b) {
        const auto* f = std::get_if<almanac::AlmanacButton::Faction>(&b.value);
        return f && f->key == "orcs";
    }));
    m.frames(3);
    EXPECT_EQ(shown().faction, "orcs");
    for (const char* letter : {"a", "r", "c"}) {
        engine::text_event(m.w(), letter);
        m.frames(2);
    }
    m.frames(3);
    // The ids are copied out before the click, because the frames that follow may rebuild the
    // rows; the first one is compared with the opened entry afterwards.
    std::vector<almanac::book::EntryId> rows;
    for (auto [r] : m.w().query<const almanac::list::EntryRow>()) rows.push_back(r.id);
    ASSERT_FALSE(rows.empty()) << "an orc archer or two";
    m.click(almanac_button([&](const almanac::AlmanacButton& b) {
        const auto* o = std::get_if<almanac::AlmanacButton::Open>(&b.value);
        return o && o->id == rows.front();
    }));
    m.frames(3);
    EXPECT_EQ(shown().entry, rows.front());
    // The faction link at the foot of the unit's page, scrolled to with
    // the wheel.
    const engine::Entity link = almanac_button([](const almanac::AlmanacButton& b) {
        const auto* o = std::get_if<almanac::AlmanacButton::Open>(&b.value);
        return o && o->id == almanac::book::EntryId::Faction("orcs");
    });
    ASSERT_FALSE(link.is_null());
    const engine::Entity area = first_with<almanac::EntryRoot>(m.w());
    const ui::Rect view = rect_of(m.w(), area);
    // The pointer is put in the middle of the entry page first, so that the wheel is turned over
    // that page and not over the list.
    engine::cursor_moved(m.w(), std::make_pair((view.min.x + view.max.x) / 2, (view.min.y + view.max.y) / 2));
    // The rectangle is looked up at each call, since scrolling moves the link.
    auto centre_y = [&] { return (rect_of(m.w(), link).min.y + rect_of(m.w(), link).max.y) / 2; };
    // Scrolling ends once the link's centre is at least 12 pixels above the page's lower edge, so
    // the click lands inside the view. The limit of 40 turns makes a page that does not scroll
    // fail at the check below instead of looping forever.
    for (int i = 0; i < 40 && centre_y() > view.max.y - 12; ++i) {
        engine::wheel_event(m.w(), 0, -3);
        m.frames(2);
    }
    EXPECT_LE(centre_y(), view.max.y - 12) << "the wheel scrolls the entry page";
    m.click(link);
    m.frames(3);
    // Following the link must also change the shelf, which was Units until here.
    EXPECT_EQ(shown().shelf, almanac::book::Shelf::Factions);
    EXPECT_EQ(shown().entry, almanac::book::EntryId::Faction("orcs"));
    auto shot = display_test::shoot(*m.app, out_dir() / "almanac_faction.png");
    ASSERT_TRUE(shot);

    // Two presses are needed: after the first the search is empty and the Almanac still open, and
    // the second goes to the front page.
    m.key(engine::Key::Escape);
    EXPECT_EQ(m.w().resource<almanac::Search>().text, "");
    EXPECT_EQ(m.w().resource<Page>(), Page::Almanac);
    m.key(engine::Key::Escape);
    EXPECT_EQ(m.w().resource<Page>(), Page::Front);
    m.app.reset();
    fs::remove_all(m.profile);
}

}  // namespace
