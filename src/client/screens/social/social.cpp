/*
 * Spawns one column panel under the caller's node and fills it with four blocks. rail() creates
 * the panel, then calls the block functions, and each appends its pieces to the panel, so the
 * order of those calls is the order on screen. The blocks share no state. Only played_with() reads
 * match facts, going through the line-up it is given; the others show fixed text.
 */
#include "client/screens/social/social.h"

#include <array>

#include <fmt/format.h>

#include "client/screens/account/emblem.h"
#include "client/theme/parts/parts.h"
#include "ui/decoration.h"

namespace client::screens::social {

namespace parts = theme::parts;
using theme::chisel::Carve;

namespace {

// Texts let presses through: nothing on the rail reacts to the pointer.
engine::Entity put(engine::Commands& commands, engine::Entity parent, parts::Piece piece) {
    // The piece is a by-value copy, so this override reaches only the entity spawned here.
    piece.pickable = ui::Pickable::ignore;
    return piece.spawn(commands).set_parent(parent).id();
}

ui::Node row(float gap) {
    ui::Node n;
    n.column_gap = ui::Val::Px(gap);
    n.align_items = ui::AlignItems::centre;
    // Keeps the row at its own height when the panel runs short of room.
    n.flex_shrink = 0;
    return n;
}

}  // namespace

// The modulo keeps the index inside the table for any seat value: seat 6 gives 6 % 4 = 2, the
// purple one. Seats four apart share a colour.
ui::Color seat_colour(std::uint8_t seat) {
    static const std::array<ui::Color, 4> colours{ui::Color::srgb(0.86f, 0.2f, 0.2f), ui::Color::srgb(0.25f, 0.7f, 0.3f),
                                                  ui::Color::srgb(0.6f, 0.3f, 0.8f),
                                                  ui::Color::srgb(0.95f, 0.55f, 0.15f)};
    return colours[seat % 4];
}

std::string player_line(const protocol::game::SeatInfo& seat) {
    return seat.bot ? fmt::format("{} (bot)", seat.name) : seat.name;
}

// The icon and the title share a row, but the rule is parented to the panel itself, so it lies
// below them across the full width.
void header(engine::Commands& commands, engine::Entity parent, const Fonts& fonts,
            engine::Handle<hud::icon::IconMaterial> icon) {
    const engine::Entity r = commands.spawn(row(10), ui::Pickable::ignore).set_parent(parent).id();
    ui::Node frame;
    frame.width = ui::Val::Px(24);
    frame.height = ui::Val::Px(24);
    commands.spawn(frame, hud::icon::IconNode{std::move(icon)}, ui::Pickable::ignore).set_parent(r);
    put(commands, r, parts::caps("Social", 20, parts::pale_gold(), fonts));
    parts::rule(commands, parent, ui::Val::Percent(100));
}

void friends(engine::Commands& commands, engine::Entity parent, const theme::chisel::Chisels& chisels,
             const Fonts& fonts) {
    parts::section(commands, parent, "Friends", fonts);
    put(commands, parent,
        parts::prose("Friends, invites and parties need online accounts, which Varnholt does not have yet.", 14.5f,
                     parts::grey(), fonts));
    ui::Node well;
    well.height = ui::Val::Px(40);
    well.flex_shrink = 0;
    well.justify_content = ui::JustifyContent::centre;
    well.align_items = ui::AlignItems::centre;
    parts::Piece plate = parts::plate(chisels, Carve::Well, well);
    // The plate is spawned directly and not through put(), so it has to be told to ignore the
    // pointer itself, before the spawn.
    plate.pickable = ui::Pickable::ignore;
    const engine::Entity w = plate.spawn(commands).set_parent(parent).id();
    put(commands, w, parts::caps("Add friend  -  coming later", 13, parts::grey(), fonts));
}

// Each listed player gets a row of a coloured dot and a column with the name above the hero.
void played_with(engine::Commands& commands, engine::Entity parent, const Fonts& fonts, const config::Game& game,
                 const net::MatchInfo& info) {
    parts::section(commands, parent, "Played with", fonts);
    bool any = false;
    for (const protocol::game::SeatInfo& seat : info.lineup) {
        // Leaves out the player's own entry: with info.seat 0 and a line-up of seats 0, 1 and 2,
        // rows appear for 1 and 2.
        if (seat.seat == info.seat) continue;
        // Set after the skip, so a line-up holding only the player ends with the nobody_yet line,
        // just as an empty one does.
        any = true;
        const engine::Entity r = commands.spawn(row(10), ui::Pickable::ignore).set_parent(parent).id();
        ui::Node dot;
        dot.width = ui::Val::Px(8);
        dot.height = ui::Val::Px(8);
        // A long name may press on the row; without this the dot could be squeezed out of its
        // round shape.
        dot.flex_shrink = 0;
        commands.spawn(dot, ui::BorderRadius::circle(), ui::BackgroundColor{seat_colour(seat.seat)}, ui::Pickable::ignore)
            .set_parent(r);
        ui::Node column;
        column.flex_direction = ui::FlexDirection::column;
        const engine::Entity c = commands.spawn(column, ui::Pickable::ignore).set_parent(r).id();
        // Names come from the server's line-up: plain text, never rich text.
        put(commands, c, parts::strong(player_line(seat), 15, parts::cream(), fonts));
        put(commands, c, parts::prose(account::hero_name(game, seat.hero), 13, parts::grey(), fonts));
    }
    if (!any) put(commands, parent, parts::prose(nobody_yet, 14.5f, parts::grey(), fonts));
}

void missions(engine::Commands& commands, engine::Entity parent, const Fonts& fonts) {
    parts::section(commands, parent, "Missions", fonts);
    put(commands, parent, parts::prose("Daily and weekly missions with rewards.", 14.5f, parts::grey(), fonts));
    put(commands, parent, parts::caps("Comes with online accounts", 12, parts::orange(), fonts));
}

void rail(engine::Commands& commands, engine::Entity rail_node, const theme::chisel::Chisels& chisels,
          const Fonts& fonts, const config::Game& game, const net::MatchInfo& info,
          engine::Handle<hud::icon::IconMaterial> icon) {
    ui::Node node;
    node.width = ui::Val::Px(292);
    node.flex_direction = ui::FlexDirection::column;
    node.padding = ui::UiRectVal{ui::Val::Px(18), ui::Val::Px(18), ui::Val::Px(22), ui::Val::Px(16)};
    // The blocks append their pieces straight to this panel, so the gap separates single pieces as
    // well as whole blocks.
    node.row_gap = ui::Val::Px(10);
    // Holds the 292 px width when the page beside the rail wants more room.
    node.flex_shrink = 0;
    const engine::Entity panel = parts::panel(chisels, node).spawn(commands).set_parent(rail_node).id();
    header(commands, panel, fonts, std::move(icon));
    friends(commands, panel, chisels, fonts);
    played_with(commands, panel, fonts, game, info);
    missions(commands, panel, fonts);
}

}  // namespace client::screens::social
