// The one menu press handler: every control of the menus, the hero select,
// the results and the pause menu carries a MenuButton, and this system
// turns its presses into page switches, stored choices, profile edits
// (saved at once when the profile folder is known), volume steps, a window
// resize, key-map resets, lobby requests, state requests, a local match or
// an online search, and the request to quit. Every write goes through a
// mutable access, so an equal value still marks the resource changed: the
// screens' refresh systems rely on that (a press of the current tab
// restyles the tabs).
//
//   app.add_systems(engine::Update, ENGINE_SYSTEM(screens::press).in_set(screens::MenuPresses{}));
#pragma once

#include "client/config/game.h"
#include "client/config/launch.h"
#include "client/keymap/keymap.h"
#include "client/ledger/ledger.h"
#include "client/net/lobby_link.h"
#include "client/net/lobby_view.h"
#include "client/net/match_info.h"
#include "client/net/resources.h"
#include "client/render/look.h"
#include "client/screens/button.h"
#include "client/screens/lobby/chosen.h"
#include "client/screens/pause.h"
#include "client/states/app_state.h"
#include "engine/app.h"
#include "engine/query.h"
#include "engine/resource.h"
#include "engine/state.h"
#include "engine/system.h"
#include "engine/time.h"
#include "render/window.h"
#include "ui/node.h"

namespace client::screens {

// The set the press handler runs in; systems that inject presses order
// themselves before it.
struct MenuPresses {
    friend bool operator==(const MenuPresses&, const MenuPresses&) = default;
};

// The menu's resources the press handler writes, taken together.
struct Menu {
    engine::ResMut<home::Page> page;
    engine::ResMut<modes::Mode> mode;
    engine::ResMut<settings::Section> section;
    engine::ResMut<collection::Wardrobe> wardrobe;
    engine::ResMut<results::Tab> report;
    engine::ResMut<ledger::Ledger> ledger;
    engine::ResMut<render::RenderLook> render;
    engine::ResMut<settings::Rebinding> rebinding;
    engine::ResMut<keymap::Keymap> keymap;
    engine::ResMut<lobby::Chosen> chosen;
    engine::ResMut<pause::GameMenu> game_menu;
};

// The pixels of a logical size at a scale factor, saturated to u32 (a
// negative or NaN product is 0).
std::uint32_t physical_extent(std::uint32_t logical, float scale);

// Applies every button whose interaction changed to pressed, one at a time
// in query order.
void press(engine::Commands commands,
           engine::Query<const ui::Interaction, const MenuButton, engine::Changed<ui::Interaction>> buttons,
           engine::OptResMut<net::LobbyLink> link, engine::Res<config::Launch> launch, engine::Res<config::Game> game,
           engine::ResMut<net::ProfileStore> store, engine::ResMut<net::LobbyView> view,
           engine::ResMut<net::MatchInfo> info, engine::NextState<states::AppState>& next,
           engine::MessageWriter<engine::AppExit> exit, Menu menu, engine::Query<::render::Window> windows,
           engine::Res<engine::Time> time);

}  // namespace client::screens

namespace engine::detail {

template <>
struct ParamTraits<client::screens::Menu> {
    using Fetched = client::screens::Menu;
    static bool missing(const World& w, std::string& n) {
        using namespace client::screens;
        return missing_resource<home::Page>(w, n) || missing_resource<modes::Mode>(w, n) ||
               missing_resource<settings::Section>(w, n) || missing_resource<collection::Wardrobe>(w, n) ||
               missing_resource<results::Tab>(w, n) || missing_resource<client::ledger::Ledger>(w, n) ||
               missing_resource<client::render::RenderLook>(w, n) || missing_resource<settings::Rebinding>(w, n) ||
               missing_resource<client::keymap::Keymap>(w, n) || missing_resource<lobby::Chosen>(w, n) ||
               missing_resource<pause::GameMenu>(w, n);
    }
    static client::screens::Menu fetch(World& w, SystemState& s, std::size_t) {
        using namespace client::screens;
        return {fetch_res_mut<home::Page>(w, s),
                fetch_res_mut<modes::Mode>(w, s),
                fetch_res_mut<settings::Section>(w, s),
                fetch_res_mut<collection::Wardrobe>(w, s),
                fetch_res_mut<results::Tab>(w, s),
                fetch_res_mut<client::ledger::Ledger>(w, s),
                fetch_res_mut<client::render::RenderLook>(w, s),
                fetch_res_mut<settings::Rebinding>(w, s),
                fetch_res_mut<client::keymap::Keymap>(w, s),
                fetch_res_mut<lobby::Chosen>(w, s),
                fetch_res_mut<pause::GameMenu>(w, s)};
    }
};

}  // namespace engine::detail
