// The army and economy sheets: six tiles over two framed columns each.
#include "client/screens/results/sheets/sheets.h"

#include "ui/node.h"

namespace client::screens::results::sheets {

namespace {

void tiles(engine::Commands& commands, engine::Entity holder, const Ink& ink, const Art& art,
           const std::vector<Tile>& content) {
    ui::Node row;
    // Tiles keep their 196 px, so six of them with five gaps need 6 * 196 + 5 * 14 = 1246 px. In a
    // narrower holder the last ones move to a second row.
    row.flex_wrap = ui::FlexWrap::wrap;
    row.flex_shrink = 0;
    row.column_gap = ui::Val::Px(14);
    row.row_gap = ui::Val::Px(14);
    const engine::Entity r = commands.spawn(row, ui::Pickable::ignore).set_parent(holder).id();
    for (const Tile& t : content) tile(commands, r, ink, art, t);
}

// Holds the framed columns side by side in the height the tiles leave over. Both sheets call it
// after tiles, since the order of spawning is the order from top to bottom.
engine::Entity columns_row(engine::Commands& commands, engine::Entity holder) {
    ui::Node row;
    row.column_gap = ui::Val::Px(16);
    row.flex_grow = 1;
    row.min_height = ui::Val::Px(0);
    return commands.spawn(row, ui::Pickable::ignore).set_parent(holder).id();
}

}  // namespace

void army(engine::Commands& commands, engine::Entity holder, const Ink& ink, const Art& art) {
    tiles(commands, holder, ink, art, army_tiles(ink));
    const engine::Entity row = columns_row(commands, holder);
    // The first column spawned stands on the left, so swapping these two statements would swap the
    // frames.
    spawned_list(commands, column(commands, row, ink, "Raised by kind"), ink, art);
    rivals(commands, column(commands, row, ink, "Against each rival"), ink);
}

void economy(engine::Commands& commands, engine::Entity holder, const Ink& ink, const Art& art) {
    tiles(commands, holder, ink, art, economy_tiles(ink));
    const engine::Entity row = columns_row(commands, holder);
    const engine::Entity bought = column(commands, row, ink, "Upgrades bought");
    const auto upgrades = upgrade_lines(ink);
    // No else is needed, as the loop below does nothing for an empty list. The income column has
    // no such note because income_lines always returns its four lines.
    if (upgrades.empty()) empty_note(commands, bought, ink, "No upgrades were bought.", 16);
    for (const Line& l : upgrades) line(commands, bought, ink, l);
    const engine::Entity income = column(commands, row, ink, "Income");
    for (const Line& l : income_lines(ink)) line(commands, income, ink, l);
}

}  // namespace client::screens::results::sheets
