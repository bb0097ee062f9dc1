// The almanac's page in the menu: a header with the title, the four shelf
// tabs and the search box, over two framed columns, the faction chips and
// the list on the left and the shown entry on the right. Built into its
// panel each time the menu is entered; the lists fill in at the next run
// of their systems, as the page is new.
//
//   const auto icons = almanac::shelf_icons(*icons, *materials);
//   almanac::page(commands, panel, chisels, fonts, icons);
#pragma once

#include <utility>
#include <vector>

#include "client/hud/icon/icons.h"
#include "client/screens/almanac/book/book.h"
#include "client/screens/fonts.h"
#include "client/theme/chisel/chisels.h"
#include "engine/commands.h"

namespace client::screens::almanac {

struct ShelfIcons {
    std::vector<std::pair<book::Shelf, engine::Handle<hud::icon::IconMaterial>>> shelves;
    engine::Handle<hud::icon::IconMaterial> search;
};

ShelfIcons shelf_icons(hud::icon::Icons& icons, engine::Assets<hud::icon::IconMaterial>& materials);

void page(engine::Commands& commands, engine::Entity parent, const theme::chisel::Chisels& chisels, const Fonts& fonts,
          const ShelfIcons& icons);

engine::Entity header(engine::Commands& commands, engine::Entity parent, const theme::chisel::Chisels& chisels,
                      const Fonts& fonts, const ShelfIcons& icons);
engine::Entity columns(engine::Commands& commands, engine::Entity parent, const theme::chisel::Chisels& chisels);
engine::Entity shelf_tab(engine::Commands& commands, engine::Entity parent, const theme::chisel::Chisels& chisels,
                         const Fonts& fonts, book::Shelf shelf, engine::Handle<hud::icon::IconMaterial> icon);
engine::Entity search_box(engine::Commands& commands, engine::Entity parent, const theme::chisel::Chisels& chisels,
                          const Fonts& fonts, engine::Handle<hud::icon::IconMaterial> icon);

}  // namespace client::screens::almanac
