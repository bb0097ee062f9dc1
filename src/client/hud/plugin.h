// HudPlugin: the spine of the in-match HUD. It inserts the HUD's shared
// resources (each only when absent, except the crest layout, which it
// always writes), registers its messages, adds the toolkit's sub-plugins
// and registers every HUD system that exists from the wiring table: the
// builders on entering the match, the refreshes every frame while in the
// match, the tooltip in every state. The tale closes on leaving a match.
//
//   app.add_plugin(client::hud::HudPlugin{});
#pragma once

#include <string>
#include <vector>

#include "client/hud/tale.h"
#include "engine/engine.h"

namespace client::hud {

struct HudPlugin : engine::Plugin {
    void build(engine::App& app) override;
};

// True while the application state exists and is InGame.
engine::Condition in_game();
// True unless the pause menu exists and is open.
engine::Condition pause_closed();

// The systems the plugin registers now, by table name, in registration order.
std::vector<std::string> registered_systems();

// Closes the tale overlay for the next match.
void close_tale(engine::OptResMut<tale::TaleOpen> tale);

}  // namespace client::hud
