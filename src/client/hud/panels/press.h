// The one handler of HUD buttons: on the frame a button's interaction
// turns to pressed it applies the button's HudButton, either changing a HUD
// resource (the open shop, the tale, the battle pointer's armed power) or
// sending one command through the game link. Holding a button acts once.
#pragma once

#include <optional>

#include "client/battle/orders/picking.h"
#include "client/battle/scene/scene.h"
#include "client/battle/units/selection.h"
#include "client/config/game.h"
#include "client/hud/hud.h"
#include "client/hud/tale.h"
#include "client/net/game_link.h"
#include "engine/engine.h"
#include "sim/command.h"
#include "ui/node.h"

namespace client::hud::panels {

// What one press does to the HUD's resources, and the command it sends, if any.
struct Pressed {
    ShopOpen& shop;
    battle::orders::Pointer& pointer;
    tale::TaleOpen& tale;
};
std::optional<sim::command::Command> apply(const HudButton& button, Pressed& into,
                                           const battle::units::Selection& selection,
                                           const battle::scene::Scene& scene, const config::Game& game);

// Without a game link the commands are dropped; the HUD's own effects still apply.
void press(engine::Query<const ui::Interaction, const HudButton, engine::Changed<ui::Interaction>> buttons,
           engine::OptResMut<net::GameLink> link, engine::ResMut<ShopOpen> shop,
           engine::ResMut<battle::orders::Pointer> pointer, engine::Res<battle::units::Selection> selection,
           engine::Res<battle::scene::Scene> scene, engine::Res<config::Game> game,
           engine::ResMut<tale::TaleOpen> tale);

}  // namespace client::hud::panels
