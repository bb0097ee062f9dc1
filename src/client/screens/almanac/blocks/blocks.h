// The blocks every almanac entry page is built from, and Ink, what they
// draw with: the theme's plates and fonts, the game and the icon atlas. A
// block spawns its nodes under the parent it is given and returns the
// top one; icons come from the atlas's cache, so the same icon in the same
// paint is one material however often a page is rebuilt.
//
//   void build(engine::Commands commands, blocks::Ink ink) {
//       blocks::paragraph(commands, area, ink, "Every hero starts as a nobody.");
//   }
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/config/game.h"
#include "client/hud/icon/icons.h"
#include "client/screens/almanac/book/book.h"
#include "client/screens/fonts.h"
#include "client/theme/chisel/chisels.h"
#include "client/theme/parts/parts.h"
#include "engine/assets.h"
#include "engine/commands.h"
#include "engine/resource.h"
#include "engine/system.h"
#include "ui/decoration.h"

namespace client::screens::almanac::blocks {

using Material = engine::Handle<hud::icon::IconMaterial>;

// The page's text colours.
ui::Color ink_colour();
ui::Color muted_colour();
ui::Color gold_colour();
ui::Color teal_colour();

// Cream over brown: units, and the search box.
hud::icon::Paint ink_paint();
// Warm gold: factions and marked lines.
hud::icon::Paint gold_paint();
// A power's hue, yellows turned orange (heroes and powers).
hud::icon::Paint power_paint(const config::Game& game, std::string_view key);

struct Ink {
    engine::Res<theme::chisel::Chisels> chisels;
    engine::Res<Fonts> fonts;
    engine::Res<config::Game> game;
    engine::ResMut<hud::icon::Icons> icons;
    engine::ResMut<engine::Assets<hud::icon::IconMaterial>> materials;

    const data::model::GameData* data() const { return game->world ? &game->world->data() : nullptr; }

    // The icon painted as its entry kind is: units in ink, factions in
    // gold, heroes and powers in the power paint of the name (a power key).
    Material icon(std::string_view name, book::EntryId::Kind kind);
    Material power(std::string_view key);
    Material with(std::string_view name, const hud::icon::Paint& paint);
    // One rich line (icon tokens in braces) in the body face.
    engine::Entity rich(engine::Commands& commands, engine::Entity parent, std::string_view text, float size,
                        ui::Color colour);
};

// --- number texts
// The nearest whole number, halves away from zero, from the shortest
// digits that read back to the value: 137.6 is "138", 2.5 is "3".
std::string whole(float value);
// The value x 100 (in single precision) as a whole number and "%".
std::string percent(float value);
// Whole, with a "+" before a value that is not negative.
std::string signed_whole(float value);
// The shortest digits that read back: 30 for 30.0, 2.5.
std::string shortest(float value);

// --- blocks
engine::Entity rich_block(engine::Commands& commands, engine::Entity parent, Ink& ink, std::string_view text,
                          float size, ui::Color colour);
engine::Entity paragraph(engine::Commands& commands, engine::Entity parent, Ink& ink, std::string_view text);
engine::Entity prose(engine::Commands& commands, engine::Entity parent, Ink& ink, std::string_view text, float size,
                     ui::Color colour);
// The emblem, the title in gold capitals, the first line in teal and any
// further ones muted; then the ornamental divider.
engine::Entity title_block(engine::Commands& commands, engine::Entity parent, Ink& ink, Material emblem,
                           std::string_view title, const std::vector<std::string>& lines);
engine::Entity emblem(engine::Commands& commands, engine::Entity parent, const theme::chisel::Chisels& chisels,
                      Material icon);
engine::Entity chip(engine::Commands& commands, engine::Entity parent, Ink& ink, std::string_view text,
                    ui::Color colour);
engine::Entity stat(engine::Commands& commands, engine::Entity parent, Ink& ink, const hud::icon::Paint& paint,
                    std::string_view icon, std::string_view value, std::string_view label);
engine::Entity marked_line(engine::Commands& commands, engine::Entity parent, Ink& ink, std::string_view icon,
                           std::string_view title, std::string_view text);
engine::Entity link(engine::Commands& commands, engine::Entity parent, Ink& ink, const book::EntryId& target,
                    std::string_view icon, std::string_view label);
// Nothing for a key the data lacks (null entity).
engine::Entity ability(engine::Commands& commands, engine::Entity parent, Ink& ink, std::string_view power);
// A Sheet plate on the node: 18 px padding, 10 px between rows.
theme::parts::Piece sheet(const theme::chisel::Chisels& chisels, ui::Node node);

// A section heading: the theme's section row.
engine::Entity section(engine::Commands& commands, engine::Entity parent, Ink& ink, std::string_view title);
// A row that wraps, 10 px gaps both ways.
engine::Entity wrap_row(engine::Commands& commands, engine::Entity parent);
// "Cast on a point", "Cast on an enemy unit", "Cast on one of your units".
std::string_view target_text(data::model::progression::PowerTarget target);

}  // namespace client::screens::almanac::blocks

namespace engine::detail {

template <>
struct ParamTraits<client::screens::almanac::blocks::Ink> {
    using Fetched = client::screens::almanac::blocks::Ink;
    static bool missing(const World& w, std::string& n) {
        return missing_resource<client::theme::chisel::Chisels>(w, n) ||
               missing_resource<client::screens::Fonts>(w, n) || missing_resource<client::config::Game>(w, n) ||
               missing_resource<client::hud::icon::Icons>(w, n) ||
               missing_resource<engine::Assets<client::hud::icon::IconMaterial>>(w, n);
    }
    static Fetched fetch(World& w, SystemState& s, std::size_t) {
        return {fetch_res<client::theme::chisel::Chisels>(w, s), fetch_res<client::screens::Fonts>(w, s),
                fetch_res<client::config::Game>(w, s), fetch_res_mut<client::hud::icon::Icons>(w, s),
                fetch_res_mut<engine::Assets<client::hud::icon::IconMaterial>>(w, s)};
    }
};

}  // namespace engine::detail
