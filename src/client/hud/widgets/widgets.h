// The HUD's small kit of constructors: text in the HUD style (tabular
// lining figures and a soft black drop shadow), a bronze divider, a cyan
// underline that glows under the chosen item, the level numeral, and the
// three formatters for clocks, levels and amounts. Every constructor
// returns a bundle and spawns nothing; the caller spawns it and adds its
// own markers. Lengths are logical pixels; colours are ui::Color (linear).
//
//   widgets::text(widgets::thousands(gold), 16, parts::cream()).spawn(commands).set_parent(bar);
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "client/screens/fonts.h"
#include "client/theme/parts/parts.h"
#include "engine/commands.h"
#include "ui/decoration.h"
#include "ui/text/text.h"

namespace client::hud::widgets {

using Bundle = theme::parts::Piece;

// In the default font, weight 400, figures, a shadow (0, 0, 0, 0.85) at (1.5, 1.5).
Bundle text(std::string_view text, float size, ui::Color colour);
// In the given display face, figures, a shadow (0, 0, 0, 0.9) at (2, 2).
Bundle display(std::string_view text, float size, ui::Color colour, screens::FontHandle font);
// Upper-cased with the full Unicode mapping, as `text` in the label cream.
Bundle label(std::string_view text, float size);
// [("tnum", 1), ("lnum", 1)].
std::vector<ui::text::FontFeature> tabular();
// Black at alpha 0.6, 5 down, blur 14: the shadow under panes and panels.
ui::BoxShadow shadow();

// The node of a HUD button alone: the size given, margin 3 and border 3
// on every side, children centred. The caller adds its material.
ui::Node button_node(float width, float height);

// A full-width bronze hairline, gold in the middle, 4 above and below.
Bundle divider();
// A cyan line hanging 2 below its parent's bottom edge, glowing when lit;
// unlit it keeps its place and draws nothing.
Bundle glow_underline(bool lit);
// Spawns the level's numeral ("II", "III", else "IV") in pale gold at 22
// under the parent.
engine::Entity level_numeral(engine::Commands& commands, engine::Entity parent, std::uint32_t level,
                             screens::FontHandle font);

// Whole minutes and seconds, each at least two digits: 75.9 is "01:15",
// 6000 is "100:00"; negative and NaN read "00:00".
std::string clock(double seconds);
// Greedy over C XC L XL X IX V IV I: 400 is "CCCC", 0 is "".
std::string roman(std::uint32_t number);
// Rounded to a whole number (ties to even), commas every three digits:
// 1234567 is "1,234,567"; negative and NaN read "0".
std::string thousands(float amount);

}  // namespace client::hud::widgets
