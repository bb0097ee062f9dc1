/*
 * Builds ready-made interface pieces: text, plates, buttons, ornamental rules and headings. The
 * constructors only fill a Piece, a bundle of optional components, so a caller can still change
 * it; no entity exists until the piece is spawned. Plates take their material from Chisels, which
 * prepare must have filled first, and carved adds what the hover system needs to swap looks. rule,
 * title and section work differently: they queue small trees of entities through Commands under a
 * given parent and return the outer one.
 */
#include "client/theme/parts/parts.h"

#include <numbers>

#include "ui/text/case.h"

namespace client::theme::parts {

using chisel::Carve;
using ui::Val;

// pale_gold, gold, bronze and teal repeat the sRGB numbers stored in chisel/style.cpp; changing
// one copy alone makes text and lines differ from the plates' rims and accents.
ui::Color cream() { return ui::Color::srgb(0.94f, 0.9f, 0.82f); }
ui::Color pale_gold() { return ui::Color::srgb(0.95f, 0.83f, 0.52f); }
ui::Color gold() { return ui::Color::srgb(0.78f, 0.67f, 0.43f); }
ui::Color bronze() { return ui::Color::srgb(0.47f, 0.35f, 0.16f); }
ui::Color dark_bronze() { return ui::Color::srgb(0.24f, 0.19f, 0.08f); }
ui::Color teal() { return ui::Color::srgb(0.04f, 0.78f, 0.73f); }
ui::Color grey() { return ui::Color::srgb(0.63f, 0.61f, 0.55f); }
ui::Color orange() { return ui::Color::srgb(0.95f, 0.6f, 0.2f); }

namespace {

template <class T>
void put(engine::EntityCommands& e, const std::optional<T>& value) {
    // An empty optional adds nothing and removes nothing, so on an existing entity an older
    // component of that type stays.
    if (value) e.insert(*value);
}
template <class T>
void put(engine::World& w, engine::Entity e, const std::optional<T>& value) {
    if (value) w.insert(e, *value);
}

// The base of caps, prose, strong and logo. It always sets font, which is why they may write
// through p.font without a check.
Piece text_piece(std::string text, float size, ui::Color colour, const std::optional<screens::FontHandle>& face,
                 float shadow_alpha, float shadow_down) {
    Piece p;
    p.text = ui::text::Text{std::move(text)};
    ui::text::TextFont f;
    f.font = font(face);
    f.size = size;
    f.weight = 400;
    p.font = std::move(f);
    p.colour = ui::text::TextColor{colour};
    p.text_shadow = ui::text::TextShadow{ui::Color::black().with_alpha(shadow_alpha), {0, shadow_down}};
    return p;
}

// Decorations never take a press meant for what lies beneath them.
Piece ignored(Piece p) {
    p.pickable = ui::Pickable::ignore;
    return p;
}

Piece diamond(float size, ui::Color fill) {
    Piece p;
    p.node.width = Val::Px(size);
    p.node.height = Val::Px(size);
    // Without this a crowded row could squeeze the width, and the turned square would lose its
    // shape.
    p.node.flex_shrink = 0;
    p.node.border = ui::UiRectVal::all(Val::Px(1));
    p.border_colour = ui::BorderColor{dark_bronze()};
    p.background = ui::BackgroundColor{fill};
    ui::UiTransform turned;
    // An eighth of a turn: a 6 px square then spans about 8.5 px from corner to corner.
    turned.rotation = std::numbers::pi_v<float> / 4;
    p.transform = turned;
    return ignored(std::move(p));
}

ui::Node centred(float width, float height) {
    ui::Node n;
    n.width = Val::Px(width);
    n.height = Val::Px(height);
    n.justify_content = ui::JustifyContent::centre;
    n.align_items = ui::AlignItems::centre;
    n.flex_shrink = 0;
    return n;
}

// The row a rule sits in: items centred, 4 px above and below, 8 px gaps.
ui::Node rule_row(Val width) {
    ui::Node n;
    n.flex_direction = ui::FlexDirection::row;
    n.align_items = ui::AlignItems::centre;
    n.margin.top = Val::Px(4);
    n.margin.bottom = Val::Px(4);
    n.flex_shrink = 0;
    n.column_gap = Val::Px(8);
    n.width = width;
    return n;
}

engine::Entity spawn_under(engine::Commands& commands, engine::Entity parent, const Piece& piece) {
    // Children are queued in call order, which is the order they take along the parent's row or
    // column.
    return piece.spawn(commands).set_parent(parent).id();
}

}  // namespace

engine::EntityCommands Piece::spawn(engine::Commands& commands) const { return insert(commands.spawn()); }

// Must list the same components as the World overload below; a field added to Piece and put in
// only one of them would be lost on the other path. Commands are queued, so the entity gets its
// components when they are applied.
engine::EntityCommands Piece::insert(engine::EntityCommands e) const {
    e.insert(node);
    put(e, text), put(e, font), put(e, colour), put(e, text_shadow);
    put(e, radius), put(e, border_colour), put(e, background), put(e, gradient), put(e, shadow), put(e, transform);
    put(e, material), put(e, carved);
    if (button) e.insert(ui::Button{});
    put(e, interaction), put(e, pickable);
    return e;
}

engine::Entity Piece::spawn(engine::World& w) const {
    const engine::Entity e = w.spawn(node);
    put(w, e, text), put(w, e, font), put(w, e, colour), put(w, e, text_shadow);
    put(w, e, radius), put(w, e, border_colour), put(w, e, background), put(w, e, gradient), put(w, e, shadow);
    put(w, e, transform), put(w, e, material), put(w, e, carved);
    if (button) w.insert(e, ui::Button{});
    put(w, e, interaction), put(w, e, pickable);
    return e;
}

engine::Handle<ui::text::Font> font(const std::optional<screens::FontHandle>& face) {
    return face ? *face : engine::Handle<ui::text::Font>{};
}

std::vector<ui::text::FontFeature> figures() { return ui::text::figures(); }

Piece caps(std::string_view text, float size, ui::Color colour, const screens::Fonts& fonts) {
    Piece p = text_piece(ui::text::to_upper(text), size, colour, fonts.small_caps, 0.85f, 1.5f);
    p.font->features = figures();
    p.font->letter_spacing_rem = 0.06f;
    return p;
}

Piece prose(std::string_view text, float size, ui::Color colour, const screens::Fonts& fonts) {
    Piece p = text_piece(std::string(text), size, colour, fonts.sans, 0.85f, 1);
    p.font->features = figures();
    p.font->line_height = 1.32f;
    return p;
}

Piece strong(std::string_view text, float size, ui::Color colour, const screens::Fonts& fonts) {
    Piece p = text_piece(std::string(text), size, colour, fonts.sans_bold, 0.85f, 1);
    p.font->features = figures();
    return p;
}

Piece logo(std::string_view text, float size, const screens::Fonts& fonts) {
    Piece p = text_piece(std::string(text), size, pale_gold(), fonts.ornate, 0.92f, 2.5f);
    p.font->letter_spacing_rem = 0.02f;
    return p;
}

Piece plate(const chisel::Chisels& chisels, Carve kind, ui::Node node) {
    // Replaces any border the caller set: the layout's border has to match the rim that the
    // material draws, or content could lie over it.
    node.border = ui::UiRectVal::all(Val::Px(chisel::rim(kind)));
    Piece p;
    p.node = std::move(node);
    // A Button's notch of 5 gives a radius of 2.25, a Panel's 11 gives 4.95.
    p.radius = ui::BorderRadius::all(Val::Px(0.45f * chisel::chamfer(kind)));
    // The handle is shared by the plates of this kind, so writing to the material behind it
    // repaints them all.
    p.material = chisel::ChiselNode{chisels.get(kind)};
    return p;
}

Piece sheet(const chisel::Chisels& chisels, ui::Node node) { return plate(chisels, Carve::Sheet, std::move(node)); }
Piece well(const chisel::Chisels& chisels, ui::Node node) { return plate(chisels, Carve::Well, std::move(node)); }

Piece panel(const chisel::Chisels& chisels, ui::Node node) {
    Piece p = plate(chisels, Carve::Panel, std::move(node));
    p.shadow = drop_shadow();
    return p;
}

Piece hud_panel(const chisel::Chisels& chisels, ui::Node node) {
    node.padding = ui::UiRectVal::all(Val::Px(10));
    Piece p = plate(chisels, Carve::HudPanel, std::move(node));
    p.shadow = drop_shadow();
    // With an Interaction but no Carved the panel can take part in pointer handling, yet hover's
    // queries pass it by and its look stays HudPanel.
    p.interaction = ui::Interaction::none;
    return p;
}

ui::BoxShadow drop_shadow() {
    return {{ui::ShadowStyle{ui::Color::black().with_alpha(0.7f), Val::Px(0), Val::Px(8), Val::Px(0), Val::Px(22)}}};
}

// Starts on the rest look. hover matches only nodes that have an Interaction, a Carved and a
// ChiselNode, so leaving out one of the three would stop the look from following the pointer.
Piece carved(const chisel::Chisels& chisels, chisel::Carved looks, ui::Node node) {
    Piece p = plate(chisels, looks.rest, std::move(node));
    p.button = true;
    p.interaction = ui::Interaction::none;
    p.carved = looks;
    return p;
}

Piece key(const chisel::Chisels& chisels, ui::Node node) {
    return carved(chisels, {Carve::Button, Carve::ButtonHover, Carve::ButtonDown}, std::move(node));
}

Piece tile(const chisel::Chisels& chisels, ui::Node node) {
    // Tiles have no pressed kind of their own; while pressed they show the selected look, TileOn.
    return carved(chisels, {Carve::Tile, Carve::TileHover, Carve::TileOn}, std::move(node));
}

Piece button(const chisel::Chisels& chisels, float width, float height) {
    return key(chisels, centred(width, height));
}

Piece primary(const chisel::Chisels& chisels, float width, float height) {
    Piece p = carved(chisels, {Carve::Primary, Carve::PrimaryHover, Carve::PrimaryDown}, centred(width, height));
    p.shadow = ui::BoxShadow{{ui::ShadowStyle{teal().with_alpha(0.28f), Val::Px(0), Val::Px(0), Val::Px(2), Val::Px(18)}}};
    return p;
}

Piece line(ui::Color colour, bool right) {
    Piece p;
    p.node.height = Val::Px(1);
    // With an equal grow on both sides of a rule, the two lines share the free width and keep the
    // diamond in the middle.
    p.node.flex_grow = 1;
    // The same colour at alpha 0, so only the opacity changes along the line and not its hue.
    const ui::Color clear = colour.with_alpha(0);
    ui::LinearGradient g;
    g.angle = std::numbers::pi_v<float> / 2;
    // right puts the solid end first: true fades out along the gradient, false fades in.
    g.stops = {ui::ColorStop{right ? colour : clear, Val::Percent(0), 0.5f},
               ui::ColorStop{right ? clear : colour, Val::Percent(100), 0.5f}};
    p.gradient = ui::BackgroundGradient{{std::move(g)}};
    return ignored(std::move(p));
}

engine::Entity rule(engine::Commands& commands, engine::Entity parent, std::optional<float> width) {
    return rule(commands, parent, width ? Val::Px(*width) : Val::Auto());
}

engine::Entity rule(engine::Commands& commands, engine::Entity parent, Val width) {
    Piece row;
    row.node = rule_row(width);
    const engine::Entity e = spawn_under(commands, parent, ignored(std::move(row)));
    rule_body(commands, e);
    return e;
}

// The parent must be a row with centred items, such as rule_row makes, since the three children
// are laid side by side in this order. The solid ends of both lines meet at the diamond.
void rule_body(engine::Commands& commands, engine::Entity parent) {
    spawn_under(commands, parent, line(gold(), false));
    spawn_under(commands, parent, diamond(6, pale_gold()));
    spawn_under(commands, parent, line(gold(), true));
}

engine::Entity title(engine::Commands& commands, engine::Entity parent, std::string_view text, float size,
                     const screens::Fonts& fonts) {
    Piece column;
    column.node.flex_direction = ui::FlexDirection::column;
    column.node.width = Val::Percent(100);
    column.node.align_items = ui::AlignItems::centre;
    column.node.flex_shrink = 0;
    column.node.row_gap = Val::Px(2);
    const engine::Entity e = spawn_under(commands, parent, ignored(std::move(column)));
    spawn_under(commands, e, ignored(caps(text, size, pale_gold(), fonts)));
    Piece row;
    // The share is of the column, itself as wide as the title's parent: in a 400 px parent the
    // rule is 280 px.
    row.node = rule_row(Val::Percent(70));
    rule_body(commands, spawn_under(commands, e, ignored(std::move(row))));
    return e;
}

engine::Entity section(engine::Commands& commands, engine::Entity parent, std::string_view text,
                       const screens::Fonts& fonts) {
    Piece row;
    row.node.flex_direction = ui::FlexDirection::row;
    row.node.width = Val::Percent(100);
    row.node.align_items = ui::AlignItems::centre;
    row.node.margin.top = Val::Px(6);
    row.node.flex_shrink = 0;
    row.node.column_gap = Val::Px(10);
    const engine::Entity e = spawn_under(commands, parent, ignored(std::move(row)));
    section_body(commands, e, text, fonts);
    return e;
}

void section_body(engine::Commands& commands, engine::Entity parent, std::string_view text, const screens::Fonts& fonts) {
    spawn_under(commands, parent, diamond(5, teal()));
    // The heading keeps to one line; the line beside it takes what is left.
    Piece heading = ignored(caps(text, 15, teal(), fonts));
    heading.node.flex_shrink = 0;
    const engine::Entity e = spawn_under(commands, parent, heading);
    // Piece::insert adds no TextLayout, so the component goes on separately, once the heading has
    // an entity.
    commands.entity(e).insert(ui::text::TextLayout{ui::text::Justify::start, ui::text::LineBreak::none});
    spawn_under(commands, parent, line(bronze(), true));
}

}  // namespace client::theme::parts
