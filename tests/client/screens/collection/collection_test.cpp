// The collection page: the emblems on offer (each once, at its first
// place), the shelf shown and the emblem marked on a fresh start, the tabs
// swapping panels, an emblem choice marking its tile and surviving a
// restart, and the hero tiles.
#include "client/screens/collection/collection.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "../screens_helpers.h"
#include "client/screens/almanac/button.h"
#include "client/screens/almanac/plugin.h"
#include "client/screens/home/page.h"
#include "ui/text/text.h"

namespace {

using namespace screens_test;
namespace collection = client::screens::collection;
using collection::Wardrobe;
using client::theme::chisel::Carve;
using client::theme::chisel::Carved;
using Heroes = std::map<std::string, data::model::progression::Hero>;

// Fills in only the starter and the card powers; everything else keeps its default. The list is
// taken by value so that its strings can be moved into the cards.
data::model::progression::Hero hero(std::string starter, std::vector<std::string> cards) {
    data::model::progression::Hero h;
    h.starter = std::move(starter);
    for (std::string& p : cards) h.cards.push_back({.power = std::move(p)});
    return h;
}

TEST(CollectionShelves, EachEmblemOnceAtItsFirstPlace) {
    struct Case {
        const char* name;
        Heroes heroes;
        std::vector<std::string> want;
    };
    // "profile" comes first even with no heroes, and a power of that name adds nothing. In the
    // shared case the map visits "a" before "b" although "b" is written first: fire and stone,
    // then ice, while b's fire is already there.
    const std::vector<Case> cases{
        {"no heroes", {}, {"profile"}},
        {"starter then cards", {{"a", hero("fire", {"ice", "wind"})}}, {"profile", "fire", "ice", "wind"}},
        {"a starter that is also a card", {{"a", hero("fire", {"ice", "fire"})}}, {"profile", "fire", "ice"}},
        {"shared by two heroes, in key order",
         {{"b", hero("ice", {"fire"})}, {"a", hero("fire", {"stone"})}},
         {"profile", "fire", "stone", "ice"}},
        {"a power named profile", {{"a", hero("profile", {"x"})}}, {"profile", "x"}},
    };
    for (const Case& k : cases) EXPECT_EQ(collection::emblem_names(k.heroes), k.want) << k.name;
}

// Hidden panels stay in the world, so the shown one is told by its display mode. More or fewer
// than one fails the check, and the fallback keeps front() from being called on an empty vector.
Wardrobe shown_panel(engine::World& w) {
    std::vector<Wardrobe> shown;
    for (auto [panel, node] : w.query<const collection::WardrobePanel, const ui::Node>())
        if (node.display == ui::Display::flex) shown.push_back(panel.shelf);
    EXPECT_EQ(shown.size(), 1u);
    return shown.empty() ? Wardrobe::Emblems : shown.front();
}
// Returns all marked tiles rather than the first, so a mark left behind on an old tile makes the
// comparison fail.
std::vector<std::string> marked_tiles(engine::World& w) {
    std::vector<std::string> out;
    for (auto [tile, carved] : w.query<const collection::EmblemTile, const Carved>())
        if (carved.rest == Carve::TileOn) out.push_back(tile.name);
    return out;
}
// Tabs show their state through the row look, not the tile look used for emblems.
std::vector<Wardrobe> lit_tabs(engine::World& w) {
    std::vector<Wardrobe> out;
    for (auto [tab, carved] : w.query<const collection::WardrobeTab, const Carved>())
        if (carved.rest == Carve::RowOn) out.push_back(tab.shelf);
    return out;
}

TEST(CollectionPage, AFreshStartShowsTheEmblemsWithTheProfileMarkedAndTabsSwapPanels) {
    Client c;
    c.frame();
    engine::World& w = c.app.world();
    EXPECT_EQ(shown_panel(w), Wardrobe::Emblems);
    EXPECT_EQ(lit_tabs(w), std::vector<Wardrobe>{Wardrobe::Emblems});
    EXPECT_EQ(marked_tiles(w), std::vector<std::string>{"profile"});
    // The tile count is compared with emblem_names() over the same heroes, so a power shared by
    // several heroes must still give one tile.
    EXPECT_EQ(w.query<const collection::EmblemTile>().count(), collection::emblem_names(mini_game().world->data().heroes).size());

    press(c, MenuButton{MenuButton::Wardrobe{Wardrobe::Heroes}});
    EXPECT_EQ(shown_panel(w), Wardrobe::Heroes);
    EXPECT_EQ(lit_tabs(w), std::vector<Wardrobe>{Wardrobe::Heroes});
    std::size_t owned = 0;
    // The comparison adds 1 for each matching text anywhere in the world, so one label per hero is
    // expected in total.
    for (auto [t] : w.query<const ui::text::Text>()) owned += t.text == "OWNED";
    EXPECT_EQ(owned, mini_game().world->data().heroes.size());

    // A hero tile opens that hero's entry in the almanac.
    namespace almanac = client::screens::almanac;
    std::vector<std::string> heroes;
    engine::Entity morvath = engine::Entity::null();
    for (auto [e, b] : w.query<engine::Entity, const almanac::AlmanacButton>()) {
        const auto* open = std::get_if<almanac::AlmanacButton::Open>(&b.value);
        // Other almanac buttons can be in the world too, so only those that open a hero are kept.
        if (!open || open->id.kind != almanac::book::EntryId::Kind::Hero) continue;
        heroes.push_back(open->id.key);
        if (open->id.key == "morvath") morvath = e;
    }
    std::vector<std::string> want;
    for (const auto& [id, hero] : mini_game().world->data().heroes) want.push_back(id);
    std::vector<std::string> tiles(heroes.begin(), heroes.end());
    std::sort(tiles.begin(), tiles.end());
    // Inclusion rather than equality, since a hero may be linked from more than one place.
    // std::includes needs both ranges sorted: the tiles were just sorted, and the wanted ids come
    // from the map in key order.
    EXPECT_TRUE(std::includes(tiles.begin(), tiles.end(), want.begin(), want.end())) << "a tile per hero";
    // Guards the component access below, which needs a real entity.
    ASSERT_FALSE(morvath.is_null());
    // Presses the tile's own entity and then runs the almanac's press system by hand, so the
    // button the page built is what gets tested.
    w.get_mut<ui::Interaction>(morvath).set_if_changed(ui::Interaction::pressed);
    const auto error = client::theme::run_once(w, ENGINE_SYSTEM(almanac::press));
    EXPECT_FALSE(error) << *error;
    c.frame();
    EXPECT_EQ(c.get<almanac::Shown>().entry, almanac::book::EntryId::Hero("morvath"));
    EXPECT_EQ(c.get<client::screens::home::Page>(), client::screens::home::Page::Almanac);
    // Goes back to the collection, because the hero tile has switched the page to the almanac.
    press(c, MenuButton{MenuButton::Show{client::screens::home::Page::Collection}});

    // The shelf chosen is shown again after a match.
    c.enter(AppState::InGame);
    // The Heroes shelf was chosen before the match and nothing chooses it again, so finding it
    // shown means the choice outlived the menu.
    c.enter(AppState::Menu);
    c.frame();
    EXPECT_EQ(shown_panel(c.app.world()), Wardrobe::Heroes);
    EXPECT_EQ(lit_tabs(c.app.world()), std::vector<Wardrobe>{Wardrobe::Heroes});
}

TEST(CollectionPage, AnEmblemChoiceMarksItsTileAndSurvivesARestart) {
    TempDir dir;
    client::net::ProfileStore store;
    store.dir = dir.path;
    {
        // This client lives only inside the block, so it is gone before the profile is read back
        // from the directory.
        Client c(client::config::Launch{}, store);
        c.frame();
        press(c, MenuButton{MenuButton::Emblem{"bone_harvest"}});
        EXPECT_EQ(marked_tiles(c.app.world()), std::vector<std::string>{"bone_harvest"});
        // The second choice must also clear the first mark, and it is the one expected on disk.
        press(c, MenuButton{MenuButton::Emblem{"firebrand"}});
        EXPECT_EQ(marked_tiles(c.app.world()), std::vector<std::string>{"firebrand"});
    }
    auto loaded = client::profile::load(dir.path);
    // Stops if no emblem was saved, before a second client is started from that profile.
    ASSERT_TRUE(loaded.emblem);
    client::net::ProfileStore again;
    again.dir = dir.path;
    // The restart is played by handing the loaded profile to a new client, so the mark at the end
    // can only come from what was on disk.
    again.profile = loaded;
    Client c(client::config::Launch{}, again);
    c.frame();
    EXPECT_EQ(marked_tiles(c.app.world()), std::vector<std::string>{"firebrand"});
}

}  // namespace
