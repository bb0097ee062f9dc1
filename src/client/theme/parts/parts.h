// The kit every screen and HUD panel is built from: text in four styles
// (capitals, prose, emphasis, logo), chiselled plates of the Carve kinds,
// the drop shadow, the number features, an ornamental rule, a page title
// and a section heading. One look for the whole interface: serif small
// capitals over a teal-and-gold palette, tabular lining figures, soft dark
// text shadows. Sizes are logical pixels; colours are ui::Color (linear),
// the theme's own given here from their stored sRGB values.
//
//   auto play = parts::primary(chisels, 240, 56);
//   engine::Entity button = play.spawn(commands).set_parent(row).id();
//   parts::caps("Play", 0.4f * 56, parts::cream(), fonts).spawn(commands).set_parent(button);
//   parts::title(commands, page, "Settings", 28, fonts);
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/screens/fonts.h"
#include "client/theme/chisel/chisels.h"
#include "engine/commands.h"
#include "engine/world.h"
#include "ui/decoration.h"
#include "ui/node.h"
#include "ui/text/text.h"

namespace client::theme::parts {

// --- the theme's colours
ui::Color cream();        // body text and labels
ui::Color pale_gold();    // titles and names
ui::Color gold();         // rules and rims
ui::Color bronze();       // rules and rims
ui::Color dark_bronze();  // ornament borders
ui::Color teal();         // headings and accents
ui::Color grey();         // secondary text
ui::Color orange();       // warnings

// The components of one node as a constructor made them; spawn it, or
// insert it on an entity the caller made, and add more components after.
struct Piece {
    ui::Node node;
    // A text node.
    std::optional<ui::text::Text> text;
    std::optional<ui::text::TextFont> font;
    std::optional<ui::text::TextColor> colour;
    std::optional<ui::text::TextShadow> text_shadow;
    // Decoration.
    std::optional<ui::BorderRadius> radius;
    std::optional<ui::BorderColor> border_colour;
    std::optional<ui::BackgroundColor> background;
    std::optional<ui::BackgroundGradient> gradient;
    std::optional<ui::BoxShadow> shadow;
    std::optional<ui::UiTransform> transform;
    std::optional<chisel::ChiselNode> material;
    // The pointer.
    std::optional<chisel::Carved> carved;
    bool button = false;
    std::optional<ui::Interaction> interaction;
    std::optional<ui::Pickable> pickable;

    engine::EntityCommands spawn(engine::Commands& commands) const;
    engine::EntityCommands insert(engine::EntityCommands entity) const;
    engine::Entity spawn(engine::World& world) const;
};

// --- text
// The default font when the face is absent.
engine::Handle<ui::text::Font> font(const std::optional<screens::FontHandle>& face);
// Tabular lining figures: [("tnum", 1), ("lnum", 1)].
std::vector<ui::text::FontFeature> figures();

// Small capitals: upper-cased with the full Unicode mapping ("straße" is
// "STRASSE", accents kept), 0.06 rem letter spacing, figures, a shadow
// 1.5 px down.
Piece caps(std::string_view text, float size, ui::Color colour, const screens::Fonts& fonts);
// Body prose: line height 1.32, figures, a shadow 1 px down.
Piece prose(std::string_view text, float size, ui::Color colour, const screens::Fonts& fonts);
// Emphasis in the bold face: figures, a shadow 1 px down.
Piece strong(std::string_view text, float size, ui::Color colour, const screens::Fonts& fonts);
// The logo in pale gold: 0.02 rem letter spacing, a shadow 2.5 px down.
Piece logo(std::string_view text, float size, const screens::Fonts& fonts);

// --- plates
// The node with its border set to the kind's rim on all sides and its
// corner radius to 0.45 x the kind's notch (so layout, clipping and box
// shadows agree with the drawn outline), everything else kept; the kind's
// prepared material (the default handle, which draws nothing, when the
// kind is missing).
Piece plate(const chisel::Chisels& chisels, chisel::Carve kind, ui::Node node);
Piece sheet(const chisel::Chisels& chisels, ui::Node node);
Piece well(const chisel::Chisels& chisels, ui::Node node);
// A Panel plate with the drop shadow.
Piece panel(const chisel::Chisels& chisels, ui::Node node);
// 10 px padding on every side, a HudPanel plate, the drop shadow and an
// Interaction, so that the panel catches the pointer.
Piece hud_panel(const chisel::Chisels& chisels, ui::Node node);
// Black at alpha 0.7, 8 px down, blur 22 px.
ui::BoxShadow drop_shadow();
// An interactive button: the Button marker with its Interaction, a plate of
// the rest kind and the triple, so that hover and press looks follow the
// pointer.
Piece carved(const chisel::Chisels& chisels, chisel::Carved looks, ui::Node node);
Piece key(const chisel::Chisels& chisels, ui::Node node);
Piece tile(const chisel::Chisels& chisels, ui::Node node);
// A key over a new node of this size, children centred, never shrinking.
Piece button(const chisel::Chisels& chisels, float width, float height);
// The primary button over the same node, with a teal glow.
Piece primary(const chisel::Chisels& chisels, float width, float height);

// --- ornaments (every node they spawn ignores the pointer)
// One half of the rule: 1 px high, growing, a gradient of the colour that
// fades out away from the centre (right = false: the left half).
Piece line(ui::Color colour, bool right);
// A row holding the rule: 4 px margins above and below, 8 px gaps, the
// given width or automatic. Returns the row.
engine::Entity rule(engine::Commands& commands, engine::Entity parent, std::optional<float> width = std::nullopt);
// The same row at any width (a share of the parent, say).
engine::Entity rule(engine::Commands& commands, engine::Entity parent, ui::Val width);
// The rule's children: a gold line, a pale-gold diamond turned 45 degrees,
// a gold line.
void rule_body(engine::Commands& commands, engine::Entity parent);
// A full-width column: the text in pale-gold capitals over a rule 70 % wide.
engine::Entity title(engine::Commands& commands, engine::Entity parent, std::string_view text, float size,
                     const screens::Fonts& fonts);
// A full-width row: a teal diamond, the text in teal capitals at 15 px and a
// bronze line fading out to the right.
engine::Entity section(engine::Commands& commands, engine::Entity parent, std::string_view text,
                       const screens::Fonts& fonts);
void section_body(engine::Commands& commands, engine::Entity parent, std::string_view text, const screens::Fonts& fonts);

}  // namespace client::theme::parts
