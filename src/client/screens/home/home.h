// The home shell: the main menu's frame, built once on entering the menu.
// It holds the backdrop, the top bar (logo, the play crystal, the page tabs,
// the store and settings icons, the profile chip, quit), the page area in
// which every front-end page is built at once with only the current one
// displayed, and the social rail. Switching pages rebuilds nothing: Page
// names the current page and two systems restyle the existing nodes,
// writing only what differs, so an idle menu writes nothing.
//
//   app.add_systems(engine::OnEnter(AppState::Menu), ENGINE_SYSTEM(home::menu));
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "client/art/root.h"
#include "client/config/launch.h"
#include "client/hud/icon/icons.h"
#include "client/keymap/keymap.h"
#include "client/net/lobby_view.h"
#include "client/net/resources.h"
#include "client/config/game.h"
#include "client/ledger/ledger.h"
#include "client/net/match_info.h"
#include "client/screens/account/pages.h"
#include "client/screens/collection/collection.h"
#include "client/screens/almanac/button.h"
#include "client/screens/almanac/page.h"
#include "client/screens/controls/controls.h"
#include "client/screens/fonts.h"
#include "client/screens/home/page.h"
#include "client/screens/modes/modes.h"
#include "client/screens/settings.h"
#include "client/theme/backdrop/backdrop.h"
#include "client/theme/chisel/chisels.h"
#include "engine/commands.h"
#include "engine/input.h"
#include "engine/query.h"
#include "engine/resource.h"
#include "ui/decoration.h"
#include "ui/node.h"
#include "ui/text/text.h"

