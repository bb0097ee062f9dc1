/*
 * Builds the collection page and keeps it in step with the chosen shelf and emblem. shelves
 * gathers the names and icon handles, and page lays out the menu of tabs beside one panel for each
 * shelf, all spawned at once with just one displayed. From then on nothing here is rebuilt:
 * refresh reads the Wardrobe and the profile store and changes the looks of tabs and emblem tiles
 * and the display of panels. The components WardrobeTab, WardrobePanel and EmblemTile tie the
 * spawned entities to what refresh looks for.
 */
#include "client/screens/collection/collection.h"

#include <algorithm>
#include <array>

#include "client/hud/icon/hue.h"
#include "client/screens/account/emblem.h"
#include "client/screens/account/pages.h"
#include "client/screens/almanac/button.h"
#include "client/screens/button.h"
#include "client/screens/controls/controls.h"
#include "client/screens/home/home.h"
#include "client/theme/parts/parts.h"
#include "ui/decoration.h"

namespace client::screens::collection {

namespace parts = theme::parts;
using theme::chisel::Carve;
using theme::chisel::Carved;

namespace {

// menu and page both walk this list, so tabs and panels come in the same order. A new shelf needs
// an entry here, or it gets neither tab nor panel, and a case in label and in shelf_panel.
constexpr std::array<Wardrobe, 4> all_shelves{Wardrobe::Emblems, Wardrobe::Heroes, Wardrobe::Banners,
                                              Wardrobe::HeroSkins};

// Texts let presses through to the tiles beneath them.
engine::Entity put(engine::Commands& commands, engine::Entity parent, parts::Piece piece) {
    piece.pickable = ui::Pickable::ignore;
    return piece.spawn(commands).set_parent(parent).id();
}

ui::Node sized(float w, float h) {
    ui::Node n;
    n.width = ui::Val::Px(w);
    n.height = ui::Val::Px(h);
    return n;
}

ui::Node wrapping(float gap) {
    ui::Node n;
    n.flex_wrap = ui::FlexWrap::wrap;
    n.row_gap = n.column_gap = ui::Val::Px(gap);
    return n;
}

// Display none takes a node out of the layout, so the hidden panels leave the whole area to the
// one that is shown.
ui::Display shown(bool on) { return on ? ui::Display::flex : ui::Display::none; }

}  // namespace

// "profile" comes first and is there even when there are no heroes. The heroes follow in the order
// of their map keys, the starter before the cards, and a repeated name keeps its first place. Say
// hero a has starter x and cards x and y, and hero b starter y and card z: the result is profile,
// x, y, z.
std::vector<std::string> emblem_names(const std::map<std::string, data::model::progression::Hero>& heroes) {
    std::vector<std::string> names{"profile"};
    // A linear search: the list is a few dozen names, made once per visit.
    auto offer = [&](const std::string& name) {
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    };
    for (const auto& [id, hero] : heroes) {
        offer(hero.starter);
        for (const auto& card : hero.cards) offer(card.power);
    }
    return names;
}

Shelves shelves(const config::Game& game, hud::icon::Icons& icons, engine::Assets<hud::icon::IconMaterial>& materials) {
    Shelves s;
    // Without a world this empty map takes the place of the heroes, so the emblem shelf still
    // offers "profile" while the hero shelf stays empty.
    const std::map<std::string, data::model::progression::Hero> none;
    for (std::string& name : emblem_names(game.world ? game.world->data().heroes : none)) {
        // The icon is made before the name is moved into the shelf; the other way round the lookup
        // would get a moved-from string.
        engine::Handle<hud::icon::IconMaterial> icon = icons.material(name, account::emblem_paint(game, name), materials);
        s.emblems.push_back({std::move(name), std::move(icon)});
    }
    if (game.world)
        for (const auto& [id, hero] : game.world->data().heroes)
            s.heroes.push_back(
                {id, hero.name, hero.title, icons.material(hero.starter, hud::icon::hue_paint(game, hero.starter), materials)});
    s.lock = icons.material("lock", home::cream_paint(), materials);
    return s;
}

std::string_view label(Wardrobe shelf) {
    switch (shelf) {
        case Wardrobe::Emblems: return "Emblems";
        case Wardrobe::Heroes: return "Heroes";
        case Wardrobe::Banners: return "Banners";
        case Wardrobe::HeroSkins: return "Hero skins";
    }
    return "";
}

// The current tab has the same look in all three states, so pointing at it changes nothing; the
// others end in RowOn, the look of a current tab.
Carved tab_looks(bool current) {
    return current ? Carved{Carve::RowOn, Carve::RowOn, Carve::RowOn} : Carved{Carve::Row, Carve::RowHover, Carve::RowOn};
}

Carved tile_looks(bool current) {
    return current ? Carved{Carve::TileOn, Carve::TileOn, Carve::TileOn}
                   : Carved{Carve::Tile, Carve::TileHover, Carve::TileOn};
}

void menu(engine::Commands& commands, engine::Entity parent, const theme::chisel::Chisels& chisels,
          const Fonts& fonts) {
    ui::Node node;
    node.flex_direction = ui::FlexDirection::column;
    node.width = ui::Val::Px(300);
    // Keeps the menu at 300 px when the page is narrow; the area beside it grows and gives way
    // instead.
    node.flex_shrink = 0;
    node.padding = ui::UiRectVal{ui::Val::Px(14), ui::Val::Px(14), ui::Val::Px(22), ui::Val::Px(14)};
    node.row_gap = ui::Val::Px(8);
    parts::Piece panel = parts::panel(chisels, node);
    panel.interaction = ui::Interaction::none;
    const engine::Entity m = panel.spawn(commands).set_parent(parent).id();
    put(commands, m, parts::caps("Collection", 26, parts::pale_gold(), fonts));
    parts::rule(commands, m, ui::Val::Percent(100));
    for (Wardrobe shelf : all_shelves) {
        ui::Node tab;
        tab.height = ui::Val::Px(48);
        tab.padding = ui::UiRectVal::axes(ui::Val::Px(16), ui::Val::Px(0));
        tab.align_items = ui::AlignItems::centre;
        // Each tab starts in the unselected look, whatever the Wardrobe holds; refresh finds the
        // new WardrobeTab components and lights the right one. MenuButton carries the shelf that
        // the tab stands for.
        const engine::Entity t = parts::carved(chisels, tab_looks(false), tab)
                                     .spawn(commands)
                                     .insert(MenuButton{MenuButton::Wardrobe{shelf}})
                                     .insert(WardrobeTab{shelf})
                                     .set_parent(m)
                                     .id();
        put(commands, t, parts::caps(label(shelf), 16, parts::cream(), fonts));
    }
}

void emblems(engine::Commands& commands, engine::Entity parent, const theme::chisel::Chisels& chisels,
             const Fonts& fonts, const Shelves& shelves, const std::string& current) {
    parts::section(commands, parent, "Profile emblem", fonts);
    put(commands, parent,
        parts::prose("Your emblem shows on your profile crest. It is saved on this computer.", 16, parts::grey(), fonts));
    const engine::Entity row = commands.spawn(wrapping(10)).set_parent(parent).id();
    for (const Shelves::Emblem& e : shelves.emblems) {
        ui::Node tile = sized(92, 92);
        tile.justify_content = ui::JustifyContent::centre;
        tile.align_items = ui::AlignItems::centre;
        // Compared here, the current emblem's tile is lit from the start; EmblemTile keeps the
        // name so that refresh can compare again when the profile store changes.
        const engine::Entity t = parts::carved(chisels, tile_looks(e.name == current), tile)
                                     .spawn(commands)
                                     .insert(MenuButton{MenuButton::Emblem{e.name}})
                                     .insert(EmblemTile{e.name})
                                     .set_parent(row)
                                     .id();
        const float side = 0.56f * 92;
        commands.spawn(sized(side, side), hud::icon::IconNode{e.icon}, ui::Pickable::ignore).set_parent(t);
    }
}

void heroes(engine::Commands& commands, engine::Entity parent, const theme::chisel::Chisels& chisels,
            const Fonts& fonts, const Shelves& shelves) {
    parts::section(commands, parent, "Heroes", fonts);
    put(commands, parent,
        parts::prose("Every hero is free to play. Open one to read its cards in the Almanac.", 16, parts::grey(), fonts));
    const engine::Entity row = commands.spawn(wrapping(12)).set_parent(parent).id();
    for (const Shelves::Hero& h : shelves.heroes) {
        ui::Node tile;
        tile.width = ui::Val::Px(250);
        tile.padding = ui::UiRectVal::all(ui::Val::Px(12));
        tile.column_gap = ui::Val::Px(12);
        tile.align_items = ui::AlignItems::centre;
        // These tiles carry neither EmblemTile nor WardrobeTab, so refresh leaves them alone. The
        // hero's id, which is the map key, picks the Almanac entry.
        const engine::Entity t = parts::tile(chisels, tile)
                                     .spawn(commands)
                                     .insert(almanac::AlmanacButton{almanac::AlmanacButton::Open{almanac::book::EntryId::Hero(h.id)}})
                                     .set_parent(row)
                                     .id();
        ui::Node icon = sized(48, 48);
        icon.flex_shrink = 0;
        commands.spawn(icon, hud::icon::IconNode{h.icon}, ui::Pickable::ignore).set_parent(t);
        ui::Node column;
        column.flex_direction = ui::FlexDirection::column;
        const engine::Entity c = commands.spawn(column, ui::Pickable::ignore).set_parent(t).id();
        put(commands, c, parts::caps(h.name, 18, parts::pale_gold(), fonts));
        put(commands, c, parts::prose(h.title, 14, parts::grey(), fonts));
        put(commands, c, parts::caps("Owned", 11, parts::teal(), fonts));
    }
}

void shelf_panel(engine::Commands& commands, engine::Entity parent, Wardrobe shelf,
                 const theme::chisel::Chisels& chisels, const Fonts& fonts, const Shelves& shelves,
                 const std::string& current) {
    ui::Node node;
    node.flex_direction = ui::FlexDirection::column;
    node.flex_grow = 1;
    // Lets the panel be lower than its content, so a long shelf scrolls inside it and does not
    // stretch the area.
    node.min_height = ui::Val::Px(0);
    node.padding = ui::UiRectVal::axes(ui::Val::Px(26), ui::Val::Px(8));
    node.row_gap = ui::Val::Px(14);
    node.overflow = ui::Overflow::scroll_y();
    // A starting value only: refresh sets the display from the Wardrobe once it sees the new tabs.
    node.display = shown(shelf == Wardrobe::Emblems);
    const engine::Entity p =
        commands.spawn(node, ui::ScrollPosition{}, controls::Scroller{}, WardrobePanel{shelf}).set_parent(parent).id();
    auto coming = [&](std::string_view title, std::string_view text) {
        parts::section(commands, p, title, fonts);
        const engine::Entity holder = commands.spawn(ui::Node{}).set_parent(p).id();
        account::later(commands, holder, chisels, fonts, title, text, shelves.lock);
    };
    switch (shelf) {
        case Wardrobe::Emblems: emblems(commands, p, chisels, fonts, shelves, current); break;
        case Wardrobe::Heroes: heroes(commands, p, chisels, fonts, shelves); break;
        case Wardrobe::Banners: coming("Banners", "Banners that fly over your base and frame your profile."); break;
        case Wardrobe::HeroSkins: coming("Hero skins", "New looks for your hero on the island and in the battle."); break;
    }
}

void page(engine::Commands& commands, engine::Entity parent, const theme::chisel::Chisels& chisels, const Fonts& fonts,
          const Shelves& shelves, const net::ProfileStore& store) {
    ui::Node root;
    root.width = ui::Val::Percent(100);
    root.height = ui::Val::Percent(100);
    root.column_gap = ui::Val::Px(18);
    const engine::Entity r = commands.spawn(root).set_parent(parent).id();
    menu(commands, r, chisels, fonts);

    ui::Node area;
    area.flex_direction = ui::FlexDirection::column;
    area.flex_grow = 1;
    area.padding = ui::UiRectVal{ui::Val::Px(10), ui::Val::Px(10), ui::Val::Px(20), ui::Val::Px(10)};
    parts::Piece panel = parts::panel(chisels, area);
    panel.interaction = ui::Interaction::none;
    const engine::Entity a = panel.spawn(commands).set_parent(r).id();
    const std::string current = account::emblem_name(store.profile);
    for (Wardrobe shelf : all_shelves) shelf_panel(commands, a, shelf, chisels, fonts, shelves, current);
}

// The last query excludes WardrobeTab so that it and the tabs query, which both set Carved, can
// never meet on one entity.
void refresh(engine::Res<Wardrobe> wardrobe, engine::Res<net::ProfileStore> store,
             engine::Query<engine::Entity, engine::Added<WardrobeTab>, engine::With<WardrobeTab>> added,
             engine::Query<const WardrobeTab, theme::chisel::Carved> tabs,
             engine::Query<const WardrobePanel, ui::Node> panels,
             engine::Query<const EmblemTile, theme::chisel::Carved, engine::Without<WardrobeTab>> tiles) {
    // New tabs mean the page was just built, and then both resources are applied as if changed.
    // Without this, opening the page while the Wardrobe already holds Heroes would leave no tab
    // lit and the Emblems panel on show, since the resource itself did not change.
    const bool fresh = !added.empty();
    if (fresh || wardrobe.is_changed()) {
        const Wardrobe w = *wardrobe;
        for (auto [tab, carved] : tabs) carved.set_if_changed(tab_looks(tab.shelf == w));
        // The display is compared through read() first and written only on a difference, so panels
        // that keep their state are not touched.
        for (auto [panel, node] : panels)
            if (node.read().display != shown(panel.shelf == w)) node->display = shown(panel.shelf == w);
    }
    if (fresh || store.is_changed()) {
        const std::string current = account::emblem_name(store->profile);
        // Names in the emblem list are unique, so at most one tile lights up; none does if the
        // current name is not on the shelf.
        for (auto [tile, carved] : tiles) carved.set_if_changed(tile_looks(tile.name == current));
    }
}

}  // namespace client::screens::collection
