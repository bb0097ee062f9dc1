/*
 * Builds the menu's front page as two columns: the welcome block with its buttons and message on
 * the left, the news and link cards on the right. page lays out the columns and calls welcome,
 * news and links to fill them. The cards take their texts from two constant arrays, which the
 * accessors also expose. Nothing here reacts to input: the buttons only carry a MenuButton naming
 * the action, and the message text carries a Message marker by which it can be found later.
 */
#include "client/screens/front/front.h"

#include "client/screens/button.h"
#include "client/screens/controls/controls.h"
#include "client/theme/parts/parts.h"

namespace client::screens::front {

namespace parts = theme::parts;
using theme::chisel::Carve;
using theme::chisel::Carved;

namespace {

// What this build really holds: the items name only what ships.
const std::array<std::string_view, 4> items{
    "A new client: chiselled frames, a painted backdrop and a menu that every match starts from.",
    "Practice on this computer against three bots, or search an online free for all when a lobby server runs.",
    "The Almanac, How to play and the report at the end of a match have their places here; their pages follow.",
    "Every island holds five units; level IV adds a dragon for each faction.",
};

// One tile is built per row, in this order: title, description and the page its button shows. The
// array's size is part of the accessor's type, so adding a row means changing both, here and in
// the header.
const std::array<Link, 4> rows{{
    {"Play a match", "Free for all online, or practice against three bots.", home::Page::Modes},
    {"How to play", "The basics in ten pictures and a few lines each.", home::Page::Guide},
    {"Almanac", "Heroes, units and abilities, straight from the game data.", home::Page::Almanac},
    {"Credits", "The tools and libraries behind Varnholt, and its placeholder art.", home::Page::Credits},
}};

// Spawns a piece that the pointer ignores. Texts inside a tile must go through this, or they could
// take the hover and press meant for the button beneath them.
engine::Entity put(engine::Commands& commands, engine::Entity parent, parts::Piece p) {
    p.pickable = ui::Pickable::ignore;
    return p.spawn(commands).set_parent(parent).id();
}

// The layout shared by both cards, so that their padding and row spacing stay equal.
ui::Node card_column() {
    ui::Node n;
    n.flex_direction = ui::FlexDirection::column;
    n.padding = ui::UiRectVal::axes(ui::Val::Px(22), ui::Val::Px(18));
    n.row_gap = ui::Val::Px(10);
    return n;
}

}  // namespace

// Both accessors return references to constants that live as long as the program, the same arrays
// the cards are built from.
const std::array<std::string_view, 4>& news_items() { return items; }
const std::array<Link, 4>& link_rows() { return rows; }

void welcome(engine::Commands& commands, engine::Entity parent, const theme::chisel::Chisels& chisels,
             const Fonts& fonts, std::string_view message) {
    ui::Node block;
    block.flex_direction = ui::FlexDirection::column;
    block.max_width = ui::Val::Px(760);
    block.padding = ui::UiRectVal{ui::Val::Px(36), ui::Val::Px(80), ui::Val::Px(30), ui::Val::Px(34)};
    block.row_gap = ui::Val::Px(14);
    const engine::Entity b = commands.spawn(block).set_parent(parent).id();

    put(commands, b, parts::caps("A four player free for all", 15, parts::teal(), fonts));
    put(commands, b, parts::caps("Welcome, commander", 46, parts::pale_gold(), fonts));
    parts::rule(commands, b, 420.0f);
    // The limit sits on a wrapper of its own, so only the paragraph wraps at 600 px while the
    // headings can use the wider block.
    ui::Node limit;
    limit.max_width = ui::Val::Px(600);
    const engine::Entity l = commands.spawn(limit, ui::Pickable::ignore).set_parent(b).id();
    put(commands, l,
        parts::prose("Lead a hero and an army of myth against three rivals. Hold the glowing centre to grow, raise new "
                     "units from the floating carousel and topple every other wonder while yours still stands.",
                     19, parts::cream(), fonts));

    ui::Node actions;
    actions.align_items = ui::AlignItems::centre;
    actions.margin.top = ui::Val::Px(10);
    actions.column_gap = ui::Val::Px(14);
    const engine::Entity a = commands.spawn(actions).set_parent(b).id();
    // The height of 54 also sets the label's size, 0.4 x 54 = 21.6 px. The plain button beside it
    // passes no height, since plain_button fixes its own at 40.
    controls::primary_button(commands, a, chisels, fonts, {MenuButton{MenuButton::Play{}}, "Play now", 210, 54});
    controls::plain_button(commands, a, chisels, fonts,
                           {MenuButton{MenuButton::Show{home::Page::Guide}}, "How to play", 180});

    // The lobby's text, plain and always present so that it can be filled.
    parts::prose(message, 16, parts::orange(), fonts).spawn(commands).insert(Message{}).set_parent(b);
}

void news(engine::Commands& commands, engine::Entity parent, const theme::chisel::Chisels& chisels,
          const Fonts& fonts) {
    const engine::Entity card = parts::sheet(chisels, card_column()).spawn(commands).set_parent(parent).id();
    parts::section(commands, card, "New in this build", fonts);
    for (std::string_view item : items) {
        // The dash and the text are separate children of a row, so the wrapped lines of an item
        // line up under its text and not under the dash. Aligning at the start keeps the dash
        // beside the first line.
        ui::Node row;
        row.align_items = ui::AlignItems::start;
        row.column_gap = ui::Val::Px(10);
        const engine::Entity r = commands.spawn(row, ui::Pickable::ignore).set_parent(card).id();
        put(commands, r, parts::prose("-", 16, parts::gold(), fonts));
        put(commands, r, parts::prose(item, 16, parts::cream(), fonts));
    }
}

void links(engine::Commands& commands, engine::Entity parent, const theme::chisel::Chisels& chisels,
           const Fonts& fonts) {
    const engine::Entity card = parts::sheet(chisels, card_column()).spawn(commands).set_parent(parent).id();
    parts::section(commands, card, "Where to start", fonts);
    for (const Link& link : rows) {
        ui::Node node;
        node.flex_direction = ui::FlexDirection::column;
        // A minimum rather than a fixed height, so a tile can grow when its description wraps.
        node.min_height = ui::Val::Px(58);
        node.justify_content = ui::JustifyContent::centre;
        node.padding = ui::UiRectVal::axes(ui::Val::Px(18), ui::Val::Px(8));
        node.row_gap = ui::Val::Px(2);
        // The whole tile is the button: the action goes on the plate, and the title and
        // description become its children.
        const engine::Entity button = parts::carved(chisels, Carved{Carve::Tile, Carve::TileHover, Carve::TileOn}, node)
                                          .spawn(commands)
                                          .insert(MenuButton{MenuButton::Show{link.page}})
                                          .set_parent(card)
                                          .id();
        put(commands, button, parts::caps(link.title, 17, parts::pale_gold(), fonts));
        put(commands, button, parts::prose(link.description, 15, parts::grey(), fonts));
    }
}

void page(engine::Commands& commands, engine::Entity parent, const theme::chisel::Chisels& chisels,
          const Fonts& fonts, std::string_view message) {
    ui::Node root;
    root.width = ui::Val::Percent(100);
    root.height = ui::Val::Percent(100);
    root.column_gap = ui::Val::Px(24);
    const engine::Entity r = commands.spawn(root).set_parent(parent).id();

    ui::Node left;
    left.flex_direction = ui::FlexDirection::column;
    // This column takes the width left over by the cards. In a page 1600 px wide that is 1600 -
    // 430 - 24 = 1146 px.
    left.flex_grow = 1;
    // Beside the social rail on a narrow window the column gives way below
    // its widest line (its texts wrap) rather than push the cards under
    // the rail.
    left.min_width = ui::Val::Px(0);
    // Justified to the end, the welcome block sits at the bottom of the column, 12 px above its
    // edge.
    left.justify_content = ui::JustifyContent::end;
    left.padding.bottom = ui::Val::Px(12);
    const engine::Entity l = commands.spawn(left).set_parent(r).id();
    welcome(commands, l, chisels, fonts, message);

    ui::Node right;
    right.flex_direction = ui::FlexDirection::column;
    right.width = ui::Val::Px(430);
    // The cards keep their 430 px at every window width; narrowing is left to the other column.
    right.flex_shrink = 0;
    right.row_gap = ui::Val::Px(16);
    // On a low window the cards do not fit: they scroll with the wheel, and
    // a growing spacer above them rather than end justification keeps the
    // cards at the bottom when they fit and their tops in reach when not.
    right.min_height = ui::Val::Px(0);
    right.overflow = ui::Overflow{ui::OverflowAxis::clip, ui::OverflowAxis::scroll};
    const engine::Entity rc =
        commands.spawn(right, controls::Scroller{}, ui::ScrollPosition{}).set_parent(r).id();
    ui::Node spacer;
    // The spacer has no size of its own and takes only spare height. With 900 px, cards of 300 and
    // 350 and two gaps of 16, it gets 218; when the cards need more than the column has, it gets
    // 0. It has to be spawned before the cards, as children are laid out in order.
    spacer.flex_grow = 1;
    spacer.flex_shrink = 0;
    commands.spawn(spacer, ui::Pickable::ignore).set_parent(rc);
    news(commands, rc, chisels, fonts);
    links(commands, rc, chisels, fonts);
}

}  // namespace client::screens::front
