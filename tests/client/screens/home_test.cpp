// The home shell with the front and modes pages in the windowless client:
// what a fresh start shows, the tabs' colours and underlines, the icon
// buttons, the rail and the panels by page, Escape, the page and mode kept
// across a match, an idle frame that marks nothing, the front page's
// message and columns, and the modes page's tiles, emblems, glows and
// notice line.
#include <gtest/gtest.h>

#include "client/screens/front/front.h"
#include "client/screens/home/home.h"
#include "client/screens/modes/modes.h"
#include "client/screens/settings.h"
#include "client/theme/parts/parts.h"
#include "screens_helpers.h"
#include "ui/ui.h"

namespace {

using namespace screens_test;
using namespace client::screens;
using client::theme::chisel::Carve;
using client::theme::chisel::Carved;
using home::Page;
using modes::Mode;

engine::World& world(Client& c) { return c.app.world(); }

// A missing panel records a failure as well as returning none; otherwise a test that expects a
// hidden panel would pass with no panel at all.
ui::Display panel_display(Client& c, Page p) {
    for (auto [panel, node] : world(c).query<const home::PagePanel, const ui::Node>())
        if (panel.page == p) return node.display;
    ADD_FAILURE() << "no panel";
    return ui::Display::none;
}
ui::Display rail_display(Client& c) {
    for (auto [node, rail] : world(c).query<const ui::Node, const home::SocialRail>()) return node.display;
    ADD_FAILURE() << "no rail";
    return ui::Display::none;
}
// Gives the null entity for a page without a text tab. tab_text and underline read the children of
// the result straight away, so they may be asked only about pages that have such a tab.
engine::Entity tab_of(Client& c, Page p) {
    for (auto [e, label] : world(c).query<engine::Entity, const home::TabLabel>())
        if (label.page == p) return e;
    return engine::Entity::null();
}
// The colour sits on the label's child and not on the tab itself, so the first child with a text
// colour is taken.
ui::Color tab_text(Client& c, Page p) {
    for (engine::Entity child : world(c).get<engine::Children>(tab_of(c, p))->entities)
        if (const auto* t = world(c).get<ui::text::TextColor>(child)) return t->color;
    return {};
}
// The result points into the world's storage, so the tests fetch it anew after a frame instead of
// keeping it. It is null when no child of the tab is an underline.
const ui::BackgroundGradient* underline(Client& c, Page p) {
    for (engine::Entity child : world(c).get<engine::Children>(tab_of(c, p))->entities)
        if (world(c).get<home::Underline>(child)) return world(c).get<ui::BackgroundGradient>(child);
    return nullptr;
}
Carved icon_carved(Client& c, Page p) {
    for (auto [button, carved] : world(c).query<const home::TabButton, const Carved>())
        if (button.page == p) return carved;
    return {};
}

// Sets the page resource directly, without a button press; the frame then lets the systems bring
// panels and tabs into line.
void show(Client& c, Page p) {
    c.edit<Page>() = p;
    c.frame();
}

// Nodes, looks and materials marked changed during one frame.
std::size_t marked_in_a_frame(Client& c) {
    engine::World& w = world(c);
    // The two ticks enclose exactly one frame, and the queries below count only changes between
    // them. Anything written earlier, such as by the test itself, stays out.
    const std::uint64_t before = w.tick();
    c.frame();
    const std::uint64_t now = w.tick();
    std::size_t n = 0;
    // An entity is counted once for each of these components that changed, so the sum says how
    // much was touched, not how many entities. The tests only compare it with zero.
    n += engine::Query<engine::Entity, engine::Changed<ui::Node>>(w, before, now).count();
    n += engine::Query<engine::Entity, engine::Changed<ui::ComputedNode>>(w, before, now).count();
    n += engine::Query<engine::Entity, engine::Changed<ui::text::Text>>(w, before, now).count();
    n += engine::Query<engine::Entity, engine::Changed<ui::text::TextColor>>(w, before, now).count();
    n += engine::Query<engine::Entity, engine::Changed<ui::BoxShadow>>(w, before, now).count();
    n += engine::Query<engine::Entity, engine::Changed<ui::BackgroundGradient>>(w, before, now).count();
    n += engine::Query<engine::Entity, engine::Changed<Carved>>(w, before, now).count();
    n += engine::Query<engine::Entity, engine::Changed<client::theme::chisel::ChiselNode>>(w, before, now).count();
    n += engine::Query<engine::Entity, engine::Changed<client::hud::icon::IconNode>>(w, before, now).count();
    n += engine::Query<engine::Entity, engine::Changed<controls::SearchCrystal>>(w, before, now).count();
    return n;
}

TEST(HomeShell, AFreshStartShowsTheFrontPageWithTheRailAndFreeForAllChosen) {
    Client c;
    c.frame();
    EXPECT_EQ(c.get<Page>(), Page::Front);
    EXPECT_EQ(c.get<Mode>(), Mode::FreeForAll);
    EXPECT_EQ(c.get<settings::Section>(), settings::Section::Graphics);
    EXPECT_EQ(panel_display(c, Page::Front), ui::Display::flex);
    // Starts at 1 because the front page has the value 0 and was checked on the line above.
    for (std::uint8_t i = 1; i < home::page_count; ++i)
        EXPECT_EQ(panel_display(c, static_cast<Page>(i)), ui::Display::none) << int(i);
    EXPECT_EQ(rail_display(c), ui::Display::flex);
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's arguments.
    EXPECT_EQ((world(c).query<const ui::UiCamera, const ui::IsDefaultUiCamera>().count()), 1u);
    // The lobby's message line is there even without a message.
    std::size_t messages = 0;
    for (auto [text, m] : world(c).query<const ui::text::Text, const front::Message>()) {
        EXPECT_EQ(text.text, "");
        ++messages;
    }
    // Counted because a loop over no message lines would pass without checking anything.
    EXPECT_EQ(messages, 1u);
}

TEST(HomeShell, TheRailAndThePanelsFollowThePage) {
    Client c;
    // Goes through each pair of pages, so it also catches a panel that stays open after its page
    // was left.
    for (std::uint8_t i = 0; i < home::page_count; ++i) {
        const Page p = static_cast<Page>(i);
        show(c, p);
        EXPECT_EQ(rail_display(c), home::shows_rail(p) ? ui::Display::flex : ui::Display::none) << int(i);
        for (std::uint8_t j = 0; j < home::page_count; ++j)
            EXPECT_EQ(panel_display(c, static_cast<Page>(j)), i == j ? ui::Display::flex : ui::Display::none);
    }
    // The loop above compares the rail with shows_rail itself and would also pass if that were
    // false for every page, so three pages are pinned here.
    EXPECT_TRUE(home::shows_rail(Page::Front) && home::shows_rail(Page::Modes) && home::shows_rail(Page::Profile));
}

TEST(HomeShell, TabColoursFollowThePageAndThePointer) {
    using client::theme::parts::cream;
    using client::theme::parts::grey;
    using client::theme::parts::pale_gold;
    // Being the current tab outranks the pointer: it stays gold under the pointer, while another
    // tab turns cream whether hovered or pressed.
    EXPECT_EQ(home::tab_colour(true, ui::Interaction::hovered), pale_gold());
    EXPECT_EQ(home::tab_colour(false, ui::Interaction::hovered), cream());
    EXPECT_EQ(home::tab_colour(false, ui::Interaction::pressed), cream());
    EXPECT_EQ(home::tab_colour(false, ui::Interaction::none), grey());

    Client c;
    c.frame();
    EXPECT_EQ(tab_text(c, Page::Front), pale_gold());
    EXPECT_EQ(tab_text(c, Page::Guide), grey());
    // Every underline now has three stops; only the current one is lit.
    ASSERT_NE(underline(c, Page::Front), nullptr);
    EXPECT_EQ(*underline(c, Page::Front), home::underline_gradient(true));
    EXPECT_EQ(underline(c, Page::Front)->gradients[0].stops.size(), 3u);
    EXPECT_EQ(*underline(c, Page::Almanac), home::underline_gradient(false));

    // Both tabs are checked after the move, the one that lights up and the one that must go out.
    show(c, Page::Guide);
    EXPECT_EQ(tab_text(c, Page::Guide), pale_gold());
    EXPECT_EQ(tab_text(c, Page::Front), grey());
    EXPECT_EQ(*underline(c, Page::Guide), home::underline_gradient(true));
    EXPECT_EQ(*underline(c, Page::Front), home::underline_gradient(false));
}

TEST(HomeShell, StoreAndSettingsLightTheirIconAndNoTextTab) {
    // The looks stand for rest, hover and pressed. A lit icon has the same look at rest and under
    // the pointer, so hovering does not make it seem unlit.
    const Carved lit{Carve::ButtonOn, Carve::ButtonOn, Carve::ButtonDown};
    const Carved rest{Carve::Button, Carve::ButtonHover, Carve::ButtonDown};
    Client c;
    for (Page p : {Page::Store, Page::Settings}) {
        show(c, p);
        EXPECT_EQ(icon_carved(c, p), lit);
        // The other icon must be back at rest; on the second pass that is the store icon, lit just
        // before.
        EXPECT_EQ(icon_carved(c, p == Page::Store ? Page::Settings : Page::Store), rest);
        for (Page t : {Page::Front, Page::Profile, Page::Collection, Page::Almanac, Page::Guide})
            EXPECT_EQ(tab_text(c, t), client::theme::parts::grey()) << int(t);
    }
}

TEST(HomeShell, EscapeReturnsToTheFrontUnlessAKeyIsBeingCaptured) {
    struct Case {
        Page from;
        bool capturing;
        Page want;
    };
    // While a key is being captured, Escape must not also leave the settings page. The last case
    // shows that Escape on the front page stays there.
    const std::vector<Case> cases{
        {Page::Guide, false, Page::Front},
        {Page::Settings, false, Page::Front},
        {Page::Settings, true, Page::Settings},
        {Page::Front, false, Page::Front},
    };
    for (const Case& k : cases) {
        Client c;
        show(c, k.from);
        // A default action is enough, since only the fact that one is set marks a capture in
        // progress.
        if (k.capturing) c.edit<settings::Rebinding>().action = client::keymap::Action{};
        engine::key_event(world(c), engine::Key::Escape, true);
        c.frame();
        // The release gets a frame of its own, so the check also covers a page change that a
        // release might cause.
        engine::key_event(world(c), engine::Key::Escape, false);
        c.frame();
        EXPECT_EQ(c.get<Page>(), k.want) << int(k.from) << " " << k.capturing;
    }
}

TEST(HomeShell, AMenuRebuiltAfterAMatchShowsThePageAndModeLastChosen) {
    Client c;
    // Practice is chosen because it differs from the mode of a fresh start; with the default, a
    // mode lost in the match would go unnoticed. The same holds for the modes page below.
    press(c, MenuButton{MenuButton::Mode{Mode::Practice}});
    show(c, Page::Modes);
    c.enter(AppState::InGame);
    // With no panels left, those seen later must be new ones, so page and mode can have come only
    // from what outlives the shell.
    EXPECT_EQ(world(c).query<const home::PagePanel>().count(), 0u) << "the shell goes with the menu";
    c.enter(AppState::Menu);
    c.frame();
    EXPECT_EQ(c.get<Page>(), Page::Modes);
    EXPECT_EQ(panel_display(c, Page::Modes), ui::Display::flex);
    EXPECT_EQ(panel_display(c, Page::Front), ui::Display::none);
    // Comparing two truths checks both directions: the Practice tile must be lit, and no other
    // tile may be.
    for (auto [tile, carved] : world(c).query<const modes::ModeTile, const Carved>())
        EXPECT_EQ(carved.rest == Carve::TileOn, tile.mode == Mode::Practice);
}

TEST(HomeShell, AnIdleFrameMarksNothing) {
    Client c;
    // The first frames still build and lay out the shell, so thirty are run before changes are
    // counted.
    for (int i = 0; i < 30; ++i) c.frame();
    EXPECT_EQ(marked_in_a_frame(c), 0u);
    // Pressing the current tab restyles every tab, and changes none.
    press(c, MenuButton{MenuButton::Show{Page::Front}}, false);
    // The restyling goes over each tab but must leave components that already hold the right value
    // unmarked.
    EXPECT_EQ(marked_in_a_frame(c), 0u);
}

TEST(ModesPage, AFreshStartLightsFreeForAllAndThePressedChoiceWritesNothing) {
    Client c;
    c.frame();
    for (auto [tile, carved] : world(c).query<const modes::ModeTile, const Carved>()) {
        // A lit tile has one look for all three states, while an unlit one answers the pointer and
        // takes the lit look when pressed.
        const bool lit = tile.mode == Mode::FreeForAll;
        const Carved want = lit ? Carved{Carve::TileOn, Carve::TileOn, Carve::TileOn}
                                : Carved{Carve::Tile, Carve::TileHover, Carve::TileOn};
        EXPECT_EQ(carved, want);
    }
    // Each icon keeps the handles of both its paints, so a change of mode swaps the handle on the
    // node and needs no new material.
    for (auto [icon, node] : world(c).query<const modes::ModeIcon, const client::hud::icon::IconNode>())
        EXPECT_EQ(node.handle, icon.mode == Mode::FreeForAll ? icon.lit : icon.dim);
    // Unlit tiles have a glow too, with alpha 0, so the shadow at index 0 exists for each tile and
    // only its colour changes.
    for (auto [glow, shadow] : world(c).query<const modes::ModeGlow, const ui::BoxShadow>())
        EXPECT_FLOAT_EQ(shadow.shadows.at(0).color.a, glow.mode == Mode::FreeForAll ? 0.45f : 0.0f);
    // With equal paints the swap of handles checked above would make no visible difference.
    EXPECT_NE(modes::dim_paint(), modes::lit_paint());

    for (int i = 0; i < 30; ++i) c.frame();
    // Free for all is already chosen, so this press has nothing to alter and the count has to stay
    // at zero.
    press(c, MenuButton{MenuButton::Mode{Mode::FreeForAll}}, false);
    EXPECT_EQ(marked_in_a_frame(c), 0u);

    press(c, MenuButton{MenuButton::Mode{Mode::Practice}});
    for (auto [glow, shadow] : world(c).query<const modes::ModeGlow, const ui::BoxShadow>())
        EXPECT_FLOAT_EQ(shadow.shadows.at(0).color.a, glow.mode == Mode::Practice ? 0.45f : 0.0f);
}

TEST(ModesPage, TheNoticeLineFollowsTheLobby) {
    Client c;
    // The word none for a missing line keeps it apart from a line that is there but empty.
    auto line = [&] {
        for (auto [text, n] : world(c).query<const ui::text::Text, const modes::Notice>()) return text.text;
        return std::string("none");
    };
    c.frame();
    EXPECT_EQ(line(), "");
    // Only the lobby's view is changed; the line must pick the text up by itself in the next
    // frame.
    c.edit<client::net::LobbyView>().notice = "Could not reach the lobby: refused";
    c.frame();
    EXPECT_EQ(line(), "Could not reach the lobby: refused");
}

TEST(FrontPage, OnANarrowWindowTheLeftColumnShrinksAndTheRightKeeps430) {
    Client c;
    // The widths of the two columns in a window this wide.
    auto columns = [&](float width) {
        ui::Viewport vp;
        vp.physical_size = {width, 800};
        world(c).insert_resource(vp);
        // Layout gets three frames to follow the new window size before anything is measured.
        for (int i = 0; i < 3; ++i) c.frame();
        // If no column matches below, both widths stay 0 and the comparisons with 430 fail.
        std::pair<float, float> out{0, 0};
        for (auto [node, computed, parent] :
             world(c).query<const ui::Node, const ui::ComputedNode, const engine::Parent>()) {
            // The right column bears no marker to query here, so it is known by its fixed width of
            // 430 px together with a shrink of 0.
            if (node.width == ui::Val::Px(430) && node.flex_shrink == 0) {
                out.second = computed.size.x;
                const auto& siblings = world(c).get<engine::Children>(parent.entity)->entities;
                // The left column is taken to be the first child of the same parent, so this
                // depends on it being spawned before the right one.
                out.first = world(c).get<ui::ComputedNode>(siblings.front())->size.x;
            }
        }
        return out;
    };
    const auto [wide_left, wide_right] = columns(1600);
    const auto [narrow_left, narrow_right] = columns(900);
    EXPECT_FLOAT_EQ(wide_right, 430);
    EXPECT_FLOAT_EQ(narrow_right, 430);
    // The window loses 700 px and the right column none. The margin of 100 px only asks for a
    // clear loss on the left, not for an exact width.
    EXPECT_LT(narrow_left, wide_left - 100) << "the left column gave way";
}

TEST(FrontPage, At1280TheCardsStayLeftOfTheSocialRail) {
    Client c;
    ui::Viewport vp;
    vp.physical_size = {1280, 720};
    world(c).insert_resource(vp);
    for (int i = 0; i < 3; ++i) c.frame();
    // Both start at 0, and the assertion below rejects a card column that was never found: 0 would
    // otherwise pass as left of the rail. A missing rail leaves rail_left at 0 and fails the
    // comparison.
    float cards_right = 0, rail_left = 0;
    for (auto [node, computed] : world(c).query<const ui::Node, const ui::ComputedNode>())
        if (node.width == ui::Val::Px(430) && node.flex_shrink == 0) cards_right = computed.rect().max.x;
    for (auto [computed] : world(c).query<const ui::ComputedNode>().with<home::SocialRail>()) rail_left = computed.rect().min.x;
    ASSERT_GT(cards_right, 0);
    EXPECT_LE(cards_right, rail_left) << "the front page's cards slide under the rail";
}

TEST(HomeShell, At1280TheTopBarFitsInOneLineAndItsCardsScrollInsteadOfHidingUnderIt) {
    Client c;
    // Used twice on the same client, first narrow and then wide, so the spacing has to change in
    // both directions without the shell being built anew.
    auto at = [&](float width, float height) {
        ui::Viewport vp;
        vp.physical_size = {width, height};
        world(c).insert_resource(vp);
        for (int i = 0; i < 3; ++i) c.frame();
    };
    at(1280, 720);
    float right_edge = 0;
    engine::Entity bar = engine::Entity::null();
    for (auto [e, computed] : world(c).query<engine::Entity, const ui::ComputedNode>().with<home::TopBar>()) {
        bar = e;
        right_edge = computed.rect().max.x;
    }
    // Without a bar the right edge would still be 0 and the width check below would pass for
    // nothing.
    ASSERT_FALSE(bar.is_null());
    EXPECT_LE(right_edge, 1280.0f);
    // Every button of the bar lies inside it, and every tab reads on one line.
    for (auto [b, computed] : world(c).query<const MenuButton, const ui::ComputedNode>())
        if (std::holds_alternative<MenuButton::Quit>(b.value)) EXPECT_LE(computed.rect().max.x, right_edge);
    // The label's text is a child of the tab, hence the look at the parent. A height under 30 px
    // serves as the sign of a single line, since a wrapped label would be taller.
    for (auto [text, computed, parent] : world(c).query<const ui::text::Text, const ui::ComputedNode, const engine::Parent>())
        if (world(c).get<home::TabLabel>(parent.entity)) EXPECT_LT(computed.size.y, 30.0f) << text.text;
    EXPECT_EQ(home::bar_spacing(1280).tab_padding, 6.0f);
    // A default BarSpacing is the full one, so wide windows need no values of their own.
    EXPECT_EQ(home::bar_spacing(1600), home::BarSpacing{});
    // The front page's cards: a scroller that starts at its top.
    std::size_t scrollers = 0;
    for (auto [node, computed] : world(c).query<const ui::Node, const ui::ComputedNode>().with<controls::Scroller>()) {
        // Other scrollers of the client are passed over; the width of 430 px picks out the front
        // page's cards.
        if (node.width != ui::Val::Px(430)) continue;
        ++scrollers;
        // Content taller than its box is what gives the column something to scroll; if the cards
        // fitted, the scroller would prove nothing.
        EXPECT_GT(computed.content_size.y, computed.size.y) << "at 720 px the cards are taller than their column";
    }
    // Rules out that the loop found no card column and so checked nothing.
    EXPECT_EQ(scrollers, 1u);
    // A wide window gets the full spacing back.
    at(1600, 900);
    // These are the nodes themselves, so the check shows that the spacing was applied again after
    // the resize and not just computed.
    for (auto [tab] : world(c).query<const ui::Node>().with<home::TabLabel>())
        EXPECT_EQ(tab.padding.left, ui::Val::Px(18));
}

}  // namespace
