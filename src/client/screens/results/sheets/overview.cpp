// The overview sheet: one row per seat with its hero, end, level, cards,
// bosses and survival, and the note on what the other sheets count.
#include <array>

#include <fmt/format.h>

#include "client/hud/widgets/widgets.h"
#include "client/screens/results/sheets/sheets.h"
#include "client/theme/parts/parts.h"
#include "client/view/names.h"

namespace client::screens::results::sheets {

namespace parts = theme::parts;
using theme::chisel::Carve;

namespace {

// One table column, used for the header and the seat rows alike.
struct Column {
    std::string_view label;
    float width;
};
// The position in this array is the index passed to cell, so a reordering here has to be followed
// in seat_row. The widths add up to 1230 px, which a row must have room for because cells do not
// shrink.
constexpr std::array<Column, 7> columns{{{"Player", 290},
                                         {"Hero", 190},
                                         {"Result", 190},
                                         {"Level", 110},
                                         {"Cards chosen", 230},
                                         {"Bosses", 100},
                                         {"Survived", 120}}};

engine::Entity put(engine::Commands& commands, engine::Entity parent, parts::Piece piece) {
    piece.pickable = ui::Pickable::ignore;
    return piece.spawn(commands).set_parent(parent).id();
}

// Spawns an empty cell as wide as its column. The index is not checked and must be below
// columns.size().
engine::Entity cell(engine::Commands& commands, engine::Entity row, std::size_t column) {
    ui::Node node;
    node.width = ui::Val::Px(columns[column].width);
    // A cell that gave way to long content in one row would no longer line up with the header and
    // the other rows.
    node.flex_shrink = 0;
    node.align_items = ui::AlignItems::centre;
    node.column_gap = ui::Val::Px(8);
    return commands.spawn(node, ui::Pickable::ignore).set_parent(row).id();
}

ui::Node square(float side) {
    ui::Node n;
    n.width = ui::Val::Px(side);
    n.height = ui::Val::Px(side);
    n.flex_shrink = 0;
    return n;
}

// Fills one row from left to right. Cells are laid out in the order they are spawned, so the calls
// below have to run from column 0 to column 6.
void seat_row(engine::Commands& commands, engine::Entity parent, const Ink& ink, const Art& art,
              const protocol::game::SeatInfo& entry) {
    const std::uint8_t s = entry.seat;
    const bool local = s == ink.info.seat;
    ui::Node node;
    node.height = ui::Val::Px(62);
    node.flex_shrink = 0;
    node.padding.left = ui::Val::Px(14);
    node.padding.right = ui::Val::Px(14);
    node.align_items = ui::AlignItems::centre;
    const engine::Entity row = put(commands, parent, parts::plate(ink.chisels, local ? Carve::RowOn : Carve::Row, node));

    // Player: the seat's stripe, the name, and a bot's tag.
    const engine::Entity player = cell(commands, row, 0);
    ui::ShadowStyle glow;
    glow.color = seat_colour(s, ink.info.seat).with_alpha(0.7f);
    glow.blur = ui::Val::Px(8);
    // Starts as a 5 px square and is then stretched to 36 px, which leaves a thin upright bar with
    // the no-shrink setting kept.
    ui::Node stripe = square(5);
    stripe.height = ui::Val::Px(36);
    commands.spawn(stripe, ui::BackgroundColor{seat_colour(s, ink.info.seat)}, ui::BoxShadow{{glow}}, ui::Pickable::ignore)
        .set_parent(player);
    const std::string name = view::shown_name(entry.name);
    put(commands, player, parts::strong(local ? fmt::format("{} (you)", name) : name, 18, text_colour(), ink.fonts));
    if (entry.bot) put(commands, player, parts::caps("Bot", 11, muted_colour(), ink.fonts));

    const engine::Entity hero = cell(commands, row, 1);
    // A seat has no badge when it has no hero or the data does not know the hero; the name then
    // starts at the cell's left edge.
    if (const auto it = art.badges.find(s); it != art.badges.end())
        commands.spawn(square(30), hud::icon::IconNode{it->second.second}, ui::Pickable::ignore).set_parent(hero);
    put(commands, hero, parts::prose(ink.hero_name(entry.hero), 16, teal_colour(), ink.fonts));

    const ResultCell result = result_cell(ink, s);
    put(commands, cell(commands, row, 2), parts::strong(result.text, 16, result.colour, ink.fonts));
    put(commands, cell(commands, row, 3),
        parts::strong(hud::widgets::roman(shown_level(ink, s)), 18, accent_colour(), ink.fonts));

    // The cell is spawned even for a seat without cards, as the columns after it would otherwise
    // slide left. Six icons fit its 230 px (6 * 30 + 5 * 8 = 220); a seventh would need 258.
    const engine::Entity cards = cell(commands, row, 4);
    if (const auto it = art.card_icons.find(s); it != art.card_icons.end())
        for (const Material& m : it->second)
            commands.spawn(square(30), hud::icon::IconNode{m}, ui::Pickable::ignore).set_parent(cards);

    // A seat that is not in the map has felled no boss and shows 0.
    const auto bosses = ink.ledger.bosses.find(s);
    put(commands, cell(commands, row, 5),
        parts::strong(std::to_string(bosses == ink.ledger.bosses.end() ? 0u : bosses->second), 17, text_colour(),
                      ink.fonts));
    // The ledger gives the seat's survival as a number of ticks, which is why it goes to time
    // directly and not through since_start as the moment in result_cell does.
    put(commands, cell(commands, row, 6), parts::strong(ink.time(ink.ledger.survived_ticks(s)), 17, text_colour(), ink.fonts));
}

}  // namespace

// Stacks heading, column labels, seat rows and closing note in the holder, which is a flex column,
// so the order of the calls is the order on screen.
void overview(engine::Commands& commands, engine::Entity holder, const Ink& ink, const Art& art) {
    heading_row(commands, holder, ink, "Players");

    ui::Node header;
    header.flex_shrink = 0;
    header.padding.left = ui::Val::Px(16);
    header.padding.right = ui::Val::Px(16);
    const engine::Entity h = commands.spawn(header, ui::Pickable::ignore).set_parent(holder).id();
    // Going through cell for the labels too ties them to the same widths as the rows.
    for (std::size_t c = 0; c < columns.size(); ++c)
        put(commands, cell(commands, h, c), parts::caps(columns[c].label, 13, muted_colour(), ink.fonts));

    // An empty line-up would leave bare column labels, so a note takes the place of the rows.
    if (ink.info.lineup.empty()) {
        empty_note(commands, holder, ink, "No players were seen in this match.", 16);
    } else {
        // rows returns a temporary that lives until the loop ends, so the references handed to
        // seat_row stay valid.
        for (const auto& entry : rows(ink)) seat_row(commands, holder, ink, art, entry);
    }

    ui::Node spacer;
    // Absorbs the height left under the rows and so holds the note at the bottom of the sheet,
    // however many seats there are.
    spacer.flex_grow = 1;
    commands.spawn(spacer, ui::Pickable::ignore).set_parent(holder);
    empty_note(commands, holder, ink,
               "Rivals' armies and gold stay hidden by the fog of war, so the Army and Economy pages count yours.", 15);
}

}  // namespace client::screens::results::sheets
