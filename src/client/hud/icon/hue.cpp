/*
 * Builds the Paint for a power from its effect colour, and the fixed one for a player.
 */
#include "client/hud/icon/hue.h"

#include "client/battle/fx/colour.h"

namespace client::hud::icon {

Paint hue_paint(const config::Game& game, std::string_view name) {
    battle::fx::Colour c;  // white without data
    if (game.world) c = battle::fx::colour_of(game.world->data(), name);
    // painted keeps the hue alone, so white comes out in reds.
    return Paint::painted(ui::Color::srgb(c.r, c.g, c.b));
}

Paint player_paint() {
    return {ui::Color::srgb(0.94f, 0.90f, 0.82f), ui::Color::srgb(0.70f, 0.62f, 0.48f), std::nullopt, 0.0f};
}

}  // namespace client::hud::icon
