// Hero cards: a framed panel whose picture is a live rendering of a hero
// model. The card owns a 320 x 400 render target; its stage (stage.h)
// renders the hero into it every frame once the model is loaded. One
// builder makes every card, in the frame style the caller hands it
// (CardFrame: the interface's chiselled plate or the HUD's frame), with
// the caller's own components on the frame and the variant's content in
// the scrim at the bottom of the picture.
//
//   auto look = cards::CardLook{cards::HeroLook::legend("ares"), "blue", AppState::HeroSelect};
//   cards::hero_card(commands, row, chisels, images, look, {210}, [&](engine::Commands& c, engine::Entity scrim) {
//       cards::pick_content(c, scrim, fonts, game, "ares", std::nullopt);
//   });
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "client/hud/icon/icons.h"
#include "client/screens/cards/frame.h"
#include "client/screens/fonts.h"
#include "client/states/app_state.h"
#include "data/model/game_data.h"
#include "engine/assets.h"
#include "engine/commands.h"
#include "render/image.h"
#include "ui/decoration.h"

namespace client::screens::cards {

using data::model::progression::Path;

// Which model and dress a card shows.
struct HeroLook {
    std::string hero;
    std::uint32_t level = 4;
    std::optional<Path> path;
    friend bool operator==(const HeroLook&, const HeroLook&) = default;

    // A finished hero: level 4, no path.
    static HeroLook legend(std::string hero) { return {std::move(hero), 4, std::nullopt}; }
};

// On a card's picture node: what its stage renders and where.
struct HeroRender {
    std::string hero;
    std::uint32_t level = 4;
    std::optional<Path> path;
    std::string colour;  // the team texture's colour name
    engine::Handle<::render::Image> target;
    states::AppState scope = states::AppState::Menu;  // leaving it removes the stage
};

// The look of a card: no hero gives the dark picture alone.
struct CardLook {
    std::optional<HeroLook> look;
    std::string colour = "blue";
    states::AppState scope = states::AppState::Menu;
};

struct CardOptions {
    float width = 210;
    std::optional<std::string> legend;  // a small line at the picture's top
    // The caller's components on the frame entity (the pick card's button).
    std::function<void(engine::EntityCommands&)> extra;
};

// Spawns the variant's content under the scrim.
using Content = std::function<void(engine::Commands&, engine::Entity scrim)>;

inline constexpr std::uint32_t target_width = 320;
inline constexpr std::uint32_t target_height = 400;

// The picture's height for a card width: width x 400 / 320.
inline float picture_height(float width) { return width * 400.0f / 320.0f; }

// The team colour of a colour name (sRGB): "blue" the local player,
// "red", "green", "purple", "tan"; anything else is blue.
ui::Color team_colour(std::string_view name);
// The colour name of a seat: "blue" for the local seat, else by seat & 3.
std::string_view seat_colour_name(std::uint8_t seat, bool local);

// Builds the card under the parent and returns its frame entity.
engine::EntityCommands hero_card(engine::Commands& commands, engine::Entity parent, const CardFrame& frame,
                                 engine::Assets<::render::Image>& images, const CardLook& look,
                                 const CardOptions& options, const Content& content);

// The hero-select card's content: the hero's name, its title line and a
// row with the starting power's icon (when one is given) and name.
void pick_content(engine::Commands& commands, engine::Entity scrim, const Fonts& fonts,
                  const data::model::GameData& data, std::string_view hero,
                  std::optional<engine::Handle<hud::icon::IconMaterial>> icon);
// The connecting screen's seat: a glowing stripe of the seat's colour,
// the player's name and the hero's name.
void seat_content(engine::Commands& commands, engine::Entity scrim, const Fonts& fonts, std::string_view colour,
                  std::string_view player, std::string_view hero_name);
// The loading veil's seat: the stripe without its glow, the player's name
// in the display face and the hero line.
void loading_content(engine::Commands& commands, engine::Entity scrim, const Fonts& fonts, std::string_view colour,
                     std::string_view player, std::string_view hero_line);

}  // namespace client::screens::cards
