// Order keys during a battle: Escape cancels, or opens the in-match menu
// once a screen shows it (screens::pause::MenuScreen),
// Alt gives formations and stances, Ctrl selects the whole army, and the
// plain keys arm attack-move or rally, stop, open the tale and level up.
// Which key does what comes from the player's key map.
#pragma once

#include <optional>

#include "client/battle/orders/click.h"
#include "client/hud/tale.h"
#include "client/keymap/keymap.h"
#include "client/screens/pause.h"
#include "client/screens/settings.h"

namespace client::battle::orders {

// What the key rules may open, close or toggle.
struct Overlays {
    bool rebinding = false;  // a key is being rebound in the settings
    bool tale = false;
    std::optional<screens::pause::GameMenu> menu;  // none: closed and absent
    bool menu_shown = false;  // a screen draws the menu (screens::pause::MenuScreen)
};

void keys_frame(const keymap::Keymap& map, const engine::Input<engine::Key>& keyboard, const scene::Scene& scene,
                const config::Game& game, const net::MatchInfo& info, Pointer& pointer, units::Selection& selection,
                Overlays& overlays, net::GameLink* link);

void keys(engine::Res<engine::Input<engine::Key>> keyboard, engine::OptRes<keymap::Keymap> keymap,
          engine::Res<scene::Scene> scene, engine::Res<config::Game> game, engine::Res<net::MatchInfo> info,
          engine::ResMut<Pointer> pointer, engine::ResMut<units::Selection> selection,
          engine::OptRes<screens::settings::Rebinding> rebinding, engine::OptResMut<hud::tale::TaleOpen> tale,
          engine::OptResMut<screens::pause::GameMenu> menu, engine::OptRes<screens::pause::MenuScreen> menu_screen,
          engine::OptResMut<net::GameLink> link,
          engine::Commands commands);

}  // namespace client::battle::orders
