// The left column of the almanac: the faction chips and the grouped rows
// of the shown shelf, rebuilt whenever the shelf, the filter or the search
// changes (or the list is new), and the rows' highlight of the shown
// entry.
#pragma once

#include <optional>
#include <string>

#include "client/screens/almanac/blocks/blocks.h"
#include "client/screens/almanac/button.h"
#include "engine/query.h"
#include "ui/node.h"

namespace client::screens::almanac::list {

inline constexpr std::string_view nothing_text = "Nothing matches. Backspace or Escape clears the search.";

// On each row: the entry it opens.
struct EntryRow {
    book::EntryId id;
    friend bool operator==(const EntryRow&, const EntryRow&) = default;
};

theme::chisel::Carved row_looks(bool shown);
theme::chisel::Carved chip_looks(bool on);

engine::Entity group_header(engine::Commands& commands, engine::Entity parent, blocks::Ink& ink, std::string_view text);
engine::Entity row(engine::Commands& commands, engine::Entity parent, blocks::Ink& ink, const book::Entry& entry,
                   bool shown);
// "All", then one chip per faction of the shelf in the order they first
// appear ("Wild" for the wild); none on the Factions shelf.
void chips(engine::Commands& commands, engine::Entity parent, blocks::Ink& ink, const book::Book& book, const Shown& shown);
engine::Entity nothing(engine::Commands& commands, engine::Entity parent, blocks::Ink& ink);

// What the list was last built for.
struct Key {
    book::Shelf shelf = book::Shelf::Heroes;
    std::optional<std::string> filter;
    std::string search;
    friend bool operator==(const Key&, const Key&) = default;
};

void rebuild(engine::Commands commands, engine::Res<book::Book> book, engine::Res<Shown> shown,
             engine::Res<Search> search, blocks::Ink ink, engine::Local<Key> built,
             engine::Query<engine::Entity, engine::With<FilterRow>> filter_rows,
             engine::Query<engine::Entity, engine::With<ListRoot>> lists,
             engine::Query<engine::Entity, engine::Added<ListRoot>, engine::With<ListRoot>> added,
             engine::Query<const engine::Children> kids);

void highlight(engine::Res<Shown> shown, engine::Query<const EntryRow, theme::chisel::Carved> rows);

}  // namespace client::screens::almanac::list
