/*
 * Supplies the building blocks of the almanac's pages: number texts, paints, and small UI trees
 * such as titles, stat tiles, links and ability cards. Ink carries what drawing needs (fonts,
 * chisels, icons, materials and game data) and is passed from block to block. A block spawns its
 * outer piece under the given parent, fills it, and in most cases returns that outer entity so the
 * caller can add to it. Blocks that open an entry carry an AlmanacButton, and their texts and
 * icons ignore the pointer so that a press reaches it.
 */
#include "client/screens/almanac/blocks/blocks.h"

#include <cmath>

#include <fmt/format.h>

#include "client/hud/describe/describe.h"
#include "client/hud/icon/hue.h"
#include "client/hud/rich/rich.h"
#include "client/screens/almanac/button.h"
#include "core/numtext.h"
#include "ui/picking.h"

namespace client::screens::almanac::blocks {

namespace parts = theme::parts;
using theme::chisel::Carve;
using theme::chisel::Carved;
using ui::Val;

namespace {

engine::Entity under(engine::Commands& commands, engine::Entity parent, parts::Piece piece) {
    // Texts let the pointer through to the button or scroller below.
    if (piece.text) piece.pickable = ui::Pickable::ignore;
    return piece.spawn(commands).set_parent(parent).id();
}

// The size is fixed and may not shrink, so an icon stays square when a long text beside it
// competes for the width.
engine::Entity icon_node(engine::Commands& commands, engine::Entity parent, Material icon, float size) {
    ui::Node n;
    n.width = Val::Px(size);
    n.height = Val::Px(size);
    n.flex_shrink = 0;
    return commands.spawn(n, hud::icon::IconNode{std::move(icon)}, ui::Pickable::ignore).set_parent(parent).id();
}

// With grow set, the column starts from zero width and takes what the row has left, so long texts
// wrap beside the icon instead of widening the row. Without it the column is sized by its
// contents.
engine::Entity column(engine::Commands& commands, engine::Entity parent, float gap, bool grow) {
    parts::Piece c;
    c.node.flex_direction = ui::FlexDirection::column;
    c.node.row_gap = Val::Px(gap);
    if (grow) {
        c.node.flex_basis = Val::Px(0);
        c.node.flex_grow = 1;
    }
    return under(commands, parent, std::move(c));
}

// A chiselled button that opens the entry: rest, hover and press looks.
parts::Piece opener(const theme::chisel::Chisels& chisels, ui::Node node) {
    return parts::carved(chisels, Carved{Carve::Row, Carve::RowHover, Carve::RowOn}, std::move(node));
}

}  // namespace

ui::Color ink_colour() { return ui::Color::srgb(0.94f, 0.90f, 0.82f); }
ui::Color muted_colour() { return ui::Color::srgb(0.63f, 0.61f, 0.55f); }
ui::Color gold_colour() { return ui::Color::srgb(0.95f, 0.83f, 0.52f); }
ui::Color teal_colour() { return ui::Color::srgb(0.04f, 0.78f, 0.73f); }

hud::icon::Paint ink_paint() {
    return {ui::Color::srgb(0.94f, 0.90f, 0.82f), ui::Color::srgb(0.70f, 0.62f, 0.48f), std::nullopt, 0.0f};
}
// These are the same numbers as account::default_paint, held separately; changing one gold does
// not change the other.
hud::icon::Paint gold_paint() {
    return {ui::Color::srgb(1.0f, 0.88f, 0.48f), ui::Color::srgb(0.72f, 0.50f, 0.16f), std::nullopt, 0.25f};
}
hud::icon::Paint power_paint(const config::Game& game, std::string_view key) { return hud::icon::hue_paint(game, key); }

// The entry's kind picks the paint and the name picks the picture. Units are drawn in ink,
// factions in gold, and heroes and powers in the hue that hue_paint derives from their name.
Material Ink::icon(std::string_view name, book::EntryId::Kind kind) {
    using K = book::EntryId::Kind;
    // There is no default label, so a compiler that warns about unhandled enumerators can point
    // here when a kind is added. Until it gets a case, the return below draws it in ink.
    switch (kind) {
        case K::Unit: return with(name, ink_paint());
        case K::Faction: return with(name, gold_paint());
        case K::Hero:
        case K::Power: return power(name);
    }
    return with(name, ink_paint());
}

Material Ink::power(std::string_view key) { return with(key, power_paint(*game, key)); }

Material Ink::with(std::string_view name, const hud::icon::Paint& paint) {
    return icons->material(name, paint, materials.get());
}

engine::Entity Ink::rich(engine::Commands& commands, engine::Entity parent, std::string_view text, float size,
                         ui::Color colour) {
    hud::rich::LineStyle style{colour, size, fonts->sans};
    return hud::rich::line_in(commands, parent, text, style, icons.get(), materials.get());
}

// Rounds to a whole number on the shortest decimal digits of the float, with halves going away
// from zero: 2.5 gives "3", where formatting with no decimals would give "2". The text is built
// digit by digit, so the value never has to fit an integer type.
std::string whole(float value) {
    // Infinities and NaN have no digits to round, so they are passed on as text before the digit
    // work starts.
    if (!std::isfinite(value)) return core::numtext::plain_f32(value);
    const core::numtext::Shortest s = core::numtext::shortest(value);
    // value = d1.d2...dn x 10^E: the whole part is the first E + 1 digits
    // (zeros past the last one), the next digit rounds.
    if (s.exp10 > 17) return fmt::format("{:.0f}", value);
    std::string digits;
    // 1200 has the digits "12" and exponent 3: four places are filled, two from the digits and two
    // with zeros. For values below 1 the exponent is negative, the loop does not run and digits
    // stays empty.
    for (int i = 0; i <= s.exp10; ++i) digits += i < s.count ? s.digits[i] : '0';
    const int next = s.exp10 + 1;
    // The lower bound guards the index. 0.5 has exponent -1, so next is 0 and its '5' rounds up to
    // "1". 0.05 has exponent -2, so next is -1: the first dropped place is a zero that is not
    // stored, and the result is "0".
    const bool up = next >= 0 && next < s.count && s.digits[next] >= '5';
    if (digits.empty()) digits = "0";
    // Carries the one leftwards past any nines. 129.5 turns "129" into "120" and then "130"; 999.5
    // turns "999" into "000", runs off the front and gets a leading one, "1000".
    if (up) {
        int i = static_cast<int>(digits.size()) - 1;
        while (i >= 0 && digits[i] == '9') digits[i--] = '0';
        if (i < 0)
            digits.insert(digits.begin(), '1');
        else
            ++digits[i];
    }
    // The sign is added after rounding, so -0.4 becomes "0" and not "-0", while -0.5 becomes "-1".
    if (s.negative && digits != "0") digits.insert(digits.begin(), '-');
    return digits;
}

// Takes a fraction, not a percentage: 0.125 becomes 12.5 and is shown as "13%".
std::string percent(float value) { return whole(value * 100.0f) + "%"; }

// The sign is read from the rounded text, not from the value. That makes -0.4 show as "+0", like
// zero itself, and 3.2 as "+3".
std::string signed_whole(float value) {
    std::string w = whole(value);
    return w.starts_with('-') ? w : "+" + w;
}

std::string shortest(float value) { return core::numtext::plain_f32(value); }

// Wraps the rich line in a full-width block that may not shrink, which gives the text a definite
// width to wrap in. The returned entity is the block, not the line inside it.
engine::Entity rich_block(engine::Commands& commands, engine::Entity parent, Ink& ink, std::string_view text,
                          float size, ui::Color colour) {
    parts::Piece block;
    block.node.width = Val::Percent(100);
    block.node.flex_shrink = 0;
    block.node.flex_direction = ui::FlexDirection::column;
    const engine::Entity b = under(commands, parent, std::move(block));
    ink.rich(commands, b, text, size, colour);
    return b;
}

engine::Entity prose(engine::Commands& commands, engine::Entity parent, Ink& ink, std::string_view text, float size,
                     ui::Color colour) {
    return under(commands, parent, parts::prose(text, size, colour, *ink.fonts));
}

engine::Entity paragraph(engine::Commands& commands, engine::Entity parent, Ink& ink, std::string_view text) {
    return prose(commands, parent, ink, text, 16.5f, ink_colour());
}

engine::Entity emblem(engine::Commands& commands, engine::Entity parent, const theme::chisel::Chisels& chisels,
                      Material icon) {
    ui::Node n;
    n.width = Val::Px(92);
    n.height = Val::Px(92);
    n.flex_shrink = 0;
    n.justify_content = ui::JustifyContent::centre;
    n.align_items = ui::AlignItems::centre;
    parts::Piece plate = parts::plate(chisels, Carve::ButtonOn, n);
    ui::ShadowStyle glow;
    glow.color = teal_colour().with_alpha(0.25f);
    glow.spread = Val::Px(2);
    glow.blur = Val::Px(18);
    plate.shadow = ui::BoxShadow{{glow}};
    const engine::Entity e = under(commands, parent, std::move(plate));
    // 62 percent of the plate's 92 pixels, the same proportion as the icon on the profile crest.
    // It is written out as a number, so it must be recomputed if the plate's size changes.
    icon_node(commands, e, std::move(icon), 57.04f);
    return e;
}

// Spawns two siblings under the parent, the title row and the divider below it, but returns just
// the row. Whatever a caller adds to the returned entity lands beside the title, not under the
// divider.
engine::Entity title_block(engine::Commands& commands, engine::Entity parent, Ink& ink, Material icon,
                           std::string_view title, const std::vector<std::string>& lines) {
    parts::Piece row;
    row.node.column_gap = Val::Px(22);
    row.node.flex_shrink = 0;
    row.node.align_items = ui::AlignItems::centre;
    const engine::Entity r = under(commands, parent, std::move(row));
    emblem(commands, r, *ink.chisels, std::move(icon));
    const engine::Entity c = column(commands, r, 4, false);
    under(commands, c, parts::caps(title, 38, gold_colour(), *ink.fonts));
    // The first line is set apart in teal and the rest are muted, so the order of the lines
    // matters. An empty list leaves the title alone.
    for (std::size_t i = 0; i < lines.size(); ++i)
        prose(commands, c, ink, lines[i], 17, i == 0 ? teal_colour() : muted_colour());

    parts::Piece divider;
    divider.node.width = Val::Percent(100);
    divider.node.margin.top = Val::Px(4);
    divider.node.margin.bottom = Val::Px(4);
    divider.node.column_gap = Val::Px(8);
    divider.node.flex_shrink = 0;
    divider.node.align_items = ui::AlignItems::centre;
    const engine::Entity d = under(commands, parent, std::move(divider));
    parts::rule_body(commands, d);
    return r;
}

engine::Entity chip(engine::Commands& commands, engine::Entity parent, Ink& ink, std::string_view text,
                    ui::Color colour) {
    ui::Node n;
    n.height = Val::Px(28);
    n.padding = ui::UiRectVal::axes(Val::Px(12), Val::Px(0));
    n.flex_shrink = 0;
    n.align_items = ui::AlignItems::centre;
    const engine::Entity c = under(commands, parent, parts::plate(*ink.chisels, Carve::Well, n));
    under(commands, c, parts::caps(text, 12, colour, *ink.fonts));
    return c;
}

// The tile's size is fixed, so tiles set side by side line up whatever they hold. Of the 156
// pixels, 24 go to padding, 26 to the icon and 10 to the gap, which leaves 96 for the value and
// label; longer texts have to fit in that.
engine::Entity stat(engine::Commands& commands, engine::Entity parent, Ink& ink, const hud::icon::Paint& paint,
                    std::string_view icon, std::string_view value, std::string_view label) {
    ui::Node n;
    n.width = Val::Px(156);
    n.height = Val::Px(58);
    n.padding = ui::UiRectVal::axes(Val::Px(12), Val::Px(0));
    n.column_gap = Val::Px(10);
    n.flex_shrink = 0;
    n.align_items = ui::AlignItems::centre;
    const engine::Entity s = under(commands, parent, parts::plate(*ink.chisels, Carve::Well, n));
    icon_node(commands, s, ink.with(icon, paint), 26);
    const engine::Entity c = column(commands, s, 0, false);
    under(commands, c, parts::strong(value, 18, ink_colour(), *ink.fonts));
    under(commands, c, parts::prose(label, 12.5f, muted_colour(), *ink.fonts));
    return s;
}

engine::Entity marked_line(engine::Commands& commands, engine::Entity parent, Ink& ink, std::string_view icon,
                           std::string_view title, std::string_view text) {
    parts::Piece row;
    row.node.column_gap = Val::Px(12);
    row.node.flex_shrink = 0;
    // Aligned to the start so that the icon stays level with the title when the text wraps over
    // several lines.
    row.node.align_items = ui::AlignItems::start;
    const engine::Entity r = under(commands, parent, std::move(row));
    icon_node(commands, r, ink.with(icon, gold_paint()), 30);
    const engine::Entity c = column(commands, r, 2, true);
    under(commands, c, parts::strong(title, 15, ink_colour(), *ink.fonts));
    ink.rich(commands, c, text, 14.5f, muted_colour());
    return r;
}

engine::Entity link(engine::Commands& commands, engine::Entity parent, Ink& ink, const book::EntryId& target,
                    std::string_view icon, std::string_view label) {
    ui::Node n;
    n.height = Val::Px(38);
    n.padding = ui::UiRectVal::axes(Val::Px(10), Val::Px(0));
    n.column_gap = Val::Px(8);
    n.flex_shrink = 0;
    n.align_items = ui::AlignItems::centre;
    // Spawned directly, not through under, because the button component has to be inserted on the
    // same entity that carries the hover and press looks.
    const engine::Entity l = opener(*ink.chisels, n)
                                 .spawn(commands)
                                 .insert(AlmanacButton{AlmanacButton::Open{target}})
                                 .set_parent(parent)
                                 .id();
    // The target's kind chooses the paint, so a link to a faction shows a gold icon and one to a
    // unit an ink icon.
    icon_node(commands, l, ink.icon(icon, target.kind), 24);
    under(commands, l, parts::strong(label, 15, ink_colour(), *ink.fonts));
    return l;
}

std::string_view target_text(data::model::progression::PowerTarget target) {
    using T = data::model::progression::PowerTarget;
    switch (target) {
        case T::Point: return "Cast on a point";
        case T::EnemyUnit: return "Cast on an enemy unit";
        case T::OwnUnit: return "Cast on one of your units";
    }
    return "";
}

// Both look-ups come before the first spawn, so missing data or an unknown key leaves nothing half
// built. In those cases the result is the null entity, which a caller must check for before using
// it.
engine::Entity ability(engine::Commands& commands, engine::Entity parent, Ink& ink, std::string_view key) {
    const auto* data = ink.data();
    if (!data) return engine::Entity::null();
    const auto found = data->powers.find(std::string(key));
    if (found == data->powers.end()) return engine::Entity::null();
    const auto& power = found->second;
    ui::Node n;
    n.padding = ui::UiRectVal::all(Val::Px(10));
    n.column_gap = Val::Px(14);
    n.flex_shrink = 0;
    n.align_items = ui::AlignItems::start;
    const engine::Entity a = opener(*ink.chisels, n)
                                 .spawn(commands)
                                 .insert(AlmanacButton{AlmanacButton::Open{book::EntryId::Power(std::string(key))}})
                                 .set_parent(parent)
                                 .id();
    icon_node(commands, a, ink.power(key), 50);
    const engine::Entity c = column(commands, a, 4, true);
    parts::Piece head;
    // Lets the cooldown text drop below the power's name when the card is too narrow for both.
    head.node.flex_wrap = ui::FlexWrap::wrap;
    head.node.column_gap = Val::Px(10);
    head.node.align_items = ui::AlignItems::centre;
    const engine::Entity h = under(commands, c, std::move(head));
    under(commands, h, parts::strong(power.name, 17, gold_colour(), *ink.fonts));
    // The cooldown uses shortest and not whole, because rounding would misstate it: 7.5 seconds
    // would read as 8.
    prose(commands, h, ink, fmt::format("{} s cooldown  -  {}", shortest(power.cooldown_s), target_text(power.target)),
          14, muted_colour());
    ink.rich(commands, c, hud::describe::power_text(power), 15, ink_colour());
    return a;
}

// Overwrites the padding and row gap of the node it is given and keeps its other fields. The piece
// is returned unspawned, so the caller can still adjust it.
parts::Piece sheet(const theme::chisel::Chisels& chisels, ui::Node node) {
    node.padding = ui::UiRectVal::all(Val::Px(18));
    node.row_gap = Val::Px(10);
    return parts::plate(chisels, Carve::Sheet, std::move(node));
}

engine::Entity section(engine::Commands& commands, engine::Entity parent, Ink& ink, std::string_view title) {
    return parts::section(commands, parent, title, *ink.fonts);
}

// The column gap separates neighbours and the row gap separates the lines once the contents wrap,
// so spacing stays at 10 pixels both ways.
engine::Entity wrap_row(engine::Commands& commands, engine::Entity parent) {
    parts::Piece row;
    row.node.flex_wrap = ui::FlexWrap::wrap;
    row.node.column_gap = Val::Px(10);
    row.node.row_gap = Val::Px(10);
    row.node.flex_shrink = 0;
    return under(commands, parent, std::move(row));
}

}  // namespace client::screens::almanac::blocks
