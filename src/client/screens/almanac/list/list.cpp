/*
 * Fills the almanac's left column from the book and the Shown and Search resources. rebuild
 * compares the shelf, faction filter and search text with the Key it last built for; if they
 * differ, or a ListRoot is new, it clears the filter rows and lists and spawns chips, group
 * headers and rows again. The shown entry is not part of that key: highlight changes the looks of
 * existing rows when Shown changes, so opening another entry does not respawn the list. Rows and
 * chips carry an AlmanacButton for the press, next to a marker component that holds the same
 * value.
 */
#include "client/screens/almanac/list/list.h"

#include <set>

#include "ui/picking.h"

namespace client::screens::almanac::list {

namespace {

namespace parts = theme::parts;
using theme::chisel::Carve;
using theme::chisel::Carved;
using ui::Val;

// Labels are ignored by picking, so the pointer reaches the row or chip they lie on.
void text(engine::Commands& commands, engine::Entity parent, parts::Piece piece) {
    piece.pickable = ui::Pickable::ignore;
    piece.spawn(commands).set_parent(parent);
}

void clear(engine::Commands& commands, engine::Entity parent, engine::Query<const engine::Children>& kids) {
    if (auto children = kids.get(parent)) {
        // Copied first, so the loop does not walk a child list that despawning may alter. A parent
        // without a Children component is left alone.
        const std::vector<engine::Entity> old = std::get<0>(*children).entities;
        for (engine::Entity child : old) commands.entity(child).despawn();
    }
}

}  // namespace

// The looks stand for rest, hover and press. The shown row has one carving for all three, so
// pointing at it changes nothing. New rows and highlight both take their looks from here, which
// keeps them in agreement.
Carved row_looks(bool shown) {
    return shown ? Carved{Carve::RowOn, Carve::RowOn, Carve::RowOn} : Carved{Carve::Row, Carve::RowHover, Carve::RowOn};
}

// Unlike the shown row, a lit chip still answers a press, though not a hover.
Carved chip_looks(bool on) {
    return on ? Carved{Carve::ButtonOn, Carve::ButtonOn, Carve::ButtonDown}
              : Carved{Carve::Button, Carve::ButtonHover, Carve::ButtonDown};
}

engine::Entity group_header(engine::Commands& commands, engine::Entity parent, blocks::Ink& ink, std::string_view t) {
    ui::Node n;
    n.margin = ui::UiRectVal{Val::Px(4), Val::Px(4), Val::Px(10), Val::Px(2)};
    n.column_gap = Val::Px(8);
    n.flex_shrink = 0;
    n.align_items = ui::AlignItems::centre;
    const engine::Entity h = commands.spawn(n).set_parent(parent).id();
    text(commands, h, parts::caps(t, 13, blocks::teal_colour(), *ink.fonts));
    return h;
}

// shown sets only the first look. Later changes come from highlight, which matches the row by its
// EntryRow.
engine::Entity row(engine::Commands& commands, engine::Entity parent, blocks::Ink& ink, const book::Entry& entry,
                   bool shown) {
    ui::Node n;
    n.min_height = Val::Px(52);
    n.padding = ui::UiRectVal{Val::Px(10), Val::Px(10), Val::Px(4), Val::Px(4)};
    n.column_gap = Val::Px(12);
    n.flex_shrink = 0;
    n.align_items = ui::AlignItems::centre;
    const engine::Entity r = parts::carved(*ink.chisels, row_looks(shown), n)
                                 .spawn(commands)
                                 .insert(AlmanacButton{AlmanacButton::Open{entry.id}})
                                 .insert(EntryRow{entry.id})
                                 .set_parent(parent)
                                 .id();
    ui::Node icon;
    icon.width = Val::Px(30);
    icon.height = Val::Px(30);
    icon.flex_shrink = 0;
    commands.spawn(icon, hud::icon::IconNode{ink.icon(entry.icon, entry.id.kind)}, ui::Pickable::ignore).set_parent(r);
    ui::Node column;
    column.flex_direction = ui::FlexDirection::column;
    const engine::Entity c = commands.spawn(column, ui::Pickable::ignore).set_parent(r).id();
    text(commands, c, parts::strong(entry.title, 16, blocks::ink_colour(), *ink.fonts));
    text(commands, c, parts::prose(entry.subtitle, 13.5f, blocks::muted_colour(), *ink.fonts));
    return r;
}

void chips(engine::Commands& commands, engine::Entity parent, blocks::Ink& ink, const book::Book& book,
           const Shown& shown) {
    if (shown.shelf == book::Shelf::Factions) return;
    // The empty optional stands for "All" and so leads the chips.
    std::vector<std::optional<std::string>> filters{std::nullopt};
    std::set<std::string> seen;
    // Asks for the shelf without filter or search, or the other chips would vanish once one was
    // chosen. The second member of insert's result is true only the first time: entries of orcs,
    // no faction, elves, orcs give All, orcs, elves.
    for (const book::Entry* e : book.shelf(shown.shelf, std::nullopt, ""))
        if (e->faction && seen.insert(*e->faction).second) filters.push_back(*e->faction);
    const data::model::GameData* data = ink.data();
    for (const auto& filter : filters) {
        ui::Node n;
        n.height = Val::Px(32);
        n.padding = ui::UiRectVal::axes(Val::Px(12), Val::Px(0));
        n.align_items = ui::AlignItems::centre;
        // Two empty optionals compare equal, so "All" is lit when no faction is chosen.
        const bool on = filter == shown.faction;
        const engine::Entity c = parts::carved(*ink.chisels, chip_looks(on), n)
                                     .spawn(commands)
                                     .insert(AlmanacButton{AlmanacButton::Faction{filter}})
                                     .insert(FactionChip{filter})
                                     .set_parent(parent)
                                     .id();
        // The empty filter has to be ruled out before *filter is read. Without game data the raw
        // key serves as the label.
        const std::string label = !filter                ? std::string("All")
                                  : *filter == "wild"    ? std::string("Wild")
                                  : data                 ? book::faction_name(*data, *filter)
                                                         : *filter;
        text(commands, c, parts::caps(label, 12.5f, blocks::ink_colour(), *ink.fonts));
    }
}

engine::Entity nothing(engine::Commands& commands, engine::Entity parent, blocks::Ink& ink) {
    parts::Piece p = parts::prose(nothing_text, 15, blocks::muted_colour(), *ink.fonts);
    p.node.margin = ui::UiRectVal::all(Val::Px(10));
    p.pickable = ui::Pickable::ignore;
    return p.spawn(commands).set_parent(parent).id();
}

void rebuild(engine::Commands commands, engine::Res<book::Book> book, engine::Res<Shown> shown,
             engine::Res<Search> search, blocks::Ink ink, engine::Local<Key> built,
             engine::Query<engine::Entity, engine::With<FilterRow>> filter_rows,
             engine::Query<engine::Entity, engine::With<ListRoot>> lists,
             engine::Query<engine::Entity, engine::Added<ListRoot>, engine::With<ListRoot>> added,
             engine::Query<const engine::Children> kids) {
    Key key{shown->shelf, shown->faction, search->text};
    // A default Key means Heroes with no filter and no search, so by the key alone a first list on
    // that view would stay empty. The Added query covers this, and also a page opened again on an
    // unchanged key.
    if (added.empty() && key == *built) return;
    *built = key;
    const std::vector<const book::Entry*> rows = book->shelf(key.shelf, key.filter, key.search);
    for (auto [filter_row] : filter_rows) {
        clear(commands, filter_row, kids);
        chips(commands, filter_row, ink, *book, *shown);
    }
    const bool headers = key.shelf != book::Shelf::Factions;
    for (auto [list] : lists) {
        clear(commands, list, kids);
        if (rows.empty()) {
            nothing(commands, list, ink);
            continue;
        }
        // Points at the previous row's group and is null before the first row. Only neighbours are
        // compared, so entries of a group must stand together: A, A, B gives two headers, but A,
        // B, A gives three.
        const std::string* group = nullptr;
        for (const book::Entry* e : rows) {
            if (headers && (!group || *group != e->group)) group_header(commands, list, ink, e->group);
            group = &e->group;
            row(commands, list, ink, *e, shown->entry && *shown->entry == e->id);
        }
    }
}

void highlight(engine::Res<Shown> shown, engine::Query<const EntryRow, theme::chisel::Carved> rows) {
    if (!shown.is_changed()) return;
    // The same test as in rebuild. With no entry shown, every row goes back to the plain look.
    for (auto [r, carved] : rows) carved.set_if_changed(row_looks(shown->entry && *shown->entry == r.id));
}

}  // namespace client::screens::almanac::list
