// The almanac of the menu: a book of every hero, unit, ability and faction
// of the game data, built once when the plugin finishes, and the page's
// systems, run as one chain while the menu is up (also while another page
// shows, so that a value set in Shown is ready when the page is opened):
// press, typing (after the menu's Escape), caret, tabs, list, row
// highlight, entry.
//
//   app.add_plugin(client::screens::almanac::AlmanacPlugin{});
#pragma once

#include "client/config/game.h"
#include "client/screens/almanac/book/book.h"
#include "client/screens/almanac/button.h"
#include "client/screens/home/page.h"
#include "engine/app.h"
#include "engine/query.h"
#include "engine/resource.h"
#include "engine/system.h"
#include "client/theme/chisel/style.h"
#include "ui/node.h"

namespace client::screens::almanac {

struct AlmanacPlugin : engine::Plugin {
    void build(engine::App& app) override;
    void finish(engine::App& app) override;
};

// The book of the game, and the first hero shown on the Heroes shelf.
void write(engine::Commands commands, engine::Res<config::Game> game);

// What a press of the button makes of the shown values.
Shown pressed(const book::Book& book, const Shown& now, const AlmanacButton& button);

void press(engine::Query<const ui::Interaction, const AlmanacButton, engine::Changed<ui::Interaction>> buttons,
           engine::Res<book::Book> book, engine::ResMut<Shown> shown, engine::ResMut<home::Page> page);

void tabs(engine::Res<Shown> shown, engine::Query<const ShelfTab, theme::chisel::Carved> shelf_tabs,
          engine::Query<engine::Entity, engine::Added<ShelfTab>, engine::With<ShelfTab>> new_tabs,
          engine::Query<const FactionChip, theme::chisel::Carved> chips);

}  // namespace client::screens::almanac
