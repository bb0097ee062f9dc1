/*
 * Builds the profile and store pages as trees of UI entities. Each builder spawns a container,
 * takes its id and parents the next pieces to it, so containers must be spawned before their
 * contents, and siblings in the order they should appear. The profile page puts the banner with
 * its crest on the left, and the last match above a row of cards on the right; the store page
 * reuses the same card. Match data is read once, while building, and no state is kept here between
 * calls.
 */
#include "client/screens/account/pages.h"

#include <fmt/format.h>

#include "client/screens/account/emblem.h"
#include "client/screens/button.h"
#include "client/screens/controls/controls.h"
#include "client/screens/social/social.h"
#include "client/theme/parts/parts.h"
#include "ui/decoration.h"

namespace client::screens::account {

namespace parts = theme::parts;
using theme::chisel::Carve;

namespace {

// Texts let presses through to what lies beneath them.
engine::Entity put(engine::Commands& commands, engine::Entity parent, parts::Piece piece) {
    piece.pickable = ui::Pickable::ignore;
    return piece.spawn(commands).set_parent(parent).id();
}

// For nodes that just arrange their children: like the texts, they ignore the pointer, so a layout
// box does not catch presses meant for something beneath it.
engine::Entity put_node(engine::Commands& commands, engine::Entity parent, const ui::Node& node) {
    return commands.spawn(node, ui::Pickable::ignore).set_parent(parent).id();
}

ui::Node column(float gap) {
    ui::Node n;
    n.flex_direction = ui::FlexDirection::column;
    n.row_gap = ui::Val::Px(gap);
    return n;
}

ui::Node sized(float w, float h) {
    ui::Node n;
    n.width = ui::Val::Px(w);
    n.height = ui::Val::Px(h);
    return n;
}

ui::Color red() { return ui::Color::srgb(0.85f, 0.27f, 0.22f); }

}  // namespace

// Leaving takes priority over the result: with left set the answer is 2 even if a winner is
// already decided. A result of 1 does not say who won, so outcome_line has to compare the winner
// with the local seat.
std::uint8_t end_of(const net::MatchInfo& info, bool left) {
    if (left) return 2;
    // Both conditions are needed. A match decided without a winner gives 0 and reads "Match over";
    // were it 1, outcome_line would find no winner to match and call it a defeat.
    return info.outcome.decided && info.outcome.winner ? 1 : 0;
}

// Tests run from the special ends to the winner. With end 1 and winner 2, local seat 2 gets
// "Victory" and local seat 0 gets "Defeat". Any end other than 0 or 2 reaches the winner test, and
// an empty winner there also falls through to "Defeat", so pass values that come from end_of.
Outcome outcome_line(std::uint8_t end, std::optional<std::uint8_t> winner, std::uint8_t local) {
    if (end == 0) return {"Match over", parts::cream()};
    if (end == 2) return {"Left before the end", parts::grey()};
    if (winner && *winner == local) return {"Victory", parts::pale_gold()};
    return {"Defeat", red()};
}

// The local seat is tested first, so the player's own row is blue whatever seat number the match
// assigned.
ui::Color bar_colour(std::uint8_t seat, std::uint8_t local) {
    return seat == local ? ui::Color::srgb(0.18f, 0.45f, 0.95f) : social::seat_colour(seat);
}

void crest(engine::Commands& commands, engine::Entity parent, const theme::chisel::Chisels& chisels,
           engine::Handle<hud::icon::IconMaterial> emblem) {
    ui::Node node = sized(156, 156);
    node.margin.top = node.margin.bottom = ui::Val::Px(12);
    node.justify_content = ui::JustifyContent::centre;
    node.align_items = ui::AlignItems::centre;
    // Keeps the crest at its full 156 pixels when the banner's column runs short of height;
    // otherwise the layout could squash it.
    node.flex_shrink = 0;
    parts::Piece plate = parts::plate(chisels, Carve::ButtonOn, node);
    plate.pickable = ui::Pickable::ignore;
    ui::ShadowStyle glow;
    glow.color = parts::teal().with_alpha(0.3f);
    glow.spread = ui::Val::Px(4);
    glow.blur = ui::Val::Px(30);
    plate.shadow = ui::BoxShadow{{glow}};
    const engine::Entity c = plate.spawn(commands).set_parent(parent).id();
    // The icon fills 62 percent of the plate: 0.62 x 156 is 96.72 pixels a side. The 156 repeats
    // the plate's size above, so change both together.
    const float side = 0.62f * 156;
    // The EmblemImage tag is what lets refresh find this node. Without it the crest would keep the
    // handle it was built with after the player picks another emblem.
    commands.spawn(sized(side, side), hud::icon::IconNode{std::move(emblem)}, EmblemImage{}, ui::Pickable::ignore)
        .set_parent(c);
}

void banner(engine::Commands& commands, engine::Entity parent, const theme::chisel::Chisels& chisels,
            const Fonts& fonts, const ProfileLooks& looks) {
    ui::Node node = column(10);
    node.width = ui::Val::Px(360);
    node.height = ui::Val::Percent(100);
    node.padding = ui::UiRectVal{ui::Val::Px(24), ui::Val::Px(24), ui::Val::Px(34), ui::Val::Px(24)};
    node.align_items = ui::AlignItems::centre;
    // The banner holds its 360 pixels in a narrow window; the column to its right, with a minimum
    // width of 0, gives way instead.
    node.flex_shrink = 0;
    parts::Piece panel = parts::panel(chisels, node);
    panel.interaction = ui::Interaction::none;
    const engine::Entity b = panel.spawn(commands).set_parent(parent).id();

    crest(commands, b, chisels, looks.emblem);
    // The player's name is the command line's text: plain, never rich.
    put(commands, b, parts::caps(looks.player, 30, parts::pale_gold(), fonts));
    put(commands, b, parts::prose("Local profile on this computer", 16, parts::grey(), fonts));
    parts::rule(commands, b, ui::Val::Percent(90));

    ui::Node level = column(2);
    level.width = ui::Val::Percent(100);
    level.padding = ui::UiRectVal::axes(ui::Val::Px(14), ui::Val::Px(10));
    parts::Piece well = parts::well(chisels, level);
    well.pickable = ui::Pickable::ignore;
    const engine::Entity w = well.spawn(commands).set_parent(b).id();
    put(commands, w, parts::caps("Account level", 13, parts::teal(), fonts));
    put(commands, w, parts::prose("Comes with online accounts", 15, parts::grey(), fonts));

    // An empty node that grows to take the height left over, which pushes the button to the bottom
    // edge. It works because the banner has a full-height node, and it must be spawned between the
    // level box and the button.
    ui::Node spacer;
    spacer.flex_grow = 1;
    put_node(commands, b, spacer);
    // Opens the collection page, where the emblem is chosen. Nothing comes back to this page
    // directly: the choice changes the profile, and refresh then updates the crest.
    controls::plain_button(commands, b, chisels, fonts,
                           {MenuButton{MenuButton::Show{home::Page::Collection}}, "Change emblem", 220});
}

// One row per seat: colour bar, name, hero, and a tag for bots. A seat without a known hero still
// gets its text, since hero_name answers "No hero" instead of failing.
void seat_line(engine::Commands& commands, engine::Entity parent, const Fonts& fonts, const config::Game& game,
               const protocol::game::SeatInfo& seat, std::uint8_t local) {
    ui::Node row;
    row.column_gap = ui::Val::Px(12);
    row.align_items = ui::AlignItems::centre;
    const engine::Entity r = put_node(commands, parent, row);
    commands.spawn(sized(4, 28), ui::BackgroundColor{bar_colour(seat.seat, local)}, ui::Pickable::ignore).set_parent(r);
    // Names come from the server's line-up: plain text, never rich text.
    const std::string name = seat.seat == local ? fmt::format("{} (you)", seat.name) : seat.name;
    put(commands, r, parts::strong(name, 16, parts::cream(), fonts));
    put(commands, r, parts::prose(hero_name(game, seat.hero), 15, parts::teal(), fonts));
    if (seat.bot) put(commands, r, parts::caps("Bot", 12, parts::grey(), fonts));
}

void last_match(engine::Commands& commands, engine::Entity parent, const theme::chisel::Chisels& chisels,
                const Fonts& fonts, const config::Game& game, const net::MatchInfo& info, bool left) {
    ui::Node node = column(10);
    node.padding = ui::UiRectVal::all(ui::Val::Px(20));
    parts::Piece sheet = parts::sheet(chisels, node);
    sheet.pickable = ui::Pickable::ignore;
    const engine::Entity card = sheet.spawn(commands).set_parent(parent).id();
    parts::section(commands, card, "Last match this session", fonts);
    // An empty line-up stands for no match yet. The early return leaves the heading and the hint
    // on the card and skips the outcome line, which would otherwise describe a match that was
    // never played.
    if (info.lineup.empty()) {
        put(commands, card, parts::prose(no_match_yet, 16, parts::grey(), fonts));
        return;
    }
    // Example: left is false, the outcome is decided with winner 1, and the local seat is 0.
    // end_of gives 1, the winner differs from the seat, and the card says "Defeat". Had the player
    // left, the same data would read "Left before the end".
    const Outcome o = outcome_line(end_of(info, left), info.outcome.winner, info.seat);
    put(commands, card, parts::caps(o.text, 28, o.colour, fonts));
    for (const protocol::game::SeatInfo& seat : info.lineup) seat_line(commands, card, fonts, game, seat, info.seat);
}

void later(engine::Commands& commands, engine::Entity parent, const theme::chisel::Chisels& chisels,
           const Fonts& fonts, std::string_view title, std::string_view text,
           engine::Handle<hud::icon::IconMaterial> lock) {
    ui::Node node = column(8);
    node.min_height = ui::Val::Px(150);
    node.padding = ui::UiRectVal::all(ui::Val::Px(18));
    // A zero basis with equal growth shares the row evenly, whatever the length of each card's
    // text, as long as the contents fit. Starting from the content's own width would make cards
    // with longer texts wider.
    node.flex_basis = ui::Val::Px(0);
    node.flex_grow = 1;
    parts::Piece sheet = parts::sheet(chisels, node);
    sheet.pickable = ui::Pickable::ignore;
    const engine::Entity card = sheet.spawn(commands).set_parent(parent).id();
    ui::Node head;
    head.column_gap = ui::Val::Px(10);
    head.align_items = ui::AlignItems::centre;
    const engine::Entity h = put_node(commands, card, head);
    commands.spawn(sized(22, 22), hud::icon::IconNode{std::move(lock)}, ui::Pickable::ignore).set_parent(h);
    put(commands, h, parts::caps(title, 17, parts::pale_gold(), fonts));
    put(commands, card, parts::prose(text, 15, parts::grey(), fonts));
    put(commands, card, parts::caps("Comes with online accounts", 12, parts::orange(), fonts));
}

void profile_page(engine::Commands& commands, engine::Entity parent, const theme::chisel::Chisels& chisels,
                  const Fonts& fonts, const config::Game& game, const net::MatchInfo& info, const ProfileLooks& looks) {
    ui::Node root;
    root.width = ui::Val::Percent(100);
    root.height = ui::Val::Percent(100);
    root.column_gap = ui::Val::Px(22);
    // The root lays its two children side by side, so the banner has to be built before the
    // right-hand column.
    const engine::Entity page = commands.spawn(root).set_parent(parent).id();
    banner(commands, page, chisels, fonts, looks);

    ui::Node right = column(18);
    right.flex_grow = 1;
    // Narrow windows shrink the column (its texts wrap) rather than push it
    // under the social rail.
    right.min_width = ui::Val::Px(0);
    const engine::Entity r = commands.spawn(right).set_parent(page).id();
    ui::Node header;
    // 700 pixels is the wish and the full column width the limit, so the title's header narrows
    // along with the column.
    header.width = ui::Val::Px(700);
    header.max_width = ui::Val::Percent(100);
    const engine::Entity h = put_node(commands, r, header);
    parts::title(commands, h, "Profile", 34, fonts);
    last_match(commands, r, chisels, fonts, game, info, looks.left);

    ui::Node cards;
    cards.column_gap = ui::Val::Px(16);
    const engine::Entity c = commands.spawn(cards).set_parent(r).id();
    later(commands, c, chisels, fonts, "Match history", "Every match you play, with heroes, results and length.",
          looks.lock);
    later(commands, c, chisels, fonts, "Hero mastery", "How often you play each hero and how well it goes.", looks.lock);
    later(commands, c, chisels, fonts, "Ranked", "A ladder with seasons and placement matches.", looks.lock);
}

void store_page(engine::Commands& commands, engine::Entity parent, const theme::chisel::Chisels& chisels,
                const Fonts& fonts, engine::Handle<hud::icon::IconMaterial> lock) {
    ui::Node root = column(20);
    root.width = ui::Val::Percent(100);
    root.height = ui::Val::Percent(100);
    root.align_items = ui::AlignItems::centre;
    const engine::Entity page = commands.spawn(root).set_parent(parent).id();

    ui::Node header = column(8);
    header.width = ui::Val::Px(820);
    header.max_width = ui::Val::Percent(100);
    header.align_items = ui::AlignItems::centre;
    const engine::Entity h = put_node(commands, page, header);
    parts::title(commands, h, "Store", 36, fonts);
    put(commands, h,
        parts::prose("Nothing is for sale: every hero and every unit is free. If Varnholt goes online, this is where "
                     "cosmetic items would be offered.",
                     18, parts::cream(), fonts));

    ui::Node cards;
    cards.width = ui::Val::Percent(100);
    // The row fills the page up to 1200 pixels. At that width four cards with three gaps of 16 get
    // (1200 - 48) / 4 = 288 pixels each; adding a card narrows them all.
    cards.max_width = ui::Val::Px(1200);
    cards.column_gap = ui::Val::Px(16);
    const engine::Entity c = commands.spawn(cards).set_parent(page).id();
    // later takes the handle by value and moves its own copy into the icon node, so the same lock
    // handle can be passed for each card.
    later(commands, c, chisels, fonts, "Featured", "Seasonal offers and bundles.", lock);
    later(commands, c, chisels, fonts, "Hero skins", "New looks for every hero, light and dark.", lock);
    later(commands, c, chisels, fonts, "Emblems", "More emblems for your profile crest.", lock);
    later(commands, c, chisels, fonts, "Banners", "Banners that fly over your base.", lock);
}

}  // namespace client::screens::account
