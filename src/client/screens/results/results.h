// The results screen: a banner naming the outcome for the local player with
// the battle length and four tabs, one framed body holding the four sheets
// (overview, army, economy, timeline) and a footer back to the menu or out
// of the game. Built once on entering Results from the ledger and the match
// facts; afterwards only the shown sheet changes.
#pragma once

#include "client/config/game.h"
#include "client/hud/icon/icons.h"
#include "client/ledger/ledger.h"
#include "client/net/match_info.h"
#include "client/screens/fonts.h"
#include "client/screens/results/ink.h"
#include "client/screens/results/tab.h"
#include "client/theme/backdrop/backdrop.h"
#include "client/theme/chisel/chisels.h"
#include "engine/commands.h"
#include "engine/query.h"
#include "engine/resource.h"
#include "ui/node.h"

namespace client::screens::results {

inline constexpr std::uint8_t tab_count = 4;
// "Overview", "Army", "Economy", "Timeline".
std::string_view label(Tab tab);

struct TabButton {
    Tab tab;
};
struct TabSheet {
    Tab tab;
};

// The tab buttons' looks: (ButtonOn, ButtonOn, ButtonDown) for the shown
// tab, (Button, ButtonHover, ButtonDown) for the rest.
theme::chisel::Carved tab_looks(bool shown);

// On entering Results: the overview first, then the whole screen.
void show(engine::Commands commands, engine::Res<net::MatchInfo> info, engine::Res<ledger::Ledger> ledger,
          engine::Res<config::Game> game, engine::OptRes<Fonts> fonts, engine::Res<theme::chisel::Chisels> chisels,
          engine::Res<theme::backdrop::Backdrops> backdrops, engine::ResMut<hud::icon::Icons> icons,
          engine::ResMut<engine::Assets<hud::icon::IconMaterial>> materials, engine::ResMut<Tab> tab);

// Every frame in Results: after a change of Tab, the buttons' looks and the
// holders' display, each written only where it differs.
void switch_tabs(engine::Res<Tab> tab, engine::Query<const TabButton, theme::chisel::Carved> buttons,
                 engine::Query<const TabSheet, ui::Node> sheets);

void banner(engine::Commands& commands, engine::Entity root, const Ink& ink, Outcome outcome);
void footer(engine::Commands& commands, engine::Entity root, const Ink& ink);

}  // namespace client::screens::results
