// The tale overlay: the record of the hero's path, one chapter per chosen
// card in the order chosen, each with its level medallion, path, name and
// the chooser's description column. The gem and the tale key open and
// close it; it stays hidden while a card choice is open, so that it never
// competes with the chooser.
//
//   const auto tale = tale::tale_of(scene, game.world->data());
//   const std::string sig = tale::signature(tale, pending, open);
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "client/battle/scene/scene.h"
#include "client/config/game.h"
#include "client/hud/hud.h"
#include "client/hud/icon/icons.h"
#include "client/hud/tale.h"
#include "client/keymap/keymap.h"
#include "client/screens/fonts.h"
#include "client/theme/chisel/chisels.h"
#include "data/model/progression/hero.h"
#include "engine/engine.h"
#include "ui/node.h"

namespace client::hud::tale {

using data::model::progression::Card;
using data::model::progression::Hero;

// The tale's root.
struct TaleHolder {};

// The seat's hero and the cards chosen so far, in the order chosen.
struct Tale {
    Hero hero;
    std::vector<Card> cards;
    bool operator==(const Tale&) const = default;
};

// None without a frame or when the seat's hero is not in the data; a
// chosen key that names none of the hero's cards is left out.
std::optional<Tale> tale_of(const battle::scene::Scene& scene, const data::model::GameData& data);

// "{hero name}|{power}|..."; empty without a tale, while a choice is
// pending, or while the tale is closed.
std::string signature(const std::optional<Tale>& tale, bool pending, bool open);

// "Click the gem or press {} to close." with the tale key's label.
std::string close_hint(const keymap::Keymap& keys);

// One chapter under the chapters row.
engine::Entity chapter(engine::Commands& commands, engine::Entity parent, const config::Game& game, const Hero& hero,
                       const Card& card, icon::Icons& icons, engine::Assets<icon::IconMaterial>& materials,
                       const screens::Fonts& fonts);

// The hidden root.
void build(engine::Commands commands);

// Rebuilds, shows or hides the tale when its signature changed.
void refresh(engine::Commands commands, engine::OptRes<TaleOpen> open, engine::OptRes<keymap::Keymap> keymap,
             engine::Res<battle::scene::Scene> scene, engine::Res<config::Game> game,
             engine::Res<theme::chisel::Chisels> chisels, engine::OptRes<screens::Fonts> fonts,
             engine::OptResMut<icon::Icons> icons, engine::OptResMut<engine::Assets<icon::IconMaterial>> materials,
             engine::Query<engine::Entity, Signature, ui::Node, engine::With<TaleHolder>> holders);

}  // namespace client::hud::tale
