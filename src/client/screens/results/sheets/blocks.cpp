// The building blocks the sheets share: tiles, framed columns, lines,
// headings, and the two lists of the army sheet.
#include "client/screens/results/sheets/sheets.h"

#include "client/theme/parts/parts.h"
#include "ui/node.h"

namespace client::screens::results::sheets {

namespace parts = theme::parts;
using theme::chisel::Carve;

namespace {

// Sheet pieces are for display only, so the pointer passes through them.
engine::Entity put(engine::Commands& commands, engine::Entity parent, parts::Piece piece) {
    piece.pickable = ui::Pickable::ignore;
    return piece.spawn(commands).set_parent(parent).id();
}

// A node of fixed size. Width and height alone are only preferred sizes in a flex layout; the zero
// shrink is what stops a crowded row from squeezing tiles and icons.
ui::Node sized(float w, float h) {
    ui::Node n;
    n.width = ui::Val::Px(w);
    n.height = ui::Val::Px(h);
    n.flex_shrink = 0;
    return n;
}

}  // namespace

void heading_row(engine::Commands& commands, engine::Entity parent, const Ink& ink, std::string_view title) {
    ui::Node row;
    row.width = ui::Val::Percent(100);
    row.align_items = ui::AlignItems::centre;
    row.column_gap = ui::Val::Px(10);
    row.margin.bottom = ui::Val::Px(6);
    const engine::Entity r = commands.spawn(row, ui::Pickable::ignore).set_parent(parent).id();
    parts::section(commands, r, title, ink.fonts);
}

// Serves for empty lists and also for the closing remark of the overview, so it must not assume
// that anything is missing.
void empty_note(engine::Commands& commands, engine::Entity parent, const Ink& ink, std::string_view text, float size) {
    put(commands, parent, parts::prose(text, size, muted_colour(), ink.fonts));
}

void tile(engine::Commands& commands, engine::Entity parent, const Ink& ink, const Art& art, const Tile& content) {
    ui::Node node = sized(196, 92);
    node.align_items = ui::AlignItems::centre;
    node.column_gap = ui::Val::Px(14);
    node.padding.left = ui::Val::Px(16);
    node.padding.right = ui::Val::Px(16);
    const engine::Entity t = put(commands, parent, parts::plate(ink.chisels, Carve::Well, node));
    // The icon node is spawned even when the name is unknown and the material is the default one,
    // so the text keeps the same indent in all tiles.
    commands.spawn(sized(34, 34), hud::icon::IconNode{Art::stat(art.stat_icons, content.icon)}, ui::Pickable::ignore)
        .set_parent(t);
    // The tile lays its children out side by side, so value and label need a column of their own
    // to stand one above the other.
    ui::Node text;
    text.flex_direction = ui::FlexDirection::column;
    const engine::Entity c = commands.spawn(text, ui::Pickable::ignore).set_parent(t).id();
    put(commands, c, parts::strong(content.value, 28, text_colour(), ink.fonts));
    put(commands, c, parts::prose(content.label, 14, muted_colour(), ink.fonts));
}

// Returns the frame with its heading already in place. Callers add their lines to the returned
// entity, and these follow below the heading.
engine::Entity column(engine::Commands& commands, engine::Entity parent, const Ink& ink, std::string_view title) {
    ui::Node node;
    node.flex_direction = ui::FlexDirection::column;
    node.row_gap = ui::Val::Px(6);
    node.padding = ui::UiRectVal::all(ui::Val::Px(18));
    node.flex_grow = 1;
    // A zero basis with equal growth shares the width evenly whatever the texts are, as long as
    // they fit: two columns with 1000 px between them get 500 each. With an automatic basis the
    // column with longer lines would be wider.
    node.flex_basis = ui::Val::Px(0);
    const engine::Entity c = put(commands, parent, parts::plate(ink.chisels, Carve::Sheet, node));
    heading_row(commands, c, ink, title);
    return c;
}

void line(engine::Commands& commands, engine::Entity parent, const Ink& ink, const Line& content) {
    ui::Node row;
    row.flex_shrink = 0;
    // With exactly two children this puts the label at the left edge and the value at the right; a
    // third child would land between them.
    row.justify_content = ui::JustifyContent::space_between;
    row.column_gap = ui::Val::Px(20);
    row.padding = ui::UiRectVal{ui::Val::Px(4), ui::Val::Px(4), ui::Val::Px(2), ui::Val::Px(2)};
    const engine::Entity r = commands.spawn(row, ui::Pickable::ignore).set_parent(parent).id();
    put(commands, r, parts::prose(content.label, 16, text_colour(), ink.fonts));
    put(commands, r, parts::strong(content.value, 16, accent_colour(), ink.fonts));
}

void spawned_list(engine::Commands& commands, engine::Entity parent, const Ink& ink, const Art& art) {
    const auto kinds = spawned_order(ink);
    // Returning the call's void result ends the function here, so the note stands alone in the
    // frame.
    if (kinds.empty()) return empty_note(commands, parent, ink, "No units were raised.", 16);
    for (const auto& [kind, count] : kinds) {
        ui::Node row;
        row.flex_shrink = 0;
        row.align_items = ui::AlignItems::centre;
        row.column_gap = ui::Val::Px(10);
        const engine::Entity r = commands.spawn(row, ui::Pickable::ignore).set_parent(parent).id();
        // The icons were gathered from the same ledger map as these kinds, so a match is expected;
        // if there is none, the row simply begins with the name. The pair's second half is the
        // material, its first the icon's name.
        if (const auto it = art.kind_icons.find(kind); it != art.kind_icons.end())
            commands.spawn(sized(24, 24), hud::icon::IconNode{it->second.second}, ui::Pickable::ignore).set_parent(r);
        put(commands, r, parts::prose(kind_name(ink, kind), 16, text_colour(), ink.fonts));
        ui::Node spacer;
        // Pushes the count to the right edge. The optional icon makes the number of children vary,
        // so spacing them evenly would not keep name and icon together.
        spacer.flex_grow = 1;
        commands.spawn(spacer, ui::Pickable::ignore).set_parent(r);
        put(commands, r, parts::strong(std::to_string(count), 16, accent_colour(), ink.fonts));
    }
}

// Needs no note for an empty list, because rival_lines always ends with the line for neutral foes.
void rivals(engine::Commands& commands, engine::Entity parent, const Ink& ink) {
    for (const Line& l : rival_lines(ink)) line(commands, parent, ink, l);
}

}  // namespace client::screens::results::sheets
