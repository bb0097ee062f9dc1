// The battle presentation: its shared resources, the set-up on entering a
// match and the per-frame battle systems in their order (wiring/order.h),
// each running only while in game; camera steering also stops while the
// in-match menu is open.
//
//   client::battle::BattlePlugin battle;
//   battle.menu_closed = client::battle::menu_closed_by<GameMenu>();
//   app.add_plugin(std::move(battle));
#pragma once

#include <string>
#include <vector>

#include "engine/engine.h"

namespace client::battle {

// The condition "the in-match menu is not open" over the menu's resource
// type, whose first field is its open flag; an absent menu counts as closed.
template <class Menu>
engine::Condition menu_closed_by() {
    return engine::Condition([](engine::OptRes<Menu> menu) { return !(menu && menu->open); }, "menu closed");
}

struct BattlePlugin : engine::Plugin {
    // The in-match menu belongs to the match-flow screens; whoever adds the
    // plugin hands over its condition. Without one the menu counts as closed.
    engine::Condition menu_closed{[] { return true; }, "menu closed"};

    void build(engine::App& app) override;
};

// The update systems the plugin registers now, by table name
// ("scene::refresh"), in registration order.
std::vector<std::string> registered_update_systems();

}  // namespace client::battle
