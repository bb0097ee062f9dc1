// The level-up path chooser: while the local seat has a card choice open,
// a panel near the top of the screen offers the light and the dark card of
// the level, each a large button with a rendered hero card and beside it a
// column of what the card brings (its power, its blessings, its
// stronghold). Pressing a card sends the choice; the panel goes when the
// match no longer reports the choice. The description column and the
// level medallion serve the tale too, and `summary` the hero card's line.
//
//   const auto choice = levelup::pending_choice(scene, game.world->data());
//   if (levelup::signature(choice) != stored.text) { /* rebuild */ }
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/battle/scene/scene.h"
#include "client/config/game.h"
#include "client/hud/hud.h"
#include "client/hud/icon/icons.h"
#include "client/screens/fonts.h"
#include "client/theme/chisel/chisels.h"
#include "data/model/game_data.h"
#include "data/model/progression/hero.h"
#include "engine/engine.h"
#include "render/image.h"
#include "ui/decoration.h"
#include "ui/node.h"

namespace client::hud::levelup {

using data::model::progression::Card;
using data::model::progression::Hero;
using data::model::progression::Path;

// The open choice: the level, the hero and the level's cards, light first.
struct Choice {
    std::uint32_t level = 0;
    Hero hero;
    std::vector<Card> cards;
    bool operator==(const Choice&) const = default;
};

// None without a frame, without a pending level, or when the seat's hero
// is not in the data.
std::optional<Choice> pending_choice(const battle::scene::Scene& scene, const data::model::GameData& data);
// The first card of each path at the level, light then dark.
std::vector<Card> cards_at(const Hero& hero, std::uint32_t level);

// "{level}|{power}|..."; empty without a choice.
std::string signature(const std::optional<Choice>& choice);

// "A TALE IS TOLD" (2), "A LEGEND IS BORN" (3), else "A MYTH AWAKENS".
std::string_view headline(std::uint32_t level);
// "II", "III", else "IV".
std::string_view numeral(std::uint32_t level);
// "THE LIGHTER PATH" and "THE DARKER PATH", and their colours.
std::string_view path_label(Path path);
ui::Color path_colour(Path path);

// What a card's button sends: the path, 0 light and 1 dark, which is how
// the match reads the choice, whatever the card's place in the row.
std::uint64_t choice_value(Path path);

// "Improves spearmen, melee fighters and the walls.": the buffs' groups
// once each, in order, then the stronghold's.
std::string summary(const Card& card);
std::string_view group_phrase(data::model::progression::UnitGroup group);
std::string_view fortification_phrase(const data::model::progression::Fortification& effect);

// --- builders (each spawns under the parent; nothing they make takes the pointer)

// The round level numeral with its gold rim.
engine::Entity medallion(engine::Commands& commands, engine::Entity parent, std::uint32_t level,
                         const screens::Fonts& fonts);
// A small display label.
engine::Entity section(engine::Commands& commands, engine::Entity parent, std::string_view label, ui::Color colour,
                       const screens::Fonts& fonts);

// One blessing or stronghold row: its icon, name and rich description.
struct RowContent {
    engine::Handle<icon::IconMaterial> icon;
    std::string name;
    std::string text;
};
engine::Entity upgrade(engine::Commands& commands, engine::Entity parent, const RowContent& row, icon::Icons& icons,
                       engine::Assets<icon::IconMaterial>& materials, const screens::Fonts& fonts);

// The card's description column: ability, blessings, stronghold.
engine::Entity extras(engine::Commands& commands, engine::Entity parent, const config::Game& game, const Hero& hero,
                      const Card& card, icon::Icons& icons, engine::Assets<icon::IconMaterial>& materials,
                      const screens::Fonts& fonts);

// One card button with its path label, name and hero card.
struct CardContext {
    std::string hero;    // the seat's hero key
    std::size_t index = 0;  // the card's place in the row
    std::uint32_t level = 0;
    const Card& card;
};
engine::Entity portrait(engine::Commands& commands, engine::Entity parent, const theme::chisel::Chisels& chisels,
                        const screens::Fonts& fonts, engine::Assets<::render::Image>& images,
                        const CardContext& context);

// The whole chooser panel under the holder.
void chooser(engine::Commands& commands, engine::Entity holder, const config::Game& game, const std::string& hero_key,
             const Choice& choice, const theme::chisel::Chisels& chisels, const screens::Fonts& fonts,
             engine::Assets<::render::Image>& images, icon::Icons& icons,
             engine::Assets<icon::IconMaterial>& materials);

// Fills and shows the chooser holder, or hides it, when the choice changed.
void refresh(engine::Commands commands, engine::Res<battle::scene::Scene> scene, engine::Res<config::Game> game,
             engine::Res<theme::chisel::Chisels> chisels, engine::OptRes<screens::Fonts> fonts,
             engine::OptResMut<engine::Assets<::render::Image>> images, engine::OptResMut<icon::Icons> icons,
             engine::OptResMut<engine::Assets<icon::IconMaterial>> materials,
             engine::Query<engine::Entity, const HudList, Signature, ui::Node> holders);

}  // namespace client::hud::levelup
