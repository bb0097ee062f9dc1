// The collection page: the emblems the player can put on the profile crest
// (the one place where the emblem is chosen), the heroes, and two shelves
// that announce features of online accounts, chosen by tabs in a side
// menu. Its contents come from the game data once per menu visit; the
// refresh only restyles tabs, tiles and panels when the shelf or the
// profile changed.
//
//   const Shelves s = collection::shelves(game, icons, materials);
//   collection::page(commands, panel, chisels, fonts, s, store);
#pragma once

#include <map>
#include <string>
#include <vector>

#include "client/config/game.h"
#include "data/model/progression/hero.h"
#include "client/hud/icon/icons.h"
#include "client/net/resources.h"
#include "client/screens/collection/wardrobe.h"
#include "client/screens/fonts.h"
#include "client/theme/chisel/chisels.h"
#include "client/theme/chisel/style.h"
#include "engine/commands.h"
#include "engine/query.h"
#include "engine/resource.h"
#include "ui/node.h"

namespace client::screens::collection {

// On each tab button, and on each shelf panel.
struct WardrobeTab {
    Wardrobe shelf;
    friend bool operator==(const WardrobeTab&, const WardrobeTab&) = default;
};
struct WardrobePanel {
    Wardrobe shelf;
    friend bool operator==(const WardrobePanel&, const WardrobePanel&) = default;
};
// On each emblem tile: the emblem it chooses.
struct EmblemTile {
    std::string name;
    friend bool operator==(const EmblemTile&, const EmblemTile&) = default;
};

// What the page shows, prepared once from the data.
struct Shelves {
    struct Emblem {
        std::string name;
        engine::Handle<hud::icon::IconMaterial> icon;
    };
    struct Hero {
        std::string id, name, title;
        engine::Handle<hud::icon::IconMaterial> icon;
    };
    std::vector<Emblem> emblems;
    std::vector<Hero> heroes;
    engine::Handle<hud::icon::IconMaterial> lock;
};

// The emblem names on offer: "profile", then each hero's starter and card
// powers in hero order, each name once at its first place.
std::vector<std::string> emblem_names(const std::map<std::string, data::model::progression::Hero>& heroes);

Shelves shelves(const config::Game& game, hud::icon::Icons& icons, engine::Assets<hud::icon::IconMaterial>& materials);

// The tab label of a shelf.
std::string_view label(Wardrobe shelf);

// The looks of a tab and an emblem tile, marked or not.
theme::chisel::Carved tab_looks(bool current);
theme::chisel::Carved tile_looks(bool current);

void page(engine::Commands& commands, engine::Entity parent, const theme::chisel::Chisels& chisels, const Fonts& fonts,
          const Shelves& shelves, const net::ProfileStore& store);
void menu(engine::Commands& commands, engine::Entity parent, const theme::chisel::Chisels& chisels,
          const Fonts& fonts);
// One shelf panel and its content (only the emblem shelf is displayed at
// build).
void shelf_panel(engine::Commands& commands, engine::Entity parent, Wardrobe shelf,
                 const theme::chisel::Chisels& chisels, const Fonts& fonts, const Shelves& shelves,
                 const std::string& current);
void emblems(engine::Commands& commands, engine::Entity parent, const theme::chisel::Chisels& chisels,
             const Fonts& fonts, const Shelves& shelves, const std::string& current);
void heroes(engine::Commands& commands, engine::Entity parent, const theme::chisel::Chisels& chisels,
            const Fonts& fonts, const Shelves& shelves);

// Restyles the tabs and panels after the shelf changed or tabs were made,
// and the emblem tiles after the profile changed or tabs were made.
void refresh(engine::Res<Wardrobe> wardrobe, engine::Res<net::ProfileStore> store,
             engine::Query<engine::Entity, engine::Added<WardrobeTab>, engine::With<WardrobeTab>> added,
             engine::Query<const WardrobeTab, theme::chisel::Carved> tabs,
             engine::Query<const WardrobePanel, ui::Node> panels,
             engine::Query<const EmblemTile, theme::chisel::Carved, engine::Without<WardrobeTab>> tiles);

}  // namespace client::screens::collection
