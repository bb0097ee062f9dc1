// Rich text: words with inline icon tokens in braces, "{gold}12 and {time}".
// A line becomes a wrapping row of groups (an optional icon and the word
// after it), so an icon never breaks from its word; the plain form drops
// the tokens for places that cannot show icons. Only texts of the game
// data are rich: names and sentences from the server or the lobby are
// plain text nodes, where braces stay braces.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "client/hud/icon/icons.h"
#include "client/hud/icon/paint.h"
#include "engine/commands.h"
#include "client/screens/fonts.h"
#include "client/theme/parts/parts.h"
#include "ui/decoration.h"

namespace client::hud::rich {

struct Icon {
    std::string name;  // verbatim between the braces; may be empty
    friend bool operator==(const Icon&, const Icon&) = default;
};
struct Word {
    std::string text;  // one word, or an unclosed brace and all after it
    friend bool operator==(const Word&, const Word&) = default;
};
using Piece = std::variant<Icon, Word>;

// The unit that never breaks across lines.
struct Group {
    std::optional<std::string> icon;
    std::string word;  // may be empty after an icon
    friend bool operator==(const Group&, const Group&) = default;
};

std::vector<Piece> pieces(std::string_view text);
std::vector<Group> groups(const std::vector<Piece>& pieces);
// The words alone, joined by single spaces.
std::string plain(std::string_view text);
// The icons' paint for a line of this colour: tint halfway to white,
// shade at 0.8, no back, no glow.
icon::Paint ink(ui::Color colour);

struct LineStyle {
    ui::Color colour = ui::Color::white();
    float size = 14;
    std::optional<screens::FontHandle> font;  // absent: the default font
};

// Spawns one rich line under the parent: a wrapping row (row gap 2, column
// gap 0.3 x size) of groups, each a row (gap 2) of the icon at 1.25 x size
// painted with `ink` and the word. Returns the line node.
engine::Entity line_in(engine::Commands& commands, engine::Entity parent, std::string_view text, const LineStyle& style,
                       icon::Icons& icons, engine::Assets<icon::IconMaterial>& materials);
engine::Entity line(engine::Commands& commands, engine::Entity parent, std::string_view text, ui::Color colour,
                    float size, icon::Icons& icons, engine::Assets<icon::IconMaterial>& materials);

// One word in the line's colour and size: with the default font (no
// face) figures and a shadow at (1.5, 1.5), else no features and (1, 1).
theme::parts::Piece word(std::string_view text, float size, ui::Color colour,
                         const std::optional<screens::FontHandle>& font);

}  // namespace client::hud::rich
