/*
 * Builds the results screen in one pass and afterwards only changes which sheet is visible. show
 * puts the Tab resource back to the first tab, bundles the resources into an Ink, gathers the icon
 * materials, then spawns banner, body and footer under one root. The sheets are filled at that
 * moment, hidden ones included, and both holders and tab buttons carry the Tab they stand for.
 * switch_tabs compares those tags with the Tab resource, so a change of that one resource moves
 * the sheet and the button looks together.
 */
#include "client/screens/results/results.h"

#include <array>

#include <fmt/format.h>

#include "client/screens/button.h"
#include "client/screens/controls/controls.h"
#include "client/screens/plugin.h"
#include "client/screens/results/sheets/sheets.h"
#include "client/screens/results/timeline/timeline.h"
#include "client/theme/parts/parts.h"
#include "logging/logging.h"

namespace client::screens::results {

namespace parts = theme::parts;
using theme::chisel::Carve;
using theme::chisel::Carved;

namespace {

// Shared by banner, body and footer, so that the three line up as one column.
constexpr float screen_width = 1340;

// Overrides the piece's own pickable setting, so captions and plates do not take the pointer from
// a button beneath them. The tab buttons are spawned without this helper because they have to
// react to it.
engine::Entity put(engine::Commands& commands, engine::Entity parent, parts::Piece piece) {
    piece.pickable = ui::Pickable::ignore;
    return piece.spawn(commands).set_parent(parent).id();
}

void sheet_holder(engine::Commands& commands, engine::Entity body, Tab tab, const Ink& ink, const sheets::Art& art) {
    ui::Node node;
    node.flex_direction = ui::FlexDirection::column;
    node.row_gap = ui::Val::Px(16);
    node.width = ui::Val::Percent(100);
    node.flex_grow = 1;
    // Lets the holder become smaller than its content; the automatic flex minimum would let a long
    // sheet stretch the body instead.
    node.min_height = ui::Val::Px(0);
    // Sheet 0 starts visible, in step with the Tab{0} set in show and the lit button in banner. A
    // holder with display none takes no room, so the visible one gets the whole body.
    node.display = tab.sheet == 0 ? ui::Display::flex : ui::Display::none;
    const engine::Entity holder = commands.spawn(node, TabSheet{tab}, ui::Pickable::ignore).set_parent(body).id();
    switch (tab.sheet) {
        case 0: sheets::overview(commands, holder, ink, art); break;
        case 1: sheets::army(commands, holder, ink, art); break;
        case 2: sheets::economy(commands, holder, ink, art); break;
        // Takes tab 3 and anything above it, so raising tab_count without adding a case here would
        // give a second timeline.
        default: timeline::sheet(commands, holder, ink); break;
    }
}

}  // namespace

std::string_view label(Tab tab) {
    static constexpr std::array<std::string_view, tab_count> labels{"Overview", "Army", "Economy", "Timeline"};
    // The bound is checked before indexing, so a Tab of 4 or more gives an empty label and no read
    // past the array.
    return tab.sheet < tab_count ? labels[tab.sheet] : "";
}

// Used both when the buttons are spawned and when the tab changes, which keeps the two from
// drifting apart. The shown tab repeats ButtonOn where the others have ButtonHover, so it does not
// light up further under the pointer.
Carved tab_looks(bool shown) {
    return shown ? Carved{Carve::ButtonOn, Carve::ButtonOn, Carve::ButtonDown}
                 : Carved{Carve::Button, Carve::ButtonHover, Carve::ButtonDown};
}

void banner(engine::Commands& commands, engine::Entity root, const Ink& ink, Outcome outcome) {
    ui::Node node;
    node.width = ui::Val::Px(screen_width);
    node.height = ui::Val::Px(112);
    // Keeps the full 112 px when the sheets want more height than there is.
    node.flex_shrink = 0;
    node.align_items = ui::AlignItems::centre;
    node.column_gap = ui::Val::Px(26);
    node.padding.left = ui::Val::Px(34);
    node.padding.right = ui::Val::Px(34);
    parts::Piece plate = parts::plate(ink.chisels, Carve::Banner, node);
    plate.shadow = parts::drop_shadow();
    const engine::Entity b = put(commands, root, std::move(plate));

    put(commands, b, parts::caps(title(outcome), title_size(outcome), colour(outcome), ink.fonts));
    ui::Node lines;
    lines.flex_direction = ui::FlexDirection::column;
    lines.row_gap = ui::Val::Px(2);
    const engine::Entity l = commands.spawn(lines, ui::Pickable::ignore).set_parent(b).id();
    put(commands, l, parts::prose(subtitle(outcome), 18, text_colour(), ink.fonts));
    put(commands, l, parts::prose(fmt::format("Battle length {}", ink.time(ink.battle_ticks())), 15, muted_colour(),
                                  ink.fonts));
    // Takes up the free width between the texts and the tabs, which pushes the tabs to the right
    // end. The four buttons with their three gaps need 4 * 140 + 3 * 26 = 638 px.
    ui::Node spacer;
    spacer.flex_grow = 1;
    commands.spawn(spacer, ui::Pickable::ignore).set_parent(b);

    for (std::uint8_t t = 0; t < tab_count; ++t) {
        ui::Node button;
        button.width = ui::Val::Px(140);
        button.height = ui::Val::Px(46);
        button.flex_shrink = 0;
        button.justify_content = ui::JustifyContent::centre;
        button.align_items = ui::AlignItems::centre;
        const Tab tab{t};
        // Two tags go on the button: MenuButton says what a press asks for, TabButton lets
        // switch_tabs find the button and restyle it.
        const engine::Entity e = parts::carved(ink.chisels, tab_looks(t == 0), button)
                                     .spawn(commands)
                                     .insert(MenuButton{MenuButton::Sheet{tab}})
                                     .insert(TabButton{tab})
                                     .set_parent(b)
                                     .id();
        put(commands, e, parts::caps(label(tab), 15, text_colour(), ink.fonts));
    }
}

void footer(engine::Commands& commands, engine::Entity root, const Ink& ink) {
    ui::Node row;
    row.width = ui::Val::Px(screen_width);
    row.flex_shrink = 0;
    row.justify_content = ui::JustifyContent::space_between;
    const engine::Entity f = commands.spawn(row).set_parent(root).id();
    controls::primary_button(commands, f, ink.chisels, ink.fonts,
                             {MenuButton{MenuButton::ToMenu{}}, "Return to menu", 280, 56});
    controls::plain_button(commands, f, ink.chisels, ink.fonts, {MenuButton{MenuButton::Quit{}}, "Quit game", 200});
}

void show(engine::Commands commands, engine::Res<net::MatchInfo> info, engine::Res<ledger::Ledger> ledger,
          engine::Res<config::Game> game, engine::OptRes<Fonts> fonts, engine::Res<theme::chisel::Chisels> chisels,
          engine::Res<theme::backdrop::Backdrops> backdrops, engine::ResMut<hud::icon::Icons> icons,
          engine::ResMut<engine::Assets<hud::icon::IconMaterial>> materials, engine::ResMut<Tab> tab) {
    // The holders and buttons below are spawned with tab 0 shown; a Tab still at 2 from an earlier
    // visit would disagree with them.
    tab.get() = Tab{0};
    // The tally goes to the log too, for whoever reads a run afterwards.
    const auto& decided = info->outcome;
    // Seats count from 0 and players from 1, so a win by seat 0 is logged as player 1.
    const std::string head = !decided.decided ? "undecided"
                             : decided.winner ? fmt::format("won by player {}", static_cast<unsigned>(*decided.winner) + 1)
                                              : "no winner";
    logging::info("client::screens::results", "match over: " + head + "\n" + ledger::tally(*ledger));
    // Ink keeps references, so the stand-by for absent Fonts has to be a named local that lives as
    // long as ink does.
    const Fonts none;
    const Ink ink{*chisels, fonts ? *fonts : none, *game, *info, *ledger};
    const Outcome outcome = outcome_of(*info, *ledger);
    // The only step here that needs the icon store and the materials for writing; the sheets then
    // read art as const.
    const sheets::Art art = sheets::Art::gather(ink, icons.get(), materials.get());

    Screen root = screen(states::AppState::Results, backdrops->menu);
    root.node.justify_content = ui::JustifyContent::start;
    root.node.row_gap = ui::Val::Px(16);
    root.node.padding = ui::UiRectVal{ui::Val::Px(24), ui::Val::Px(24), ui::Val::Px(22), ui::Val::Px(22)};
    const engine::Entity r = root.spawn(commands).id();

    banner(commands, r, ink, outcome);
    ui::Node body;
    body.width = ui::Val::Px(screen_width);
    body.flex_grow = 1;
    body.min_height = ui::Val::Px(0);
    body.flex_direction = ui::FlexDirection::column;
    body.padding = ui::UiRectVal{ui::Val::Px(28), ui::Val::Px(28), ui::Val::Px(28), ui::Val::Px(22)};
    parts::Piece panel = parts::plate(ink.chisels, Carve::Panel, body);
    panel.shadow = parts::drop_shadow();
    const engine::Entity b = put(commands, r, std::move(panel));
    for (std::uint8_t t = 0; t < tab_count; ++t) sheet_holder(commands, b, Tab{t}, ink, art);
    // Comes last because children are laid out in the order they are added, which puts the footer
    // under the body.
    footer(commands, r, ink);
}

void switch_tabs(engine::Res<Tab> tab, engine::Query<const TabButton, Carved> buttons,
                 engine::Query<const TabSheet, ui::Node> sheets) {
    if (!tab.is_changed()) return;
    for (auto [button, carved] : buttons) carved.set_if_changed(tab_looks(button.tab == *tab));
    for (auto [sheet, node] : sheets) {
        const ui::Display want = sheet.tab == *tab ? ui::Display::flex : ui::Display::none;
        // Reads first and writes only on a difference, so untouched holders are not marked as
        // changed. Going from tab 0 to tab 2 writes two nodes: holder 0 to none and holder 2 to
        // flex.
        if (node.read().display != want) node->display = want;
    }
}

}  // namespace client::screens::results