namespace client::screens::home {

// On the panel of each page.
struct PagePanel {
    Page page;
    friend bool operator==(const PagePanel&, const PagePanel&) = default;
};
// On the social rail's node.
struct SocialRail {};
// On each text tab of the top bar.
struct TabLabel {
    Page page;
    friend bool operator==(const TabLabel&, const TabLabel&) = default;
};
// On the top bar's node.
struct TopBar {};
// On the underline inside each text tab.
struct Underline {};
// On the top bar's icon buttons (store, settings).
struct TabButton {
    Page page;
    friend bool operator==(const TabButton&, const TabButton&) = default;
};

// The warm icon paint (friends, settings, gold, the almanac's shelves) and
// the cream one (search, lock).
hud::icon::Paint warm_paint();
hud::icon::Paint cream_paint();

// The pages whose panels show the social rail.
bool shows_rail(Page page);

// The caption under the player's name on the chip.
inline constexpr std::string_view profile_caption = "Local profile";

// Builds the whole shell on entering the menu; every panel and the rail are
// displayed as the current Page says, so a menu rebuilt after a match
// shows the page last chosen.
void menu(engine::Commands commands, engine::OptRes<Fonts> fonts, engine::Res<theme::chisel::Chisels> chisels,
          engine::Res<theme::backdrop::Backdrops> backdrops, engine::ResMut<hud::icon::Icons> icons,
          engine::ResMut<engine::Assets<hud::icon::IconMaterial>> materials,
          engine::ResMut<engine::Assets<controls::XpBarMaterial>> bars, engine::Res<net::LobbyView> view,
          engine::Res<config::Launch> launch, engine::Res<Page> page, engine::OptRes<art::ArtRoot> art,
          engine::OptResMut<engine::AssetServer> server, engine::Res<config::Game> game,
          engine::Res<net::ProfileStore> store, engine::Res<net::MatchInfo> info,
          engine::OptRes<ledger::Ledger> ledger,
          engine::OptRes<keymap::Keymap> keymap);

// The pieces of the shell, each spawned under the parent.
struct TopBarLooks {
    engine::Handle<hud::icon::IconMaterial> emblem, settings, gold;
    engine::Handle<controls::XpBarMaterial> bar;
};
void top_bar(engine::Commands& commands, engine::Entity parent, const theme::chisel::Chisels& chisels,
             const Fonts& fonts, const TopBarLooks& looks, std::string_view player);
void tab(engine::Commands& commands, engine::Entity parent, const Fonts& fonts, Page page, std::string_view label);
void icon_button(engine::Commands& commands, engine::Entity parent, const theme::chisel::Chisels& chisels,
                 Page page, engine::Handle<hud::icon::IconMaterial> icon);
void profile(engine::Commands& commands, engine::Entity parent, const theme::chisel::Chisels& chisels,
             const Fonts& fonts, std::string_view name, std::string_view caption,
             engine::Handle<hud::icon::IconMaterial> emblem);
// The nine panels, each displayed when it is the current page.
struct PageLooks {
    std::vector<modes::ModeIcon> emblems;
    std::string message;
    // Where the guide's pictures come from; without them it shows its
    // placeholders.
    const art::ArtRoot* art = nullptr;
    engine::AssetServer* server = nullptr;
    // The bindings the settings form shows at first; the defaults without.
    const keymap::Keymap* keymap = nullptr;
    // The profile and store pages' emblem, name and lock, the collection's
    // shelves, and what they read.
    account::ProfileLooks profile;
    collection::Shelves shelves;
    const config::Game* game = nullptr;
    const net::MatchInfo* info = nullptr;
    const net::ProfileStore* store = nullptr;
    // The almanac's shelf and search icons; without them its panel stays empty.
    std::optional<almanac::ShelfIcons> almanac;
};
void pages_in(engine::Commands& commands, engine::Entity parent, const theme::chisel::Chisels& chisels,
              const Fonts& fonts, const PageLooks& looks, Page current);

// The underline of a tab: teal fading out both ways when lit, else clear.
ui::BackgroundGradient underline_gradient(bool lit);
ui::BoxShadow underline_shadow(bool lit);
// The label colour of a text tab.
ui::Color tab_colour(bool current, ui::Interaction interaction);

// After Page changed: shows its panel and the rail where it belongs.
void pages(engine::Res<Page> page, engine::Query<const PagePanel, ui::Node> panels,
           engine::Query<ui::Node, engine::With<SocialRail>> rails);
// Restyles the tabs whose interaction changed or that are new, and every
// tab and icon button after Page changed.
void tabs(engine::Res<Page> page,
          engine::Query<engine::Entity, const TabLabel, const ui::Interaction, const engine::Children> labels,
          engine::Query<engine::Entity, engine::Changed<ui::Interaction>, engine::With<TabLabel>> interacted,
          engine::Query<engine::Entity, engine::Added<TabLabel>, engine::With<TabLabel>> added,
          engine::Query<ui::text::TextColor> colours,
          engine::Query<ui::BackgroundGradient, ui::BoxShadow, engine::With<Underline>> underlines,
          engine::Query<const TabButton, theme::chisel::Carved> icons);
// The top bar's spacing: the full one on wide windows; below 1480 logical
// px a compact one (tighter gaps, bar padding and tab padding), so that
// everything fits one line down to 1280 px.
struct BarSpacing {
    float gap = 16;
    float padding = 22;
    float tab_padding = 18;
    friend bool operator==(const BarSpacing&, const BarSpacing&) = default;
};
inline constexpr float compact_below = 1480;
BarSpacing bar_spacing(float logical_width);
// Gives the top bar and its tabs the spacing of the window's width, written
// only when it differs.
void fit(engine::OptRes<ui::Viewport> viewport, engine::Query<ui::Node, engine::With<TopBar>> bars,
         engine::Query<ui::Node, engine::With<TabLabel>> tabs);

// Escape returns to the front page, unless a key is being captured, it is
// already shown, or the almanac shows with a search to clear first.
void escape(engine::Res<engine::Input<engine::Key>> keyboard, engine::Res<settings::Rebinding> rebinding,
            engine::ResMut<Page> page, engine::OptRes<almanac::Search> search = {});

}  // namespace client::screens::home
