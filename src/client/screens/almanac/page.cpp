/*
 * Spawns the fixed frame of the almanac: a header with title, shelf tabs and search box, above two
 * plates side by side. It puts no entries in: the nodes marked FilterRow, ListRoot, EntryRoot and
 * SearchText start out empty, and list::rebuild fills the first two. shelf_icons makes the icon
 * handles beforehand, since that takes the material store, and the other functions only pass them
 * on. page is the outermost call and runs header before columns, which sets their order from top
 * to bottom.
 */
#include "client/screens/almanac/page.h"

#include "client/screens/almanac/blocks/blocks.h"
#include "client/screens/almanac/button.h"
#include "client/screens/almanac/list/list.h"
#include "client/screens/controls/controls.h"
#include "client/theme/parts/parts.h"
#include "ui/picking.h"

namespace client::screens::almanac {

namespace {

namespace parts = theme::parts;
using theme::chisel::Carve;
using ui::Val;

engine::Entity icon_node(engine::Commands& commands, engine::Entity parent,
                         engine::Handle<hud::icon::IconMaterial> icon, float size) {
    ui::Node n;
    n.width = Val::Px(size);
    n.height = Val::Px(size);
    n.flex_shrink = 0;
    return commands.spawn(n, hud::icon::IconNode{std::move(icon)}, ui::Pickable::ignore).set_parent(parent).id();
}

void text(engine::Commands& commands, engine::Entity parent, parts::Piece piece) {
    piece.pickable = ui::Pickable::ignore;
    piece.spawn(commands).set_parent(parent);
}

// Overrides any direction the caller put in node, so both plates stack their children downwards.
parts::Piece column_plate(const theme::chisel::Chisels& chisels, ui::Node node) {
    node.flex_direction = ui::FlexDirection::column;
    parts::Piece p = parts::plate(chisels, Carve::Panel, std::move(node));
    p.shadow = parts::drop_shadow();
    return p;
}

}  // namespace

// Keeps the order of book::shelves, which header then follows for its tabs. Each handle is paired
// with its shelf, so a tab needs no lookup.
ShelfIcons shelf_icons(hud::icon::Icons& icons, engine::Assets<hud::icon::IconMaterial>& materials) {
    ShelfIcons out;
    for (const book::Shelf s : book::shelves) out.shelves.emplace_back(s, icons.material(book::icon(s), blocks::gold_paint(), materials));
    hud::icon::Paint search{ui::Color::srgb(0.94f, 0.90f, 0.82f), ui::Color::srgb(0.70f, 0.62f, 0.48f), std::nullopt,
                            0.0f};
    out.search = icons.material("search", search, materials);
    return out;
}

// A tab starts unlit whichever shelf is shown. ShelfTab records which shelf it stands for, apart
// from the AlmanacButton that says what a press asks for.
engine::Entity shelf_tab(engine::Commands& commands, engine::Entity parent, const theme::chisel::Chisels& chisels,
                         const Fonts& fonts, book::Shelf shelf, engine::Handle<hud::icon::IconMaterial> icon) {
    ui::Node n;
    n.height = Val::Px(46);
    n.padding = ui::UiRectVal::axes(Val::Px(18), Val::Px(0));
    n.column_gap = Val::Px(10);
    n.justify_content = ui::JustifyContent::centre;
    n.align_items = ui::AlignItems::centre;
    const engine::Entity t = parts::carved(chisels, list::chip_looks(false), n)
                                 .spawn(commands)
                                 .insert(AlmanacButton{AlmanacButton::Shelf{shelf}})
                                 .insert(ShelfTab{shelf})
                                 .set_parent(parent)
                                 .id();
    // The handle was taken by value, so it can be moved on from here; the caller's ShelfIcons
    // keeps its own and can serve another page.
    icon_node(commands, t, std::move(icon), 24);
    text(commands, t, parts::caps(book::label(shelf), 16, blocks::ink_colour(), fonts));
    return t;
}

engine::Entity search_box(engine::Commands& commands, engine::Entity parent, const theme::chisel::Chisels& chisels,
                          const Fonts& fonts, engine::Handle<hud::icon::IconMaterial> icon) {
    ui::Node n;
    n.width = Val::Px(340);
    n.height = Val::Px(46);
    n.padding = ui::UiRectVal::axes(Val::Px(14), Val::Px(0));
    n.column_gap = Val::Px(10);
    n.flex_shrink = 0;
    n.align_items = ui::AlignItems::centre;
    const engine::Entity box = parts::plate(chisels, Carve::Well, n).spawn(commands).set_parent(parent).id();
    icon_node(commands, box, std::move(icon), 20);
    // Spawned directly rather than through text, because that helper returns no entity on which to
    // put the SearchText marker.
    parts::Piece t = parts::prose("", 17, blocks::muted_colour(), fonts);
    t.pickable = ui::Pickable::ignore;
    t.spawn(commands).insert(SearchText{}).set_parent(box);
    return box;
}

engine::Entity header(engine::Commands& commands, engine::Entity parent, const theme::chisel::Chisels& chisels,
                      const Fonts& fonts, const ShelfIcons& icons) {
    ui::Node n;
    n.width = Val::Percent(100);
    n.column_gap = Val::Px(10);
    n.flex_shrink = 0;
    n.align_items = ui::AlignItems::centre;
    const engine::Entity h = commands.spawn(n).set_parent(parent).id();
    parts::Piece title = parts::caps("Almanac", 30, blocks::gold_colour(), fonts);
    // Adds to the row's 10 px column gap, which makes 28 px between the title and the first tab.
    title.node.margin.right = Val::Px(18);
    text(commands, h, std::move(title));
    std::size_t tabs = 0;
    for (const auto& [shelf, icon] : icons.shelves)
        if (tabs++ < 4) shelf_tab(commands, h, chisels, fonts, shelf, icon);
    ui::Node spacer;
    // The empty spacer grows into the free width and so pushes the search box to the far end of
    // the header.
    spacer.flex_grow = 1;
    commands.spawn(spacer).set_parent(h);
    search_box(commands, h, chisels, fonts, icons.search);
    return h;
}

engine::Entity columns(engine::Commands& commands, engine::Entity parent, const theme::chisel::Chisels& chisels) {
    ui::Node n;
    n.width = Val::Percent(100);
    // By default a flex item does not shrink below its content. Without the zero minimum a long
    // list or entry could push this row past the bottom of the page instead of scrolling inside
    // it.
    n.min_height = Val::Px(0);
    n.column_gap = Val::Px(18);
    n.flex_grow = 1;
    const engine::Entity row = commands.spawn(n).set_parent(parent).id();

    ui::Node left;
    left.width = Val::Px(380);
    left.padding = ui::UiRectVal{Val::Px(12), Val::Px(12), Val::Px(18), Val::Px(12)};
    left.row_gap = Val::Px(10);
    // The left plate holds its 380 px at any window width and the right plate grows into the rest:
    // of 1280 px, 1280 - 380 - 18 = 882 px.
    left.flex_shrink = 0;
    const engine::Entity l = column_plate(chisels, left).spawn(commands).set_parent(row).id();
    ui::Node filters;
    filters.row_gap = Val::Px(6);
    filters.column_gap = Val::Px(6);
    filters.flex_shrink = 0;
    // Chips that do not fit start a new line. As this node does not shrink, the list below gives
    // up the height they take.
    filters.flex_wrap = ui::FlexWrap::wrap;
    commands.spawn(filters, FilterRow{}).set_parent(l);
    ui::Node list;
    // The list grows into the height left under the chips. It needs the zero minimum as well,
    // since it is the node that has to stay smaller than its rows in order to scroll.
    list.min_height = Val::Px(0);
    list.padding.right = Val::Px(4);
    list.row_gap = Val::Px(4);
    list.flex_grow = 1;
    list.overflow = ui::Overflow::scroll_y();
    list.flex_direction = ui::FlexDirection::column;
    // A newly added ListRoot makes list::rebuild run even when shelf, filter and search are
    // unchanged. rebuild replaces only the children, so this node and its ScrollPosition outlast
    // each refill.
    commands.spawn(list, ListRoot{}, ui::ScrollPosition{}, controls::Scroller{}).set_parent(l);

    ui::Node right;
    right.padding = ui::UiRectVal{Val::Px(10), Val::Px(10), Val::Px(20), Val::Px(10)};
    right.flex_grow = 1;
    const engine::Entity r = column_plate(chisels, right).spawn(commands).set_parent(row).id();
    ui::Node entry;
    entry.min_height = Val::Px(0);
    entry.padding = ui::UiRectVal{Val::Px(26), Val::Px(26), Val::Px(8), Val::Px(8)};
    entry.row_gap = Val::Px(16);
    entry.flex_grow = 1;
    entry.overflow = ui::Overflow::scroll_y();
    entry.flex_direction = ui::FlexDirection::column;
    // Has a ScrollPosition of its own, so the entry and the list scroll independently.
    commands.spawn(entry, EntryRoot{}, ui::ScrollPosition{}, controls::Scroller{}).set_parent(r);
    return row;
}

// The full height needs a parent whose own height is definite. The header does not shrink and the
// columns grow: in 900 px, a 46 px header and the 16 px gap leave 838 px for the columns.
void page(engine::Commands& commands, engine::Entity parent, const theme::chisel::Chisels& chisels, const Fonts& fonts,
          const ShelfIcons& icons) {
    ui::Node n;
    n.width = Val::Percent(100);
    n.height = Val::Percent(100);
    n.flex_direction = ui::FlexDirection::column;
    n.row_gap = Val::Px(16);
    const engine::Entity root = commands.spawn(n).set_parent(parent).id();
    header(commands, root, chisels, fonts, icons);
    columns(commands, root, chisels);
}

}  // namespace client::screens::almanac
